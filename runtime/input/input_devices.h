// SPDX-License-Identifier: Zlib
// Keyboard, mice, joysticks and typed characters. The keyboard is sampled as 256 key
// states indexed by set-1 scan code (bit 7 set while down) at most once per frame;
// mice give positions, movement, buttons and wheel; up to ten joysticks give axes,
// hats and 32 buttons. Every device call goes through platform::CurrentInput().
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/input/game_input.h"
#include "runtime/platform/input_platform.h"

namespace tessary {

inline constexpr int kJoystickNameBytes = 522;
inline constexpr int kTypedCharLimit = 16;
// Polls within one frame that reuse the last keyboard sample before the next read.
inline constexpr int kPollsPerRead = 100;
// Value ResetFrameState puts into poll_skip_counter so that the next poll reads.
inline constexpr int kArmKeyboardPoll = 100000;
// Mice counted while pointer messages are in use; a selected index stays below it.
inline constexpr int kMaxMice = 32;

struct MouseRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t last_x = 100;
    std::int32_t last_y = 100;
    std::int32_t wheel = 0;
};

// The result of ReadMouse.
struct MouseReading {
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::int16_t middle = 0;
    std::int16_t move_x = 0;
    std::int16_t move_y = 0;
    std::int16_t wheel = 0;
};

struct InputDevices {
    std::int32_t poll_skip_counter = 0;
    // Characters typed into the window, oldest first.
    std::array<char, kTypedCharLimit> typed_chars{};
    int typed_count = 0;
    std::vector<MouseRecord> mice = std::vector<MouseRecord>(1);
    std::int32_t current_mouse = 0;
    // The input services started; without them keys read as up and no joystick exists.
    bool services = false;
    bool keyboard_device = false;
    // The relative mouse device, opened only when the pointer starts hidden.
    bool mouse_device = false;
    std::array<platform::JoystickHandle, kMaxJoysticks> joysticks{};
    char joystick_names[kMaxJoysticks][kJoystickNameBytes] = {};
    std::array<std::uint8_t, platform::kKeyCount> key_states{};
    platform::WindowHandle window = nullptr;
    void (*screen_size)(int* width, int* height) = nullptr;
    std::uint8_t pointer_visible = 0;
    // 5 exclusive (relative movement) or 6 non-exclusive.
    std::int32_t mouse_cooperation = 0;
    // Joysticks connected now.
    std::int32_t joystick_count = 0;
    // Per joystick number: the GUID of the device that last held it, kept after that
    // device is unplugged so that it gets the number back, and when it was unplugged
    // (a running count; 0 while connected or never used).
    std::uint8_t joystick_guids[kMaxJoysticks][platform::kJoystickGuidBytes] = {};
    std::array<bool, kMaxJoysticks> joystick_remembered{};
    std::array<std::uint64_t, kMaxJoysticks> joystick_unplugged_at{};
    std::uint64_t joystick_unplugs = 0;
    // Wheel steps the message pump delivered since the last raw mouse read.
    std::int32_t pending_wheel = 0;
    // While an input wait runs, the keys the message pump saw pressed are noted here;
    // the next keyboard read reports each as down once, so a short tap that ends a
    // wait (or comes right after the window is active again) is not lost.
    bool note_presses = false;
    std::array<std::uint8_t, platform::kKeyCount> noted_presses{};
    // The key overlay (SetOverlayKey): in use from its first key until ClearOverlayKeys.
    bool overlay_in_use = false;
    std::array<std::uint8_t, platform::kKeyCount> overlay_keys{};
    // Edges for KeyPressed and KeyReleased, worked out by the first keyboard read of
    // each frame against the states of the previous frame's first read (edge_base),
    // with the key events seen in between, so that a key pressed and released
    // between two reads still counts.
    bool edges_stale = true;
    std::array<std::uint8_t, platform::kKeyCount> edge_base{};
    std::array<std::uint8_t, platform::kKeyCount> went_down{};
    std::array<std::uint8_t, platform::kKeyCount> went_up{};
    std::array<std::uint8_t, platform::kKeyCount> pressed{};
    std::array<std::uint8_t, platform::kKeyCount> released{};
};

extern InputDevices* g_input;
// Frames shown since the last wait for input (the pump's wait for activity, a wait
// for keys to be released); the frame layer counts them, a wait sets and clears it.
int& FramesSinceInputWait();
// Counted polls since the frame started; PresentFrame zeroes it.
extern int key_poll_counter;

// Starts the services and opens keyboard, mouse device (only when hide_mouse) and the
// attached joysticks for the game window; writes the log lines of any failure.
// `screen_size` gives the size of the screen the game draws on (mouse positions are
// clamped to it); the frame layer, which owns the window, supplies both.
void InitInput(InputDevices* devices, platform::WindowHandle window,
               void (*screen_size)(int* width, int* height), bool hide_mouse);
// Reads the keyboard into key_states unless fewer than kPollsPerRead polls were skipped
// since the last read (force reads at once); an inactive window keeps the last sample.
void PollKeyboard(InputDevices* devices, bool force);
// Reads the current mouse; `consume` makes this reading the base of the next movement.
void ReadMouse(InputDevices* devices, MouseReading* reading, bool consume);
// Reads joystick `index` (0..9); a missing one reads as all zeros.
void ReadJoystick(InputDevices* devices, platform::JoystickState* state, int index);
// Puts back the pointer as the desktop wants it and closes every device.
void ReleaseInput(InputDevices* devices);
// Shows or hides the pointer and switches the mouse device's mode to match.
void ApplyPointerVisibility(bool visible);
// Reads every mouse once, making each reading the base of the next movement.
void ConsumeMouseMovement();
// Reads every mouse once with its movement consumed (ConsumeMouseMovement), then
// true when a button of the current mouse is down.
bool AnyMouseButtonDown();
// Called by the message pump: one typed character, wheel steps, joystick hot-plug.
void QueueTypedChar(char c);
void AddMouseWheel(int steps);
// A key-down event; noted only while note_presses is set.
void NoteKeyPress(int code);
// A key going down or up, from the message pump or the key overlay, for the next
// frame's KeyPressed and KeyReleased.
void NoteKeyEdge(int code, bool down);
// A new frame: its first keyboard read works out the edges afresh; until then no key
// reads as pressed or released.
void StartKeyEdgeFrame(InputDevices* devices);
void JoystickAdded(int device_index);
void JoystickRemoved(int instance_id);

}  // namespace tessary
