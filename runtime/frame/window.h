// SPDX-License-Identifier: Zlib
// The game window and its OpenGL context: creation, windowed and full-screen
// modes, the screen size, the 2D viewport and projection, the logical
// resolution, caption and teardown. What game code sees of it is in screen.h.
#pragma once

#include "runtime/frame/gl_device.h"
#include "runtime/frame/screen.h"
#include "runtime/values/rt_string.h"

namespace tessary {

// Creates the hidden window (client width x height), its pixel format and GL context,
// loads the extension functions and puts GL into the 2D default state. colour_bits 0
// takes the desktop's depth; width or height 0 a default size. multisample > 0 asks
// for a multisampled format with up to that many samples. False when the window or
// context cannot be made.
bool CreateGameWindow(OpenGLZuridedi* device, int width, int height, int colour_bits,
                      int frames_per_second, int multisample);

// Decorated fixed-size window centred on the usable area, shown; always true. When
// the window with its decorations would not fit the usable area, it opens as the
// largest window of the same shape that fits, and the screen is scaled into it
// (see WindowFit): drawing, the viewport and the mouse keep the device's size.
bool SetWindowedMode(OpenGLZuridedi* device);
// Display mode width x height with the window covering it; false (and windowed)
// when the display has no such mode.
bool SetFullscreenMode(OpenGLZuridedi* device);
// Nonzero width, height, colour_bits replace the device's; then the mode is applied.
void ApplyScreenMode(OpenGLZuridedi* device, int width, int height, int colour_bits,
                     int fullscreen);
// Leaves full screen and hides the window (start-up with show mode 0).
void HideGameWindow(OpenGLZuridedi* device);
// Frees every texture slot, leaves full screen, detaches the context and destroys
// the window; the context itself remains for a later window.
void DestroyGameWindow(OpenGLZuridedi* device);

// Viewport and orthographic projection for 2D; w or h below 1 covers the screen.
void SetViewport2D(OpenGLZuridedi* device, int x, int y, int w, int h, double scale);
// The whole-window viewport and the 2D drawing defaults (ResetDrawDefaults).
void ResetDrawState(OpenGLZuridedi* device);

// How the device's screen maps onto the window's own pixels (see WindowFit).
const WindowFit& CurrentWindowFit();
// Back to the identity, for a new or destroyed window.
void ResetWindowFit();
// Window pixel -> screen pixel (mouse readings), and back (moving the pointer).

// Records the desktop size DesktopSize gives.
void NotifyScreenSize(int width, int height);

// The size of the screen the game draws on, as shown (a turned display swaps its
// sides); 0 x 0 without a device. Input clamps mouse positions to it.
void DeviceScreenSize(int* width, int* height);

// The size of the picture in the window as it is shown: the screen's, or the
// window's own where the window was made smaller to fit the screen it is on.
void ShownPictureSize(int* width, int* height);

// Runtime-internal: the desktop mode recorded at window creation.
void RecordDesktopMode(int width, int height, int bits);

// The title restored when the window is activated again after a pause.
RtString& TitleRestoreRef();

}  // namespace tessary
