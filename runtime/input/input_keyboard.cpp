// SPDX-License-Identifier: Zlib
// Keyboard sampling with the counted poll (one device read per frame, another after
// more than kPollsPerRead polls), KeyDown, the typed-character queue and the
// scan-code to character translation.
#include <algorithm>

#include "runtime/input/input_devices.h"
#include "runtime/input/scan_codes.h"

namespace tessary {

int key_poll_counter = 0;

namespace {

// A second counted poll every this many KeyDown calls, on top of the one per call.
constexpr int kExtraPollEvery = 128;

bool Held(const InputDevices* devices, int code) {
    return devices != nullptr && (devices->key_states[code] & platform::kKeyDownBit) != 0;
}

bool IsControl(int c) { return (c >= 1 && c <= 31) || c == 127; }

// The frame's first read: a key was pressed when it was up at the last frame's read
// (or went up since) and is down now (or went down since); released the other way.
// A key held down and repeated by the keyboard is neither.
void WorkOutEdges(InputDevices* devices) {
    if (!devices->edges_stale) return;
    devices->edges_stale = false;
    for (int code = 0; code < platform::kKeyCount; ++code) {
        const bool was = (devices->edge_base[code] & platform::kKeyDownBit) != 0;
        const bool now = (devices->key_states[code] & platform::kKeyDownBit) != 0;
        const bool down = devices->went_down[code] != 0;
        const bool up = devices->went_up[code] != 0;
        devices->pressed[code] = (!was || up) && (now || down) ? 1 : 0;
        devices->released[code] = (was || down) && (!now || up) ? 1 : 0;
    }
    devices->edge_base = devices->key_states;
    devices->went_down.fill(0);
    devices->went_up.fill(0);
}

}  // namespace

void PollKeyboard(InputDevices* devices, bool force) {
    if (devices == nullptr) return;
    if (!force && devices->poll_skip_counter + 1 <= kPollsPerRead) {
        ++devices->poll_skip_counter;
        return;
    }
    devices->poll_skip_counter = 0;
    platform::InputPlatform& input = platform::CurrentInput();
    const bool active = input.PumpAndCheckFocus(devices->window);
    if (!active && !devices->overlay_in_use) return;
    devices->key_states.fill(0);
    // Without a keyboard device the states stay clear and KeyDown answers 0; the
    // overlay's keys count all the same. Acquiring the keyboard for the window
    // takes its focus.
    if (active && devices->keyboard_device &&
        (input.HasFocus(devices->window) || input.HasFocus(devices->window))) {
        input.KeyboardState(devices->key_states.data());
    } else if (!devices->overlay_in_use) {
        WorkOutEdges(devices);
        return;
    }
    // Presses noted by a wait stay visible through the first frame after it ended.
    if (devices->note_presses || FramesSinceInputWait() <= 1) {
        for (int code = 0; code < platform::kKeyCount; ++code) {
            if (devices->noted_presses[code] != 0)
                devices->key_states[code] |= platform::kKeyDownBit;
        }
    } else {
        devices->noted_presses.fill(0);
    }
    if (devices->overlay_in_use) {
        for (int code = 0; code < platform::kKeyCount; ++code) {
            if (devices->overlay_keys[code] != 0)
                devices->key_states[code] |= platform::kKeyDownBit;
        }
    }
    WorkOutEdges(devices);
}

void SetOverlayKey(int code, bool down) {
    InputDevices* devices = g_input;
    if (devices == nullptr) return;
    devices->overlay_in_use = true;
    const unsigned key = static_cast<unsigned>(code) & 0xFFu;
    if ((devices->overlay_keys[key] != 0) != down) NoteKeyEdge(static_cast<int>(key), down);
    devices->overlay_keys[key] = down ? 1 : 0;
}

void ClearOverlayKeys() {
    InputDevices* devices = g_input;
    if (devices == nullptr) return;
    // Released at once: an inactive window keeps its last sample, which must not
    // hold the overlay's keys down from then on.
    for (int code = 0; code < platform::kKeyCount; ++code) {
        if (devices->overlay_keys[code] == 0) continue;
        devices->key_states[code] = 0;
        NoteKeyEdge(code, false);
    }
    devices->overlay_in_use = false;
    devices->overlay_keys.fill(0);
}

int KeyDown(int code) {
    InputDevices* devices = g_input;
    if (devices == nullptr) return 0;
    if (++key_poll_counter > kExtraPollEvery) {
        key_poll_counter = 0;
        PollKeyboard(devices, false);
    }
    PollKeyboard(devices, false);
    if (!devices->keyboard_device && !devices->overlay_in_use) return 0;
    return Held(devices, static_cast<unsigned>(code) & 0xFFu) ? 1 : 0;
}

int KeyPressed(int code) {
    InputDevices* devices = g_input;
    if (devices == nullptr) return 0;
    PollKeyboard(devices, false);
    return devices->pressed[static_cast<unsigned>(code) & 0xFFu];
}

int KeyReleased(int code) {
    InputDevices* devices = g_input;
    if (devices == nullptr) return 0;
    PollKeyboard(devices, false);
    return devices->released[static_cast<unsigned>(code) & 0xFFu];
}

void NoteKeyEdge(int code, bool down) {
    InputDevices* devices = g_input;
    if (devices == nullptr || code <= 0 || code >= platform::kKeyCount) return;
    (down ? devices->went_down : devices->went_up)[code] = 1;
}

void StartKeyEdgeFrame(InputDevices* devices) {
    if (devices == nullptr) return;
    devices->edges_stale = true;
    devices->pressed.fill(0);
    devices->released.fill(0);
}

void NoteKeyPress(int code) {
    InputDevices* devices = g_input;
    if (devices == nullptr || !devices->note_presses || code <= 0 || code >= platform::kKeyCount)
        return;
    devices->noted_presses[code] = 1;
}

void QueueTypedChar(char c) {
    InputDevices* devices = g_input;
    const int u = static_cast<unsigned char>(c);
    if (devices == nullptr || u == 0) return;
    const int stored = u == 13 ? 10 : u;
    if (stored <= 31 && stored != 8 && stored != 9 && stored != 10) return;
    if (devices->typed_count >= kTypedCharLimit) return;
    devices->typed_chars[devices->typed_count++] = static_cast<char>(stored);
}

RtString NextTypedChar() {
    InputDevices* devices = g_input;
    RtString text;
    if (devices == nullptr || devices->typed_count == 0) return text;
    text.AppendChar(devices->typed_chars[0]);
    std::copy(devices->typed_chars.begin() + 1, devices->typed_chars.begin() + devices->typed_count,
              devices->typed_chars.begin());
    --devices->typed_count;
    return text;
}

char ScanCodeToChar(int code) {
    switch (code) {
        case kScanEnter:
        case kScanKeypadEnter:
            return 10;
        case kScanBackspace:
            return 8;
        case kScanLeftCtrl:
        case kScanLeftShift:
        case kScanRightShift:
        case kScanLeftAlt:
        case kScanCapsLock:
        case kScanNumLock:
        case kScanMenu:
            return 0;
        default:
            break;
    }
    if (code < 0 || code >= platform::kKeyCount) return 0;
    platform::InputPlatform& input = platform::CurrentInput();
    // The modifier keys as last sampled; the locks as the system holds them.
    const InputDevices* devices = g_input;
    platform::KeyModifiers modifiers = input.LockKeys();
    modifiers.shift = Held(devices, kScanLeftShift) || Held(devices, kScanRightShift);
    modifiers.ctrl = Held(devices, kScanLeftCtrl) || Held(devices, kScanRightCtrl);
    modifiers.alt_gr = Held(devices, kScanRightAlt);
    const int c = input.KeyCharacter(code, modifiers);
    // Ctrl with a letter gives a control character, and so no character.
    if (IsControl(c) && c != 8 && c != 10) return 0;
    return static_cast<char>(c);
}

int& FramesSinceInputWait() {
    static int frames = 0;
    return frames;
}

void WaitForKeysReleased() {
    FramesSinceInputWait() = 31;
    int last_down = 0;
    for (int code = 1; code <= 255; ++code) {
        if (KeyDown(code)) {
            last_down = code;
            code = 0;
        }
    }
    while (last_down != 0 && KeyDown(last_down)) {
    }
    FramesSinceInputWait() = 0;
}

}  // namespace tessary
