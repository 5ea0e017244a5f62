// SPDX-License-Identifier: Zlib
// The journaling platform wrappers (see journal_platform.h). Each answer from
// outside is one record; a replay takes the records in the order they were written,
// so a program that asks for something else than it did is found at once.
#include "runtime/journal/journal_platform.h"

#include <cstring>
#include <initializer_list>

#include "runtime/input/scan_codes.h"
#include "runtime/journal/journal_session.h"

namespace tessary {

namespace {

using platform::Event;
using platform::EventType;
using T = JournalTag;

// True in recording mode alone, so a wrapper that is neither recording nor replaying just passes
// the real answer on.
bool Recording() { return CurrentJournalMode() == JournalMode::kRecording; }
// Stays true in kReplayOver, when the wrappers still ask ReplayTake first. A null record then
// sends them to their fallback, which is a live call for some questions and a fixed value for
// others.
bool Replaying() {
    const JournalMode mode = CurrentJournalMode();
    return mode == JournalMode::kReplaying || mode == JournalMode::kReplayOver;
}

// Writes one whole record: the tag, then the numbers in list order, closed by RecordDone. The
// replay branch reads them back by position, so the order here has to match the indices used
// there. An empty list leaves the tag byte alone, as for kPollNone.
void Put(JournalTag tag, std::initializer_list<std::int64_t> numbers) {
    JournalEncoder& out = RecordOut();
    out.Tag(tag);
    for (std::int64_t n : numbers) out.Number(n);
    RecordDone();
}

// Answers a yes/no question: recorded, replayed, or asked live.
template <typename Ask>
bool Flag(JournalTag tag, Ask ask, bool after_replay) {
    // On replay ask is not called, so the real device or window is left alone. With no record the
    // caller's after_replay constant is the answer, not a live one.
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(tag);
        return r != nullptr ? r->numbers[0] != 0 : after_replay;
    }
    const bool value = ask();
    if (Recording()) Put(tag, {value ? 1 : 0});
    return value;
}

// Answers with two to four ints, written through the pointers (any may be null).
template <typename Ask>
void Ints(JournalTag tag, std::initializer_list<int*> out, Ask ask, bool live_after_replay) {
    // The list may hold at most four pointers, because a record has room for four numbers. Callers
    // pass pointers to their own locals too, which works because ask fills them before they are
    // read for the record.
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(tag);
        // Returning here keeps the live values from being overwritten by the zeros that the loop
        // below writes when there is no record.
        if (r == nullptr && live_after_replay) {
            ask();
            return;
        }
        // The index also advances past null pointers, so positions stay aligned with the record:
        // for {null, y}, y still gets numbers[1].
        int i = 0;
        for (int* p : out) {
            if (p != nullptr) *p = r != nullptr ? static_cast<int>(r->numbers[i]) : 0;
            ++i;
        }
        return;
    }
    ask();
    if (!Recording()) return;
    JournalEncoder& o = RecordOut();
    o.Tag(tag);
    // A null pointer is journaled as 0 rather than left out, so a tag has the same count of
    // numbers whatever the caller asked for.
    for (int* p : out) o.Number(p != nullptr ? *p : 0);
    RecordDone();
}

}  // namespace

// --- JournalPlatform ---

double JournalPlatform::ReplayedClockMs() const {
    // Until a replayed kFrequency record has set the frequency there is nothing to divide by, so
    // the millisecond clock serves instead. Otherwise ticks become milliseconds in floating point:
    // 5,000,000 ticks at 10,000,000 per second give 500.
    if (frequency_ == 0) return last_monotonic_;
    return static_cast<double>(last_counter_) * 1000.0 / static_cast<double>(frequency_);
}

