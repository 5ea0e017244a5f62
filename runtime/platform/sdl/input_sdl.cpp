// SPDX-License-Identifier: Zlib
// The SDL input platform: keyboard state through SDL_GetKeyboardState translated to
// scan codes, the system pointer, relative mouse mode for the hidden pointer,
// and the SDL joystick API. Also holds the choice of input platform in use.
#include <SDL.h>
#include <sys/utsname.h>

#include <cstdio>
#include <string>

#include "runtime/platform/input_platform.h"
#include "runtime/platform/sdl/input_keymap.h"
#include "runtime/platform/sdl/input_layout.h"
#include "runtime/platform/sdl/sdl_platform.h"

namespace tessary::platform {
namespace {

SDL_Joystick* AsJoystick(JoystickHandle joystick) { return static_cast<SDL_Joystick*>(joystick); }

// SDL numbers the middle button before the right one, so its mask can't be passed through and is
// rebuilt bit by bit. Extra side buttons have no counterpart here and are dropped.
int ButtonBits(Uint32 sdl_mask) {
    int bits = 0;
    if (sdl_mask & SDL_BUTTON_LMASK) bits |= kLeftButton;
    if (sdl_mask & SDL_BUTTON_RMASK) bits |= kRightButton;
    if (sdl_mask & SDL_BUTTON_MMASK) bits |= kMiddleButton;
    return bits;
}

// Hat positions as hundredths of a degree clockwise from up.
std::uint32_t HatAngle(Uint8 hat) {
    // SDL hats are bit masks with up 1, right 2, down 4 and left 8. Up and right together give 3,
    // which is SDL_HAT_RIGHTUP and becomes 4500. A centred hat or an impossible mix such as left
    // with right falls to the default.
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kHatCentred;
    }
}

// Keeps no data of its own, since all state lives in SDL. Init starts only the joystick subsystem;
// the keyboard and mouse methods rely on the video subsystem being started elsewhere.
class SdlInput final : public InputPlatform {
public:
    // SDL counts subsystem starts, so each successful Init needs one matching Quit. The failure
    // text is written only when false is returned.
    bool Init(std::string& failure) override {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) return true;
        failure = SDL_GetError();
        return false;
    }
    void Quit() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

    void KernelVersion(int* major, int* minor) override {
        *major = 0;
        *minor = 0;
        utsname name{};
        // A release such as "6.8.0-45-generic" gives 6 and 8. If uname fails or the text has no
        // leading number, the zeros stored above remain.
        if (uname(&name) == 0) std::sscanf(name.release, "%d.%d", major, minor);
    }

    // Pumps first: focus arrives as events, and a caller waiting for the window to
    // become active again may not pump otherwise.
    bool PumpAndCheckFocus(WindowHandle window) override {
        SDL_PumpEvents();
        return HasFocus(window);
    }

    bool HasFocus(WindowHandle window) override {
        // SDL reports a null focus window when none of its windows has the keyboard, so without
        // the null test a missing window would count as focused.
        return window != nullptr && SDL_GetKeyboardFocus() == AsWindow(window);
    }

    // The keyboard state lives in the video subsystem; without it there is none.
    bool HasKeyboard() override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    // Only pressed keys are written. Entries of released keys keep what the array held, so it must
    // be cleared beforehand. Nothing is pumped here either: the answer is as old as the last event
    // pump.
    void KeyboardState(std::uint8_t states[kKeyCount]) override {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        for (int i = 0; i < count; ++i) {
            if (!keys[i]) continue;
            // The index is an SDL scancode, not a set-1 code: Escape is 41 in SDL but 0x01 in set
            // 1. Keys without a code yield 0 and are skipped so that they don't all mark entry 0.
            const int code = ScanCodeFromSdl(i);
            if (code != 0) states[code] = kKeyDownBit;
        }
    }

    // SDL's keymap knows a key's unshifted symbol only; the layout's other levels
    // (Shift, AltGr, the keypad with Num Lock) come from xkbcommon.
    int KeyCharacter(int scan_code, const KeyModifiers& modifiers) override {
        return LayoutCharacter(scan_code, modifiers);
    }

    KeyModifiers LockKeys() override {
        // These are the toggled lock states, not whether the lock keys are held down.
        const SDL_Keymod mods = SDL_GetModState();
        KeyModifiers locks;
        locks.caps_lock = (mods & KMOD_CAPS) != 0;
        locks.num_lock = (mods & KMOD_NUM) != 0;
        return locks;
    }

    // Global position minus the window's, so the answer does not depend on which
    // window has the pointer.
    void MouseInWindow(WindowHandle window, int* x, int* y) override {
        // With the pointer at 500,300 and the window at 420,250 the result is 80,50. It can be
        // negative or exceed the window's size when the pointer is outside, and without a window
        // it stays in screen coordinates.
        SDL_GetGlobalMouseState(x, y);
        if (window == nullptr) return;
        int wx = 0;
        int wy = 0;
        SDL_GetWindowPosition(AsWindow(window), &wx, &wy);
        *x -= wx;
        *y -= wy;
    }

