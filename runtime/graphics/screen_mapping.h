// SPDX-License-Identifier: Zlib
// How the screen the game draws on maps onto the window: the logical
// resolution fitted into the screen, and the fit of a screen too large for the
// desktop into a smaller window. The window code sets both; drawing reads them
// to choose filtering and what a frame clears.
#pragma once

namespace tessary {

// A fixed drawing resolution fitted into the window; scale 0 means none.
struct LogicalResolution {
    float logical_scale = 0.0f;
    int logical_offset_x = 0;
    int logical_offset_y = 0;
    int logical_width = 0;
    int logical_height = 0;
};

// Process-wide: it outlives windows.
LogicalResolution& Logical();

// How the device's screen (width x height) maps onto the window's own pixels.
// Identity unless the window had to be made smaller than the screen it shows.
struct WindowFit {
    bool scaled = false;
    int window_width = 0;  // the window's client size while scaled
    int window_height = 0;
    double scale_x = 1.0;  // window pixels per screen pixel
    double scale_y = 1.0;
};

// The current fit, written by the window code only. It is the one the program
// sees (the mouse's mapping, the window sizes it reads).
WindowFit& CurrentWindowFitState();
// The fit the picture is shown with: the current fit, except in a replay on a
// screen other than the recorded one, where the real window is fitted to the real
// screen. Drawing (viewport, filtering) and screenshots follow it.
WindowFit& ShownWindowFitState();

// Window pixels to screen pixels and back, through the current fit.
void WindowToScreen(int* x, int* y);
void ScreenToWindow(int* x, int* y);

}  // namespace tessary
