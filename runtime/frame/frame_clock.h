// SPDX-License-Identifier: Zlib
// The game's clock and frame: every runtime time is a count of milliseconds in a
// double; ShowFrame is the game's per-frame call.
#pragma once

namespace tessary {

// Milliseconds since the first call (which returns 0).
double ElapsedMs();
// ElapsedMs less the timer offset the frame clock keeps, in milliseconds.
double TimerMs();
// Time between the last two presented frames; 1.0 when that is not positive.
double LastFrameDuration();
// Cap (truncated toward zero) and vertical sync (effective when the platform
// offers swap control).
void SetFrameRate(double frames_per_second, int vsync);

// The game's per-frame call: shows the finished frame, waits while paused, samples
// the keyboard and mice (Esc or Alt+F4 end the program), handles window messages,
// keeps to the frame-rate cap, then starts the next frame (whole-screen viewport,
// default drawing state).
void ShowFrame();

// 1 when the frame being built will be drawn and shown; 0 when its drawing is
// skipped because the frame before ended late (RuntimeSettings.frame_skipping): its
// draw calls are accepted and counted as usual but nothing reaches the screen.
int FrameIsDrawn();
// The frame after the coming ShowFrame is drawn however late it is: for a frame a
// screenshot will be taken of, or the last one before the program ends.
void DrawNextFrame();

}  // namespace tessary
