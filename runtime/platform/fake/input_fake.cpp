// SPDX-License-Identifier: Zlib
// The scripted input platform behind input_fake.h: plain state that tests set and the
// runtime reads through the InputPlatform interface. Its layout is a US keyboard.
#include "runtime/platform/fake/input_fake.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "runtime/platform/input_platform.h"
#include "runtime/platform/sdl/input_layout.h"

namespace tessary::platform::fake {
namespace {

// Keeps all scripted input in one process-wide state: the free functions at the end change it for
// the tests, and FakeInput answers the runtime from it through the InputPlatform interface.
// UseFakeInput resets that state and selects the fake, so it comes before any scripting. Some
// reads also change the state: they count themselves, use up pending mouse movement or run down
// timed key releases and focus failures. Joystick handles are pointers to records that outlive
// both detaching and a reset.
struct FakeJoystick {
    int instance_id = 0;
    std::string name;
    std::string guid;
    bool can_rumble = false;
    bool attached = false;
    JoystickState state{};
};

// The initial values here are the reset state, because UseFakeInput assigns a fresh FakeState. A
// new field is therefore reset without further code; only the joystick records and the next
// instance id are carried over.
struct FakeState {
    bool services = true;
    bool keyboard = true;
    bool window_active = true;
    bool caps_lock = false;
    bool num_lock = false;
    int keyboard_reads = 0;
    int focus_check_failures = 0;
    std::array<std::uint8_t, kKeyCount> keys{};
    // Keyboard reads left until the key at the same index is released; 0 means no countdown.
    std::array<int, kKeyCount> release_after{};
    int window_x = 0;
    int window_y = 0;
    int pointer_x = 0;
    int pointer_y = 0;
    int buttons = 0;
    bool pointer_shown = true;
    bool mouse_available = true;
    bool refuse_relative = false;
    bool relative = false;
    // Movement gathered since the last relative read, separate from the pointer position.
    int move_x = 0;
    int move_y = 0;
    // Every joystick ever attached, so handles stay valid after detaching.
    std::deque<FakeJoystick> all_joysticks;
    // Points into all_joysticks; the position in this list is the device index, which shifts when
    // an earlier joystick is detached.
    std::vector<FakeJoystick*> attached;
    // Goes on counting across resets, so a new joystick does not share an id with a handle left
    // from an earlier test.
    int next_instance_id = 0;
    int joystick_reads = 0;
    // -1 marks that no rumble has been requested, which a strength of 0 could not show.
    int rumble_strength = -1;
    int rumble_ms = -1;
};

FakeState& State() {
    static FakeState state;
    return state;
}

FakeJoystick* AsJoystick(JoystickHandle joystick) { return static_cast<FakeJoystick*>(joystick); }

// Looks up an attached joystick; a negative or too large index gives null, which the callers check
// for.
FakeJoystick* At(int device_index) {
    auto& list = State().attached;
    if (device_index < 0 || device_index >= static_cast<int>(list.size())) return nullptr;
    return list[device_index];
}

class FakeInput final : public InputPlatform {
public:
    bool Init(std::string& failure) override {
        if (!State().services) failure = "input services switched off";
        return State().services;
    }
    void Quit() override {}
    void KernelVersion(int* major, int* minor) override {
        *major = 6;
        *minor = 1;
    }
    bool PumpAndCheckFocus(WindowHandle) override { return State().window_active; }
    // Uses up one scripted failure per call. After FailFocusChecks(2) two calls return false and
    // the third reports the window's real flag; PumpAndCheckFocus neither sees nor consumes these
    // failures.
    bool HasFocus(WindowHandle) override {
        FakeState& s = State();
        if (s.focus_check_failures > 0) {
            --s.focus_check_failures;
            return false;
        }
        return s.window_active;
    }

    bool HasKeyboard() override { return State().keyboard; }

    // Writes only the entries of keys that are down. The others keep what the caller had in the
    // array, so it must be cleared beforehand if old states are not wanted.
    void KeyboardState(std::uint8_t states[kKeyCount]) override {
        FakeState& s = State();
        ++s.keyboard_reads;
        for (int code = 0; code < kKeyCount; ++code) {
            if (!s.keys[code]) continue;
            states[code] = kKeyDownBit;
            // The countdown runs only while the key is down, and the release comes after the state
            // is written. With a count of 2, two reads see the key down and the third sees it up.
            if (s.release_after[code] > 0 && --s.release_after[code] == 0) s.keys[code] = 0;
        }
    }

