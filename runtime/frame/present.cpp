// SPDX-License-Identifier: Zlib
// Frame presentation: the per-frame call of the game, the swap with its
// frame-start clear, and the pacing that holds the frame-rate cap.
#include "runtime/audio/music.h"
#include "runtime/core/program_end.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/program.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/shown_frame.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/input/input_devices.h"
#include "runtime/input/scan_codes.h"
#include "runtime/journal/journal_session.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {

// The pacing sleeps only while more than this remains, and wakes this early.
constexpr double kSleepThresholdMs = 7.0;
constexpr double kWakeEarlyMs = 3.0;
// The frame starts once no more than this remains.
constexpr double kSpinToleranceMs = 1.0;
// The precise sleep ends this much before that moment, for a late wake-up.
constexpr double kWakeMarginMs = 0.05;

// Set while frames are shown without the wait for the cap.
bool g_unpaced = false;

// Frames skipped in a row at most; then one is drawn however late, so the picture
// never freezes and a machine too slow even for the game's logic slows down.
constexpr int kMostSkippedInARow = 5;

// Frame skipping: whether the frame being built is drawn, the frames skipped
// in a row, and whether the next one must be drawn whatever its lateness.
struct FrameSkip {
    bool dropping = false;
    int in_a_row = 0;
    bool keep_next = false;
};
FrameSkip g_skip;

void DropDrawing(bool drop) {
    g_skip.dropping = drop;
    SetDrawingDropped(drop);
}

// After a frame's pacing: a frame that ended more than an interval behind its
// slot has the drawing of the next one skipped (its logic, input and messages run
// as always), until the frames are back on the grid or the limit is reached.
void ChooseNextFrame(bool late) {
    const bool was_dropping = g_skip.dropping;
    const bool may_drop = Settings().frame_skipping != 0 && !g_skip.keep_next &&
                          g_skip.in_a_row < kMostSkippedInARow && FramesStartAfresh();
    // Where the platform shows only some of the frames (a browser, one a display
    // frame), one whose picture would never be seen is not drawn either.
    const bool unseen = may_drop && g_device != nullptr &&
                        !platform::Current().NextFrameReachesScreen(g_device->clock.frame_interval);
    const bool drop = may_drop && (late || unseen);
    g_skip.keep_next = false;
    g_skip.in_a_row = drop ? g_skip.in_a_row + 1 : 0;
    DropDrawing(drop);
    // The frame-start clear of a skipped frame was dropped with its drawing; the
    // frame to be drawn starts from its own.
    if (was_dropping && !drop) RedoDroppedClear();
}

void BringWindowForward(OpenGLZuridedi* device) {
    platform::PrintStdout("activate\n");
    if (device != nullptr && device->window != nullptr) {
        platform::Platform& p = platform::Current();
        p.ShowWindow(device->window);
        p.RaiseWindow(device->window);
    }
    platform::PrintStdout("ok\n");
}

// Waits until the frame's time has come; returns the time the wait ended. The
// last few milliseconds are slept too, to just before the moment the loop would
// leave, instead of being spent pumping messages: the same frame start without a
// core burnt on it. The messages that came in meanwhile are taken once at the end.
double PaceFrame(OpenGLZuridedi* device, NamedRoutine message_routine) {
    platform::Platform& p = platform::Current();
    bool slept = false;
    for (;;) {
        const double now = ElapsedMs();
        double remaining = device->clock.next_frame_time - now;
        if (remaining > kSleepThresholdMs) {
            p.DelayMs(static_cast<int>(remaining - kWakeEarlyMs));
            remaining -= kWakeEarlyMs;
            if (remaining <= kSpinToleranceMs) return now + remaining;
            PumpMessages(device, message_routine, false);
            continue;
        }
        if (remaining <= kSpinToleranceMs) {
            if (slept) PumpMessages(device, message_routine, false);
            return now;
        }
        // Asleep until just before the loop leaves; within the margin it only reads
        // the clock.
        const double nap = remaining - kSpinToleranceMs - kWakeMarginMs;
        if (nap > 0.0) p.SleepPreciseMs(nap);
        slept = true;
    }
}