std::uint64_t JournalPlatform::PerformanceFrequency() {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kFrequency);
        // The frequency is kept only on replay, for ReplayedClockMs; recording has no use for it.
        if (r != nullptr) frequency_ = static_cast<std::uint64_t>(r->numbers[0]);
        return r != nullptr ? frequency_ : real_.PerformanceFrequency();
    }
    const std::uint64_t value = real_.PerformanceFrequency();
    // No real counter ticks faster than 2^63 per second.
    if (Recording()) Put(T::kFrequency, {static_cast<std::int64_t>(value & (~0ull >> 1))});
    return value;
}

std::uint64_t JournalPlatform::PerformanceCounter() {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kCounter);
        if (r == nullptr) return real_.PerformanceCounter();
        // Adds the journaled difference to the previous reading. The sum wraps in unsigned
        // arithmetic, so a negative difference works too: 1016 followed by a record of -6 gives
        // 1010.
        last_counter_ += static_cast<std::uint64_t>(r->numbers[0]);
        return last_counter_;
    }
    const std::uint64_t value = real_.PerformanceCounter();
    // The previous reading starts at 0, so readings of 1000 and 1016 with nothing before them are
    // journaled as 1000 and 16. Small differences make short varints.
    if (Recording()) Put(T::kCounter, {static_cast<std::int64_t>(value - last_counter_)});
    last_counter_ = value;
    return value;
}

std::uint32_t JournalPlatform::MonotonicMs() {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kMonotonic);
        if (r == nullptr) return real_.MonotonicMs();
        // Narrowing to 32 bits undoes a wrap of the clock. Going from 4294967295 to 5 is journaled
        // as -4294967290, which narrows to 6, and 4294967295 + 6 wraps to 5 again.
        last_monotonic_ += static_cast<std::uint32_t>(r->numbers[0]);
        return last_monotonic_;
    }
    const std::uint32_t value = real_.MonotonicMs();
    if (Recording()) Put(T::kMonotonic, {static_cast<std::int64_t>(value) - last_monotonic_});
    last_monotonic_ = value;
    return value;
}

// A replay runs as fast as it can: the clock readings that ended the recorded sleeps
// come from the journal.
void JournalPlatform::DelayMs(int ms) {
    // Tests for kReplaying itself, not Replaying(): once the journal is used up the clocks are
    // read live, so delays have to take real time again.
    if (CurrentJournalMode() != JournalMode::kReplaying) real_.DelayMs(ms);
}

void JournalPlatform::SleepPreciseMs(double ms) {
    if (CurrentJournalMode() != JournalMode::kReplaying) real_.SleepPreciseMs(ms);
}

// The display and window geometry questions are asked live once the journal has no record for
// them, since the window is real even in a replay.
void JournalPlatform::DesktopMode(int* width, int* height, int* bits) {
    Ints(
        T::kDesktopMode, {width, height, bits}, [&] { real_.DesktopMode(width, height, bits); },
        true);
}

void JournalPlatform::WindowSize(platform::WindowHandle window, int* width, int* height) {
    Ints(
        T::kWindowSize, {width, height}, [&] { real_.WindowSize(window, width, height); }, true);
}

void JournalPlatform::WindowPosition(platform::WindowHandle window, int* x, int* y) {
    Ints(
        T::kWindowPosition, {x, y}, [&] { real_.WindowPosition(window, x, y); }, true);
}

platform::Rect JournalPlatform::UsableBounds(platform::WindowHandle window) {
    platform::Rect r;
    // The pointers lead into r itself. The live call assigns r as a whole and Ints then reads the
    // fields for the record; a replay writes the fields directly.
    Ints(
        T::kUsableBounds, {&r.x, &r.y, &r.w, &r.h}, [&] { r = real_.UsableBounds(window); }, true);
    return r;
}

platform::Borders JournalPlatform::WindowBorders(platform::WindowHandle window) {
    platform::Borders b;
    Ints(
        T::kWindowBorders, {&b.left, &b.top, &b.right, &b.bottom},
        [&] { b = real_.WindowBorders(window); }, true);
    return b;
}

