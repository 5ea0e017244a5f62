// SPDX-License-Identifier: Zlib
// The test platform: fake clock, scripted events and display answers over real
// SDL windows and OpenGL contexts.
#include "runtime/platform/fake/fake_platform.h"

#include <algorithm>
#include <cmath>

namespace tessary::platform {

// Clock readings, sleeps and scripted events share one microsecond counter: a reading returns it
// and then adds the configured step, a positive sleep moves it forward, and PollEvent releases an
// event once the counter reaches its due value. Window and context calls go on to the native
// platform, some of them recorded or altered first. Construction makes this object the current
// platform.
FakePlatform::FakePlatform() : real_(NativePlatform()) { SetPlatform(this); }

FakePlatform::~FakePlatform() {
    // Another platform may have been selected since, and that choice must survive this object.
    if (&Current() == this) SetPlatform(nullptr);
}

void FakePlatform::AdvanceMs(double ms) {
    // Rounds to whole counts: 1.5 ms adds 1500, while 0.0004 ms adds nothing.
    counter_ += static_cast<std::uint64_t>(std::llround(ms * 1000.0));
}

double FakePlatform::NowMs() const { return static_cast<double>(counter_) / 1000.0; }

std::uint64_t FakePlatform::PerformanceCounter() {
    ++clock_readings;
    const std::uint64_t now = counter_;
    counter_ += step_us_;
    return now;
}

std::uint32_t FakePlatform::MonotonicMs() {
    ++clock_readings;
    // Whole milliseconds, rounded down: a counter of 1999 reads as 1.
    const auto now = static_cast<std::uint32_t>(counter_ / 1000);
    counter_ += step_us_;
    return now;
}

void FakePlatform::DelayMs(int ms) {
    sleeps.push_back(ms);
    // Zero and negative delays are recorded but leave the clock alone; a negative one would
    // otherwise turn it back through unsigned wraparound.
    if (ms > 0) counter_ += static_cast<std::uint64_t>(ms) * 1000;
}

void FakePlatform::SleepPreciseMs(double ms) {
    precise_sleeps.push_back(ms);
    if (ms > 0.0) AdvanceMs(ms);
}

void FakePlatform::DesktopMode(int* width, int* height, int* bits) {
    if (!desktop_) {
        real_.DesktopMode(width, height, bits);
        return;
    }
    *width = desktop_->w;
    *height = desktop_->h;
    *bits = desktop_bits_;
}

WindowHandle FakePlatform::CreateWindow(const char* title, int width, int height,
                                        const PixelFormat& format) {
    window_formats.push_back(format);
    // A multisampled format exists only in this fake's answer; the real window is plain.
    PixelFormat plain = format;
    plain.samples = 0;
    title_ = title;
    return real_.CreateWindow(title, width, height, plain);
}

bool FakePlatform::PixelFormatAvailable(const PixelFormat& format) {
    probed_formats.push_back(format);
    if (format.samples <= 0) return true;
    return std::find(sample_counts_.begin(), sample_counts_.end(), format.samples) !=
           sample_counts_.end();
}

void FakePlatform::SetWindowTitle(WindowHandle window, const char* title) {
    title_ = title;
    real_.SetWindowTitle(window, title);
}

Rect FakePlatform::UsableBounds(WindowHandle window) {
    return usable_ ? *usable_ : real_.UsableBounds(window);
}

bool FakePlatform::EnterFullscreen(WindowHandle window, int width, int height, int bits) {
    fullscreen_requests.push_back(std::to_string(width) + "x" + std::to_string(height) + "x" +
                                  std::to_string(bits));
    // Only width and height have to match a listed mode; bits is recorded but not compared. A
    // refused request leaves the window untouched.
    const bool known = std::any_of(fullscreen_modes_.begin(), fullscreen_modes_.end(),
                                   [&](const Rect& m) { return m.w == width && m.h == height; });
    if (!known) return false;
    // Stands in for the mode change: the window covers the whole (fake) display.
    real_.SetWindowSize(window, width, height);
    real_.SetWindowPosition(window, 0, 0);
    fullscreen_ = true;
    return true;
}

void FakePlatform::WarningBox(const char* caption, const char* text) {
    boxes.push_back(std::string(caption) + "|" + text);
}

GLContextHandle FakePlatform::CreateGLContext(WindowHandle window) {
    return real_.CreateGLContext(window);
}

bool FakePlatform::MakeCurrent(WindowHandle window, GLContextHandle context) {
    return real_.MakeCurrent(window, context);
}

void FakePlatform::SwapWindow(WindowHandle window) {
    ++swaps;
    real_.SwapWindow(window);
}

void FakePlatform::PushEventAt(double ms, const Event& event) {
    // Appended in call order without sorting, and only the front entry is examined, so an event
    // due at 100 ms pushed after one due at 1200 ms waits behind it.
    events_.push_back({static_cast<std::uint64_t>(std::llround(ms * 1000.0)), event});
}

void FakePlatform::WaitEvent() {
    // Only ever moves the clock forward, and leaves the event queued for the next PollEvent.
    if (!events_.empty() && events_.front().due > counter_) counter_ = events_.front().due;
}

bool FakePlatform::PollEvent(Event* event) {
    if (events_.empty() || events_.front().due > counter_) return false;
    *event = events_.front().event;
    events_.pop_front();
    return true;
}

}  // namespace tessary::platform
