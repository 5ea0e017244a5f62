// SPDX-License-Identifier: Zlib
// The GL window fixture: opens the runtime's window and context for a test.
#include "tests/support/gl_window_fixture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/frame/window.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "tests/support/x_server.h"

namespace tessary::testing {

// Opens a window through the runtime's own creation code and reads the drawn picture back as
// colour values. The GLWindow constructor saves the current g_device and puts its own device
// there; the destructor restores the saved one, so windows open together must close in reverse
// order. The fixture holds one window from SetUp to TearDown.
std::ostream& operator<<(std::ostream& out, const Rgba& pixel) {
    return out << "rgba(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", "
               << int(pixel.a) << ")";
}

GLWindow::GLWindow(int width, int height) : previous_device_(g_device) {
    // A software renderer must not stop a test run with a modal box.
    setenv("TESSARY_NO_DRIVER_WARNING", "1", 0);
    device_ = new OpenGLZuridedi();
    g_device = device_;
    ok_ = CreateGameWindow(device_, width, height, 0, 60, 0);
    if (ok_) SetWindowedMode(device_);
}

GLWindow::~GLWindow() {
    // The window is destroyed while g_device still points at this device.
    if (device_->window != nullptr) DestroyGameWindow(device_);
    delete device_;
    g_device = previous_device_;
}

std::vector<Rgba> GLWindow::ReadPixels(int x, int y, int w, int h) {
    FlushDrawing();
    std::vector<Rgba> flipped(static_cast<std::size_t>(w) * h);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts y from the bottom edge: in a window 480 high, y 10 with h 4 starts reading at 466.
    glReadPixels(x, device_->height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL rows run bottom to top.
    std::vector<Rgba> rows(flipped.size());
    for (int row = 0; row < h; ++row) {
        std::copy_n(flipped.begin() + static_cast<std::ptrdiff_t>(h - 1 - row) * w, w,
                    rows.begin() + static_cast<std::ptrdiff_t>(row) * w);
    }
    return rows;
}

Rgba GLWindow::ReadPixel(int x, int y) { return ReadPixels(x, y, 1, 1).front(); }

void GLWindowTest::SetUp() {
    window_ = new GLWindow(WindowWidth(), WindowHeight());
    // window_ is set before this check, so TearDown, which gtest also runs after a failed SetUp,
    // still frees it.
    ASSERT_TRUE(window_->ok()) << "no window or GL context (is a display available?)";
}

void GLWindowTest::TearDown() {
    delete window_;
    window_ = nullptr;
}

}  // namespace tessary::testing
