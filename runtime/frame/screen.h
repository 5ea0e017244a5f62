// SPDX-License-Identifier: Zlib
// The game's screen: its size and mode, the drawing area, a logical resolution
// and the window's caption.
//
// 2D coordinates: origin at the top-left corner of the current viewport, x to the
// right, y downward, one unit per window pixel (per logical pixel while a logical
// resolution is set).
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// The largest screen width or height SetScreenSize takes.
inline constexpr int kMaxScreenSize = 16384;
// Changes the screen to width x height pixels, full screen when fullscreen is not 0:
// settings, mode, input and five settled frames. Sizes outside 1 ... kMaxScreenSize
// raise error 7 and change nothing.
void SetScreenSize(int width, int height, int fullscreen);

// The drawing area in drawing coordinates (logical pixels when a logical
// resolution is set).
void SetViewport(int x, int y, int w, int h);
// Fits a logical resolution into the window; 0 or less switches it off.
void SetLogicalResolution(double width, double height);

// True while the screen is in full-screen mode.
bool IsFullscreen();
// The desktop's size in pixels, as recorded when the window was created.
void DesktopSize(double* width, double* height);

// The window's caption; start-up sets it to the game's title.
void SetWindowCaption(const RtString& text);

// Writes the frame drawn so far (the whole window's back buffer) to `path` as
// an 8-bit RGB PNG; called just before ShowFrame it saves the frame that is
// presented next. A window shrunk to fit the desktop is saved at its own size.
// Returns 1, or records error 3 and returns 0; the program then ends with status 4
// instead of 0.
int SaveScreenshot(const RtString& path);

// With `on` set, every frame drawn is read back just before it is shown and kept
// (one read-back a frame), so that SaveShownFrame can save the last one whenever
// the program ends: Esc, the window's close button, a signal or EndProgram, in
// the quit hook. Off drops the copy.
void KeepShownFrames(int on);
// Writes the last frame shown while KeepShownFrames was on to `path` as an 8-bit
// RGB PNG, as SaveScreenshot does. Returns 1; 0 with error 3 recorded when no
// frame was kept yet or the file cannot be written.
int SaveShownFrame(const RtString& path);

}  // namespace tessary
