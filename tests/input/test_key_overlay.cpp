// SPDX-License-Identifier: Zlib
// The key overlay on scripted key states: overlay keys merged into the device's from
// the next sample, seen while the window is inactive or without a keyboard, released
// by ClearOverlayKeys, and read by the frame loop's end keys like device keys.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/frame/pause.h"
#include "runtime/frame/timing.h"
#include "runtime/input/input_devices.h"
#include "runtime/input/scan_codes.h"
#include "tests/input/test_input_fixture.h"

namespace tessary {
namespace {

using testing::FakeInputTest;
namespace fake = platform::fake;

class KeyOverlayTest : public FakeInputTest {
protected:
    void TearDown() override {
        ClearOverlayKeys();
        FakeInputTest::TearDown();
    }
};

TEST_F(KeyOverlayTest, MergesWithTheDeviceKeysFromTheNextSample) {
    Start();
    fake::PressKey(kScanLeft);
    NextFrame();
    ASSERT_EQ(KeyDown(kScanLeft), 1);
    SetOverlayKey(kScanUp, true);
    EXPECT_EQ(KeyDown(kScanUp), 0);  // this frame's sample is taken

    NextFrame();
    EXPECT_EQ(KeyDown(kScanUp), 1);
    EXPECT_EQ(KeyDown(kScanLeft), 1);
    EXPECT_EQ(KeyDown(kScanRight), 0);

    // The code is taken modulo 256, as KeyDown takes it.
    SetOverlayKey(kScanUp + 0x100, false);
    NextFrame();
    EXPECT_EQ(KeyDown(kScanUp), 0);
    EXPECT_EQ(KeyDown(kScanLeft), 1);
}

TEST_F(KeyOverlayTest, SampledWhileTheWindowIsInactiveWithoutTheDeviceKeys) {
    Start();
    fake::PressKey(kScanLeft);
    SetOverlayKey(kScanS, true);
    fake::SetWindowActive(false);
    const int reads = fake::KeyboardReads();
    NextFrame();
    EXPECT_EQ(KeyDown(kScanS), 1);
    EXPECT_EQ(KeyDown(kScanLeft), 0);
    EXPECT_EQ(fake::KeyboardReads(), reads);

    SetOverlayKey(kScanS, false);
    SetOverlayKey(kScanC, true);
    NextFrame();
    EXPECT_EQ(KeyDown(kScanS), 0);
    EXPECT_EQ(KeyDown(kScanC), 1);

    // Cleared: released at once, and the inactive window keeps its sample again.
    ClearOverlayKeys();
    EXPECT_EQ(KeyDown(kScanC), 0);
    fake::SetWindowActive(true);
    NextFrame();
    EXPECT_EQ(KeyDown(kScanLeft), 1);
    fake::SetWindowActive(false);
    fake::ReleaseKey(kScanLeft);
    NextFrame();
    EXPECT_EQ(KeyDown(kScanLeft), 1);
}

TEST_F(KeyOverlayTest, CountsWithoutAKeyboardDevice) {
    fake::SetKeyboardAvailable(false);
    fake::PressKey(kScanLeft);
    Start();
    NextFrame();
    EXPECT_EQ(KeyDown(kScanLeft), 0);
    SetOverlayKey(kScanRight, true);
    NextFrame();
    EXPECT_EQ(KeyDown(kScanRight), 1);
    EXPECT_EQ(KeyDown(kScanLeft), 0);
    EXPECT_EQ(fake::KeyboardReads(), 0);
}

TEST_F(KeyOverlayTest, DoesNothingBeforeStartUp) {
    SetOverlayKey(kScanUp, true);
    ClearOverlayKeys();
    Start();
    fake::SetWindowActive(false);
    NextFrame();
    EXPECT_EQ(KeyDown(kScanUp), 0);
    EXPECT_FALSE(g_input->overlay_in_use);
}

// The frame loop's end keys read the same samples: Esc from the overlay ends the
// program (in a child process).
TEST_F(KeyOverlayTest, EscOnTheOverlayEndsTheProgram) {
    EXPECT_EXIT(
        {
            Start();
            SetEscapeEnds(1);
            SetOverlayKey(kScanEscape, true);
            NextFrame();
            PresentFrame();
            std::exit(42);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tessary
