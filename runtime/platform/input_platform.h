// SPDX-License-Identifier: Zlib
// The input half of the platform seam: the keyboard sampled as 256 key states indexed
// by set-1 scan code, the system pointer, relative mouse movement and the joysticks.
// Only real device work crosses it; acquiring devices and their cooperation modes are
// bookkeeping of runtime/input/. The runtime reaches the devices only through
// the InputPlatform in use, which is the SDL one unless a test selects another (the fake
// in platform/fake/) with SetInputPlatform.
#pragma once

#include <cstdint>
#include <string>

namespace tessary::platform {

// Opaque handles; null means "none". WindowHandle is the same type platform.h uses.
using WindowHandle = void*;
using JoystickHandle = void*;

inline constexpr int kKeyCount = 256;
// Bit of a key state that is set while the key is down; the other bits mean nothing.
inline constexpr std::uint8_t kKeyDownBit = 0x80;

// Pointer and mouse-device button bits.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// One joystick reading, 80 bytes in this field order.
struct JoystickState {
    // X, Y, Z, rotation X, Y, Z, slider 0, slider 1; each -32768..32767, 0 at rest.
    std::int32_t axes[8];
    // Point-of-view hats in hundredths of a degree clockwise from up; kHatCentred at rest.
    std::uint32_t pov[4];
    // 0x80 while pressed, 0 while released.
    std::uint8_t buttons[32];
};
static_assert(sizeof(JoystickState) == 80);

// Identifies a kind of device (bus, maker, product, version); the same for two
// identical pads, stable across unplugging and plugging back in.
inline constexpr int kJoystickGuidBytes = 16;
inline constexpr std::uint32_t kHatCentred = 0xFFFFFFFFu;

// The keyboard state a key's character depends on.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt_gr = false;  // the right Alt key: the third level of the layout
    bool caps_lock = false;
    bool num_lock = false;
};

class InputPlatform {
public:
    virtual ~InputPlatform() = default;

    // --- services ---
    // Starts the input services (joysticks included); false, with the reason in
    // `failure`, when they are unavailable, in which case no keyboard, relative-mouse
    // or joystick operation is called.
    virtual bool Init(std::string& failure) = 0;
    virtual void Quit() = 0;
    // Major and minor version of the operating system's kernel, for the log.
    virtual void KernelVersion(int* major, int* minor) = 0;
    // Processes pending input, then tells whether `window` has the keyboard focus.
    virtual bool PumpAndCheckFocus(WindowHandle window) = 0;
    // Whether `window` has the keyboard focus as of the last processed input.
    virtual bool HasFocus(WindowHandle window) = 0;

    // --- keyboard ---
    // False when the system offers no keyboard to sample.
    virtual bool HasKeyboard() = 0;
    // Writes the whole keyboard as of the last processed input: states[code] is
    // kKeyDownBit while the key with that scan code is down; other entries untouched.
    virtual void KeyboardState(std::uint8_t states[kKeyCount]) = 0;
    // The Latin-1 character (1..255) the active keyboard layout gives the key with
    // these modifiers (control characters included); 0 when it gives none, or none
    // in that range.
    virtual int KeyCharacter(int scan_code, const KeyModifiers& modifiers) = 0;
    // Caps Lock and Num Lock as the system holds them; the other fields stay false.
    virtual KeyModifiers LockKeys() = 0;

    // --- system pointer ---
    virtual void MouseInWindow(WindowHandle window, int* x, int* y) = 0;
    // Position on the desktop (either may be null) and the buttons held now:
    // kLeftButton | kRightButton | kMiddleButton.
    virtual int GlobalMouseState(int* x, int* y) = 0;
    virtual void WarpMouseInWindow(WindowHandle window, int x, int y) = 0;
    virtual void WarpMouseGlobal(int x, int y) = 0;
    virtual void ShowCursor(bool visible) = 0;

    // --- relative mouse: movement while the pointer is hidden ---
    // False when there is no mouse to read relatively.
    virtual bool HasMouse() = 0;
    // Relative mode: movement is relative and the pointer is held inside the focused
    // window; false, with the reason in `failure`, when the system refuses the mode.
    virtual bool SetRelativeMouseMode(bool relative, std::string& failure) = 0;
    // Movement since the last read; returns the buttons held now.
    virtual int RelativeMouseState(int* dx, int* dy) = 0;

    // --- joysticks ---
    // Attached joysticks, indexed 0..count-1 for JoystickOpen.
    virtual int NumJoysticks() = 0;
    // The instance id the device at `device_index` has or will have once opened;
    // -1 when there is no such device.
    virtual int JoystickInstanceIdAt(int device_index) = 0;
    // Null when the device cannot be opened, with the reason in `failure`.
    virtual JoystickHandle JoystickOpen(int device_index, std::string& failure) = 0;
    virtual void JoystickClose(JoystickHandle joystick) = 0;
    // Never null; empty when the device has no name.
    virtual const char* JoystickName(JoystickHandle joystick) = 0;
    // Writes the device's GUID.
    virtual void JoystickGuid(JoystickHandle joystick, std::uint8_t guid[kJoystickGuidBytes]) = 0;
    // The id the platform's removal events carry for this device.
    virtual int JoystickInstanceId(JoystickHandle joystick) = 0;
    // False, leaving `state` alone, when the device is gone or cannot be read.
    virtual bool JoystickRead(JoystickHandle joystick, JoystickState* state) = 0;
    virtual bool JoystickHasRumble(JoystickHandle joystick) = 0;
    // Runs the motors at `strength` (0..65535) for `ms` milliseconds.
    virtual bool JoystickRumble(JoystickHandle joystick, std::uint16_t strength,
                                std::uint32_t ms) = 0;
};

// The input platform in use: the build's own unless SetInputPlatform chose another.
InputPlatform& CurrentInput();
// Selects the input platform for every later call; null goes back to the build's own.
void SetInputPlatform(InputPlatform* input);
// The build's own input platform (SDL's on the desktop, the browser's on the web).
InputPlatform& NativeInput();

// Fixes the keyboard layout the SDL platform's KeyCharacter uses, by its xkb names
// (layout "de", variant "" or "nodeadkeys"...), in place of the system's; false,
// changing nothing, when there is no such layout. A null layout goes back to the
// system's, taken again at the next use.
bool UseKeyboardLayout(const char* layout, const char* variant);

}  // namespace tessary::platform