bool JournalPlatform::EnterFullscreen(platform::WindowHandle window, int width, int height,
                                      int bits) {
    if (Replaying()) {
        // The display changes as it did, as far as this one can.
        const bool live = real_.EnterFullscreen(window, width, height, bits);
        // Keeps what the real display did apart from what the program is told. If the switch
        // worked when recorded but fails here, the program gets true while ShownFullscreen() says
        // false.
        shown_fullscreen_ = live;
        const JournalRecord* r = ReplayTake(T::kEnterFullscreen);
        return r != nullptr ? r->numbers[0] != 0 : live;
    }
    return Flag(
        T::kEnterFullscreen, [&] { return real_.EnterFullscreen(window, width, height, bits); },
        false);
}

bool JournalPlatform::WindowHasFocus(platform::WindowHandle window) {
    // With no record left the window counts as focused, whereas JournalInput::HasFocus answers
    // false in that case.
    return Flag(
        T::kWindowHasFocus, [&] { return real_.WindowHasFocus(window); }, true);
}

// A replay shows no box that waits for a click.
void JournalPlatform::WarningBox(const char* caption, const char* text) {
    if (!Replaying()) real_.WarningBox(caption, text);
}

bool JournalPlatform::HasSwapControl() {
    return Flag(
        T::kHasSwapControl, [&] { return real_.HasSwapControl(); }, false);
}

void JournalPlatform::DrainRealEvents() {
    Event live;
    // Runs until the real queue is empty. Events other than the close button and Esc are dropped,
    // since the program gets its events from the journal through PollEvent.
    while (real_.PollEvent(&live)) {
        if (live.type == EventType::kClose ||
            (live.type == EventType::kKeyDown && live.value == kScanEscape)) {
            ReplayNoteUserStop();
        }
    }
}

bool JournalPlatform::PollEvent(Event* event) {
    if (Replaying()) {
        // Either tag is a valid answer to this call, so both are accepted. When there was no
        // event, or no record is left, the caller's event stays untouched.
        const JournalRecord* r = ReplayTake(T::kPollEvent, T::kPollNone);
        if (r == nullptr || r->tag == T::kPollNone) return false;
        event->type = static_cast<EventType>(r->numbers[0]);
        event->typed = static_cast<char>(r->numbers[1]);
        event->value = static_cast<int>(r->numbers[2]);
        return true;
    }
    const bool got = real_.PollEvent(event);
    if (Recording()) {
        if (got) {
            // The typed character goes through signed char so that its number is the same whether
            // plain char is signed or not: byte 0xE9 is journaled as -23, and the cast on replay
            // restores 0xE9.
            Put(T::kPollEvent, {static_cast<int>(event->type),
                                static_cast<signed char>(event->typed), event->value});
        } else {
            Put(T::kPollNone, {});
        }
    }
    return got;
}

// A replay as fast as it runs waits for no vertical blank either.
void JournalPlatform::SetSwapInterval(int interval) {
    // The interval is not journaled, as it is a request and not an answer. Once the replay is
    // over, the next call applies the interval the program asks for.
    real_.SetSwapInterval(
        CurrentJournalMode() == JournalMode::kReplaying && !ReplayInRealTime() ? 0 : interval);
}

void JournalPlatform::WaitEvent() {
    // Waiting for a real event would stall the replay, whose events are already in the journal.
    if (CurrentJournalMode() != JournalMode::kReplaying) real_.WaitEvent();
}

// --- JournalInput ---

bool JournalInput::Init(std::string& failure) {
    if (Replaying()) {
        // Started for the window's sake; its devices are not read.
        std::string ignored;
        real_.Init(ignored);
        // The recorded result decides, not the real one, so the program takes the same path on a
        // machine with other devices. The failure text is not journaled, hence the fixed wording;
        // with no record left the answer is false and failure stays as it was.
        const JournalRecord* r = ReplayTake(T::kInputInit);
        if (r != nullptr && r->numbers[0] == 0) failure = "unavailable when recorded";
        return r != nullptr && r->numbers[0] != 0;
    }
    return Flag(
        T::kInputInit, [&] { return real_.Init(failure); }, false);
}

