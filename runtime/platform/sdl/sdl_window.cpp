// SPDX-License-Identifier: Zlib
// SDL2 window, display-mode and OpenGL-context services of the platform seam.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/platform/gl/gl_ops.h"
#include "runtime/platform/sdl/sdl_platform.h"

namespace tessary::platform {

namespace {

constexpr const char* kNoDisplay =
    "no display: set DISPLAY or WAYLAND_DISPLAY, or run under a desktop session";

// How long a newly shown window may take to be given its frame.
constexpr Uint32 kFrameWaitMs = 150;

// Drivers SDL may fall back to that show nothing on any screen.
bool IsHeadlessDriver(const char* name) {
    if (name == nullptr) return true;
    const std::string driver = name;
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// SDL's headless driver, the one the headless rules below are for.
bool OnOffscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string(driver) == "offscreen";
}

// "WIDTHxHEIGHT" with sizes a window can have; false for anything else.
bool ParseDesktopSize(const char* text, int* width, int* height) {
    if (text == nullptr) return false;
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    const long h = std::strtol(second, &end, 10);
    if (end == second || *end != '\0') return false;
    constexpr long kLargest = 16384;
    if (w < 1 || h < 1 || w > kLargest || h > kLargest) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// The default action of the signal: the process ends as killed by it.
void EndOnSignal(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// SDL shows the box from a child process it forks. A child made while the box is
// being shown dies with this process, whatever ends it (a signal, an exit, a
// kill), instead of keeping the box and this process's output open.
std::atomic<pid_t> g_box_parent{0};

// A box nobody answers closes itself after this long: the child that shows it
// ends on its alarm (kept across an exec), and the program goes on.
constexpr unsigned kBoxSeconds = 10;

void TieChildToParent() {
    const pid_t parent = g_box_parent.load();
    if (parent == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the call above took effect.
    if (getppid() != parent) _exit(1);
    std::signal(SIGALRM, SIG_DFL);
    alarm(kBoxSeconds);
}

void RegisterBoxChildTie() {
    static const bool registered = pthread_atfork(nullptr, nullptr, TieChildToParent) == 0;
    (void)registered;
}

// Latin-1 byte to its two-byte UTF-8 form.
void AppendLatin1(std::string& out, unsigned char byte) {
    out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
}

bool IsValidUtf8(const unsigned char* s) {
    while (*s != 0) {
        int extra = 0;
        if (*s < 0x80)
            extra = 0;
        else if ((*s & 0xE0) == 0xC0 && *s >= 0xC2)
            extra = 1;
        else if ((*s & 0xF0) == 0xE0)
            extra = 2;
        else if ((*s & 0xF8) == 0xF0 && *s <= 0xF4)
            extra = 3;
        else
            return false;
        ++s;
        for (int i = 0; i < extra; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) return false;
        }
    }
    return true;
}

// TESSARY_RENDERER=gles2 asks for an OpenGL ES 2.0 context, drawn through the
// shader renderer that web builds use; anything else keeps the GL 1.x one.
bool EsContextAsked() {
    const char* renderer = SDL_getenv("TESSARY_RENDERER");
    return renderer != nullptr && SDL_strcmp(renderer, "gles2") == 0;
}

void ApplyPixelFormat(const PixelFormat& format) {
    const int channel_bits = format.colour_bits >= 24 ? 8 : format.colour_bits / 3;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel_bits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel_bits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel_bits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, format.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, format.samples > 0 ? format.samples : 0);
    if (EsContextAsked()) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }
}

}  // namespace

std::string ToUtf8(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (IsValidUtf8(bytes)) return text;
    std::string out;
    for (; *bytes != 0; ++bytes) {
        if (*bytes < 0x80)
            out.push_back(static_cast<char>(*bytes));
        else
            AppendLatin1(out, *bytes);
    }
    return out;
}

bool SdlPlatformImpl::InitVideo() {
    if (video_started_) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool driver_named = asked != nullptr && asked[0] != '\0';
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        failure_ = driver_named ? std::string("cannot start video: ") + SDL_GetError() : kNoDisplay;
        return false;
    }
    // Without a display SDL falls back to a driver that draws nowhere; a game run
    // that way is invisible, so only a driver asked for by name may be headless.
    if (!driver_named && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        failure_ = kNoDisplay;
        return false;
    }
    // SDL's headless driver has one fixed 1024 x 768 desktop; a program run on it
    // (tests, recordings made without a screen) may ask for a desktop of its size.
    const char* desktop = SDL_getenv("TESSARY_HEADLESS_DESKTOP");
    if (desktop != nullptr && OnOffscreenDriver() &&
        !ParseDesktopSize(desktop, &headless_width_, &headless_height_)) {
        std::fprintf(stderr, "TESSARY_HEADLESS_DESKTOP=%s is not WIDTHxHEIGHT; ignored\n", desktop);
    }
    video_started_ = true;
    return true;
}

