// SPDX-License-Identifier: Zlib
// Sprite and rectangle drawing on a real GL context, checked by reading the
// pixels back: placement, texture coordinates, negative rectangle sizes, the
// key colour, blend levels, alpha test, the frame-start clear, and that the
// batched drawing covers exactly the pixels of one draw per quad.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "runtime/frame/window.h"
#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store.h"
#include "tests/graphics/test_draw_support.h"

namespace tessary {
namespace {

using testing::DrawTest;
using testing::kHeight;
using testing::kWidth;
using testing::MakeSlot;
using testing::Near;
using testing::ReadPixel;
using testing::ReadRect;
using testing::Rgba;

// All three bytes are equal, so the value reads the same in either channel order. Being neither
// black nor a drawn colour, it also exposes transparent black texels that a black background would
// hide.
constexpr int kGrey = 0x505050;
const Rgba kGreyPixel{0x50, 0x50, 0x50, 255};

class SpriteDraw : public DrawTest {};

// The colours differ by row, so an upside-down sprite would show its red row at y = 15 and fail.
TEST_F(SpriteDraw, SixteenSquareSpriteAtOriginCoversPixelsZeroToFifteenTopRowOnTop) {
    // Top row red, everything else green.
    MakeSlot(1, 16, 16, [](int, int y) {
        return y == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    });
    SetClearColour(0);
    DrawSlotImage(1, 0, 0);
    // The block is one column and one row larger than the sprite, so a quad that spilled onto
    // pixel 16 would differ from the black expected there.
    const std::vector<Rgba> px = ReadRect(0, 0, 17, 17);
    for (int y = 0; y <= 16; ++y) {
        for (int x = 0; x <= 16; ++x) {
            Rgba want{0, 0, 0, 255};
            if (x < 16 && y < 16) want = y == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
            ASSERT_EQ(px[y * 17 + x], want) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(SpriteDraw, PaddedTextureShowsOnlyTheImageAsAnExactCopyWithEitherFilter) {
    // 20 x 10 in a 32 x 16 texture; padding texels are transparent black and
    // would show as black with blending off.
    const auto colour = [](int x, int y) {
        // The products stay within a byte: at the last texel (19, 9) they are 228, 225 and 143.
        // Red changes with every x and green with every y, so a shift by a single texel is
        // noticed.
        return Rgba{static_cast<unsigned char>(x * 12), static_cast<unsigned char>(y * 25),
                    static_cast<unsigned char>(200 - x * 3), 255};
    };
    MakeSlot(2, 20, 10, colour);
    const TextureSlot& slot = g_graphics->textures.slots[2];
    // Image size over texture size: 20 / 32 and 10 / 16 both give 0.625.
    ASSERT_FLOAT_EQ(slot.u_max, 0.625f);
    ASSERT_FLOAT_EQ(slot.v_max, 0.625f);
    // Both filters must give the same copy because at scale 1 each pixel centre falls on a texel
    // centre. Pixel 19 samples u = 19.5 / 32, the centre of the last image column, so linear
    // filtering takes nothing from the padding.
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing ? "linear" : "nearest");
        SetClearColour(kGrey);
        SetBlendLevel(0);
        SetSmoothing(smoothing);
        DrawSlotImage(2, 7, 3);
        // Leaves a border of two pixels on every side of the sprite, which spans x 7 to 26 and y 3
        // to 12.
        const std::vector<Rgba> px = ReadRect(5, 1, 24, 14);
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 24; ++x) {
                const int ix = x + 5 - 7;
                const int iy = y + 1 - 3;
                const bool inside = ix >= 0 && ix < 20 && iy >= 0 && iy < 10;
                ASSERT_EQ(px[y * 24 + x], inside ? colour(ix, iy) : kGreyPixel) << ix << "," << iy;
            }
        }
    }
}

TEST_F(SpriteDraw, NegativeRectangleSizesExtendLeftAndUp) {
    SetClearColour(0);
    FillRectangle(10, 10, -3, -2, 0x0000FF);  // red
    const std::vector<Rgba> px = ReadRect(6, 7, 7, 6);
    for (int y = 7; y < 13; ++y) {
        for (int x = 6; x < 13; ++x) {
            // The start pixel belongs to the rectangle: width -3 from x = 10 covers 8, 9 and 10,
            // and height -2 from y = 10 covers 9 and 10.
            const bool inside = x >= 8 && x <= 10 && y >= 9 && y <= 10;
            const Rgba want = inside ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 255};
            ASSERT_EQ(px[(y - 7) * 7 + (x - 6)], want) << x << "," << y;
        }
    }
}

