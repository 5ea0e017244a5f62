// SPDX-License-Identifier: Zlib
// The clocks every runtime time comes from, and the frame-rate cap.
#include "runtime/frame/timing.h"

#include <limits>

#include "runtime/audio/music.h"
#include "runtime/frame/gl_extensions.h"
#include "runtime/frame/pause.h"
#include "runtime/platform/platform.h"

namespace tessary {

namespace {

ClockState g_clocks;

// Music is timed on this clock; music sits below the frame layer, so it is handed
// the clock while static objects are built. Starting music never ends a pause: a
// game that restarts its music every frame (which, without a sound device, never
// becomes active) would otherwise never pause.
[[maybe_unused]] const bool g_music_linked = (SetMusicFrameLinks({&ElapsedMs}), true);

}  // namespace

ClockState& Clocks() { return g_clocks; }

void InitTimer() {
    g_clocks.has_performance_counter = false;
    const std::uint64_t frequency = platform::Current().PerformanceFrequency();
    if (frequency > 0) {
        g_clocks.counter_frequency = static_cast<double>(frequency);
        g_clocks.has_performance_counter = true;
    }
}

double ElapsedMs() {
    platform::Platform& p = platform::Current();
    double ms = 0.0;
    if (g_clocks.has_performance_counter) {
        // Whole seconds and the remainder apart: count * 1000 would overflow 64 bits
        // after a few months of uptime with a nanosecond counter.
        const std::uint64_t count = p.PerformanceCounter();
        const auto frequency = static_cast<std::uint64_t>(g_clocks.counter_frequency);
        ms = static_cast<double>(count / frequency) * 1000.0 +
             static_cast<double>(count % frequency) * 1000.0 / g_clocks.counter_frequency;
    } else {
        ms = p.MonotonicMs();
    }
    if (!g_clocks.time_base_set) {
        g_clocks.time_base = ms;
        g_clocks.time_base_set = true;
    }
    return ms - g_clocks.time_base;
}

double TimerMs() { return ElapsedMs() - g_clocks.timer_offset; }

double LastFrameDuration() {
    const double duration = g_clocks.current_frame_time - g_clocks.previous_frame_time;
    return duration > 0.0 ? duration : 1.0;
}

void ResetFrameClock() {
    const double now = ElapsedMs();
    g_clocks.current_frame_time = now;
    g_clocks.previous_frame_time = now;
    g_clocks.timer_offset = now;
}

double FrameIntervalFor(int frames_per_second) {
    if (frames_per_second <= 0) return 2.0;
    return static_cast<double>(1000.0L / frames_per_second);
}

void SetFrameRate(double frames_per_second, int vsync) {
    // Truncation toward zero, kept defined for rates beyond int's range.
    int rate = 0;
    if (frames_per_second >= static_cast<double>(std::numeric_limits<int>::max())) {
        rate = std::numeric_limits<int>::max();
    } else if (frames_per_second > 0.0) {
        rate = static_cast<int>(frames_per_second);
    }
    SetVerticalSync(vsync != 0);
    if (g_device != nullptr) g_device->clock.frame_interval = FrameIntervalFor(rate);
}

}  // namespace tessary
