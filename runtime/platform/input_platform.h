// The input half of the platform seam: the keyboard sampled as 256 key states indexed
// by set-1 scan code, the system pointer, the relative ("exclusive") mouse device and
// the joysticks. The runtime reaches them only through the InputPlatform in use, which
// is the SDL one unless a test selects another (the fake in platform/fake/) with
// SetInputPlatform.
#pragma once

#include <cstdint>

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
    // Starts the input services (joysticks included); false when they are unavailable,
    // in which case no keyboard, mouse-device or joystick operation is called.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Major and minor version of the operating system, for the log.
    virtual void SystemVersion(int* major, int* minor) = 0;
    // Processes pending input, then tells whether `window` is the active window, the
    // one that receives the keyboard.
    virtual bool WindowActive(WindowHandle window) = 0;

    // --- keyboard ---
    // False when the system offers no keyboard to sample.
    virtual bool OpenKeyboard() = 0;
    // Takes the keyboard for `window`; false while the window is not in the foreground.
    virtual bool AcquireKeyboard(WindowHandle window) = 0;
    virtual void CloseKeyboard() = 0;
    // Writes the whole keyboard as of the last WindowActive: states[code] is
    // kKeyDownBit while the key with that scan code is down; other entries untouched.
    virtual void ReadKeyboard(std::uint8_t states[kKeyCount]) = 0;
    // The Latin-1 character (1..255) the active keyboard layout gives the key with
    // these modifiers (control characters included); 0 when it gives none, or none
    // in that range.
    virtual int KeyCharacter(int scan_code, const KeyModifiers& modifiers) = 0;
    virtual bool CapsLockOn() = 0;
    virtual bool NumLockOn() = 0;

    // --- system pointer ---
    virtual void PointerInWindow(WindowHandle window, int* x, int* y) = 0;
    virtual void PointerOnScreen(int* x, int* y) = 0;
    virtual void MovePointerInWindow(WindowHandle window, int x, int y) = 0;
    virtual void MovePointerOnScreen(int x, int y) = 0;
    // kLeftButton | kRightButton | kMiddleButton, as held now.
    virtual int PointerButtons() = 0;
    virtual void ShowPointer(bool visible) = 0;

    // --- mouse device: relative movement while the pointer is hidden ---
    // False when there is no mouse device.
    virtual bool OpenMouse() = 0;
    // Exclusive: movement is relative and the pointer is held inside `window`;
    // false when the system refuses the mode.
    virtual bool SetMouseExclusive(WindowHandle window, bool exclusive) = 0;
    virtual bool AcquireMouse(WindowHandle window) = 0;
    virtual void UnacquireMouse() = 0;
    // Movement since the last read and the buttons held now; false when the device
    // cannot be read.
    virtual bool ReadMouseDevice(int* dx, int* dy, int* buttons) = 0;
    virtual void CloseMouse() = 0;

    // --- joysticks ---
    // Attached joysticks, indexed 0..count-1 for OpenJoystick.
    virtual int JoystickDeviceCount() = 0;
    // The instance id the device at `device_index` has or will have once opened;
    // -1 when there is no such device.
    virtual int JoystickDeviceInstanceId(int device_index) = 0;
    // Null when the device cannot be opened.
    virtual JoystickHandle OpenJoystick(int device_index) = 0;
    virtual void CloseJoystick(JoystickHandle joystick) = 0;
    // Never null; empty when the device has no name.
    virtual const char* JoystickDeviceName(JoystickHandle joystick) = 0;
    // Writes the device's GUID.
    virtual void JoystickGuid(JoystickHandle joystick, std::uint8_t guid[kJoystickGuidBytes]) = 0;
    // The id the platform's removal events carry for this device.
    virtual int JoystickInstanceId(JoystickHandle joystick) = 0;
    // False, leaving `state` alone, when the device is gone or cannot be read.
    virtual bool ReadJoystick(JoystickHandle joystick, JoystickState* state) = 0;
    virtual bool JoystickCanRumble(JoystickHandle joystick) = 0;
    // Runs the motors at `strength` (0..65535) for `ms` milliseconds.
    virtual bool RumbleJoystick(JoystickHandle joystick, std::uint16_t strength,
                                std::uint32_t ms) = 0;
};

// The input platform in use: the SDL one unless SetInputPlatform chose another.
InputPlatform& CurrentInput();
// Selects the input platform for every later call; null goes back to the SDL one.
void SetInputPlatform(InputPlatform* input);
InputPlatform& SdlInputPlatform();

// Fixes the keyboard layout the SDL platform's KeyCharacter uses, by its xkb names
// (layout "de", variant "" or "nodeadkeys"...), in place of the system's; false,
// changing nothing, when there is no such layout. A null layout goes back to the
// system's, taken again at the next use.
bool UseKeyboardLayout(const char* layout, const char* variant);

// The scan code of the key the platform names `name` ("Escape", "Left", "S", "Keypad
// Enter"...); 0 when no key has that name or the key has no scan code.
int ScanCodeFromKeyName(const char* name);

}  // namespace tessary::platform
