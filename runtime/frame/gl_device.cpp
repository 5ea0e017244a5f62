// SPDX-License-Identifier: Zlib
// The graphics device's lifetime.
#include "runtime/frame/gl_device.h"

#include "runtime/platform/platform.h"

namespace tessary {

OpenGLZuridedi* g_device = nullptr;

OpenGLZuridedi::OpenGLZuridedi() : previous_graphics(g_graphics) { g_graphics = &graphics; }

OpenGLZuridedi::~OpenGLZuridedi() {
    platform::Platform& p = platform::Current();
    // Texture names die with the context; the context goes before its last window.
    if (gl_context != nullptr) {
        p.MakeCurrent(nullptr, nullptr);
        p.DeleteGLContext(gl_context);
    }
    if (window != nullptr) p.DestroyWindow(window);
    if (g_device == this) g_device = nullptr;
    if (g_graphics == &graphics) g_graphics = previous_graphics;
}

}  // namespace tessary
