// SPDX-License-Identifier: Zlib
// The SDL platform's event translation: SDL events pushed into the real queue come
// out as the few kinds the window procedure handles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/platform/platform.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

using platform::Event;
using platform::EventType;

// Feeds hand-built SDL events through the real event queue and compares what the native platform's
// PollEvent returns, by type and value. SetUp starts video and empties the queue, the push helpers
// and the tests fill it, and Take drains it again. The expectations go by position and count, so
// an event left over from startup would upset them.
class SdlEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::NativePlatform().InitVideo());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The flush drops only what is queued now. Polling until empty also takes what SDL gathers
        // during the poll and what the platform still holds, since one text event can give several
        // characters.
        Event drained;
        while (platform::NativePlatform().PollEvent(&drained)) {
        }
    }

    std::vector<Event> Take() {
        std::vector<Event> events;
        Event event;
        while (platform::NativePlatform().PollEvent(&event)) events.push_back(event);
        return events;
    }
};

void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // At most size - 1 bytes are copied, so the zeroed event supplies the terminator.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // Only the key symbol is set and the scan code stays 0, so Return, Backspace and Tab must be
    // recognised by symbol.
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void PushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    SDL_PushEvent(&e);
}

TEST_F(SdlEventsTest, TextBecomesSingleByteCharactersAndEditKeysToo) {
    PushText("a\xC3\xA9");     // "a", e acute: two characters
    PushText("\xE2\x82\xAC");  // the euro sign has no single byte: dropped
    PushKey(SDLK_RETURN);
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_TAB);
    PushKey(SDLK_a);  // its character arrives as text input
    std::vector<char> typed;
    int others = 0;
    for (const Event& e : Take()) {
        if (e.type == EventType::kTypedChar)
            typed.push_back(e.typed);
        else
            ++others;
    }
    // C3 A9 decodes to 0x03 << 6 | 0x29 = 0xE9, a single byte. Without the cast, 0xE9 would not
    // compile in a braced list where char is signed.
    EXPECT_EQ(typed, (std::vector<char>{'a', static_cast<char>(0xE9), 13, 8, 9}));
    EXPECT_EQ(others, 1 + 4);  // the dropped euro sign, and the four key-down events
}

TEST_F(SdlEventsTest, KeyDownAndUpCarryTheirScanCodeAndMotionIsReported) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_S;
    key.key.keysym.sym = SDLK_s;
    SDL_PushEvent(&key);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    SDL_PushEvent(&motion);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_LEFT;
    up.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&up);
    const std::vector<Event> events = Take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventType::kKeyDown);
    // SDL numbers these keys 22 (S) and 80 (Left); the event has to carry 0x1F and 0xCB instead.
    EXPECT_EQ(events[0].value, 0x1F);
    EXPECT_EQ(events[1].type, EventType::kPointerMotion);
    EXPECT_EQ(events[2].type, EventType::kKeyUp);
    EXPECT_EQ(events[2].value, 0xCB);
}

TEST_F(SdlEventsTest, WindowQuitWheelAndJoystickEvents) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 3;
    // A flipped wheel reports the opposite sign, so 3 must come out as -3.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&wheel);
    SDL_Event added{};
    added.type = SDL_JOYDEVICEADDED;
    // SDL puts a device index in `which` here but an instance id in the removal event; both must
    // pass through unchanged.
    added.jdevice.which = 2;
    SDL_PushEvent(&added);
    SDL_Event removed{};
    removed.type = SDL_JOYDEVICEREMOVED;
    removed.jdevice.which = 7;
    SDL_PushEvent(&removed);

    const std::vector<Event> events = Take();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].type, EventType::kFocusLost);
    EXPECT_EQ(events[1].type, EventType::kFocusGained);
    EXPECT_EQ(events[2].type, EventType::kClose);
    // SDL_QUIT gives the same kind as the window's close event, so two kClose come in a row.
    EXPECT_EQ(events[3].type, EventType::kClose);
    EXPECT_EQ(events[4].type, EventType::kMouseWheel);
    EXPECT_EQ(events[4].value, -3);
    EXPECT_EQ(events[5].type, EventType::kJoystickAdded);
    EXPECT_EQ(events[5].value, 2);
    EXPECT_EQ(events[6].type, EventType::kJoystickRemoved);
    EXPECT_EQ(events[6].value, 7);
}

}  // namespace
}  // namespace tessary