bool JournalInput::PumpAndCheckFocus(platform::WindowHandle window) {
    // The real pump still has to run on replay, because Flag will not call it then; its answer is
    // dropped in favour of the recorded one. Outside a replay Flag makes the call, so it happens
    // once either way.
    if (Replaying()) real_.PumpAndCheckFocus(window);
    return Flag(
        T::kPumpFocus, [&] { return real_.PumpAndCheckFocus(window); }, false);
}

bool JournalInput::HasFocus(platform::WindowHandle window) {
    return Flag(
        T::kHasFocus, [&] { return real_.HasFocus(window); }, false);
}

bool JournalInput::HasKeyboard() {
    return Flag(
        T::kHasKeyboard, [&] { return real_.HasKeyboard(); }, false);
}

// Journaled as the entries the call changed, which is the keys held down.
void JournalInput::KeyboardState(std::uint8_t states[platform::kKeyCount]) {
    // A replay writes only the journaled pairs into the caller's array. The other entries keep
    // what the caller put there, so the array has to hold the same values before the call as it
    // did when recorded.
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kKeyboard);
        if (r == nullptr) return;
        for (std::size_t i = 0; i + 1 < r->bytes.size(); i += 2)
            states[r->bytes[i]] = r->bytes[i + 1];
        return;
    }
    if (!Recording()) {
        real_.KeyboardState(states);
        return;
    }
    // The real call fills the array in place, so the old contents are copied first to have
    // something to compare with.
    std::array<std::uint8_t, platform::kKeyCount> before;
    std::memcpy(before.data(), states, before.size());
    real_.KeyboardState(states);
    JournalEncoder& out = RecordOut();
    out.Tag(T::kKeyboard);
    int changed = 0;
    // The count comes before the pairs in the record, so the changes are counted in a pass of
    // their own.
    for (int i = 0; i < platform::kKeyCount; ++i) changed += states[i] != before[i] ? 1 : 0;
    out.Number(changed);
    for (int i = 0; i < platform::kKeyCount; ++i) {
        if (states[i] == before[i]) continue;
        // The key index takes one byte, which holds indices up to 255.
        const std::uint8_t pair[2] = {static_cast<std::uint8_t>(i), states[i]};
        out.Raw(pair, 2);
    }
    RecordDone();
}

int JournalInput::KeyCharacter(int scan_code, const platform::KeyModifiers& modifiers) {
    if (Replaying()) {
        // The scan code and modifiers are not journaled. The answer is matched to the question by
        // order alone.
        const JournalRecord* r = ReplayTake(T::kKeyCharacter);
        return r != nullptr ? static_cast<int>(r->numbers[0]) : 0;
    }
    const int value = real_.KeyCharacter(scan_code, modifiers);
    if (Recording()) Put(T::kKeyCharacter, {value});
    return value;
}

platform::KeyModifiers JournalInput::LockKeys() {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kLockKeys);
        // One number carries the five flags, one bit for each, and the bits here must match those
        // written below. Shift with caps lock is 1 + 8 = 9. With no record all five are off.
        const std::int64_t bits = r != nullptr ? r->numbers[0] : 0;
        platform::KeyModifiers m;
        m.shift = (bits & 1) != 0;
        m.ctrl = (bits & 2) != 0;
        m.alt_gr = (bits & 4) != 0;
        m.caps_lock = (bits & 8) != 0;
        m.num_lock = (bits & 16) != 0;
        return m;
    }
    const platform::KeyModifiers m = real_.LockKeys();
    if (Recording()) {
        Put(T::kLockKeys, {(m.shift ? 1 : 0) | (m.ctrl ? 2 : 0) | (m.alt_gr ? 4 : 0) |
                           (m.caps_lock ? 8 : 0) | (m.num_lock ? 16 : 0)});
    }
    return m;
}

