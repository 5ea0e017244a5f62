// SPDX-License-Identifier: Zlib
// The browser's events as the platform's: keys by their physical name
// (KeyboardEvent.code) as scan codes, typed characters from KeyboardEvent.key,
// pointer and wheel over the canvas, and the page's focus and visibility as the
// window's focus, so that a hidden tab pauses the game as a deactivated window does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "runtime/platform/web/key_codes.h"
#include "runtime/platform/web/web_state.h"

namespace tessary::platform::web {

namespace {

BrowserState g_state;

void Push(EventType type, int value = 0, char typed = 0) {
    Event event;
    event.type = type;
    event.value = value;
    event.typed = typed;
    g_state.events.push_back(event);
}

// The one Latin-1 character a key value stands for; 0 for names like "Shift".
int Latin1Of(const char* key) {
    const auto* k = reinterpret_cast<const unsigned char*>(key);
    if (k[0] != 0 && k[1] == 0) return k[0] < 0x80 ? k[0] : 0;
    // Two-byte UTF-8 up to U+00FF.
    if ((k[0] == 0xC2 || k[0] == 0xC3) && (k[1] & 0xC0) == 0x80 && k[2] == 0)
        return ((k[0] & 0x03) << 6) | (k[1] & 0x3F);
    return 0;
}

void FocusChanged() {
    const bool active = g_state.focused && !g_state.hidden;
    // Keys held when the page lost the keyboard never report their release.
    if (!active) std::memset(g_state.keys, 0, sizeof g_state.keys);
    Push(active ? EventType::kFocusGained : EventType::kFocusLost);
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const int code = ScanCodeFromKeyboardCode(e->code);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) {
        if (code == 0x3A) g_state.caps_lock = !g_state.caps_lock;
        if (code == 0x45) g_state.num_lock = !g_state.num_lock;
    }
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
        if (code != 0) g_state.keys[code] = 0;
        return EM_TRUE;
    }
    if (code != 0) g_state.keys[code] = kKeyDownBit;
    Push(EventType::kKeyDown, code);
    int typed = Latin1Of(e->key);
    if (std::strcmp(e->key, "Enter") == 0) typed = 13;
    if (std::strcmp(e->key, "Backspace") == 0) typed = 8;
    if (std::strcmp(e->key, "Tab") == 0) typed = 9;
    if (typed != 0 && code != 0 && !e->ctrlKey)
        g_state.key_char[code][e->shiftKey ? 1 : 0] = static_cast<unsigned char>(typed);
    if (typed != 0 && !e->ctrlKey && !e->metaKey)
        Push(EventType::kTypedChar, 0, static_cast<char>(typed));
    // The page must not scroll on cursor keys or leave on Backspace; browser
    // shortcuts with Ctrl or Meta stay the browser's.
    return e->ctrlKey || e->metaKey ? EM_FALSE : EM_TRUE;
}

// Canvas pixels from CSS pixels: the page scales the canvas to fit the window.
void PointerAt(const EmscriptenMouseEvent* e) {
    double css_w = 0, css_h = 0;
    int w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    const double sx = css_w > 0 ? w / css_w : 1.0;
    const double sy = css_h > 0 ? h / css_h : 1.0;
    g_state.mouse_x = static_cast<int>(e->targetX * sx);
    g_state.mouse_y = static_cast<int>(e->targetY * sy);
}

int ButtonBits(unsigned short buttons) {
    // DOM: 1 left, 2 right, 4 middle, as ours.
    return buttons & (kLeftButton | kRightButton | kMiddleButton);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    PointerAt(e);
    g_state.buttons = ButtonBits(e->buttons);
    g_state.moved_x += static_cast<int>(e->movementX);
    g_state.moved_y += static_cast<int>(e->movementY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) Push(EventType::kPointerMotion);
    return EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    // Steps away from the user are positive; the DOM's deltaY grows towards them.
    if (e->deltaY != 0) Push(EventType::kMouseWheel, e->deltaY < 0 ? 1 : -1);
    return EM_TRUE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    g_state.focused = type == EMSCRIPTEN_EVENT_FOCUS;
    FocusChanged();
    return EM_FALSE;
}

// A hidden page may be discarded without a word, and a page left (reloaded,
// closed) ends the program at once: the program saves now, and what it saved is
// kept by the page where it survives the unload (web/tessary-pre.js); the store's
// own transaction may not outlive the page. Not while a save is already waiting
// for the store: the program is inside that save.
void WarnOfEnd() {
    if (g_state.end_warning == nullptr || g_state.warning || g_state.storing) return;
    g_state.warning = true;
    g_state.end_warning();
    g_state.warning = false;
    EM_ASM({
        if (Module.tessaryKeepSaves) Module.tessaryKeepSaves();
    });
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    g_state.hidden = e->hidden != 0;
    FocusChanged();
    if (g_state.hidden) WarnOfEnd();
    return EM_FALSE;
}

EM_BOOL OnGamepad(int type, const EmscriptenGamepadEvent* e, void*) {
    if (type == EMSCRIPTEN_EVENT_GAMEPADCONNECTED)
        Push(EventType::kJoystickAdded, e->index);
    else
        Push(EventType::kJoystickRemoved, e->index);
    return EM_FALSE;
}

}  // namespace

BrowserState& State() { return g_state; }

}  // namespace tessary::platform::web

// Called by the page when it is left (pagehide), which need not hide it first.
extern "C" EMSCRIPTEN_KEEPALIVE void tessary_page_left() { tessary::platform::web::WarnOfEnd(); }

namespace tessary::platform {

void SetEndWarning(EndWarning warning) { web::State().end_warning = warning; }

}  // namespace tessary::platform

namespace tessary::platform::web {

void ReportHiddenPage() {
    if (g_state.hidden) FocusChanged();
}

void ListenToBrowser() {
    if (g_state.callbacks_set) return;
    g_state.callbacks_set = true;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, OnWheel);
    // Not captured: the window's own focus changes only, not those of elements
    // inside the page (the canvas losing the focus to the page is no focus loss).
    emscripten_set_focus_callback(window, nullptr, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(window, nullptr, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    EM_ASM({
        window.addEventListener(
            'pagehide', function() { Module._tessary_page_left(); });
    });
    emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, OnGamepad);
    emscripten_set_gamepaddisconnected_callback(nullptr, EM_TRUE, OnGamepad);
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        g_state.hidden = visibility.hidden != 0;
}

}  // namespace tessary::platform::web