    int GlobalMouseState(int* x, int* y) override {
        return ButtonBits(SDL_GetGlobalMouseState(x, y));
    }

    void WarpMouseInWindow(WindowHandle window, int x, int y) override {
        // SDL takes a null window to mean the one under the pointer, so the test keeps a missing
        // window from moving the pointer.
        if (window != nullptr) SDL_WarpMouseInWindow(AsWindow(window), x, y);
    }

    void WarpMouseGlobal(int x, int y) override { SDL_WarpMouseGlobal(x, y); }

    void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    bool HasMouse() override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    bool SetRelativeMouseMode(bool relative, std::string& failure) override {
        if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0) {
            failure = SDL_GetError();
            return false;
        }
        // Movement gathered before the switch belongs to no reading.
        SDL_GetRelativeMouseState(nullptr, nullptr);
        return true;
    }

    int RelativeMouseState(int* dx, int* dy) override {
        // SDL adds up motion as events are pumped and clears the sum on every read. Moves of 3 and
        // 4 since the last call give 7, and a second call at once gives 0, so two readers would
        // split the movement between them.
        SDL_PumpEvents();
        return ButtonBits(SDL_GetRelativeMouseState(dx, dy));
    }

    int NumJoysticks() override {
        const int count = SDL_NumJoysticks();
        // SDL returns a negative number on error, which is reported as no joysticks.
        return count > 0 ? count : 0;
    }

    int JoystickInstanceIdAt(int device_index) override {
        // A device index can shift when sticks are plugged or unplugged, while the instance id
        // stays with one connection.
        return SDL_JoystickGetDeviceInstanceID(device_index);
    }

    JoystickHandle JoystickOpen(int device_index, std::string& failure) override {
        SDL_Joystick* joystick = SDL_JoystickOpen(device_index);
        if (joystick == nullptr) failure = SDL_GetError();
        return joystick;
    }

    void JoystickClose(JoystickHandle joystick) override {
        SDL_JoystickClose(AsJoystick(joystick));
    }

    const char* JoystickName(JoystickHandle joystick) override {
        const char* name = SDL_JoystickName(AsJoystick(joystick));
        return name != nullptr ? name : "";
    }

    void JoystickGuid(JoystickHandle joystick, std::uint8_t guid[kJoystickGuidBytes]) override {
        const SDL_JoystickGUID id = SDL_JoystickGetGUID(AsJoystick(joystick));
        static_assert(sizeof id.data == kJoystickGuidBytes);
        SDL_memcpy(guid, id.data, kJoystickGuidBytes);
    }

    int JoystickInstanceId(JoystickHandle joystick) override {
        return SDL_JoystickInstanceID(AsJoystick(joystick));
    }

    bool JoystickRead(JoystickHandle joystick, JoystickState* state) override {
        SDL_Joystick* joy = AsJoystick(joystick);
        // The update has to come first, so that the attachment test and the values below are
        // current. An unplugged stick returns false with the caller's state untouched.
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(joy)) return false;
        *state = JoystickState{};
        // The caps keep the loops inside the state's arrays. A negative count from an SDL error
        // simply runs no iterations.
        const int axes = SDL_min(SDL_JoystickNumAxes(joy), 8);
        for (int i = 0; i < axes; ++i) state->axes[i] = SDL_JoystickGetAxis(joy, i);
        // Angle 0 means up, so hats the device lacks must be set to centred explicitly.
        for (std::uint32_t& pov : state->pov) pov = kHatCentred;
        const int hats = SDL_min(SDL_JoystickNumHats(joy), 4);
        for (int i = 0; i < hats; ++i) state->pov[i] = HatAngle(SDL_JoystickGetHat(joy, i));
        const int buttons = SDL_min(SDL_JoystickNumButtons(joy), 32);
        for (int i = 0; i < buttons; ++i) {
            state->buttons[i] = SDL_JoystickGetButton(joy, i) ? 0x80 : 0;
        }
        return true;
    }

    bool JoystickHasRumble(JoystickHandle joystick) override {
        return SDL_JoystickHasRumble(AsJoystick(joystick)) == SDL_TRUE;
    }

    bool JoystickRumble(JoystickHandle joystick, std::uint16_t strength,
                        std::uint32_t ms) override {
        // Both motors get the same strength. A new call replaces the running effect, and strength
        // 0 stops it.
        return SDL_JoystickRumble(AsJoystick(joystick), strength, strength, ms) == 0;
    }
};

}  // namespace

InputPlatform& NativeInput() {
    static SdlInput input;
    return input;
}

int ScanCodeFromKeyName(const char* name) {
    if (name == nullptr) return 0;
    // An unknown name becomes SDL's unknown scancode, which has no scan code and so ends as 0.
    return ScanCodeFromSdl(SDL_GetScancodeFromName(name));
}

}  // namespace tessary::platform
