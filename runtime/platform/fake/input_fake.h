// SPDX-License-Identifier: Zlib
// Scripted input devices for tests: key states by scan code, a pointer and a relative
// mouse, joysticks with settable axes, hats and buttons, and the failures the runtime
// must survive. UseFakeInput() selects it for every later input call of the process;
// UseRealInput() goes back to SDL. A typical test:
//
//   fake::UseFakeInput();                 // everything present, window active, no key down
//   fake::PressKey(0xCB);                 // cursor left down from the next keyboard read
//   int d = fake::AttachJoystick("Pad");  // then JoystickAdded(d) as the pump would
//   fake::SetJoystickAxis(d, 0, 32767);   // X fully right
//
// Key states change only what the next keyboard read sees; the runtime's counted
// polling decides when that read happens (KeyboardReads() counts them).
#pragma once

#include <cstdint>

namespace tessary::platform::fake {

// Selects the fake and resets it: input services, keyboard and mouse device present,
// window active with the focus, no key or button down, pointer at (0, 0), Caps
// Lock and Num Lock off, no joystick attached, every counter zero. Key characters
// come from the SDL platform's keyboard layout (platform::UseKeyboardLayout).
void UseFakeInput();
void UseRealInput();

// --- keyboard ---
void PressKey(int code);
void ReleaseKey(int code);
void ReleaseAllKeys();
// Releases `code` once that many more keyboard reads have seen it down.
void ReleaseKeyAfterReads(int code, int reads);
int KeyboardReads();
void SetWindowActive(bool active);
// The next `times` focus checks of the runtime's device acquisitions fail while the
// window stays active (the check that comes with processing input is not counted).
void FailFocusChecks(int times);
void SetServicesAvailable(bool available);
void SetKeyboardAvailable(bool available);
void SetCapsLock(bool on);
void SetNumLock(bool on);

// --- pointer and mouse device ---
// The window's client area starts at this screen position ((0, 0) after reset).
void SetWindowOrigin(int x, int y);
void SetPointerOnScreen(int x, int y);
void PointerOnScreen(int* x, int* y);
// kLeftButton | kRightButton | kMiddleButton of input_platform.h.
void SetButtons(int bits);
bool PointerShown();
// Movement the relative mouse reports at its next read.
void MoveMouse(int dx, int dy);
void SetMouseAvailable(bool available);
void RefuseRelativeMouse(bool refuse);
bool MouseRelative();

// --- joysticks ---
// Attaches a joystick and returns its device index (its place among the attached
// ones, as the platform's add events report it). Its GUID is the first 16 bytes of
// `guid`, or of the name when none is given.
int AttachJoystick(const char* name, bool can_rumble = false, const char* guid = nullptr);
// Detaches the joystick at `device_index`; later ones move down by one.
void DetachJoystick(int device_index);
int JoystickInstanceIdAt(int device_index);
// axis 0..7: X, Y, Z, rotation X, Y, Z, slider 0, slider 1.
void SetJoystickAxis(int device_index, int axis, std::int32_t value);
void SetJoystickButton(int device_index, int button, bool down);
void SetJoystickHat(int device_index, std::uint32_t hundredths_of_degree);
int JoystickReads();
// The last rumble request: strength 0..65535 and duration; -1 before any.
int LastRumbleStrength();
int LastRumbleMs();

}  // namespace tessary::platform::fake