void JournalInput::MouseInWindow(platform::WindowHandle window, int* x, int* y) {
    Ints(
        T::kMouseInWindow, {x, y}, [&] { real_.MouseInWindow(window, x, y); }, false);
}

int JournalInput::GlobalMouseState(int* x, int* y) {
    int buttons = 0;
    // The buttons travel as the third number of the record, after the position. The local is set
    // inside the live call, before Ints reads it through its pointer.
    Ints(
        T::kGlobalMouse, {x, y, &buttons}, [&] { buttons = real_.GlobalMouseState(x, y); }, false);
    return buttons;
}

// A replay leaves the real pointer where the user has it.
void JournalInput::WarpMouseInWindow(platform::WindowHandle window, int x, int y) {
    if (!Replaying()) real_.WarpMouseInWindow(window, x, y);
}

void JournalInput::WarpMouseGlobal(int x, int y) {
    // Unlike questions, warps leave no record in the journal, so skipping them on replay does not
    // disturb the order.
    if (!Replaying()) real_.WarpMouseGlobal(x, y);
}

bool JournalInput::HasMouse() {
    return Flag(
        T::kHasMouse, [&] { return real_.HasMouse(); }, false);
}

// A replay never grabs the real pointer: the user needs it for the close button.
bool JournalInput::SetRelativeMouseMode(bool relative, std::string& failure) {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kRelativeMode);
        if (r != nullptr && r->numbers[0] == 0) failure = "refused when recorded";
        // With no record left the request counts as granted, although the real pointer is not
        // grabbed. Only a recorded refusal returns false and sets failure.
        return r == nullptr || r->numbers[0] != 0;
    }
    return Flag(
        T::kRelativeMode, [&] { return real_.SetRelativeMouseMode(relative, failure); }, false);
}

int JournalInput::RelativeMouseState(int* dx, int* dy) {
    int buttons = 0;
    Ints(
        T::kRelativeMouse, {dx, dy, &buttons}, [&] { buttons = real_.RelativeMouseState(dx, dy); },
        false);
    return buttons;
}

int JournalInput::NumJoysticks() {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kNumJoysticks);
        return r != nullptr ? static_cast<int>(r->numbers[0]) : 0;
    }
    const int value = real_.NumJoysticks();
    if (Recording()) Put(T::kNumJoysticks, {value});
    return value;
}

int JournalInput::JoystickInstanceIdAt(int device_index) {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kJoystickIdAt);
        // With no record the answer is -1, not 0, which could pass for a real instance id.
        return r != nullptr ? static_cast<int>(r->numbers[0]) : -1;
    }
    const int value = real_.JoystickInstanceIdAt(device_index);
    if (Recording()) Put(T::kJoystickIdAt, {value});
    return value;
}

platform::JoystickHandle JournalInput::JoystickOpen(int device_index, std::string& failure) {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kJoystickOpen);
        if (r == nullptr || r->numbers[0] == 0) {
            failure = "not available when recorded";
            return nullptr;
        }
        // The address of the new element becomes the handle. A deque does not move its elements
        // when one is added at the end, so handles given out earlier stay valid. Closing removes
        // nothing here, so an address is not handed out twice.
        replayed_.emplace_back();
        return &replayed_.back();
    }
    platform::JoystickHandle handle = real_.JoystickOpen(device_index, failure);
    if (Recording()) Put(T::kJoystickOpen, {handle != nullptr ? 1 : 0});
    return handle;
}

void JournalInput::JoystickClose(platform::JoystickHandle joystick) {
    // Forgetting the state makes the first successful read after a reopening a full one. If the
    // platform reused the handle and the old state were kept, that read could be journaled as "as
    // last time", while the replay, with its new handle, would have no last state.
    last_state_.erase(joystick);
    if (!Replaying()) real_.JoystickClose(joystick);
}

