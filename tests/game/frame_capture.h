// SPDX-License-Identifier: Zlib
// A platform for the game tests that hands every call to the fake platform and,
// when armed, reads the finished frame back from the back buffer just before it
// is swapped to the screen: exactly the pixels the frame presents.
#pragma once

#include <vector>

#include "runtime/platform/fake/fake_platform.h"

namespace game_test {

// Stands between the runtime and the fake platform so that a test can see what a frame drew. Each
// override passes its arguments and result through unchanged, except SwapWindow, which may first
// read the back buffer. A test calls ArmCapture, lets the runtime swap once, then reads pixels()
// with width() and height(); these three always describe the same capture. The armed flag is
// cleared by the swap that takes the frame, so another capture needs another ArmCapture.
class CapturingPlatform final : public tessary::platform::Platform {
public:
    // Selects itself in front of `inner`; the destructor selects `inner` again.
    explicit CapturingPlatform(tessary::platform::FakePlatform& inner);
    // Selects the inner platform again, so that one must still exist when this object is
    // destroyed.
    ~CapturingPlatform() override;

    // The next swap stores the frame; later swaps do not.
    void ArmCapture() { armed_ = true; }
    // Arming does not clear the old pixels, so after a first capture this stays true and does not
    // tell whether a newly armed one has happened yet.
    bool HasCapture() const { return !pixels_.empty(); }
    // RGBA rows of the last capture, bottom row first as GL reads them.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // Zero until the first capture, then the device size at that swap; a later resize does not
    // change it.
    int width() const { return width_; }
    int height() const { return height_; }

    // Frequency and counter must come from the same platform, or ticks divided by frequency would
    // not give seconds.
    std::uint64_t PerformanceFrequency() override { return inner_.PerformanceFrequency(); }
    std::uint64_t PerformanceCounter() override { return inner_.PerformanceCounter(); }
    std::uint32_t MonotonicMs() override { return inner_.MonotonicMs(); }
    // Waits go to the platform that also supplies the clock, so a delay and the time read after it
    // come from one source.
    void DelayMs(int ms) override { inner_.DelayMs(ms); }
    void SleepPreciseMs(double ms) override { inner_.SleepPreciseMs(ms); }
    bool InitVideo() override { return inner_.InitVideo(); }
    void DesktopMode(int* width, int* height, int* bits) override {
        inner_.DesktopMode(width, height, bits);
    }
    // The handle belongs to the inner platform and is returned unwrapped, so the other window
    // calls can hand it straight back.
    tessary::platform::WindowHandle CreateWindow(
        const char* title, int width, int height,
        const tessary::platform::PixelFormat& format) override {
        return inner_.CreateWindow(title, width, height, format);
    }
    void DestroyWindow(tessary::platform::WindowHandle window) override {
        inner_.DestroyWindow(window);
    }
    bool PixelFormatAvailable(const tessary::platform::PixelFormat& format) override {
        return inner_.PixelFormatAvailable(format);
    }
    void SetWindowTitle(tessary::platform::WindowHandle window, const char* title) override {
        inner_.SetWindowTitle(window, title);
    }
    void ShowWindow(tessary::platform::WindowHandle window) override { inner_.ShowWindow(window); }
    void HideWindow(tessary::platform::WindowHandle window) override { inner_.HideWindow(window); }
    void RaiseWindow(tessary::platform::WindowHandle window) override {
        inner_.RaiseWindow(window);
    }
    void SetWindowBordered(tessary::platform::WindowHandle window, bool bordered) override {
        inner_.SetWindowBordered(window, bordered);
    }
    void SetWindowSize(tessary::platform::WindowHandle window, int width, int height) override {
        inner_.SetWindowSize(window, width, height);
    }
    void WindowSize(tessary::platform::WindowHandle window, int* width, int* height) override {
        inner_.WindowSize(window, width, height);
    }
    void SetWindowPosition(tessary::platform::WindowHandle window, int x, int y) override {
        inner_.SetWindowPosition(window, x, y);
    }
    void WindowPosition(tessary::platform::WindowHandle window, int* x, int* y) override {
        inner_.WindowPosition(window, x, y);
    }
    tessary::platform::Rect UsableBounds(tessary::platform::WindowHandle window) override {
        return inner_.UsableBounds(window);
    }
    bool EnterFullscreen(tessary::platform::WindowHandle window, int width, int height,
                         int bits) override {
        return inner_.EnterFullscreen(window, width, height, bits);
    }
    void LeaveFullscreen(tessary::platform::WindowHandle window) override {
        inner_.LeaveFullscreen(window);
    }
    bool WindowHasFocus(tessary::platform::WindowHandle window) override {
        return inner_.WindowHasFocus(window);
    }
    void KeepDisplayAwake() override { inner_.KeepDisplayAwake(); }
    void Beep() override { inner_.Beep(); }
    void WarningBox(const char* caption, const char* text) override {
        inner_.WarningBox(caption, text);
    }
    // Contexts, like windows, are the inner platform's own handles; this class keeps no record of
    // them.
    tessary::platform::GLContextHandle CreateGLContext(
        tessary::platform::WindowHandle window) override {
        return inner_.CreateGLContext(window);
    }
    bool MakeCurrent(tessary::platform::WindowHandle window,
                     tessary::platform::GLContextHandle context) override {
        return inner_.MakeCurrent(window, context);
    }
    void DeleteGLContext(tessary::platform::GLContextHandle context) override {
        inner_.DeleteGLContext(context);
    }
    void* GLProcAddress(const char* name) override { return inner_.GLProcAddress(name); }
    // Defined in the .cpp file, since it reads the frame before forwarding; after the swap the
    // back buffer's contents are no longer defined.
    void SwapWindow(tessary::platform::WindowHandle window) override;
    bool HasSwapControl() override { return inner_.HasSwapControl(); }
    void SetSwapInterval(int interval) override { inner_.SetSwapInterval(interval); }
    bool PollEvent(tessary::platform::Event* event) override { return inner_.PollEvent(event); }
    void WaitEvent() override { inner_.WaitEvent(); }

private:
    // Not owned: the creator deletes it, and only after this object.
    tessary::platform::FakePlatform& inner_;
    // Stays set through swaps made while there is no device, so the capture waits for the first
    // swap that has one.
    bool armed_ = false;
    // Four bytes per pixel with no gaps between rows: a 1600 x 900 frame takes 5,760,000 bytes.
    std::vector<unsigned char> pixels_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace game_test
