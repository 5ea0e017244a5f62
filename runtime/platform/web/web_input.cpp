// SPDX-License-Identifier: Zlib
// The input half of the seam in a browser (see input_platform.h): key states and
// the pointer as the page's events left them (web_events.cpp), and the browser's
// gamepads as joysticks, numbered in the order the browser lists them.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "runtime/platform/input_platform.h"
#include "runtime/platform/web/web_state.h"

namespace tessary::platform {
namespace {

// What a JoystickHandle points to here: JoystickOpen allocates it and JoystickClose deletes it.
// The name is a copy, so the pointer JoystickName returns stays valid until the close.
struct Pad {
    int index = 0;
    std::string name;
};

EM_JS(void, SetCursorShown, (int shown), {
    var canvas = document.querySelector('#canvas');
    if (canvas) canvas.style.cursor = shown ? 'default' : 'none';
});

// The US layout's characters for the keys that type one, unshifted and shifted,
// until the browser has reported what the user's layout gives a key.
int UsCharacter(int code, bool shift) {
    // Each pair holds one run of consecutive scan codes, unshifted and shifted, and both strings
    // must have the same length because only the first is measured. Code 0x1F misses the first two
    // rows (offsets 29 and 15), then has offset 1 from 0x1E and gives 's' or 'S'.
    static const char* const kRows[][2] = {{"1234567890-=", "!@#$%^&*()_+"},
                                           {"qwertyuiop[]", "QWERTYUIOP{}"},
                                           {"asdfghjkl;'`", "ASDFGHJKL:\"~"},
                                           {"\\zxcvbnm,./", "|ZXCVBNM<>?"}};
    static const int kFirst[] = {0x02, 0x10, 0x1E, 0x2B};
    for (int row = 0; row < 4; ++row) {
        const int offset = code - kFirst[row];
        if (offset >= 0 && offset < static_cast<int>(std::strlen(kRows[row][0])))
            return static_cast<unsigned char>(kRows[row][shift ? 1 : 0][offset]);
    }
    if (code == 0x39) return ' ';
    return 0;
}

// Has no fields of its own: keys, pointer and focus are read from the BrowserState that the
// callbacks in web_events.cpp fill, so they change only once Init has registered those callbacks.
// Gamepads are polled from the browser instead.
class WebInput final : public InputPlatform {
public:
    bool Init(std::string&) override {
        web::ListenToBrowser();
        return true;
    }
    // The callbacks stay registered; a later Init finds callbacks_set and adds no second set.
    void Quit() override {}
    void KernelVersion(int* major, int* minor) override { *major = *minor = 0; }
    // There is no queue to pump: the page's event loop runs the callbacks, and this only reads the
    // focus they left.
    bool PumpAndCheckFocus(WindowHandle window) override { return HasFocus(window); }
    bool HasFocus(WindowHandle) override { return web::State().focused && !web::State().hidden; }

    bool HasKeyboard() override { return true; }
    void KeyboardState(std::uint8_t states[kKeyCount]) override {
        std::memcpy(states, web::State().keys, kKeyCount);
    }
    // Prefers the character the browser last reported for this key and shift state, and falls back
    // to the US table. Returns 0 for a code out of range or a key that types nothing.
    int KeyCharacter(int scan_code, const KeyModifiers& modifiers) override {
        if (scan_code <= 0 || scan_code >= kKeyCount) return 0;
        bool shift = modifiers.shift;
        const int us = UsCharacter(scan_code, false);
        // Caps Lock inverts Shift for letter positions only: with it on, 0x1E gives 'A' from the
        // US table, and with Shift held as well 'a' again, while the digits keep their plain
        // Shift.
        if (modifiers.caps_lock && us >= 'a' && us <= 'z') shift = !shift;
        const unsigned char seen = web::State().key_char[scan_code][shift ? 1 : 0];
        int c = seen != 0 ? seen : UsCharacter(scan_code, shift);
        // Ctrl folds '@' to '~' onto the control codes: 'c' (0x63) and 'C' (0x43) both become 3.
        if (modifiers.ctrl && c >= '@' && c <= '~') c &= 0x1F;
        return c;
    }
    KeyModifiers LockKeys() override {
        KeyModifiers locks;
        locks.caps_lock = web::State().caps_lock;
        locks.num_lock = web::State().num_lock;
        return locks;
    }

    void MouseInWindow(WindowHandle, int* x, int* y) override {
        *x = web::State().mouse_x;
        *y = web::State().mouse_y;
    }
    // Shares the canvas coordinates of MouseInWindow, which is why WarpMouseGlobal can forward to
    // the window version unchanged.
    int GlobalMouseState(int* x, int* y) override {
        if (x != nullptr) *x = web::State().mouse_x;
        if (y != nullptr) *y = web::State().mouse_y;
        return web::State().buttons;
    }
    // A page cannot move the user's pointer; the position it reports follows.
    void WarpMouseInWindow(WindowHandle, int x, int y) override {
        // Holds only until the next mouse event, when PointerAt overwrites it with the real
        // position.
        web::State().mouse_x = x;
        web::State().mouse_y = y;
    }
    void WarpMouseGlobal(int x, int y) override { WarpMouseInWindow(nullptr, x, y); }
    void ShowCursor(bool visible) override { SetCursorShown(visible ? 1 : 0); }

