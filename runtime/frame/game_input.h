// The input operations game code calls: key states by set-1 scan code (named in
// scan_codes.h), the key overlay, joysticks, mice and typed text.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

inline constexpr int kMaxJoysticks = 10;

// 1 while the key with scan code `code` (taken modulo 256) is down, else 0.
int KeyDown(int code);
// 1 during the first frame after the key went down, else 0: from the frame's
// keyboard sample against the previous frame's, so a key pressed and released
// between two frames counts too (KeyReleased is then 1 in the same frame). A key
// held down is pressed once, however long it is held.
int KeyPressed(int code);
// 1 during the first frame after the key went up, else 0; the twin of KeyPressed.
int KeyReleased(int code);

// The key overlay: keys a program presses on top of the keyboard's own, such as a
// self-playing demo's. Every keyboard sample merges them in, so KeyDown, Esc and
// Alt+F4, the waits for keys and for activity see them exactly as keys held on the
// keyboard; a change shows from the next sample (the next frame). From the first
// SetOverlayKey until ClearOverlayKeys the overlay is in use: the keyboard is then
// sampled while the window is inactive too, and without a keyboard device, so the
// program's keys reach a game that runs unattended (the keyboard's own keys count
// only while the window is active). Both do nothing before start-up.
void SetOverlayKey(int code, bool down);  // code taken modulo 256
// Releases every overlay key at once; the keyboard is sampled as without an overlay
// again.
void ClearOverlayKeys();
double JoystickX(int index);
double JoystickY(int index);
double JoystickZ(int index);
double JoystickRotationX(int index);
double JoystickRotationY(int index);
double JoystickRotationZ(int index);
// The raw button byte: 0x80 while pressed; 0 for a button outside 0..31.
int JoystickButton(int index, int button);
int JoystickHatX(int index);
int JoystickHatY(int index);
// Joystick 0 as digital directions (-1, 0, 1) and its first two button bytes.
void JoystickDigital(int* x, int* y, int* button1, int* button2);
void JoystickDigital(double* x, double* y, double* button1, double* button2);
// Joystick numbers (0 .. kMaxJoysticks - 1) under hot-plug:
// - a device keeps its number while it is connected;
// - a device plugged back in (same GUID) gets its old number back;
// - a new device takes the lowest number that no connected device holds and no
//   unplugged device is remembered by; when every number is held or remembered, the
//   number of the device unplugged longest ago is given up for it;
// - JoystickCount counts the devices connected now.
// Numbers are identities, so they can have holes: while a device is unplugged its
// number reads as empty (no name, axes and buttons at rest), and a connected device
// can hold a number at or above JoystickCount(). To visit every connected joystick,
// go through all kMaxJoysticks numbers and skip those whose JoystickName is empty.
int JoystickCount();
// Empty for a number no connected device holds.
RtString JoystickName(int index);
void JoystickRumble(int index, double seconds, double x, double y);

// Consuming read; the position clamped to the screen and, with a logical resolution,
// in logical pixels.
void MouseState(int* x, int* y, int* left, int* right);
void MouseState(double* x, double* y, double* left, double* right);
// 0 movement x, 1 movement y, 2 wheel, 3 left, 4 right, 5 middle; without consuming.
int MouseAxis(int which);
void SetMouseVisible(bool visible);
void SetMousePosition(int x, int y);
int MouseCount();
void SelectMouse(int index);

// The oldest typed character as a one-character text; empty when none is queued.
RtString NextTypedChar();
// The character (Latin-1) the key gives with the active keyboard layout and the
// current keyboard state: Shift, Ctrl and AltGr (right Alt) as last sampled, Caps
// Lock and Num Lock. Enter 10, Backspace 8, modifiers and other control keys 0.
char ScanCodeToChar(int code);
// Returns once no key is down any more.
void WaitForKeysReleased();
// Blocking one-line entry drawn at (x, y) over a capture of the screen with the
// current font: typed characters are appended, Backspace removes one, Enter ends.
void ReadTextLine(RtString& text, double x, double y, int kerning);
// The same entry, starting empty, read as a number.
int ReadTextLineInt(double x, double y, int kerning);
double ReadTextLineReal(double x, double y, int kerning);

}  // namespace tessary