TEST_F(SpriteDraw, KeyColouredRectanglesLeaveTheScreenUnchangedUnderBlending) {
    struct Case {
        double level;
        int colour;
        Rgba want;
    } cases[] = {
        {-1.0, kDefaultSpriteKey, kGreyPixel},             // alpha 0 under alpha blending
        {1.0, kDefaultSpriteKey, kGreyPixel},              // alpha 0 adds nothing
        {-1.0, 0x00FF00, Rgba{0, 255, 0, 255}},            // any other colour is drawn
        {0.0, kDefaultSpriteKey, Rgba{255, 0, 128, 255}},  // blending off: drawn as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetClearColour(kGrey);
        SetBlendLevel(c.level);
        FillRectangle(4, 4, 5, 5, c.colour);
        EXPECT_EQ(ReadPixel(6, 6), c.want);
        // The rectangle covers x 4 to 8, so x = 9 is the first pixel to its right and must keep
        // the background.
        EXPECT_EQ(ReadPixel(9, 6), kGreyPixel);
    }
}

TEST_F(SpriteDraw, BlendLevelsGiveAdditiveNormalAndUnblendedColours) {
    // Sprite texels: opaque (200, 100, 50) on the left, transparent (10, 20, 30) on the right.
    MakeSlot(3, 2, 1, [](int x, int) {
        return x == 0 ? Rgba{200, 100, 50, 255} : Rgba{10, 20, 30, 0};
    });
    // Colours are packed with red in the lowest byte, so this is (20, 40, 60).
    const int background = 20 + 40 * 256 + 60 * 65536;
    struct Case {
        double level;
        Rgba opaque, transparent;
    } cases[] = {
        {0.5, Rgba{120, 90, 85, 255}, Rgba{20, 40, 60, 255}},    // background + texel * 0.5
        {-2.0, Rgba{200, 100, 50, 255}, Rgba{20, 40, 60, 255}},  // normal blending at alpha 1
        {0.0, Rgba{200, 100, 50, 255}, Rgba{10, 20, 30, 255}},   // no blending: stored colour shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetClearColour(background);
        SetSmoothing(false);
        SetBlendLevel(c.level);
        DrawSlotImage(3, 0, 0);
        // Scaling by 0.5 may round either way, hence the tolerance of 1. The additive case works
        // out as 20 + 100, 40 + 50 and 60 + 25.
        EXPECT_TRUE(Near(ReadPixel(0, 0), c.opaque, 1)) << ReadPixel(0, 0);
        EXPECT_EQ(ReadPixel(1, 0), c.transparent);
    }
}