const char* JournalInput::JoystickName(platform::JoystickHandle joystick) {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kJoystickName);
        auto* replayed = static_cast<ReplayedJoystick*>(joystick);
        // Checked after the record is taken, so that a null handle does not leave the name record
        // behind for the next call to trip over.
        if (replayed == nullptr) return "";
        // The name is copied into the replayed joystick because the returned pointer has to
        // outlive the record.
        if (r != nullptr) replayed->name = r->text;
        return replayed->name.c_str();
    }
    const char* name = real_.JoystickName(joystick);
    if (Recording()) {
        JournalEncoder& out = RecordOut();
        out.Tag(T::kJoystickName);
        out.Text(name);
        RecordDone();
    }
    return name;
}

void JournalInput::JoystickGuid(platform::JoystickHandle joystick,
                                std::uint8_t guid[platform::kJoystickGuidBytes]) {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kJoystickGuid);
        // With no record the caller's buffer is left as it was.
        if (r != nullptr) std::memcpy(guid, r->bytes.data(), platform::kJoystickGuidBytes);
        return;
    }
    real_.JoystickGuid(joystick, guid);
    if (Recording()) {
        JournalEncoder& out = RecordOut();
        out.Tag(T::kJoystickGuid);
        out.Raw(guid, platform::kJoystickGuidBytes);
        RecordDone();
    }
}

int JournalInput::JoystickInstanceId(platform::JoystickHandle joystick) {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kJoystickInstanceId);
        return r != nullptr ? static_cast<int>(r->numbers[0]) : -1;
    }
    const int value = real_.JoystickInstanceId(joystick);
    if (Recording()) Put(T::kJoystickInstanceId, {value});
    return value;
}

// Journaled as "failed", "as last time" or the whole 80-byte state.
bool JournalInput::JoystickRead(platform::JoystickHandle joystick, platform::JoystickState* state) {
    if (Replaying()) {
        const JournalRecord* r = ReplayTake(T::kJoystickRead);
        if (r == nullptr || r->numbers[0] == 0) return false;
        // Kind 2 brings a new state and stores it; kind 1 falls through to the stored one. The
        // stored state therefore has to change at the same reads as in the recording.
        if (r->numbers[0] == 2) {
            std::memcpy(&last_state_[joystick], r->bytes.data(), sizeof(platform::JoystickState));
        }
        *state = last_state_[joystick];
        return true;
    }
    const bool ok = real_.JoystickRead(joystick, state);
    if (!Recording()) return ok;
    JournalEncoder& out = RecordOut();
    out.Tag(T::kJoystickRead);
    const auto last = last_state_.find(joystick);
    // A failed read leaves the stored state alone. Reads giving A, A, a failure and A again are
    // journaled as 2, 1, 0 and 1.
    if (!ok) {
        out.Number(0);
    } else if (last != last_state_.end() &&
               std::memcmp(&last->second, state, sizeof(platform::JoystickState)) == 0) {
        out.Number(1);
    } else {
        out.Number(2);
        out.Raw(state, sizeof(platform::JoystickState));
        // Stored only together with a full record, which keeps this map in step with the one the
        // replay builds.
        last_state_[joystick] = *state;
    }
    RecordDone();
    return ok;
}

bool JournalInput::JoystickHasRumble(platform::JoystickHandle joystick) {
    return Flag(
        T::kJoystickHasRumble, [&] { return real_.JoystickHasRumble(joystick); }, false);
}

bool JournalInput::JoystickRumble(platform::JoystickHandle joystick, std::uint16_t strength,
                                  std::uint32_t ms) {
    // On replay the real joystick does not rumble; the program just gets the recorded answer.
    // Strength and duration are not journaled.
    return Flag(
        T::kJoystickRumble, [&] { return real_.JoystickRumble(joystick, strength, ms); }, false);
}

}  // namespace tessary
