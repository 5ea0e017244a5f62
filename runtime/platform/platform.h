// SPDX-License-Identifier: Zlib
// The narrow platform seam of the runtime: clock and sleep, the one game window and
// its OpenGL context, display modes, window events and the message box. Everything
// above runtime/platform/ reaches the operating system through the Platform in use,
// which is the SDL one unless a test selects another (the fake in platform/fake/)
// with SetPlatform. Process services live in process.h, input devices in
// input_platform.h.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform/input_platform.h"

namespace tessary::platform {

// Opaque handles; null means "none".
using WindowHandle = void*;
using GLContextHandle = void*;

// Framebuffer wanted for the next window: RGBA8 (colour_bits is the asked depth, at
// most 24), depth 24, stencil 8, double-buffered; sample buffers when samples > 0.
struct PixelFormat {
    int colour_bits = 24;
    int samples = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Thickness of the decorations a window manager puts around a client area.
struct Borders {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class EventType {
    kNone,
    kClose,            // quit request or the window's close button
    kFocusGained,      // the window became the active one
    kFocusLost,        // the window stopped being the active one
    kTypedChar,        // one typed character (Enter 13, Backspace 8, Tab 9 included)
    kJoystickAdded,    // value: the joystick's device index
    kJoystickRemoved,  // value: the joystick's instance id
    kMouseWheel,       // value: wheel steps, positive away from the user
    kPointerMotion,    // the pointer moved over the window
    kKeyDown,          // value: the pressed key's scan code (0 when it has none)
    kKeyUp,            // value: the released key's scan code (0 when it has none)
    kOther,            // anything else; handled by the platform's defaults
};

struct Event {
    EventType type = EventType::kNone;
    char typed = 0;
    int value = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- clock ---
    // Counts per second of the high-resolution counter; 0 when there is none.
    virtual std::uint64_t PerformanceFrequency() = 0;
    virtual std::uint64_t PerformanceCounter() = 0;
    // Milliseconds since some fixed start, wrapping at 2^32.
    virtual std::uint32_t MonotonicMs() = 0;
    // Sleeps at least ms milliseconds; ms <= 0 returns at once.
    virtual void DelayMs(int ms) = 0;
    // Sleeps ms milliseconds (fractions kept) with the finest timer the system has,
    // to an absolute deadline, so an interrupted sleep does not start over; wakes
    // a few microseconds late at most on an idle system. ms <= 0 returns at once.
    virtual void SleepPreciseMs(double ms) = 0;

    // --- window and display ---
    // Starts the video subsystem once per process; false when no display is available
    // (a headless driver counts only when asked for by name). FailureReason says why.
    virtual bool InitVideo() = 0;
    // Why the last failed InitVideo, CreateWindow, EnterFullscreen, CreateGLContext or
    // MakeCurrent failed, with the platform library's own reason, for the user and the
    // log; empty when unknown.
    virtual std::string FailureReason() { return {}; }
    // Desktop mode of the primary display: size and bits per pixel.
    virtual void DesktopMode(int* width, int* height, int* bits) = 0;
    // Creates a hidden window whose client area is width x height, able to carry an
    // OpenGL context of the given format; null on failure.
    virtual WindowHandle CreateWindow(const char* title, int width, int height,
                                      const PixelFormat& format) = 0;
    virtual void DestroyWindow(WindowHandle window) = 0;
    // True when a window of this format can be created (probes the display).
    virtual bool PixelFormatAvailable(const PixelFormat& format) = 0;
    // Title bytes: UTF-8 passes through, other bytes are read as Latin-1.
    virtual void SetWindowTitle(WindowHandle window, const char* title) = 0;
    virtual void ShowWindow(WindowHandle window) = 0;
    virtual void HideWindow(WindowHandle window) = 0;
    // Brings the window to the top and gives it the input focus.
    virtual void RaiseWindow(WindowHandle window) = 0;
    // Decorated, fixed-size window (windowed mode) or a bare one.
    virtual void SetWindowBordered(WindowHandle window, bool bordered) = 0;
    virtual void SetWindowSize(WindowHandle window, int width, int height) = 0;
    virtual void WindowSize(WindowHandle window, int* width, int* height) = 0;
    // Position of the client area's top-left corner on the desktop.
    virtual void SetWindowPosition(WindowHandle window, int x, int y) = 0;
    virtual void WindowPosition(WindowHandle window, int* x, int* y) = 0;
    // Usable area (without panels) of the display nearest to the window.
    virtual Rect UsableBounds(WindowHandle window) = 0;
    // Decorations around the client area; zeros without a window manager or before
    // the window was first shown.
    virtual Borders WindowBorders(WindowHandle /*window*/) { return {}; }
    // Switches the display to exactly width x height (bits 0: any depth) with the
    // window covering it; false, changing nothing, when the display has no such mode.
    virtual bool EnterFullscreen(WindowHandle window, int width, int height, int bits) = 0;
    // Leaves full screen and restores the desktop mode; harmless when windowed.
    virtual void LeaveFullscreen(WindowHandle window) = 0;
    // True while the window has the keyboard focus.
    virtual bool WindowHasFocus(WindowHandle window) = 0;
    // Keeps the screen saver and display power-off away while the game runs.
    virtual void KeepDisplayAwake() = 0;
    // A short audible warning.
    virtual void Beep() = 0;
    // Modal warning box without owner; blocks until it is closed, or for at most
    // 10 seconds when nobody answers it. SIGTERM and SIGINT end the process while it
    // is open.
    virtual void WarningBox(const char* caption, const char* text) = 0;

    // --- OpenGL context ---
    virtual GLContextHandle CreateGLContext(WindowHandle window) = 0;
    virtual bool MakeCurrent(WindowHandle window, GLContextHandle context) = 0;
    virtual void DeleteGLContext(GLContextHandle context) = 0;
    // Address of a GL or GLX function; null when the platform does not return one.
    virtual void* GLProcAddress(const char* name) = 0;
    virtual void SwapWindow(WindowHandle window) = 0;
    // Stands in for SwapWindow at the end of a frame whose drawing was skipped:
    // nothing is shown.
    virtual void FrameDropped(WindowHandle window) { (void)window; }
    // Asked as a frame starts, frames being paced `frame_interval_ms` apart: false
    // when its picture would never reach the screen (a later frame finishes before
    // the same display frame and is the one shown), so its drawing can be skipped.
    // True where every frame is shown.
    virtual bool NextFrameReachesScreen(double frame_interval_ms) {
        (void)frame_interval_ms;
        return true;
    }
    // True when the swap interval (vertical sync) can be set.
    virtual bool HasSwapControl() = 0;
    virtual void SetSwapInterval(int interval) = 0;

    // --- events ---
    // Takes the next pending event; false when none is pending.
    virtual bool PollEvent(Event* event) = 0;
    // Blocks until an event is pending (without taking it).
    virtual void WaitEvent() = 0;
};

// The platform in use: the build's own unless SetPlatform chose another.
Platform& Current();
// Selects the platform for every later call; null goes back to the build's own.
void SetPlatform(Platform* platform);
// The build's own platform (SDL's on the desktop, the browser's on the web), for
// fakes that forward to it.
Platform& NativePlatform();

}  // namespace tessary::platform
