// SPDX-License-Identifier: Zlib
// Key characters through libxkbcommon: the keymap is the X server's (read over its
// own short-lived X connection) or the xkbcommon defaults, and each question is
// answered by a fresh keyboard state with the asked modifiers pressed or locked.
#include "runtime/platform/sdl/input_layout.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace tessary::platform {
namespace {

// Linux input key codes of the modifier keys; xkb key codes are these plus 8.
constexpr int kEvdevLeftCtrl = 29;
constexpr int kEvdevLeftShift = 42;
constexpr int kEvdevCapsLock = 58;
constexpr int kEvdevNumLock = 69;
constexpr int kEvdevRightAlt = 100;
constexpr int kXkbOffset = 8;

struct Layout {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
};

Layout& TheLayout() {
    static Layout layout;
    return layout;
}

xkb_keymap* ServerKeymap(xkb_context* context) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xkb_keymap* keymap = nullptr;
    if (xcb_connection_has_error(connection) == 0 &&
        xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) != 0) {
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        if (device >= 0) {
            keymap = xkb_x11_keymap_new_from_device(context, connection, device,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
    }
    xcb_disconnect(connection);
    return keymap;
}

// The keymap, taken once.
xkb_keymap* Keymap() {
    Layout& layout = TheLayout();
    if (layout.context == nullptr) {
        layout.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (layout.context == nullptr) return nullptr;
    }
    if (layout.keymap == nullptr) layout.keymap = ServerKeymap(layout.context);
    if (layout.keymap == nullptr) {
        layout.keymap =
            xkb_keymap_new_from_names(layout.context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    return layout.keymap;
}

// Set-1 make codes are the Linux key codes up to F12; of the keys beyond that or
// sent with the 0xE0 prefix only these give characters.
int EvdevFromScanCode(int scan_code) {
    if (scan_code >= 0x01 && scan_code <= 0x58) return scan_code;
    switch (scan_code) {
        case 0x73:
            return 89;  // Japanese ro
        case 0x7D:
            return 124;  // yen
        case 0x7E:
            return 121;  // Brazilian keypad comma
        case 0x9C:
            return 96;  // keypad Enter
        case 0xB5:
            return 98;  // keypad slash
        default:
            return 0;
    }
}

void Tap(xkb_state* state, int evdev) {
    xkb_state_update_key(state, evdev + kXkbOffset, XKB_KEY_DOWN);
    xkb_state_update_key(state, evdev + kXkbOffset, XKB_KEY_UP);
}

}  // namespace

int LayoutCharacter(int scan_code, const KeyModifiers& modifiers) {
    const int evdev = EvdevFromScanCode(scan_code);
    xkb_keymap* keymap = Keymap();
    if (evdev == 0 || keymap == nullptr) return 0;
    xkb_state* state = xkb_state_new(keymap);
    if (state == nullptr) return 0;
    if (modifiers.caps_lock) Tap(state, kEvdevCapsLock);
    if (modifiers.num_lock) Tap(state, kEvdevNumLock);
    if (modifiers.shift) xkb_state_update_key(state, kEvdevLeftShift + kXkbOffset, XKB_KEY_DOWN);
    if (modifiers.ctrl) xkb_state_update_key(state, kEvdevLeftCtrl + kXkbOffset, XKB_KEY_DOWN);
    if (modifiers.alt_gr) xkb_state_update_key(state, kEvdevRightAlt + kXkbOffset, XKB_KEY_DOWN);
    const std::uint32_t character = xkb_state_key_get_utf32(state, evdev + kXkbOffset);
    xkb_state_unref(state);
    return character >= 1 && character <= 0xFF ? static_cast<int>(character) : 0;
}

bool UseKeyboardLayout(const char* layout, const char* variant) {
    Layout& current = TheLayout();
    if (current.context == nullptr) current.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (current.context == nullptr) return false;
    if (layout == nullptr) {
        xkb_keymap_unref(current.keymap);
        current.keymap = nullptr;
        return true;
    }
    xkb_rule_names names{};
    names.layout = layout;
    names.variant = variant;
    xkb_keymap* keymap =
        xkb_keymap_new_from_names(current.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return false;
    xkb_keymap_unref(current.keymap);
    current.keymap = keymap;
    return true;
}

}  // namespace tessary::platform
