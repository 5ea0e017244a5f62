// SPDX-License-Identifier: Zlib
// The browser's physical key names against the scan codes the desktop's keyboard
// table gives for the same keys, so that a game reads the same key states in a
// browser tab as on the desktop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/platform/sdl/input_keymap.h"
#include "runtime/platform/web/key_codes.h"

namespace tessary::platform {
namespace {

// Letters, digits and function keys: the browser's name and SDL's differ only
// by a prefix.
TEST(WebKeyCodes, LettersDigitsAndFunctionKeysMatchTheDesktopTable) {
    std::map<std::string, std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) names[std::string("Key") + c] = std::string(1, c);
    for (char c = '0'; c <= '9'; ++c) names[std::string("Digit") + c] = std::string(1, c);
    for (int f = 1; f <= 15; ++f) names["F" + std::to_string(f)] = "F" + std::to_string(f);
    for (const auto& [code, sdl_name] : names) {
        const int sdl = SDL_GetScancodeFromName(sdl_name.c_str());
        ASSERT_NE(sdl, SDL_SCANCODE_UNKNOWN) << sdl_name;
        EXPECT_EQ(ScanCodeFromKeyboardCode(code.c_str()), ScanCodeFromSdl(sdl)) << code;
        EXPECT_NE(ScanCodeFromKeyboardCode(code.c_str()), 0) << code;
    }
}

TEST(WebKeyCodes, NamedKeysMatchTheDesktopTable) {
    const struct {
        const char* code;
        SDL_Scancode sdl;
    } kCases[] = {
        {"Escape", SDL_SCANCODE_ESCAPE},
        {"Enter", SDL_SCANCODE_RETURN},
        {"Space", SDL_SCANCODE_SPACE},
        {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Tab", SDL_SCANCODE_TAB},
        {"ShiftLeft", SDL_SCANCODE_LSHIFT},
        {"ShiftRight", SDL_SCANCODE_RSHIFT},
        {"ControlLeft", SDL_SCANCODE_LCTRL},
        {"ControlRight", SDL_SCANCODE_RCTRL},
        {"AltLeft", SDL_SCANCODE_LALT},
        {"AltRight", SDL_SCANCODE_RALT},
        {"MetaLeft", SDL_SCANCODE_LGUI},
        {"OSRight", SDL_SCANCODE_RGUI},
        {"ArrowUp", SDL_SCANCODE_UP},
        {"ArrowDown", SDL_SCANCODE_DOWN},
        {"ArrowLeft", SDL_SCANCODE_LEFT},
        {"ArrowRight", SDL_SCANCODE_RIGHT},
        {"Home", SDL_SCANCODE_HOME},
        {"End", SDL_SCANCODE_END},
        {"PageUp", SDL_SCANCODE_PAGEUP},
        {"PageDown", SDL_SCANCODE_PAGEDOWN},
        {"Insert", SDL_SCANCODE_INSERT},
        {"Delete", SDL_SCANCODE_DELETE},
        {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
        {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
        {"Numpad7", SDL_SCANCODE_KP_7},
        {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
        {"Backslash", SDL_SCANCODE_BACKSLASH},
        {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
        {"IntlRo", SDL_SCANCODE_INTERNATIONAL1},
        {"Pause", SDL_SCANCODE_PAUSE},
        {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
        {"ContextMenu", SDL_SCANCODE_APPLICATION},
        {"Backquote", SDL_SCANCODE_GRAVE},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ScanCodeFromKeyboardCode(c.code), ScanCodeFromSdl(c.sdl)) << c.code;
    }
    // The game's keys, by the values the runtime's documentation names.
    EXPECT_EQ(ScanCodeFromKeyboardCode("KeyS"), 0x1F);
    EXPECT_EQ(ScanCodeFromKeyboardCode("ArrowLeft"), 0xCB);
    // Keys without a code, unknown names and no name at all.
    for (const char* none : {"", "Fn", "keys", "Keys", "ArrowUpX"}) {
        EXPECT_EQ(ScanCodeFromKeyboardCode(none), 0) << none;
    }
    EXPECT_EQ(ScanCodeFromKeyboardCode(nullptr), 0);
}

}  // namespace
}  // namespace tessary::platform