    // Characters come from the real keyboard layout (UseKeyboardLayout fixes one).
    int KeyCharacter(int scan_code, const KeyModifiers& modifiers) override {
        return LayoutCharacter(scan_code, modifiers);
    }
    KeyModifiers LockKeys() override {
        KeyModifiers locks;
        locks.caps_lock = State().caps_lock;
        locks.num_lock = State().num_lock;
        return locks;
    }

    // The pointer is stored in screen coordinates, so the window origin is subtracted: pointer
    // (150, 90) and origin (100, 50) give (50, 40). WarpMouseInWindow does the reverse.
    void MouseInWindow(WindowHandle, int* x, int* y) override {
        *x = State().pointer_x - State().window_x;
        *y = State().pointer_y - State().window_y;
    }
    // Either pointer may be null when the caller wants only the other coordinate or the buttons.
    int GlobalMouseState(int* x, int* y) override {
        if (x != nullptr) *x = State().pointer_x;
        if (y != nullptr) *y = State().pointer_y;
        return State().buttons;
    }
    void WarpMouseInWindow(WindowHandle, int x, int y) override {
        State().pointer_x = x + State().window_x;
        State().pointer_y = y + State().window_y;
    }
    // Moves the pointer without adding relative movement; only MoveMouse does that.
    void WarpMouseGlobal(int x, int y) override {
        State().pointer_x = x;
        State().pointer_y = y;
    }
    void ShowCursor(bool visible) override { State().pointer_shown = visible; }

    bool HasMouse() override { return State().mouse_available; }
    bool SetRelativeMouseMode(bool relative, std::string& failure) override {
        // Only switching on can be refused; switching off succeeds and clears the flag.
        if (relative && State().refuse_relative) {
            failure = "relative mode refused";
            return false;
        }
        State().relative = relative;
        return true;
    }
    // Hands over the gathered movement and zeroes it, so a second read without new movement gives
    // 0, 0. The buttons are held state and remain.
    int RelativeMouseState(int* dx, int* dy) override {
        FakeState& s = State();
        *dx = std::exchange(s.move_x, 0);
        *dy = std::exchange(s.move_y, 0);
        return s.buttons;
    }

