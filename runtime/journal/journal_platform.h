// SPDX-License-Identifier: Zlib
// The platform seam as a journal sees it: wrappers around the platform and the input
// platform in use that, while recording, pass every call through and journal each
// answer from outside; while replaying, answer from the journal instead, keeping
// only the window and its GL context real. Installed by the journal's session.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "runtime/platform/platform.h"

namespace tessary {

class JournalPlatform final : public platform::Platform {
public:
    explicit JournalPlatform(platform::Platform& real) : real_(real) {}
    platform::Platform& Real() { return real_; }
    // While replaying, empties the real event queue once a frame (asking the display
    // server at every replayed poll would cost more than the replay), noting the
    // close button and Esc.
    void DrainRealEvents();
    // The clock as the replay has it so far, in milliseconds.
    double ReplayedClockMs() const;

    std::uint64_t PerformanceFrequency() override;
    std::uint64_t PerformanceCounter() override;
    std::uint32_t MonotonicMs() override;
    void DelayMs(int ms) override;
    void SleepPreciseMs(double ms) override;
    bool InitVideo() override { return real_.InitVideo(); }
    std::string FailureReason() override { return real_.FailureReason(); }
    void DesktopMode(int* width, int* height, int* bits) override;
    platform::WindowHandle CreateWindow(const char* title, int width, int height,
                                        const platform::PixelFormat& format) override {
        return real_.CreateWindow(title, width, height, format);
    }
    void DestroyWindow(platform::WindowHandle window) override { real_.DestroyWindow(window); }
    bool PixelFormatAvailable(const platform::PixelFormat& format) override {
        return real_.PixelFormatAvailable(format);
    }
    void SetWindowTitle(platform::WindowHandle window, const char* title) override {
        real_.SetWindowTitle(window, title);
    }
    void ShowWindow(platform::WindowHandle window) override { real_.ShowWindow(window); }
    void HideWindow(platform::WindowHandle window) override { real_.HideWindow(window); }
    void RaiseWindow(platform::WindowHandle window) override { real_.RaiseWindow(window); }
    void SetWindowBordered(platform::WindowHandle window, bool bordered) override {
        real_.SetWindowBordered(window, bordered);
    }
    void SetWindowSize(platform::WindowHandle window, int width, int height) override {
        real_.SetWindowSize(window, width, height);
    }
    void WindowSize(platform::WindowHandle window, int* width, int* height) override;
    void SetWindowPosition(platform::WindowHandle window, int x, int y) override {
        real_.SetWindowPosition(window, x, y);
    }
    void WindowPosition(platform::WindowHandle window, int* x, int* y) override;
    platform::Rect UsableBounds(platform::WindowHandle window) override;
    platform::Borders WindowBorders(platform::WindowHandle window) override;
    bool EnterFullscreen(platform::WindowHandle window, int width, int height, int bits) override;
    void LeaveFullscreen(platform::WindowHandle window) override {
        shown_fullscreen_ = false;
        real_.LeaveFullscreen(window);
    }
    // While replaying: whether the real display took the last full-screen switch.
    bool ShownFullscreen() const { return shown_fullscreen_; }
    bool WindowHasFocus(platform::WindowHandle window) override;
    void KeepDisplayAwake() override { real_.KeepDisplayAwake(); }
    void Beep() override { real_.Beep(); }
    void WarningBox(const char* caption, const char* text) override;
    platform::GLContextHandle CreateGLContext(platform::WindowHandle window) override {
        return real_.CreateGLContext(window);
    }
    bool MakeCurrent(platform::WindowHandle window, platform::GLContextHandle context) override {
        return real_.MakeCurrent(window, context);
    }
    void DeleteGLContext(platform::GLContextHandle context) override {
        real_.DeleteGLContext(context);
    }
    void* GLProcAddress(const char* name) override { return real_.GLProcAddress(name); }
    void SwapWindow(platform::WindowHandle window) override { real_.SwapWindow(window); }
    bool HasSwapControl() override;
    void SetSwapInterval(int interval) override;
    bool PollEvent(platform::Event* event) override;
    void WaitEvent() override;

private:
    platform::Platform& real_;
    std::uint64_t frequency_ = 0;
    std::uint64_t last_counter_ = 0;
    std::uint32_t last_monotonic_ = 0;
    bool shown_fullscreen_ = false;
};

class JournalInput final : public platform::InputPlatform {
public:
    explicit JournalInput(platform::InputPlatform& real) : real_(real) {}
    platform::InputPlatform& Real() { return real_; }

    bool Init(std::string& failure) override;
    void Quit() override { real_.Quit(); }
    void KernelVersion(int* major, int* minor) override { real_.KernelVersion(major, minor); }
    bool PumpAndCheckFocus(platform::WindowHandle window) override;
    bool HasFocus(platform::WindowHandle window) override;
    bool HasKeyboard() override;
    void KeyboardState(std::uint8_t states[platform::kKeyCount]) override;
    int KeyCharacter(int scan_code, const platform::KeyModifiers& modifiers) override;
    platform::KeyModifiers LockKeys() override;
    void MouseInWindow(platform::WindowHandle window, int* x, int* y) override;
    int GlobalMouseState(int* x, int* y) override;
    void WarpMouseInWindow(platform::WindowHandle window, int x, int y) override;
    void WarpMouseGlobal(int x, int y) override;
    void ShowCursor(bool visible) override { real_.ShowCursor(visible); }
    bool HasMouse() override;
    bool SetRelativeMouseMode(bool relative, std::string& failure) override;
    int RelativeMouseState(int* dx, int* dy) override;
    int NumJoysticks() override;
    int JoystickInstanceIdAt(int device_index) override;
    platform::JoystickHandle JoystickOpen(int device_index, std::string& failure) override;
    void JoystickClose(platform::JoystickHandle joystick) override;
    const char* JoystickName(platform::JoystickHandle joystick) override;
    void JoystickGuid(platform::JoystickHandle joystick,
                      std::uint8_t guid[platform::kJoystickGuidBytes]) override;
    int JoystickInstanceId(platform::JoystickHandle joystick) override;
    bool JoystickRead(platform::JoystickHandle joystick, platform::JoystickState* state) override;
    bool JoystickHasRumble(platform::JoystickHandle joystick) override;
    bool JoystickRumble(platform::JoystickHandle joystick, std::uint16_t strength,
                        std::uint32_t ms) override;

private:
    // A replayed joystick: what stands in for the handle, and its recorded name.
    struct ReplayedJoystick {
        std::string name;
    };

    platform::InputPlatform& real_;
    // The last state read from each joystick, so an unchanged one is journaled in a byte.
    std::map<platform::JoystickHandle, platform::JoystickState> last_state_;
    std::deque<ReplayedJoystick> replayed_;
};

}  // namespace tessary