    bool HasMouse() override { return true; }
    bool SetRelativeMouseMode(bool relative, std::string& failure) override {
        const EMSCRIPTEN_RESULT result = relative
                                             ? emscripten_request_pointerlock(web::kCanvas, EM_TRUE)
                                             : emscripten_exit_pointerlock();
        // Browsers grant the lock only from a user gesture, so a request made elsewhere is
        // deferred to the next suitable event. True therefore means accepted or pending, not that
        // the pointer is locked already.
        if (result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED)
            return true;
        failure = "the browser refused the pointer lock";
        return false;
    }
    int RelativeMouseState(int* dx, int* dy) override {
        web::BrowserState& s = web::State();
        *dx = s.moved_x;
        *dy = s.moved_y;
        // Reading consumes the motion: movements of 3 and 4 since the last call give 7 once, then
        // 0. A second caller would take motion away from the first.
        s.moved_x = s.moved_y = 0;
        return s.buttons;
    }

    int NumJoysticks() override {
        // Emscripten answers the count and status queries from the last sample, so sampling has to
        // come first.
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return 0;
        const int count = emscripten_get_num_gamepads();
        return count > 0 ? count : 0;
    }
    int JoystickInstanceIdAt(int device_index) override {
        return device_index >= 0 && device_index < NumJoysticks() ? device_index : -1;
    }
    JoystickHandle JoystickOpen(int device_index, std::string& failure) override {
        EmscriptenGamepadEvent state{};
        // NumJoysticks also takes the sample that the status query after it reads. The connected
        // test matters because the browser's list can hold empty slots.
        if (device_index < 0 || device_index >= NumJoysticks() ||
            emscripten_get_gamepad_status(device_index, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
            !state.connected) {
            failure = "no such gamepad";
            return nullptr;
        }
        return new Pad{device_index, state.id};
    }
    void JoystickClose(JoystickHandle joystick) override { delete static_cast<Pad*>(joystick); }
    const char* JoystickName(JoystickHandle joystick) override {
        return static_cast<Pad*>(joystick)->name.c_str();
    }
    // The browser names a pad ("vendor-product-name"), which stands for its kind.
    void JoystickGuid(JoystickHandle joystick, std::uint8_t guid[kJoystickGuidBytes]) override {
        std::memset(guid, 0, kJoystickGuidBytes);
        // FNV-1a over the name fills the first four bytes and the rest stay zero, so two pads with
        // the same name get the same GUID.
        std::uint32_t hash = 2166136261u;
        for (char c : static_cast<Pad*>(joystick)->name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        std::memcpy(guid, &hash, sizeof hash);
    }
    int JoystickInstanceId(JoystickHandle joystick) override {
        return static_cast<Pad*>(joystick)->index;
    }
    bool JoystickRead(JoystickHandle joystick, JoystickState* out) override {
        EmscriptenGamepadEvent state{};
        // A fresh sample for every read; without it the state would stay as last sampled. On
        // failure *out is left untouched.
        emscripten_sample_gamepad_data();
        if (emscripten_get_gamepad_status(static_cast<Pad*>(joystick)->index, &state) !=
                EMSCRIPTEN_RESULT_SUCCESS ||
            !state.connected)
            return false;
        JoystickState read{};
        for (int a = 0; a < 8; ++a) {
            const double v = a < state.numAxes ? state.axis[a] : 0.0;
            // Maps -1..1 onto the full 16-bit range: -1 gives -32768, 1 gives 32767, and 0 gives
            // -0.5, which the cast truncates to 0. Values beyond that range are clamped below.
            const double scaled = v * 32767.5 - 0.5;
            read.axes[a] = static_cast<std::int32_t>(scaled < -32768  ? -32768
                                                     : scaled > 32767 ? 32767
                                                                      : scaled);
            if (a >= state.numAxes) read.axes[a] = 0;
        }
        // Needed because the zeros from read{} would mean a hat held up, which is angle 0.
        for (unsigned& pov : read.pov) pov = kHatCentred;
        // The standard mapping's cursor pad (buttons 12 to 15) is the first hat.
        if (state.numButtons > 15) {
            const bool up = state.digitalButton[12], down = state.digitalButton[13];
            const bool left = state.digitalButton[14], right = state.digitalButton[15];
            const int dx = (right ? 1 : 0) - (left ? 1 : 0);
            const int dy = (down ? 1 : 0) - (up ? 1 : 0);
            // Hundredths of a degree clockwise from up, indexed by dy then dx. Up with right is dy
            // -1, dx 1, so row 0, column 2: 4500. Opposite directions pressed together cancel out.
            static const unsigned kAngles[3][3] = {
                {31500, 0, 4500}, {27000, kHatCentred, 9000}, {22500, 18000, 13500}};
            read.pov[0] = kAngles[dy + 1][dx + 1];
        }
        // Buttons 12 to 15 are reported here too, besides forming the hat.
        for (int b = 0; b < 32 && b < state.numButtons; ++b)
            read.buttons[b] = state.digitalButton[b] ? 0x80 : 0;
        *out = read;
        return true;
    }
    bool JoystickHasRumble(JoystickHandle) override { return false; }
    bool JoystickRumble(JoystickHandle, std::uint16_t, std::uint32_t) override { return false; }
};

}  // namespace

InputPlatform& NativeInput() {
    static WebInput input;
    return input;
}

// The browser gives no layout to choose: what the user's layout typed is used.
bool UseKeyboardLayout(const char* layout, const char*) { return layout == nullptr; }

}  // namespace tessary::platform
