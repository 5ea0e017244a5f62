// SPDX-License-Identifier: Zlib
// KeyPressed and KeyReleased: edges between the keyboard samples of two frames,
// with the key events in between, so that a tap shorter than a frame counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/input/input_devices.h"
#include "runtime/platform/fake/input_fake.h"
#include "tests/input/test_input_fixture.h"

namespace tessary {
namespace {

using testing::FakeInputTest;
namespace fake = platform::fake;

constexpr int kEdgeKey = 0x39;  // space

class KeyEdgeTest : public FakeInputTest {
protected:
    // What happens before a frame: 'P' / 'R' the key's state goes down / up (seen
    // by the next sample), 'd' / 'u' a key-down / key-up event reaches the runtime.
    static void Happen(const char* events) {
        for (const char* e = events; *e != '\0'; ++e) {
            if (*e == 'P') fake::PressKey(kEdgeKey);
            if (*e == 'R') fake::ReleaseKey(kEdgeKey);
            if (*e == 'd') NoteKeyEdge(kEdgeKey, true);
            if (*e == 'u') NoteKeyEdge(kEdgeKey, false);
        }
    }
};

TEST_F(KeyEdgeTest, EachFrameSeesTheEdgesSinceThePreviousOne) {
    struct Frame {
        const char* before;
        int down, pressed, released;
    };
    struct Scenario {
        const char* name;
        std::vector<Frame> frames;
    };
    const Scenario scenarios[] = {
        {"held over frames, then let go",
         {{"", 0, 0, 0}, {"Pd", 1, 1, 0}, {"", 1, 0, 0}, {"Ru", 0, 0, 1}, {"", 0, 0, 0}}},
        {"a held key's state alone, without events",
         {{"P", 1, 1, 0}, {"", 1, 0, 0}, {"R", 0, 0, 1}}},
        {"tapped between two samples", {{"", 0, 0, 0}, {"PdRu", 0, 1, 1}, {"", 0, 0, 0}}},
        {"let go and pressed again between two samples",
         {{"Pd", 1, 1, 0}, {"RuPd", 1, 1, 1}, {"", 1, 0, 0}}},
        {"repeats of a held key are no new press",
         {{"Pd", 1, 1, 0}, {"d", 1, 0, 0}, {"dd", 1, 0, 0}}},
    };
    for (const Scenario& s : scenarios) {
        Start();
        int n = 0;
        for (const Frame& f : s.frames) {
            Happen(f.before);
            NextFrame();
            const std::string where = std::string(s.name) + ", frame " + std::to_string(++n);
            EXPECT_EQ(KeyDown(kEdgeKey), f.down) << where;
            EXPECT_EQ(KeyPressed(kEdgeKey), f.pressed) << where;
            EXPECT_EQ(KeyReleased(kEdgeKey), f.released) << where;
            // The same answers for the whole frame, and the code taken modulo 256.
            EXPECT_EQ(KeyPressed(kEdgeKey + 256), f.pressed) << where;
            EXPECT_EQ(KeyReleased(kEdgeKey - 256), f.released) << where;
        }
        Stop();
        fake::ReleaseAllKeys();
    }
}

TEST_F(KeyEdgeTest, OverlayKeysHaveEdgesToo) {
    Start();
    NextFrame();
    EXPECT_EQ(KeyPressed(kEdgeKey), 0);
    // Down and up again within one frame, as a demo's tap.
    SetOverlayKey(kEdgeKey, true);
    SetOverlayKey(kEdgeKey, false);
    NextFrame();
    EXPECT_EQ(KeyDown(kEdgeKey), 0);
    EXPECT_EQ(KeyPressed(kEdgeKey), 1);
    EXPECT_EQ(KeyReleased(kEdgeKey), 1);
    SetOverlayKey(kEdgeKey, true);
    NextFrame();
    EXPECT_EQ(KeyPressed(kEdgeKey), 1);
    ClearOverlayKeys();
    NextFrame();
    EXPECT_EQ(KeyDown(kEdgeKey), 0);
    EXPECT_EQ(KeyReleased(kEdgeKey), 1);
}

TEST_F(KeyEdgeTest, AnInactiveWindowHasNoEdgesUntilItIsActiveAgain) {
    Start();
    NextFrame();
    EXPECT_EQ(KeyPressed(kEdgeKey), 0);
    fake::SetWindowActive(false);
    fake::PressKey(kEdgeKey);
    for (int frame = 0; frame < 2; ++frame) {
        NextFrame();
        EXPECT_EQ(KeyPressed(kEdgeKey), 0) << frame;
    }
    fake::SetWindowActive(true);
    NextFrame();
    EXPECT_EQ(KeyPressed(kEdgeKey), 1);
    NextFrame();
    EXPECT_EQ(KeyPressed(kEdgeKey), 0);
}

TEST_F(KeyEdgeTest, NothingIsPressedWithoutInputDevices) {
    EXPECT_EQ(KeyPressed(kEdgeKey), 0);
    EXPECT_EQ(KeyReleased(kEdgeKey), 0);
    NoteKeyEdge(kEdgeKey, true);  // no devices: ignored, no crash
}

}  // namespace
}  // namespace tessary
