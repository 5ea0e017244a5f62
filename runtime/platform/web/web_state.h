// SPDX-License-Identifier: Zlib
// What the browser's events leave for the web platform and its input half to
// read: the queue of window events, key states, pointer, focus and visibility.
// Filled by the html5 callbacks that web_events.cpp registers.
#pragma once

#include <cstdint>
#include <deque>

#include "runtime/platform/platform.h"
#include "runtime/platform/process.h"

namespace tessary::platform::web {

// The canvas the game draws on, as the page names it.
inline constexpr const char* kCanvas = "#canvas";

struct BrowserState {
    std::deque<Event> events;
    std::uint8_t keys[kKeyCount] = {};
    // The characters the layout gave a key last, unshifted and shifted (0 = none yet).
    unsigned char key_char[kKeyCount][2] = {};
    bool caps_lock = false;
    bool num_lock = false;
    // Pointer in canvas pixels, buttons held, movement since the last relative read.
    int mouse_x = 0;
    int mouse_y = 0;
    int buttons = 0;
    int moved_x = 0;
    int moved_y = 0;
    bool focused = true;
    bool hidden = false;
    bool callbacks_set = false;
    // The program's warning of a possible end (SetEndWarning), and whether it runs
    // now, outside the program's loop (a save then must not wait for the store).
    EndWarning end_warning = nullptr;
    bool warning = false;
    // A save is waiting for the page's store, the program suspended inside it.
    bool storing = false;
};

BrowserState& State();

// Registers the keyboard, pointer, wheel, focus and visibility callbacks once.
void ListenToBrowser();
// A page hidden from the start (a tab opened in the background) never reports a
// change: when the window is shown, its focus loss is reported as one, so that the
// game pauses until the tab is shown.
void ReportHiddenPage();

}  // namespace tessary::platform::web