    int NumJoysticks() override { return static_cast<int>(State().attached.size()); }
    int JoystickInstanceIdAt(int device_index) override {
        FakeJoystick* joy = At(device_index);
        return joy != nullptr ? joy->instance_id : -1;
    }
    // The handle is the address of the joystick's record. Closing does nothing, since the state
    // owns the record.
    JoystickHandle JoystickOpen(int device_index, std::string& failure) override {
        FakeJoystick* joy = At(device_index);
        if (joy == nullptr) failure = "no joystick at that index";
        return joy;
    }
    void JoystickClose(JoystickHandle) override {}
    const char* JoystickName(JoystickHandle joystick) override {
        return AsJoystick(joystick)->name.c_str();
    }
    void JoystickGuid(JoystickHandle joystick, std::uint8_t guid[kJoystickGuidBytes]) override {
        const std::string& text = AsJoystick(joystick)->guid;
        // Copies the text's bytes as they are, cuts off what does not fit and fills the rest with
        // zeros: "Pad" becomes those three letters followed by zeros.
        for (int i = 0; i < kJoystickGuidBytes; ++i) {
            guid[i] = i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : 0;
        }
    }
    int JoystickInstanceId(JoystickHandle joystick) override {
        return AsJoystick(joystick)->instance_id;
    }
    bool JoystickRead(JoystickHandle joystick, JoystickState* state) override {
        // Counted before the attachment check, so failed reads of a detached joystick count too.
        // Such a read leaves the caller's state untouched.
        ++State().joystick_reads;
        if (!AsJoystick(joystick)->attached) return false;
        *state = AsJoystick(joystick)->state;
        return true;
    }
    bool JoystickHasRumble(JoystickHandle joystick) override {
        return AsJoystick(joystick)->can_rumble;
    }
    // Keeps only the latest request, whichever joystick it was for, and does not consult
    // can_rumble.
    bool JoystickRumble(JoystickHandle, std::uint16_t strength, std::uint32_t ms) override {
        State().rumble_strength = strength;
        State().rumble_ms = static_cast<int>(ms);
        return true;
    }
};

FakeInput& Instance() {
    static FakeInput input;
    return input;
}

}  // namespace

void UseFakeInput() {
    FakeState& s = State();
    // The records are moved out before the reset would destroy them. Moving a deque leaves its
    // elements at their addresses, so old handles still point to the right record.
    std::deque<FakeJoystick> keep = std::move(s.all_joysticks);
    const int next_id = s.next_instance_id;
    s = FakeState{};
    s.next_instance_id = next_id;
    // Handles a previous test left open must stay readable (as detached devices).
    for (FakeJoystick& joy : keep) joy.attached = false;
    s.all_joysticks = std::move(keep);
    SetInputPlatform(&Instance());
}

void UseRealInput() { SetInputPlatform(nullptr); }

// The mask brings the code into 0 to 255, so 0x1CB presses the same key as 0xCB. The stored 1 only
// means down; KeyboardState turns it into kKeyDownBit.
void PressKey(int code) { State().keys[code & 0xFF] = 1; }
void ReleaseKey(int code) { State().keys[code & 0xFF] = 0; }
void ReleaseAllKeys() { State().keys.fill(0); }
// Does not press the key itself. It may be called before or after PressKey, and a count of 0
// cancels a pending release.
void ReleaseKeyAfterReads(int code, int reads) { State().release_after[code & 0xFF] = reads; }
int KeyboardReads() { return State().keyboard_reads; }
void SetWindowActive(bool active) { State().window_active = active; }
void FailFocusChecks(int times) { State().focus_check_failures = times; }
void SetServicesAvailable(bool available) { State().services = available; }
void SetKeyboardAvailable(bool available) { State().keyboard = available; }
void SetCapsLock(bool on) { State().caps_lock = on; }
void SetNumLock(bool on) { State().num_lock = on; }

// The pointer keeps its screen position, so its position within the window changes.
void SetWindowOrigin(int x, int y) {
    State().window_x = x;
    State().window_y = y;
}
void SetPointerOnScreen(int x, int y) {
    State().pointer_x = x;
    State().pointer_y = y;
}
void PointerOnScreen(int* x, int* y) {
    *x = State().pointer_x;
    *y = State().pointer_y;
}
void SetButtons(int bits) { State().buttons = bits; }
bool PointerShown() { return State().pointer_shown; }
// Calls add up until the next relative read: (3, 0) and then (2, -1) are reported as (5, -1).
void MoveMouse(int dx, int dy) {
    State().move_x += dx;
    State().move_y += dy;
}
void SetMouseAvailable(bool available) { State().mouse_available = available; }
void RefuseRelativeMouse(bool refuse) { State().refuse_relative = refuse; }
bool MouseRelative() { return State().relative; }

int AttachJoystick(const char* name, bool can_rumble, const char* guid) {
    FakeState& s = State();
    // Adding at the end of a deque leaves existing elements in place, so pointers to earlier
    // joysticks remain valid; a vector could move them.
    FakeJoystick* joy = &s.all_joysticks.emplace_back();
    joy->instance_id = s.next_instance_id++;
    joy->name = name != nullptr ? name : "";
    joy->can_rumble = can_rumble;
    // Joysticks attached under the same name without a guid therefore share one.
    joy->guid = guid != nullptr ? guid : joy->name;
    joy->attached = true;
    // Centred has to be set explicitly because 0 is itself a direction, an angle of 0 degrees.
    for (std::uint32_t& pov : joy->state.pov) pov = kHatCentred;
    s.attached.push_back(joy);
    return static_cast<int>(s.attached.size()) - 1;
}

void DetachJoystick(int device_index) {
    FakeJoystick* joy = At(device_index);
    if (joy == nullptr) return;
    // The record stays, so an open handle can still give its name and id while its reads fail.
    // With three attached, detaching index 0 turns index 2 into 1; instance ids do not change.
    joy->attached = false;
    State().attached.erase(State().attached.begin() + device_index);
}

int JoystickInstanceIdAt(int device_index) {
    FakeJoystick* joy = At(device_index);
    return joy != nullptr ? joy->instance_id : -1;
}

// An unknown joystick or axis is ignored, and the value is stored without clamping.
void SetJoystickAxis(int device_index, int axis, std::int32_t value) {
    FakeJoystick* joy = At(device_index);
    if (joy != nullptr && axis >= 0 && axis < 8) joy->state.axes[axis] = value;
}

void SetJoystickButton(int device_index, int button, bool down) {
    FakeJoystick* joy = At(device_index);
    // A pressed button is stored as 0x80, the high bit of its entry, not as 1.
    if (joy != nullptr && button >= 0 && button < 32) joy->state.buttons[button] = down ? 0x80 : 0;
}

// Sets the first hat only; 9000 stands for 90 degrees, and kHatCentred lets it go again.
void SetJoystickHat(int device_index, std::uint32_t hundredths_of_degree) {
    FakeJoystick* joy = At(device_index);
    if (joy != nullptr) joy->state.pov[0] = hundredths_of_degree;
}

int JoystickReads() { return State().joystick_reads; }
int LastRumbleStrength() { return State().rumble_strength; }
int LastRumbleMs() { return State().rumble_ms; }

}  // namespace tessary::platform::fake
