// SPDX-License-Identifier: Zlib
// The shader renderer (an OpenGL ES 2.0 context, as web builds get) against the
// fixed-function GL 1.x one: the same sprite, text and rectangle scenes the
// drawing tests use, drawn through each in a window of its own, must give the
// same pixels; so must the texture alpha that collision reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/frame/screen.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/platform/gl/gl_ops.h"
#include "tests/graphics/test_draw_support.h"

namespace tessary {
namespace {

using testing::GLWindow;
using testing::kHeight;
using testing::kWidth;
using testing::MakeSlot;
using testing::Rgba;

// Textures every scene may draw: an opaque pattern with a distinct top row, a
// padded image whose alpha ramps across it, and a two-texel image for filtering.
void MakeSlots() {
    MakeSlot(1, 16, 16, [](int x, int y) {
        return y == 0 ? Rgba{255, 0, 0, 255}
                      : Rgba{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                             90, 255};
    });
    MakeSlot(2, 20, 10, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 12), static_cast<std::uint8_t>(y * 25),
                    static_cast<std::uint8_t>(200 - x * 3), static_cast<std::uint8_t>(x * 13)};
    });
    MakeSlot(3, 2, 1, [](int x, int) {
        return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
}

void SpriteScene() {
    for (int i = 0; i < 12; ++i) DrawSlotImage(1, i * 21, i * 7);
    // Normal, additive, none, normal at half strength.
    const double levels[] = {-1.0, 0.5, 0.0, -0.5};
    for (int i = 0; i < 4; ++i) {
        SetBlendLevel(levels[i]);
        DrawSlotImage(2, 20 + i * 60, 120);
        DrawSlotImage(1, 30 + i * 60, 126);
    }
    SetBlendLevel(-1.0);
    // The alpha test at and between the ramp's steps.
    for (float threshold : {0.0f, 0.2f, 130.0f / 255.0f, 0.75f}) {
        SetAlphaTest(threshold);
        DrawSlotImage(2, 40 + static_cast<int>(threshold * 200), 160);
    }
    SetAlphaTest(1.0f);
}

void TextScene() {
    InstallBuiltinFont(1);
    const char* line = "Vexolids 0123456789 !?#";
    int y = 0;
    for (double scale : {1.0, 2.0, 3.0}) {
        UseFont(1, scale);
        RenderText(RtString(line), 2.3, y, 0);
        RenderText(RtString(line), 1.0, y + 8 * scale, 1);
        y += static_cast<int>(16 * scale) + 2;
    }
    // Mirrored to the left, and blended additively over what is there.
    UseFont(1, -2.0);
    RenderText(RtString("SCORE"), 300.0, 150.0, 1);
    SetBlendLevel(0.6);
    UseFont(1, 2.0);
    RenderText(RtString("HIGH"), 10.0, 40.0, 0);
    SetBlendLevel(-1.0);
}

void RectangleScene() {
    for (int i = 0; i < 40; ++i) {
        const int colour = (i * 0x3A1F07) & 0xFFFFFF;
        FillRectangle((i * 37) % 300, (i * 53) % 180, 5 + i % 17, -(3 + i % 11), colour);
    }
    SetBlendLevel(-0.4);
    FillRectangle(50, 50, 200, 100, 0x00FF80);
    SetBlendLevel(0.3);
    FillRectangle(100, 20, -60, 150, 0xFF2000);
    SetBlendLevel(-1.0);
    // The key colour leaves the screen as it is.
    FillRectangle(0, 0, kWidth, kHeight, g_graphics->textures.sprite_key);
}

// Linear and nearest filtering under a logical resolution that doubles every unit.
void FilterScene() {
    SetLogicalResolution(kWidth / 2, kHeight / 2);
    for (bool smoothing : {true, false}) {
        SetSmoothing(smoothing);
        for (int i = 0; i < 5; ++i) {
            DrawSlotImage(3, 10 + i * 13, smoothing ? 10 : 40);
            DrawSlotImage(1, 10 + i * 20, smoothing ? 60 : 80);
        }
    }
    SetSmoothing(true);
    SetLogicalResolution(0, 0);
}

// A table of transformed sprites, one to a 64 x 64 cell, with linear filtering
// wherever texels do not land on pixels one to one. Cells 10 ... 14 are tinted
// or faded (the last row): the vertex colour multiplies there.
struct Transform {
    int slot;
    DrawImageOptions options;
};

const Transform kTransforms[] = {
    {1, {.rotation = 30, .origin_x = 8, .origin_y = 8}},
    {1, {.rotation = 45, .origin_x = 8, .origin_y = 8}},
    {1, {.rotation = 90, .origin_x = 8, .origin_y = 8}},
    {1, {.rotation = 137.5, .origin_x = 3, .origin_y = 11}},
    {1, {.scale_x = 0.5, .scale_y = 0.5, .origin_x = 8, .origin_y = 8}},
    {1, {.scale_x = 1.5, .scale_y = 2.5, .rotation = -20, .origin_x = 8, .origin_y = 8}},
    {1, {.scale_x = -2, .scale_y = 2, .origin_x = 8, .origin_y = 8}},
    {2, {.rotation = 200, .origin_x = 10, .origin_y = 5, .flip_x = true}},
    {1,
     {.rotation = 12,
      .origin_x = 4,
      .origin_y = 4,
      .flip_y = true,
      .source_x = 4,
      .source_y = 2,
      .source_width = 9,
      .source_height = 11}},
    {3, {.scale_x = 13, .scale_y = 9, .rotation = 75, .origin_x = 1, .origin_y = 0.5}},
    {1, {.rotation = 60, .origin_x = 8, .origin_y = 8, .tint = 0x40C0FF}},
    {1, {.origin_x = 8, .origin_y = 8, .tint = 0x808080}},
    {2, {.scale_x = 2, .scale_y = 2, .origin_x = 10, .origin_y = 5, .alpha = 0.6}},
    {1, {.rotation = 33, .origin_x = 8, .origin_y = 8, .tint = 0xFF00FF, .alpha = 0.3}},
    {2, {.rotation = 90, .origin_x = 10, .origin_y = 5, .tint = 0x00FFFF}},
};

void TransformScene() {
    for (int i = 0; i < static_cast<int>(std::size(kTransforms)); ++i) {
        const Transform& t = kTransforms[i];
        DrawSlotImageEx(t.slot, 32.0 + 64 * (i % 5), 32.0 + 64 * (i / 5) + 0.25 * (i % 3),
                        t.options);
    }
}

// Where a scene's pixels may differ by one step per channel. Blending at part
// strength multiplies the texel by the vertex colour: the fixed-function
// pipeline rounds that product to eight bits before blending, the shader keeps
// it in floats, so a blended result may land one step apart. Everything else
// must be identical.
struct Box {
    int x0, y0, x1, y1;  // inclusive, drawing coordinates
};

struct Scene {
    const char* name;
    void (*draw)();
    std::vector<Box> rounding;
};

const Scene kScenes[] = {
    // The alpha-ramp sprite at blend levels 0.5 and -0.5.
    {"sprites", SpriteScene, {{80, 120, 99, 129}, {200, 120, 219, 129}}},
    {"text", TextScene, {}},
    {"rectangles", RectangleScene, {}},
    {"filtering", FilterScene, {}},
    // The tinted and faded cells.
    {"transforms", TransformScene, {{0, 128, 319, 199}}},
};

struct Rendered {
    gl::Renderer renderer = gl::Renderer::kGl1;
    std::vector<std::vector<std::uint8_t>> frames;  // RGB, one per scene
    std::vector<std::uint8_t> alpha;                // slot 2's texture alpha
};

// Draws every scene in a new window whose context the environment chooses.
Rendered RenderAll(const char* renderer) {
    Rendered out;
    setenv("TESSARY_RENDERER", renderer, 1);
    {
        GLWindow window(kWidth, kHeight);
        unsetenv("TESSARY_RENDERER");
        EXPECT_TRUE(window.ok()) << "no window or GL context for " << renderer;
        if (!window.ok()) return out;
        out.renderer = gl::ActiveRenderer();
        MakeSlots();
        for (const Scene& scene : kScenes) {
            ResetDrawState(g_device);
            SetClearColour(0x302010);
            scene.draw();
            std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
            gl::ReadBackBuffer(g_graphics->draw.gl, kWidth, kHeight, gl::PixelLayout::kRgb,
                               rgb.data());
            out.frames.push_back(std::move(rgb));
        }
        gl::ReadTextureAlpha(g_graphics->draw.gl, g_graphics->textures.slots[2].texture, out.alpha);
    }
    unsetenv("TESSARY_RENDERER");
    return out;
}

TEST(RendererMatch, SpriteTextAndRectangleScenesGiveTheSamePixelsThroughBothRenderers) {
    const Rendered fixed = RenderAll("gl1");
    const Rendered shader = RenderAll("gles2");
    ASSERT_EQ(fixed.renderer, gl::Renderer::kGl1);
    ASSERT_EQ(shader.renderer, gl::Renderer::kGles2) << "the ES context was not used";
    ASSERT_EQ(fixed.frames.size(), std::size(kScenes));
    ASSERT_EQ(shader.frames.size(), std::size(kScenes));
    for (std::size_t s = 0; s < std::size(kScenes); ++s) {
        SCOPED_TRACE(kScenes[s].name);
        const std::vector<std::uint8_t>& a = fixed.frames[s];
        const std::vector<std::uint8_t>& b = shader.frames[s];
        // Each scene draws something beside the clear colour.
        int drawn = 0;
        for (std::size_t i = 0; i < a.size(); i += 3)
            drawn += a[i] != 0x10 || a[i + 1] != 0x20 || a[i + 2] != 0x30 ? 1 : 0;
        EXPECT_GT(drawn, 500);
        int differing = 0;
        int beyond = 0;
        std::string first;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            ++differing;
            const int x = static_cast<int>(i / 3 % kWidth);
            const int y = kHeight - 1 - static_cast<int>(i / 3 / kWidth);
            bool allowed = false;
            for (const Box& box : kScenes[s].rounding) {
                allowed = allowed || (x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1);
            }
            if (allowed && std::abs(a[i] - b[i]) <= 1) continue;
            if (beyond++ == 0) {
                first = "first at x " + std::to_string(x) + ", y " + std::to_string(y) + ": " +
                        std::to_string(a[i]) + " against " + std::to_string(b[i]);
            }
        }
        EXPECT_EQ(beyond, 0) << first << " (" << differing << " values differ in all)";
    }
    EXPECT_FALSE(fixed.alpha.empty());
    EXPECT_EQ(fixed.alpha, shader.alpha);
}

}  // namespace
}  // namespace tessary