std::string SdlPlatformImpl::FailureReason() { return failure_; }

void SdlPlatformImpl::DesktopMode(int* width, int* height, int* bits) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode = SDL_DisplayMode{};
    if (headless_width_ > 0) {
        mode.w = headless_width_;
        mode.h = headless_height_;
    }
    *width = mode.w;
    *height = mode.h;
    *bits = mode.format != 0 ? static_cast<int>(SDL_BITSPERPIXEL(mode.format)) : 24;
}

WindowHandle SdlPlatformImpl::CreateWindow(const char* title, int width, int height,
                                           const PixelFormat& format) {
    if (!InitVideo()) return nullptr;
    ApplyPixelFormat(format);
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    // The headless driver makes a window's drawing surface once, at the size the window
    // is created with, and never resizes it. Made as large as the desktop, it holds the
    // window at any size that fits there: the picture stays in its lower left corner,
    // where GL draws and reads the window's area.
    int surface_w = width, surface_h = height;
    if (OnOffscreenDriver()) {
        int desktop_w = 0, desktop_h = 0, bits = 0;
        DesktopMode(&desktop_w, &desktop_h, &bits);
        surface_w = std::max(width, desktop_w);
        surface_h = std::max(height, desktop_h);
    }
    SDL_Window* window = SDL_CreateWindow(ToUtf8(title).c_str(), 0, 0, surface_w, surface_h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        failure_ = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    if (surface_w != width || surface_h != height) SDL_SetWindowSize(window, width, height);
    return window;
}

void SdlPlatformImpl::DestroyWindow(WindowHandle window) {
    if (window != nullptr) SDL_DestroyWindow(AsWindow(window));
}

bool SdlPlatformImpl::PixelFormatAvailable(const PixelFormat& format) {
    WindowHandle probe = CreateWindow("", 1, 1, format);
    DestroyWindow(probe);
    return probe != nullptr;
}

void SdlPlatformImpl::SetWindowTitle(WindowHandle window, const char* title) {
    SDL_SetWindowTitle(AsWindow(window), ToUtf8(title).c_str());
}

void SdlPlatformImpl::ShowWindow(WindowHandle window) { SDL_ShowWindow(AsWindow(window)); }
void SdlPlatformImpl::HideWindow(WindowHandle window) { SDL_HideWindow(AsWindow(window)); }
void SdlPlatformImpl::RaiseWindow(WindowHandle window) { SDL_RaiseWindow(AsWindow(window)); }

void SdlPlatformImpl::SetWindowBordered(WindowHandle window, bool bordered) {
    SDL_SetWindowResizable(AsWindow(window), SDL_FALSE);
    SDL_SetWindowBordered(AsWindow(window), bordered ? SDL_TRUE : SDL_FALSE);
}

void SdlPlatformImpl::SetWindowSize(WindowHandle window, int width, int height) {
    SDL_SetWindowSize(AsWindow(window), width, height);
}

void SdlPlatformImpl::WindowSize(WindowHandle window, int* width, int* height) {
    SDL_GetWindowSize(AsWindow(window), width, height);
}

void SdlPlatformImpl::SetWindowPosition(WindowHandle window, int x, int y) {
    SDL_SetWindowPosition(AsWindow(window), x, y);
}

void SdlPlatformImpl::WindowPosition(WindowHandle window, int* x, int* y) {
    SDL_GetWindowPosition(AsWindow(window), x, y);
}

Rect SdlPlatformImpl::UsableBounds(WindowHandle window) {
    if (headless_width_ > 0) return Rect{0, 0, headless_width_, headless_height_};
    int display = window != nullptr ? SDL_GetWindowDisplayIndex(AsWindow(window)) : 0;
    if (display < 0) display = 0;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) return Rect{};
    return Rect{area.x, area.y, area.w, area.h};
}

