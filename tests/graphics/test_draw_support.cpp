// Shared pieces of the drawing and text tests (see test_draw_support.h).
#include "tests/graphics/test_draw_support.h"

#include <GL/gl.h>

#include <cstdlib>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/graphics/texture_store.h"

namespace tessary::testing {

namespace {
OpenGLZuridedi* g_previous_device = nullptr;
}

std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

bool Near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

void DrawTest::SetUpTestSuite() {
    // No message box about software rendering in automated runs.
    setenv("TESSARY_NO_DRIVER_WARNING", "1", 0);
    g_previous_device = g_device;
    g_device = new OpenGLZuridedi();
    ASSERT_TRUE(CreateGameWindow(g_device, kWidth, kHeight, 0, 60, 0));
    SetWindowedMode(g_device);
}

void DrawTest::TearDownTestSuite() {
    DestroyGameWindow(g_device);
    delete g_device;
    g_device = g_previous_device;
}

void DrawTest::SetUp() {
    ASSERT_NE(g_device, nullptr);
    ASSERT_NE(g_device->window, nullptr);
    ResetDrawState(g_device);
    SetClearColour(0);
}

void MakeSlot(int slot, int w, int h, const std::function<Rgba(int x, int y)>& texel) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba t = texel(x, y);
            unsigned char* p = image.Row(y) + x * 4;
            p[0] = t.r;
            p[1] = t.g;
            p[2] = t.b;
            p[3] = t.a;
        }
    }
    ASSERT_TRUE(UploadImageToSlot(slot, image, false));
}

std::vector<Rgba> ReadRect(int x, int y, int w, int h) {
    FlushDrawing();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, g_device->height - y - h, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<Rgba> out(static_cast<std::size_t>(w) * h);
    for (int row = 0; row < h; ++row) {
        // GL rows run bottom to top.
        const unsigned char* src = rgb.data() + static_cast<std::size_t>(h - 1 - row) * w * 3;
        for (int col = 0; col < w; ++col) {
            out[row * w + col] = Rgba{src[col * 3], src[col * 3 + 1], src[col * 3 + 2], 255};
        }
    }
    return out;
}

Rgba ReadPixel(int x, int y) { return ReadRect(x, y, 1, 1)[0]; }

}  // namespace tessary::testing
