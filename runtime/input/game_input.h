// SPDX-License-Identifier: Zlib
// The input operations game code calls: key states by set-1 scan code (named in
// scan_codes.h), the key overlay, joysticks, mice and typed text.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Joysticks are numbered 0 ... kMaxJoysticks - 1.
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
// The joystick's x axis from -1.0 (left) to 1.0 (right); 0 for a joystick that is
// not there.
double JoystickX(int index);
// The y axis from -1.0 (up) to 1.0 (down); 0 for a joystick that is not there.
double JoystickY(int index);
// The z axis (often a throttle) from -1.0 to 1.0; 0 when there is none.
double JoystickZ(int index);
// The x rotation axis (often the right stick's x) from -1.0 to 1.0; 0 when there is none.
double JoystickRotationX(int index);
// The y rotation axis (often the right stick's y) from -1.0 to 1.0; 0 when there is none.
double JoystickRotationY(int index);
// The z rotation axis (often a twist) from -1.0 to 1.0; 0 when there is none.
double JoystickRotationZ(int index);
// The raw button byte: 0x80 while pressed; 0 for a button outside 0..31.
int JoystickButton(int index, int button);
// The first hat's horizontal direction: -1 left, 0 centred (or no hat), 1 right.
int JoystickHatX(int index);
// The first hat's vertical direction: -1 up, 0 centred (or no hat), 1 down.
int JoystickHatY(int index);
// Joystick 0 as digital directions (-1, 0, 1) and its first two button bytes.
void JoystickDigital(int* x, int* y, int* button1, int* button2);
// Joystick 0 as digital directions and its first two button bytes, as doubles.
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
// Rumbles the joystick for that many seconds as a constant force of direction
// (x, y), each clamped to -1 ... 1; its strength grows with the force's length.
// Nothing for a joystick that cannot rumble.
void JoystickRumble(int index, double seconds, double x, double y);

// Consuming read; the position clamped to the screen and, with a logical resolution,
// in logical pixels.
void MouseState(int* x, int* y, int* left, int* right);
// The same consuming read as doubles.
void MouseState(double* x, double* y, double* left, double* right);
// 0 movement x, 1 movement y, 2 wheel, 3 left, 4 right, 5 middle; without consuming.
// Other values of `which` give 0.
int MouseAxis(int which);
// Shows or hides the pointer over the window; hidden, the mouse reads relative movement.
void SetMouseVisible(bool visible);
// Sets the position MouseState reports for the current mouse to (x, y).
void SetMousePosition(int x, int y);
// The number of mice: 1, as every mouse moves the one pointer.
int MouseCount();
// Makes mouse `index` (0 ... 31) the one MouseState reads; others are ignored.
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
// The same entry, starting empty, read as a real number.
double ReadTextLineReal(double x, double y, int kerning);

}  // namespace tessary
