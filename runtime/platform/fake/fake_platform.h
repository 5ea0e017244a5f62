// SPDX-License-Identifier: Zlib
// A platform for tests: a clock that moves only when told (or by a fixed step per
// reading), scripted window events, a chosen focus, usable area and display-mode
// answer, and recorded beeps and warning boxes. Windows and OpenGL contexts stay
// real: those calls go to the SDL platform, so GL state can be read back.
//
//   FakePlatform fake;              // selects itself; the destructor restores SDL
//   fake.AdvanceMs(5.0);
//   fake.PushEvent({EventType::kFocusLost});
//   fake.PushEventAt(1200.0, {EventType::kFocusGained});   // once NowMs() >= 1200
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/platform.h"

namespace tessary::platform {

class FakePlatform final : public Platform {
public:
    // Counts per second of the fake counter: one count per microsecond.
    static constexpr std::uint64_t kFrequency = 1000000;

    FakePlatform();
    ~FakePlatform() override;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // --- controls ---
    void AdvanceMs(double ms);
    void AdvanceCounts(std::uint64_t counts) { counter_ += counts; }
    double NowMs() const;
    // Added to the clock after every counter reading (models time passing in loops).
    void SetStepPerReadingMs(double ms) { step_us_ = static_cast<std::uint64_t>(ms * 1000.0); }
    // 0 simulates a machine without a high-resolution counter.
    void SetFrequency(std::uint64_t frequency) { frequency_ = frequency; }
    void PushEvent(const Event& event) { events_.push_back({0, event}); }
    // Delivered once the clock has reached `ms` (as NowMs counts).
    void PushEventAt(double ms, const Event& event);
    void SetFocus(bool focused) { focused_ = focused; }
    void SetUsableBounds(const Rect& area) { usable_ = area; }
    void SetDesktopMode(int width, int height, int bits) {
        desktop_ = Rect{0, 0, width, height};
        desktop_bits_ = bits;
    }
    // Display modes EnterFullscreen accepts; none at all when empty.
    void SetFullscreenModes(std::vector<Rect> sizes) { fullscreen_modes_ = std::move(sizes); }
    // Sample counts for which a multisampled format exists.
    void SetMultisampleCounts(std::vector<int> counts) { sample_counts_ = std::move(counts); }

    // --- observations ---
    std::vector<int> sleeps;                       // every DelayMs argument, in order
    std::vector<double> precise_sleeps;            // every SleepPreciseMs argument, in order
    int clock_readings = 0;                        // PerformanceCounter and MonotonicMs calls
    std::vector<PixelFormat> probed_formats;       // every PixelFormatAvailable question
    std::vector<PixelFormat> window_formats;       // the format of every created window
    std::vector<std::string> boxes;                // "caption|text" of each warning box
    std::vector<std::string> fullscreen_requests;  // "WxHxB" of each EnterFullscreen
    int beeps = 0;
    int swaps = 0;
    int dropped_frames = 0;  // FrameDropped calls: frames whose drawing was skipped
    // NextFrameReachesScreen answers false this many times, as a browser does for
    // frames finished before another in the same display frame.
    int frames_unseen = 0;

    // --- Platform ---
    std::uint64_t PerformanceFrequency() override { return frequency_; }
    std::uint64_t PerformanceCounter() override;
    std::uint32_t MonotonicMs() override;
    void DelayMs(int ms) override;
    void SleepPreciseMs(double ms) override;
    bool InitVideo() override { return real_.InitVideo(); }
    void DesktopMode(int* width, int* height, int* bits) override;
    WindowHandle CreateWindow(const char* title, int width, int height,
                              const PixelFormat& format) override;
    void DestroyWindow(WindowHandle window) override { real_.DestroyWindow(window); }
    bool PixelFormatAvailable(const PixelFormat& format) override;
    void SetWindowTitle(WindowHandle window, const char* title) override;
    void ShowWindow(WindowHandle window) override { real_.ShowWindow(window); }
    void HideWindow(WindowHandle window) override { real_.HideWindow(window); }
    void RaiseWindow(WindowHandle window) override { real_.RaiseWindow(window); }
    void SetWindowBordered(WindowHandle window, bool bordered) override {
        real_.SetWindowBordered(window, bordered);
    }
    void SetWindowSize(WindowHandle window, int width, int height) override {
        real_.SetWindowSize(window, width, height);
    }
    void WindowSize(WindowHandle window, int* width, int* height) override {
        real_.WindowSize(window, width, height);
    }
    void SetWindowPosition(WindowHandle window, int x, int y) override {
        real_.SetWindowPosition(window, x, y);
    }
    void WindowPosition(WindowHandle window, int* x, int* y) override {
        real_.WindowPosition(window, x, y);
    }
    Rect UsableBounds(WindowHandle window) override;
    bool EnterFullscreen(WindowHandle window, int width, int height, int bits) override;
    void LeaveFullscreen(WindowHandle window) override { fullscreen_ = false; }
    bool WindowHasFocus(WindowHandle window) override { return focused_; }
    void KeepDisplayAwake() override {}
    void Beep() override { ++beeps; }
    void WarningBox(const char* caption, const char* text) override;
    GLContextHandle CreateGLContext(WindowHandle window) override;
    bool MakeCurrent(WindowHandle window, GLContextHandle context) override;
    void DeleteGLContext(GLContextHandle context) override { real_.DeleteGLContext(context); }
    void* GLProcAddress(const char* name) override { return real_.GLProcAddress(name); }
    void SwapWindow(WindowHandle window) override;
    void FrameDropped(WindowHandle window) override {
        ++dropped_frames;
        real_.FrameDropped(window);
    }
    bool NextFrameReachesScreen(double frame_interval_ms) override {
        if (frames_unseen <= 0) return real_.NextFrameReachesScreen(frame_interval_ms);
        --frames_unseen;
        return false;
    }
    bool HasSwapControl() override { return real_.HasSwapControl(); }
    void SetSwapInterval(int interval) override { real_.SetSwapInterval(interval); }
    bool PollEvent(Event* event) override;
    // Moves the clock on to the next scripted event, as a real wait would take that
    // long; returns at once when nothing is scripted.
    void WaitEvent() override;

    // The last title set on a window.
    const std::string& title() const { return title_; }
    bool fullscreen() const { return fullscreen_; }

private:
    Platform& real_;
    std::uint64_t counter_ = 0;
    std::uint64_t step_us_ = 0;
    std::uint64_t frequency_ = kFrequency;
    struct TimedEvent {
        std::uint64_t due = 0;  // counter value from which the event is pending
        Event event;
    };
    std::deque<TimedEvent> events_;
    bool focused_ = true;
    std::optional<Rect> usable_;
    std::optional<Rect> desktop_;
    int desktop_bits_ = 24;
    std::vector<Rect> fullscreen_modes_;
    std::vector<int> sample_counts_;
    bool fullscreen_ = false;
    std::string title_;
};

}  // namespace tessary::platform
