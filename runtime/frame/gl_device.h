// SPDX-License-Identifier: Zlib
// The graphics device: the one game window with its OpenGL context, the frame
// clock, and the graphics state that belongs to the context.
#pragma once

#include <cstdint>

#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/screen_mapping.h"

namespace tessary {

// When the next frame may be shown, and how far apart frames are (milliseconds).
struct FrameClock {
    double next_frame_time = 0.0;
    double frame_interval = 2.0;
};

// Slots of images the runtime holds for itself. The background image is not among
// them: it is draw.background_slot.
inline constexpr int kImageRefCount = 8;
inline constexpr int kScreenCaptureRef = 3;

struct OpenGLZuridedi {
    // Makes the device's graphics state current (g_graphics) until destruction.
    OpenGLZuridedi();
    // Destroys a window that is still open and deletes the GL context; the
    // graphics state current before this device's becomes current again.
    ~OpenGLZuridedi();
    OpenGLZuridedi(const OpenGLZuridedi&) = delete;
    OpenGLZuridedi& operator=(const OpenGLZuridedi&) = delete;

    void* window = nullptr;  // platform window; null before creation
    int width = 0;           // client size windowed, display mode in full screen
    int height = 0;
    int virtual_width = 0;  // what the default viewport covers; 0 = width/height
    int virtual_height = 0;
    int colour_bits = 0;  // bits per pixel asked for
    std::uint8_t fullscreen_active = 0;
    int multisample = 0;  // the multisample request given at creation
    int multisample_samples = 0;
    int viewport_x = 0;  // last viewport, window coordinates, y downward
    int viewport_y = 0;
    int viewport_w = 0;
    int viewport_h = 0;
    int orientation = 0;         // 0: normal display; 1..3 rotated (unused here)
    void* gl_context = nullptr;  // kept across window re-creation
    std::uint8_t bgra_supported = 0;
    int image_refs[kImageRefCount] = {-1, -1, -1, -1, -1, -1, -1, -1};

    FrameClock clock;

    GraphicsState graphics;
    GraphicsState* previous_graphics = nullptr;
};

// The runtime's device, created by start-up; null before and after.
extern OpenGLZuridedi* g_device;

}  // namespace tessary
