// SPDX-License-Identifier: Zlib
// SDL2 clock and event services of the platform seam. Window events become the
// few kinds the runtime's window procedure handles; Enter, Backspace and Tab,
// which produce no text-input event, are turned into typed characters here, after
// the key-down event itself.
#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "runtime/platform/sdl/input_keymap.h"
#include "runtime/platform/sdl/sdl_platform.h"

namespace tessary::platform {

namespace {

// Splits UTF-8 text into characters; code points above 0xFF have no single-byte
// form and are dropped.
void QueueText(const char* text, std::deque<char>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s != 0) {
        unsigned code = *s;
        int extra = code < 0x80 ? 0 : (code & 0xE0) == 0xC0 ? 1 : (code & 0xF0) == 0xE0 ? 2 : 3;
        if (extra > 0) code &= 0x3F >> extra;
        ++s;
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s)
            code = (code << 6) | (*s & 0x3F);
        if (code != 0 && code <= 0xFF) out.push_back(static_cast<char>(code));
    }
}

char KeyToChar(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        default:
            return 0;
    }
}

bool IsGameWindow(Uint32 window_id) {
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    return window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

}  // namespace

std::uint64_t SdlPlatformImpl::PerformanceFrequency() { return SDL_GetPerformanceFrequency(); }
std::uint64_t SdlPlatformImpl::PerformanceCounter() { return SDL_GetPerformanceCounter(); }
std::uint32_t SdlPlatformImpl::MonotonicMs() { return SDL_GetTicks(); }

void SdlPlatformImpl::DelayMs(int ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

void SdlPlatformImpl::SleepPreciseMs(double ms) {
    if (!(ms > 0.0)) return;
    // The kernel's default slack (50 us) would add to every wake-up; the frame
    // waits want the timer as it is.
    static const bool slack_set = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)slack_set;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto ns = static_cast<long long>(std::min(ms, 1e9) * 1e6);
    deadline.tv_sec += static_cast<time_t>(ns / 1000000000LL);
    deadline.tv_nsec += static_cast<long>(ns % 1000000000LL);
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void SdlPlatformImpl::TranslateEvent(const SDL_Event& sdl, Event* event) {
    *event = Event{};
    event->type = EventType::kOther;
    switch (sdl.type) {
        case SDL_QUIT:
            event->type = EventType::kClose;
            break;
        case SDL_WINDOWEVENT:
            // Only the game window's own events count: a message box or any other window
            // of the process (none of them carries OpenGL) taking the focus is no
            // deactivation of the game.
            if (!IsGameWindow(sdl.window.windowID)) break;
            if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) event->type = EventType::kClose;
            if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                event->type = EventType::kFocusGained;
            if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST) event->type = EventType::kFocusLost;
            break;
        case SDL_TEXTINPUT:
            QueueText(sdl.text.text, typed_backlog_);
            if (typed_backlog_.empty()) break;
            event->type = EventType::kTypedChar;
            event->typed = typed_backlog_.front();
            typed_backlog_.pop_front();
            break;
        case SDL_KEYDOWN: {
            event->type = EventType::kKeyDown;
            event->value = ScanCodeFromSdl(sdl.key.keysym.scancode);
            const char typed = KeyToChar(sdl.key.keysym.sym);
            if (typed != 0) typed_backlog_.push_back(typed);
            break;
        }
        case SDL_KEYUP:
            event->type = EventType::kKeyUp;
            event->value = ScanCodeFromSdl(sdl.key.keysym.scancode);
            break;
        case SDL_MOUSEMOTION:
            event->type = EventType::kPointerMotion;
            break;
        case SDL_JOYDEVICEADDED:
            event->type = EventType::kJoystickAdded;
            event->value = sdl.jdevice.which;
            break;
        case SDL_JOYDEVICEREMOVED:
            event->type = EventType::kJoystickRemoved;
            event->value = sdl.jdevice.which;
            break;
        case SDL_MOUSEWHEEL:
            event->type = EventType::kMouseWheel;
            event->value =
                sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
            break;
        default:
            break;
    }
}

bool SdlPlatformImpl::PollEvent(Event* event) {
    if (!typed_backlog_.empty()) {
        *event = Event{EventType::kTypedChar, typed_backlog_.front(), 0};
        typed_backlog_.pop_front();
        return true;
    }
    if (!video_started_) return false;
    SDL_Event sdl;
    if (SDL_PollEvent(&sdl) == 0) return false;
    TranslateEvent(sdl, event);
    return true;
}

void SdlPlatformImpl::WaitEvent() {
    if (typed_backlog_.empty() && video_started_) SDL_WaitEvent(nullptr);
}

}  // namespace tessary::platform
