// SPDX-License-Identifier: Zlib
// The SDL2 implementation of the platform seam: window, display modes, OpenGL
// context, clock and events. Internal to runtime/platform/.
#pragma once

#include <SDL.h>

#include <deque>
#include <string>

#include "runtime/platform/platform.h"

namespace tessary::platform {

inline SDL_Window* AsWindow(WindowHandle window) { return static_cast<SDL_Window*>(window); }

class SdlPlatformImpl final : public Platform {
public:
    std::uint64_t PerformanceFrequency() override;
    std::uint64_t PerformanceCounter() override;
    std::uint32_t MonotonicMs() override;
    void DelayMs(int ms) override;
    void SleepPreciseMs(double ms) override;

    bool InitVideo() override;
    std::string FailureReason() override;
    void DesktopMode(int* width, int* height, int* bits) override;
    WindowHandle CreateWindow(const char* title, int width, int height,
                              const PixelFormat& format) override;
    void DestroyWindow(WindowHandle window) override;
    bool PixelFormatAvailable(const PixelFormat& format) override;
    void SetWindowTitle(WindowHandle window, const char* title) override;
    void ShowWindow(WindowHandle window) override;
    void HideWindow(WindowHandle window) override;
    void RaiseWindow(WindowHandle window) override;
    void SetWindowBordered(WindowHandle window, bool bordered) override;
    void SetWindowSize(WindowHandle window, int width, int height) override;
    void WindowSize(WindowHandle window, int* width, int* height) override;
    void SetWindowPosition(WindowHandle window, int x, int y) override;
    void WindowPosition(WindowHandle window, int* x, int* y) override;
    Rect UsableBounds(WindowHandle window) override;
    Borders WindowBorders(WindowHandle window) override;
    bool EnterFullscreen(WindowHandle window, int width, int height, int bits) override;
    void LeaveFullscreen(WindowHandle window) override;
    bool WindowHasFocus(WindowHandle window) override;
    void KeepDisplayAwake() override;
    void Beep() override;
    void WarningBox(const char* caption, const char* text) override;

    GLContextHandle CreateGLContext(WindowHandle window) override;
    bool MakeCurrent(WindowHandle window, GLContextHandle context) override;
    void DeleteGLContext(GLContextHandle context) override;
    void* GLProcAddress(const char* name) override;
    void SwapWindow(WindowHandle window) override;
    bool HasSwapControl() override;
    void SetSwapInterval(int interval) override;

    bool PollEvent(Event* event) override;
    void WaitEvent() override;

private:
    void TranslateEvent(const SDL_Event& sdl, Event* event);

    bool video_started_ = false;
    std::string failure_;  // what FailureReason answers
    // False once a shown window got no frame in time: no window manager frames them.
    bool frames_expected_ = true;
    // The desktop the headless driver reports, when TESSARY_HEADLESS_DESKTOP sets one
    // (0 x 0: the driver's own).
    int headless_width_ = 0;
    int headless_height_ = 0;
    // Characters of a multi-character text-input event still to be handed out.
    std::deque<char> typed_backlog_;
};

// Window titles and message texts: UTF-8 is kept, anything else is read as Latin-1.
std::string ToUtf8(const char* text);

}  // namespace tessary::platform
