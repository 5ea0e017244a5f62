// SPDX-License-Identifier: Zlib
// Clocks, the frame-rate cap and frame presentation: every runtime time is a count
// of milliseconds in a double. ShowFrame is the game's per-frame call.
#pragma once

#include <cstdint>

#include "runtime/core/named_routines.h"
#include "runtime/frame/frame_clock.h"
#include "runtime/frame/gl_device.h"

namespace tessary {

struct ClockState {
    bool has_performance_counter = false;
    double counter_frequency = 0.0;
    bool time_base_set = false;
    double time_base = 0.0;     // the first reading; ElapsedMs counts from it
    double timer_offset = 0.0;  // subtracted by TimerMs
    double current_frame_time = 0.0;
    double previous_frame_time = 0.0;
};

ClockState& Clocks();

// Chooses the high-resolution counter when the platform has one, else the tick count.
void InitTimer();
// Current frame time, previous frame time and timer offset all become ElapsedMs.
void ResetFrameClock();

// Milliseconds per frame for a cap: 1000 / rate, or 2.0 for a cap of 0 or less.
double FrameIntervalFor(int frames_per_second);

// Frame times, pause wait, keyboard and mouse sample, Esc and Alt+F4, music repeat,
// messages, swap and pacing.
void PresentFrame();
// Presents and resets `count` frames without the wait for the cap, then starts the
// frame grid from now: the frames that show a new screen mode and let it settle.
void ShowUnpacedFrames(int count);
// Whole-screen viewport, frame-start drawing state, keyboard poll armed, frame counted.
void ResetFrameState();
// Swaps, clears (or draws the background), pumps messages and waits for the next
// frame's time; advances the frame clock. Always true.
bool SwapAndPace(OpenGLZuridedi* device, NamedRoutine message_routine);
// SwapAndPace without the wait for the cap, then the frame grid starts from now:
// the swaps of start-up, before any frame of the game has been shown. Always true.
bool SwapUnpaced(OpenGLZuridedi* device, NamedRoutine message_routine);
// The next frame is drawn, with no skipped frames counted (a new window or run).
void ResetFrameSkipping();

}  // namespace tessary
