// SPDX-License-Identifier: Zlib
// Shared pieces of the drawing and text tests (see test_draw_support.h).
#include "tests/graphics/test_draw_support.h"

#include <cstdlib>
#include <memory>

#include "runtime/frame/window.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/graphics/texture_store_internal.h"

namespace tessary::testing {

namespace {
// Set only between SetUpTestSuite and TearDownTestSuite. ReadRect uses it without a null check, so
// pixels can be read only in that span.
std::unique_ptr<GLWindow> g_window;
}

// Alpha is left out of the comparison.
bool Near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

void DrawTest::SetUpTestSuite() { g_window = std::make_unique<GLWindow>(kWidth, kHeight); }

void DrawTest::TearDownTestSuite() { g_window.reset(); }

void DrawTest::SetUp() {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws without a
    // context.
    ASSERT_TRUE(g_window && g_window->ok()) << "no window or GL context (is a display available?)";
    ResetDrawState(g_device);
    SetClearColour(0);
}

void MakeSlot(int slot, int w, int h, const std::function<Rgba(int x, int y)>& texel) {
    ImageBuffer image;
    // ASSERT_TRUE returns from this helper only. The calling test records the failure but carries
    // on.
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
    std::vector<Rgba> pixels = g_window->ReadPixels(x, y, w, h);
    // Overwriting alpha lets tests compare whole Rgba values with ==.
    for (Rgba& p : pixels) p.a = 255;
    return pixels;
}

Rgba ReadPixel(int x, int y) { return ReadRect(x, y, 1, 1)[0]; }

}  // namespace tessary::testing