Borders SdlPlatformImpl::WindowBorders(WindowHandle window) {
    // A window manager reports the frame shortly after it first maps the window; the
    // events that carry it are pumped here (they stay queued for the game). Once a
    // wait has found no frame, there is no window manager to wait for.
    Borders borders;
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        const bool known = SDL_GetWindowBordersSize(AsWindow(window), &borders.top, &borders.left,
                                                    &borders.bottom, &borders.right) == 0;
        if (known && (borders.top | borders.left | borders.bottom | borders.right) != 0)
            return borders;
        if (!frames_expected_ || SDL_GetTicks() - start >= kFrameWaitMs) break;
        SDL_Delay(5);
    }
    frames_expected_ = false;
    return Borders{};
}

bool SdlPlatformImpl::EnterFullscreen(WindowHandle window, int width, int height, int bits) {
    const int display = SDL_GetWindowDisplayIndex(AsWindow(window));
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    if (bits != 0) want.format = bits <= 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode found{};
    // The closest mode may be larger; only the exact size counts as that mode.
    if (display < 0 || SDL_GetClosestDisplayMode(display, &want, &found) == nullptr) {
        failure_ = std::string("no display mode: ") + SDL_GetError();
        return false;
    }
    if (found.w != width || found.h != height || (bits != 0 && found.format != want.format)) {
        failure_ = "the display has no " + std::to_string(width) + "x" + std::to_string(height) +
                   (bits != 0 ? "x" + std::to_string(bits) : std::string()) + " mode";
        return false;
    }
    if (SDL_SetWindowDisplayMode(AsWindow(window), &found) != 0 ||
        SDL_SetWindowFullscreen(AsWindow(window), SDL_WINDOW_FULLSCREEN) != 0) {
        failure_ = std::string("cannot switch to full screen: ") + SDL_GetError();
        return false;
    }
    return true;
}

void SdlPlatformImpl::LeaveFullscreen(WindowHandle window) {
    SDL_SetWindowFullscreen(AsWindow(window), 0);
}

bool SdlPlatformImpl::WindowHasFocus(WindowHandle window) {
    return window != nullptr && SDL_GetKeyboardFocus() == AsWindow(window);
}

void SdlPlatformImpl::KeepDisplayAwake() { SDL_DisableScreenSaver(); }

void SdlPlatformImpl::Beep() {
    // The terminal bell: the nearest thing to a system warning sound without a toolkit.
    std::fputs("\a", stderr);
    std::fflush(stderr);
}

void SdlPlatformImpl::WarningBox(const char* caption, const char* text) {
    // SDL's own handlers only queue a quit event, which nobody reads while the box
    // waits for its answer; an unattended run must still end on SIGTERM or SIGINT.
    struct sigaction ending {};
    ending.sa_handler = EndOnSignal;
    sigemptyset(&ending.sa_mask);
    struct sigaction old_term {
    }, old_int{};
    sigaction(SIGTERM, &ending, &old_term);
    sigaction(SIGINT, &ending, &old_int);
    RegisterBoxChildTie();
    g_box_parent = getpid();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, ToUtf8(caption).c_str(), ToUtf8(text).c_str(),
                             nullptr);
    g_box_parent = 0;
    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGINT, &old_int, nullptr);
}

GLContextHandle SdlPlatformImpl::CreateGLContext(WindowHandle window) {
    SDL_GLContext context = SDL_GL_CreateContext(AsWindow(window));
    if (context == nullptr)
        failure_ = std::string("cannot create the OpenGL context: ") + SDL_GetError();
    return context;
}

bool SdlPlatformImpl::MakeCurrent(WindowHandle window, GLContextHandle context) {
    if (SDL_GL_MakeCurrent(AsWindow(window), static_cast<SDL_GLContext>(context)) == 0) {
        if (context != nullptr) gl::UseCurrentContext();
        return true;
    }
    failure_ = std::string("cannot make the OpenGL context current: ") + SDL_GetError();
    return false;
}

void SdlPlatformImpl::DeleteGLContext(GLContextHandle context) {
    if (context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void* SdlPlatformImpl::GLProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void SdlPlatformImpl::SwapWindow(WindowHandle window) { SDL_GL_SwapWindow(AsWindow(window)); }

bool SdlPlatformImpl::HasSwapControl() {
    // Setting the interval it already has succeeds exactly when it can be set.
    return SDL_GL_SetSwapInterval(SDL_GL_GetSwapInterval()) == 0;
}

void SdlPlatformImpl::SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

}  // namespace tessary::platform