// Alpha 100 is about 0.39 and alpha 200 about 0.78, so a threshold of 0.5 separates the two
// texels.
TEST_F(SpriteDraw, AlphaTestDiscardsTexelsNotAboveTheThreshold) {
    MakeSlot(4, 2, 1, [](int x, int) {
        return x == 0 ? Rgba{255, 255, 255, 100} : Rgba{255, 255, 255, 200};
    });
    SetClearColour(0);
    // With blending off, a texel that passes shows its stored white whatever its alpha, so only
    // the alpha test can leave a pixel black.
    SetBlendLevel(0);
    SetSmoothing(false);
    SetAlphaTest(0.5f);
    DrawSlotImage(4, 0, 0);
    EXPECT_EQ(ReadPixel(0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(1, 0), (Rgba{255, 255, 255, 255}));
    // A threshold of 1 turns the test off. If it still compared, no alpha could exceed 1 and this
    // second draw would leave pixel 0 black.
    SetAlphaTest(1.0f);
    DrawSlotImage(4, 0, 0);
    EXPECT_EQ(ReadPixel(0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_FLOAT_EQ(g_graphics->draw.alpha_threshold, 1.0f);
}

TEST_F(SpriteDraw, FrameStartClearFollowsTheClearColour) {
    SetClearColour(0x332211);
    // The white rectangle goes down first so that the pixel read below shows whether the clear
    // really replaced it.
    FillRectangle(0, 0, 4, 4, 0xFFFFFF);
    ClearOrDrawBackground();
    EXPECT_EQ(ReadPixel(1, 1), (Rgba{0x11, 0x22, 0x33, 255}));

    SetClearColour(-1);  // clearing off: the drawing stays
    FillRectangle(0, 0, 4, 4, 0xFFFFFF);
    ClearOrDrawBackground();
    EXPECT_EQ(ReadPixel(1, 1), (Rgba{255, 255, 255, 255}));
}

TEST_F(SpriteDraw, FrameStartStateRestoresAlphaBlendingAtFullStrength) {
    // Both settings are moved away from their defaults first, otherwise the checks below would
    // hold even if nothing were restored.
    SetBlendLevel(0.25);
    SetAlphaTest(0.5f);
    ApplyFrameStartState();
    EXPECT_FLOAT_EQ(g_graphics->draw.blend_alpha, 1.0f);
    EXPECT_FLOAT_EQ(g_graphics->draw.alpha_threshold, 1.0f);
    SetClearColour(kGrey);
    FillRectangle(0, 0, 2, 2, kDefaultSpriteKey);  // alpha 0: invisible under alpha blending
    // Separates full alpha blending from a leftover additive level of 0.25, which would add about
    // 64 to the grey's red and give roughly (144, 80, 80).
    FillRectangle(2, 0, 2, 2, 0x0000FF);
    EXPECT_EQ(ReadPixel(0, 0), kGreyPixel);
    EXPECT_EQ(ReadPixel(2, 0), (Rgba{255, 0, 0, 255}));
}

// The same scene drawn through the drawing operations and with one GL fan per
// quad, state set the plain way before each, must give identical pixels.
struct SceneStep {
    // One flat record serves every kind, with unused fields left at 0. Blend and alpha-test steps
    // carry their level in value, while a smoothing step keeps its on/off flag in colour.
    enum Kind { kSprite, kRect, kBlend, kSmooth, kAlphaTest } kind;
    int slot, x, y, w, h, colour;
    double value;
};

// Builds 3000 steps from a fixed seed, about 55% sprites, 38% rectangles and 7% state changes.
// State changes are rare enough to leave runs of quads that can be batched, yet frequent enough to
// break those runs many times.
std::vector<SceneStep> MakeScene() {
    std::mt19937 rng(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int colours[] = {0x00FFFF, 0xFF8040, kDefaultSpriteKey, 0x102030, 0xFFFFFF};
    // Covers blending off, additive and alpha blending, with 2.0 to exercise the clamp to 1.
    const double levels[] = {0.0, 0.5, 1.0, -1.0, -0.3, 2.0};
    std::vector<SceneStep> scene;
    for (int i = 0; i < 3000; ++i) {
        const int r = pick(0, 99);
        if (r < 55) {
            // Positions run past the screen edges so that clipped sprites are compared too. The
            // picks sit in a braced list, which C++ evaluates from left to right, so the order of
            // random draws is fixed.
            scene.push_back(
                {SceneStep::kSprite, pick(10, 12), pick(-20, 300), pick(-20, 180), 0, 0, 0, 0});
        } else if (r < 93) {
            // Sizes from -30 to 30 include zero and negative ones, so the handling of both is
            // compared as well.
            scene.push_back({SceneStep::kRect, 0, pick(-10, 310), pick(-10, 190), pick(-30, 30),
                             pick(-30, 30), colours[pick(0, 4)], 0});
        } else if (r < 96) {
            scene.push_back({SceneStep::kBlend, 0, 0, 0, 0, 0, 0, levels[pick(0, 5)]});
        } else if (r < 98) {
            scene.push_back({SceneStep::kSmooth, 0, 0, 0, 0, 0, pick(0, 1), 0});
        } else {
            // 0.4 switches the alpha test on and 1.0 switches it off again.
            scene.push_back({SceneStep::kAlphaTest, 0, 0, 0, 0, 0, 0, pick(0, 1) ? 0.4 : 1.0});
        }
    }
    return scene;
}

// Replays the steps in order through the runtime's drawing operations. Settings persist from one
// step to the next, so the order matters as much as the quads.
void DrawSceneWithOperations(const std::vector<SceneStep>& scene) {
    for (const SceneStep& s : scene) {
        switch (s.kind) {
            case SceneStep::kSprite:
                DrawSlotImage(s.slot, s.x, s.y);
                break;
            case SceneStep::kRect:
                FillRectangle(s.x, s.y, s.w, s.h, s.colour);
                break;
            case SceneStep::kBlend:
                SetBlendLevel(s.value);
                break;
            case SceneStep::kSmooth:
                SetSmoothing(s.colour != 0);
                break;
            case SceneStep::kAlphaTest:
                SetAlphaTest(static_cast<float>(s.value));
                break;
        }
    }
}

// Draws four vertices of x, y, u, v, which makes the stride 16 bytes. The arrays are read from
// client memory during glDrawArrays, so quad need only live until the call returns, and no buffer
// object may be bound to GL_ARRAY_BUFFER.
void DrawFan(const float (&quad)[16], bool textured) {
    glEnableClientState(GL_VERTEX_ARRAY);
    if (textured) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 16, quad);
    glTexCoordPointer(2, GL_FLOAT, 16, quad + 2);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The reference renderer: it issues direct GL calls and tracks only the current alpha and filter
// itself. Its starting values must equal the defaults that ResetDrawState sets, or the two runs
// would differ from the first quad.
void DrawScenePlainly(const std::vector<SceneStep>& scene) {
    float alpha = 1.0f;
    bool smoothing = true;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    for (const SceneStep& s : scene) {
        if (s.kind == SceneStep::kSprite) {
            const TextureSlot& t = g_graphics->textures.slots[s.slot];
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            const GLint filter = smoothing ? GL_LINEAR : GL_NEAREST;
            // Filters and wrap modes belong to the bound texture, not to the context, so they are
            // set again after each bind.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glColor4f(1, 1, 1, alpha);
            const float x = static_cast<float>(s.x), y = static_cast<float>(s.y);
            const float w = t.image_width, h = t.image_height, u = t.u_max, v = t.v_max;
            // The vertices run top right, top left, bottom left, bottom right. The top edge takes
            // v and the bottom edge 0, because the image's top row lies at the high end of the
            // texture coordinate.
            const float quad[16] = {x + w, y, u, v, x, y, 0, v, x, y + h, 0, 0, x + w, y + h, u, 0};
            DrawFan(quad, true);
        } else if (s.kind == SceneStep::kRect) {
            int x = s.x, y = s.y, w = s.w, h = s.h;
            // Turns a negative size into a positive one that still includes the start pixel: x =
            // 10, w = -3 becomes x = 8, w = 3, and w = -1 becomes the single column at x.
            if (w < 0) {
                x += w + 1;
                w = -w;
            }
            if (h < 0) {
                y += h + 1;
                h = -h;
            }
            glDisable(GL_TEXTURE_2D);
            // The key colour gets alpha 0 whatever the blend level, so it vanishes while blending
            // is on and is drawn as stored while it is off.
            glColor4f((s.colour & 255) / 255.0f, ((s.colour >> 8) & 255) / 255.0f,
                      ((s.colour >> 16) & 255) / 255.0f,
                      s.colour == kDefaultSpriteKey ? 0.0f : alpha);
            const float fx = x, fy = y, fw = w, fh = h;
            const float quad[16] = {fx,      fy + fh, 0, 0, fx + fw, fy + fh, 0, 0,
                                    fx + fw, fy,      0, 0, fx,      fy,      0, 0};
            // A zero width or height draws nothing.
            if (w != 0 && h != 0) DrawFan(quad, false);
        } else if (s.kind == SceneStep::kBlend) {
            const float a = static_cast<float>(s.value);
            // Level 0 also resets alpha to 1, so an earlier fractional level does not linger in
            // the colour of later quads.
            if (a == 0.0f) {
                glDisable(GL_BLEND);
                alpha = 1.0f;
            } else {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, a > 0 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                // The sign has already chosen the blend function, so only the magnitude remains:
                // -0.3 gives 0.3 and 2.0 is capped at 1.
                alpha = std::min(a > 0 ? a : -a, 1.0f);
            }
        } else if (s.kind == SceneStep::kSmooth) {
            smoothing = s.colour != 0;
        } else if (s.value < 1.0) {
            // Only alpha-test steps reach this branch, since every other kind was handled above.
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, static_cast<float>(s.value));
        } else {
            glDisable(GL_ALPHA_TEST);
        }
    }
}

TEST_F(SpriteDraw, BatchedDrawingMatchesOneDrawPerQuadPixelForPixel) {
    std::mt19937 rng(99);
    // Alphas under 60 become 0, making a bit under a quarter of the texels fully transparent. The
    // rest lie on both sides of the 0.4 threshold, which is 102 of 255.
    auto texel = [&rng](int, int) {
        std::uniform_int_distribution<int> d(0, 255);
        const int a = d(rng);
        return Rgba{static_cast<unsigned char>(d(rng)), static_cast<unsigned char>(d(rng)),
                    static_cast<unsigned char>(d(rng)), static_cast<unsigned char>(a < 60 ? 0 : a)};
    };
    // The sizes mix images that fill a power-of-two texture with ones that need padding.
    MakeSlot(10, 7, 5, texel);
    MakeSlot(11, 32, 32, texel);
    MakeSlot(12, 20, 10, texel);
    const std::vector<SceneStep> scene = MakeScene();

    SetClearColour(kGrey);
    ResetDrawState(g_device);
    DrawSceneWithOperations(scene);
    const std::vector<Rgba> batched = ReadRect(0, 0, kWidth, kHeight);

    SetClearColour(kGrey);
    // The first run ends with whatever state the scene set last, so the second needs the same
    // reset to start level.
    ResetDrawState(g_device);
    DrawScenePlainly(scene);
    glFinish();
    const std::vector<Rgba> plain = ReadRect(0, 0, kWidth, kHeight);
    // The direct GL calls bypassed the runtime's own record of the GL state, so the two are
    // brought back together before anything else draws.
    ResetDrawState(g_device);

    // Counting mismatches gives one figure for the whole screen instead of a failure per pixel.
    int differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] == batched[i] ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // The scene must actually have drawn something in both runs.
    int drawn = 0;
    for (const Rgba& p : plain) drawn += p == kGreyPixel ? 0 : 1;
    // Two blank screens would also match, so at least a quarter of the 64000 pixels must have
    // changed.
    EXPECT_GT(drawn, kWidth * kHeight / 4);
}

}  // namespace
}  // namespace tessary
