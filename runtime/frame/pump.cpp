// SPDX-License-Identifier: Zlib
// The message pump, the window procedure, pausing and the blocking activity waits.
#include "runtime/frame/pump.h"

#include <cstdint>

#include "runtime/audio/music.h"
#include "runtime/core/log.h"
#include "runtime/core/named_routines_internal.h"
#include "runtime/core/program_end.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/window.h"
#include "runtime/input/input_devices.h"
#include "runtime/input/scan_codes.h"

namespace tessary {

namespace {

FrameFlags g_flags;
platform::Event g_pending;
// The table version the message routine was looked up in; -1 before the first lookup.
int g_routine_table_version = -1;
NamedRoutine g_message_routine = nullptr;

// A wait for activity gives up after this many rounds of 10 ms.
constexpr int kActivityRounds = 100;
constexpr int kActivityPollMs = 10;
// The pause loop naps this long between looks at the queue, and runs the hide hook
// about once per this many milliseconds.
constexpr int kPauseNapMs = 50;
constexpr int kHideHookEveryMs = 1000;

// The pointer moved since the current wait for activity began.
bool g_pointer_moved = false;

// Notes the keys pressed while a wait runs, for as long as it runs; presses noted
// by an earlier wait no longer count.
class NotePressesDuringWait {
public:
    NotePressesDuringWait() {
        if (g_input == nullptr) return;
        g_input->noted_presses.fill(0);
        g_input->note_presses = true;
    }
    ~NotePressesDuringWait() {
        if (g_input != nullptr) g_input->note_presses = false;
    }
    NotePressesDuringWait(const NotePressesDuringWait&) = delete;
    NotePressesDuringWait& operator=(const NotePressesDuringWait&) = delete;
};

bool KeyPressNoted() {
    if (g_input == nullptr) return false;
    for (std::uint8_t noted : g_input->noted_presses) {
        if (noted != 0) return true;
    }
    return false;
}

void CallHook(const char* name) { CallByName(RtString(name)); }

void ChangeActivation(bool active) {
    if (Settings().debug_mode != 0) return;
    SetPaused(active ? 0 : 1);
    if (!active && g_flags.paused != 0) {
        SetWindowCaption(WindowTitleRef() + RtString(" <pause>"));
    } else if (active && g_flags.paused == 0) {
        SetWindowCaption(TitleRestoreRef());
    }
}

void PumpWithMusic(bool wait) {
    RestartLoopedMusic();
    PumpMessages(g_device, WindowMessageRoutine(), wait);
}

// Naps and looks at the messages until reactivation (or an activation request)
// clears the pause, running "TSY_ON_HIDE" about once a second. The naps are short
// so that the game resumes as soon as the window is active again, and a quit
// request is taken at once; a blocking wait could sleep through both, as an
// inactive window may get no other message.
void RunPauseLoop() {
    WriteLog("pause loop in showscreen/hibernate\n");
    platform::Platform& p = platform::Current();
    int napped_ms = 0;
    while (g_flags.paused != 0 && g_flags.activate_request == 0) {
        p.DelayMs(kPauseNapMs);
        PumpWithMusic(false);
        napped_ms += kPauseNapMs;
        if (napped_ms >= kHideHookEveryMs && g_flags.paused != 0) {
            napped_ms = 0;
            CallHook("TSY_ON_HIDE");
        }
    }
    WriteLog("pause loop ended\n");
    CallHook("TSY_ON_RESUME");
    g_flags.paused = 0;
}

bool AnyKeyDown() {
    for (int code = 0; code <= 254; ++code) {
        if (KeyDown(code) != 0) return true;
    }
    return false;
}

}  // namespace

FrameFlags& Flags() { return g_flags; }

const platform::Event& PendingMessage() { return g_pending; }

NamedRoutine WindowMessageRoutine() {
    if (g_routine_table_version != NamedRoutineTableVersion()) {
        g_message_routine = FindNamedRoutine("TSY_WIN32_MSG");
        g_routine_table_version = NamedRoutineTableVersion();
    }
    return g_message_routine;
}

bool PumpMessages(OpenGLZuridedi* device, NamedRoutine message_routine, bool wait) {
    platform::Platform& p = platform::Current();
    if (wait) p.WaitEvent();
    platform::Event event;
    while (p.PollEvent(&event)) {
        if (message_routine != nullptr) {
            g_pending = event;
            message_routine();
            g_pending = platform::Event{};
        }
        if (event.type == platform::EventType::kTypedChar) QueueTypedChar(event.typed);
        WindowProcedure(event);
    }
    return true;
}

void WindowProcedure(const platform::Event& event) {
    switch (event.type) {
        case platform::EventType::kClose:
            // Returns only while the program is already ending, which then owns the window.
            EndProgram();
            break;
        case platform::EventType::kFocusGained:
            ChangeActivation(true);
            break;
        case platform::EventType::kFocusLost:
            ChangeActivation(false);
            break;
        case platform::EventType::kJoystickAdded:
            JoystickAdded(event.value);
            break;
        case platform::EventType::kJoystickRemoved:
            JoystickRemoved(event.value);
            break;
        case platform::EventType::kMouseWheel:
            AddMouseWheel(event.value);
            break;
        case platform::EventType::kPointerMotion:
            g_pointer_moved = true;
            break;
        case platform::EventType::kKeyDown:
            NoteKeyPress(event.value);
            NoteKeyEdge(event.value, true);
            break;
        case platform::EventType::kKeyUp:
            NoteKeyEdge(event.value, false);
            break;
        default:
            break;
    }
}

void SetPaused(int want) {
    const int paused = g_flags.auto_pause != 0 && want != 0 ? 1 : 0;
    if (paused == g_flags.paused) return;
    g_flags.paused = paused;
    CallHook(paused != 0 ? "TSY_ON_PAUSE" : "TSY_ON_RESUME");
}

void SetAutoPause(int on) {
    g_flags.auto_pause = on != 0 ? 1 : 0;
    if (g_flags.auto_pause == 0 && g_flags.paused != 0) {
        g_flags.paused = 0;
        CallHook("TSY_ON_RESUME");
    }
}

int SetEscapeEnds(int on) {
    g_flags.escape_ends = on != 0 ? 1 : 0;
    return g_flags.escape_ends;
}

int EscapeEnds() { return g_flags.escape_ends; }

void ClearPausedFlag() { g_flags.paused = 0; }

// The window becoming active again is activity in itself: a wait that began paused
// ends with the pause, without waiting for a key or the mouse.
void WaitForActivity() {
    const NotePressesDuringWait noting;
    const bool began_paused = g_flags.paused != 0;
    PumpWithMusic(false);
    if (FramesSinceInputWait() <= 29) return;
    if (began_paused && g_flags.paused == 0) {
        FramesSinceInputWait() = 0;
        return;
    }
    g_pointer_moved = false;
    int ref_x = 0, ref_y = 0, ref_left = 0, ref_right = 0;
    MouseState(&ref_x, &ref_y, &ref_left, &ref_right);
    for (int round = 0; round < kActivityRounds; ++round) {
        if (g_flags.paused != 0) {
            RunPauseLoop();
            FramesSinceInputWait() = 0;
            return;
        }
        PumpWithMusic(true);
        if (g_flags.paused != 0) continue;
        ConsumeMouseMovement();
        if (g_flags.escape_ends != 0 && KeyDown(kScanEscape) != 0) EndProgram();
        if (KeyPressNoted() || AnyKeyDown()) {
            FramesSinceInputWait() = 0;
            return;
        }
        int x = 0, y = 0, left = 0, right = 0;
        MouseState(&x, &y, &left, &right);
        if (g_pointer_moved || x != ref_x || y != ref_y || left != 0 || right != 0) {
            FramesSinceInputWait() = 0;
            return;
        }
        platform::Current().DelayMs(kActivityPollMs);
    }
}

void WaitForMouseClick() {
    FramesSinceInputWait() = 31;
    while (AnyMouseButtonDown()) WaitForActivity();
    while (!AnyMouseButtonDown()) WaitForActivity();
    while (AnyMouseButtonDown()) WaitForActivity();
    FramesSinceInputWait() = 0;
}

}  // namespace tessary
