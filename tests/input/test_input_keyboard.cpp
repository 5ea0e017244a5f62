// SPDX-License-Identifier: Zlib
// Keyboard input on scripted key states: the counted polling behind KeyDown, the
// inactive window, the code taken modulo 256, the keys that end the program, the
// typed-character queue and the scan-code to character translation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/input_platform.h"
#include "tests/input/test_input_fixture.h"

namespace tessary {
namespace {

using testing::FakeInputTest;
namespace fake = platform::fake;

constexpr int kCursorUp = 0xC8;
constexpr int kCursorLeft = 0xCB;

class KeyboardTest : public FakeInputTest {};

TEST_F(KeyboardTest, ReadsTheDeviceOncePerFrameAndAgainAfterMoreThan100Polls) {
    Start();
    NextFrame();
    std::vector<int> reads;
    std::vector<int> up;
    for (int call = 1; call <= 150; ++call) {
        // Pressed after the frame's first read: only the next real read can see it.
        if (call == 2) fake::PressKey(kCursorUp);
        up.push_back(KeyDown(kCursorUp));
        reads.push_back(fake::KeyboardReads());
    }
    EXPECT_EQ(reads[0], 1);
    EXPECT_EQ(reads[100], 1);  // call 101 still uses the first sample
    EXPECT_EQ(reads[101], 2);  // call 102: the skip counter passed 100
    EXPECT_EQ(reads[149], 2);
    EXPECT_EQ(up[100], 0);
    EXPECT_EQ(up[101], 1);

    NextFrame();
    EXPECT_EQ(KeyDown(kCursorUp), 1);
    EXPECT_EQ(fake::KeyboardReads(), 3);
}

TEST_F(KeyboardTest, KeyPressedAndReleasedBetweenFramesIsNotSeen) {
    Start();
    NextFrame();
    EXPECT_EQ(KeyDown(kCursorLeft), 0);
    fake::PressKey(kCursorLeft);
    fake::ReleaseKey(kCursorLeft);
    NextFrame();
    EXPECT_EQ(KeyDown(kCursorLeft), 0);
}

TEST_F(KeyboardTest, CodeIsTakenModulo256) {
    Start();
    fake::PressKey(kCursorLeft);
    NextFrame();
    struct Case {
        int code;
        int down;
    };
    const Case cases[] = {
        {0xCB, 1}, {0x1CB, 1}, {0x7FFFFFCB, 1}, {-53, 1},  // -53 = -256 + 0xCB
        {0xCD, 0}, {0x1CD, 0}, {0x100, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyDown(c.code), c.down) << "code " << c.code;
}

TEST_F(KeyboardTest, InactiveWindowKeepsTheLastSample) {
    Start();
    fake::PressKey(kCursorLeft);
    NextFrame();
    ASSERT_EQ(KeyDown(kCursorLeft), 1);
    const int reads = fake::KeyboardReads();

    fake::SetWindowActive(false);
    fake::ReleaseKey(kCursorLeft);
    fake::PressKey(kCursorUp);
    for (int frame = 0; frame < 3; ++frame) {
        NextFrame();
        EXPECT_EQ(KeyDown(kCursorLeft), 1);
        EXPECT_EQ(KeyDown(kCursorUp), 0);
    }
    EXPECT_EQ(fake::KeyboardReads(), reads);

    fake::SetWindowActive(true);
    NextFrame();
    EXPECT_EQ(KeyDown(kCursorLeft), 0);
    EXPECT_EQ(KeyDown(kCursorUp), 1);
}

TEST_F(KeyboardTest, WithoutInputServicesKeysReadAsUp) {
    fake::SetServicesAvailable(false);
    fake::PressKey(kCursorLeft);
    Start();
    NextFrame();
    EXPECT_EQ(KeyDown(kCursorLeft), 0);
    EXPECT_EQ(fake::KeyboardReads(), 0);
    EXPECT_NE(LogText().find("No DX_Input\n"), std::string::npos);
}

TEST_F(KeyboardTest, FailedAcquireIsLoggedAtStartAndRetriedByEveryPoll) {
    fake::FailFocusChecks(1);
    fake::PressKey(kCursorLeft);
    Start();
    EXPECT_NE(LogText().find("can't aquire keyboard - first try\n"), std::string::npos);
    NextFrame();
    EXPECT_EQ(KeyDown(kCursorLeft), 1);

    // Both attempts of one poll fail: that sample holds no key.
    fake::FailFocusChecks(2);
    NextFrame();
    EXPECT_EQ(KeyDown(kCursorLeft), 0);
    NextFrame();
    EXPECT_EQ(KeyDown(kCursorLeft), 1);
}

// PresentFrame's end keys read the same counted key states. Each case runs in a
// child process: ending the program is the expected outcome of most of them.
TEST_F(KeyboardTest, EscEndsOnlyWhileEscapeEndsAltF4Always) {
    struct Case {
        std::vector<int> keys;
        int escape_ends;
        bool ends;
    };
    const Case cases[] =
        {
            {{0x01}, 1, true},        {{0x01}, 0, false}, {{0x38, 0x3E}, 1, true},
            {{0x38, 0x3E}, 0, true},  {{0x3E}, 0, false}, {{0x38}, 1, false},
            {{0xB8, 0x3E}, 0, false},  // right Alt is not the left one
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keys " << c.keys.size() << " first " << c.keys[0]
                                          << " escape_ends " << c.escape_ends);
        EXPECT_EXIT(
            {
                Start();
                SetEscapeEnds(c.escape_ends);
                for (int key : c.keys) fake::PressKey(key);
                NextFrame();
                PresentFrame();
                std::exit(42);
            },
            ::testing::ExitedWithCode(c.ends ? 0 : 42), "");
    }
}

TEST_F(KeyboardTest, TypedCharacterQueueKeepsSixteen) {
    Start();
    const std::string typed = "abcdefghijklmnopq";  // 17 characters
    for (char c : typed) QueueTypedChar(c);
    std::string taken;
    for (RtString next = NextTypedChar(); !next.Empty(); next = NextTypedChar()) {
        ASSERT_EQ(next.Length(), 1u);
        taken += next[0];
    }
    EXPECT_EQ(taken, typed.substr(0, 16));
    // Room again once read.
    QueueTypedChar('z');
    EXPECT_EQ(std::string(NextTypedChar().c_str()), "z");
}

TEST_F(KeyboardTest, TypedCharacterFilter) {
    Start();
    const char input[] = {0, 13, 1, 27, 31, 8, 9, 10, 'x', static_cast<char>(0xE9), 127};
    for (char c : input) QueueTypedChar(c);
    std::string taken;
    for (RtString next = NextTypedChar(); !next.Empty(); next = NextTypedChar()) taken += next[0];
    // 0 and the control characters other than 8, 9, 10 are dropped; 13 becomes 10.
    const std::string expected = {10, 8, 9, 10, 'x', static_cast<char>(0xE9), 127};
    EXPECT_EQ(taken, expected);
}

TEST_F(KeyboardTest, ScanCodeToCharFixedCodes) {
    ASSERT_TRUE(platform::UseKeyboardLayout("us", ""));
    Start();
    struct Case {
        int code;
        char expected;
    };
    const Case plain[] = {
        {0x1C, 10}, {0x9C, 10}, {0x0E, 8},                        // Enter, keypad Enter, Backspace
        {0x1D, 0},  {0x2A, 0},  {0x36, 0}, {0x38, 0}, {0x3A, 0},  // modifiers
        {0x45, 0},  {0xDD, 0},                                    // Num Lock, application key
        {0x01, 0},  {0x0F, 0},  {0xD3, 0},                        // Esc, Tab, Delete: control
        {0xC8, 0},  {-1, 0},    {256, 0},
    };
    for (const Case& c : plain) EXPECT_EQ(ScanCodeToChar(c.code), c.expected) << "code " << c.code;
}

// Keys translated with a fixed layout and keyboard state: Shift and Ctrl held (as
// sampled), AltGr (right Alt) held, Caps Lock and Num Lock on.
TEST_F(KeyboardTest, ScanCodeToCharFollowsTheLayoutAndModifiers) {
    constexpr int kShift = 1, kAltGr = 2, kCtrl = 4, kCaps = 8, kNum = 16;
    struct Case {
        const char* layout;
        int code;
        int state;
        int expected;  // Latin-1
    };
    const Case cases[] = {
        {"us", 0x1E, 0, 'a'},
        {"us", 0x02, 0, '1'},
        {"us", 0x39, 0, ' '},
        {"us", 0x02, kShift, '!'},
        {"us", 0x0D, kShift, '+'},
        {"us", 0x1E, kShift, 'A'},
        {"us", 0x1E, kCaps, 'A'},
        {"us", 0x02, kCaps, '1'},  // Caps Lock leaves digits alone
        {"us", 0x1E, kCaps | kShift, 'a'},
        {"us", 0x1E, kCtrl, 0},   // Ctrl+A is a control character
        {"us", 0x4F, kNum, '1'},  // keypad 1 with Num Lock
        {"us", 0x4F, 0, 0},       // and without: End
        {"us", 0x37, 0, '*'},     // keypad *
        {"us", 0xB5, 0, '/'},     // keypad /
        {"de", 0x15, 0, 'z'},     // the German layout swaps Y and Z
        {"de", 0x2C, 0, 'y'},
        {"de", 0x03, kShift, '"'},
        {"de", 0x10, kAltGr, '@'},
        {"de", 0x08, kAltGr, '{'},
        {"de", 0x28, 0, 0xE4},  // a umlaut
        {"de", 0x28, kShift, 0xC4},
        {"de", 0x12, kAltGr, 0},  // the euro sign has no Latin-1 byte
        {"fr", 0x10, 0, 'a'},     // AZERTY
        {"fr", 0x02, 0, '&'},
        {"fr", 0x02, kShift, '1'},
    };
    Start();
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::UseKeyboardLayout(c.layout, ""));
        fake::ReleaseAllKeys();
        if (c.state & kShift) fake::PressKey(0x2A);
        if (c.state & kAltGr) fake::PressKey(0xB8);
        if (c.state & kCtrl) fake::PressKey(0x1D);
        fake::SetCapsLock((c.state & kCaps) != 0);
        fake::SetNumLock((c.state & kNum) != 0);
        NextFrame();
        KeyDown(0x2A);
        EXPECT_EQ(static_cast<unsigned char>(ScanCodeToChar(c.code)), c.expected)
            << c.layout << " code " << c.code << " state " << c.state;
    }
}

TEST_F(KeyboardTest, WaitForKeysReleasedReturnsOnceNoKeyIsDown) {
    Start();
    fake::PressKey(0x1E);
    fake::PressKey(0xC8);
    fake::ReleaseKeyAfterReads(0x1E, 3);
    fake::ReleaseKeyAfterReads(0xC8, 5);
    FramesSinceInputWait() = 7;
    WaitForKeysReleased();
    EXPECT_GE(fake::KeyboardReads(), 5);
    EXPECT_EQ(FramesSinceInputWait(), 0);
    NextFrame();
    EXPECT_EQ(KeyDown(0x1E), 0);
    EXPECT_EQ(KeyDown(0xC8), 0);
}

}  // namespace
}  // namespace tessary
