// SPDX-License-Identifier: Zlib
// Back-buffer capture at the moment of the swap (see frame_capture.h).
#include "tests/game/frame_capture.h"

#include <GL/gl.h>

#include "runtime/frame/gl_device.h"

namespace game_test {

// Puts itself in front of the fake platform for as long as it lives and, on an armed swap, copies
// the back buffer into pixels_ before passing the swap on.
CapturingPlatform::CapturingPlatform(tessary::platform::FakePlatform& inner) : inner_(inner) {
    tessary::platform::SetPlatform(this);
}

CapturingPlatform::~CapturingPlatform() { tessary::platform::SetPlatform(&inner_); }

void CapturingPlatform::SwapWindow(tessary::platform::WindowHandle window) {
    if (armed_ && tessary::g_device != nullptr) {
        armed_ = false;
        width_ = tessary::g_device->width;
        height_ = tessary::g_device->height;
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
        glReadBuffer(GL_BACK);
        // Rows must arrive without padding, whatever alignment was set before: pixels_ holds
        // exactly width * height * 4 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    inner_.SwapWindow(window);
}

}  // namespace game_test