// A frame up to one interval late is caught up, up to two drops a slot, anything
// later restarts the grid from now.
void AdvanceFrameClock(FrameClock& clock, double now) {
    const double interval = clock.frame_interval;
    if (interval <= 0.0) return;
    if (now <= clock.next_frame_time + interval) {
        clock.next_frame_time += interval;
    } else if (now <= clock.next_frame_time + 2.0 * interval) {
        clock.next_frame_time += 2.0 * interval;
    } else {
        clock.next_frame_time = now + interval;
    }
}

}  // namespace

void ShowFrame() {
    PresentFrame();
    ResetFrameState();
}

void PresentFrame() {
    JournalFrameEnd();
    FrameFlags& flags = Flags();
    if (flags.activate_request != 0) {
        BringWindowForward(g_device);
        flags.activate_request = 0;
    }
    ClockState& clocks = Clocks();
    clocks.previous_frame_time = clocks.current_frame_time;
    clocks.current_frame_time = ElapsedMs();
    while (flags.paused != 0) {
        FramesSinceInputWait() = 31;
        WaitForActivity();
    }

    key_poll_counter = 0;
    if (g_input != nullptr) PollKeyboard(g_input, false);
    ConsumeMouseMovement();
    if (flags.escape_ends != 0 && KeyDown(kScanEscape) != 0) EndProgram();
    if (KeyDown(kScanLeftAlt) != 0 && KeyDown(kScanF4) != 0) EndProgram();

    RestartLoopedMusic();
    const NamedRoutine routine = WindowMessageRoutine();
    if (g_device == nullptr || g_device->window == nullptr) return;
    PumpMessages(g_device, routine, false);
    SwapAndPace(g_device, routine);
}

void ShowUnpacedFrames(int count) {
    DropDrawing(false);
    g_skip.in_a_row = 0;
    g_unpaced = true;
    for (int i = 0; i < count; ++i) {
        PresentFrame();
        ResetFrameState();
    }
    g_unpaced = false;
    if (g_device != nullptr) g_device->clock.next_frame_time = ElapsedMs();
}

bool SwapUnpaced(OpenGLZuridedi* device, NamedRoutine message_routine) {
    DropDrawing(false);
    g_skip.in_a_row = 0;
    g_unpaced = true;
    SwapAndPace(device, message_routine);
    g_unpaced = false;
    device->clock.next_frame_time = ElapsedMs();
    return true;
}

void ResetFrameState() {
    SetViewport(0, 0, 0, 0);
    if (g_device != nullptr && g_device->window != nullptr) ApplyFrameStartState();
    if (g_input != nullptr) g_input->poll_skip_counter = kArmKeyboardPoll;
    StartKeyEdgeFrame(g_input);
    ++FramesSinceInputWait();
}

bool SwapAndPace(OpenGLZuridedi* device, NamedRoutine message_routine) {
    FlushDrawing();
    if (g_skip.dropping) {
        platform::Current().FrameDropped(device->window);
    } else {
        KeepFrameBeingShown();
        platform::Current().SwapWindow(device->window);
    }
    ClearOrDrawBackground();
    PumpMessages(device, message_routine, false);
    if (g_unpaced) return true;
    const double now = PaceFrame(device, message_routine);
    const bool late = device->clock.frame_interval > 0.0 &&
                      now > device->clock.next_frame_time + device->clock.frame_interval;
    AdvanceFrameClock(device->clock, now);
    ChooseNextFrame(late);
    return true;
}

int FrameIsDrawn() { return g_skip.dropping ? 0 : 1; }

void DrawNextFrame() { g_skip.keep_next = true; }

void ResetFrameSkipping() {
    DropDrawing(false);
    g_skip = FrameSkip{};
}

}  // namespace tessary
