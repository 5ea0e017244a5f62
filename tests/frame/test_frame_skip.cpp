// SPDX-License-Identifier: Zlib
// Frame skipping on the fake clock over a real window: after a frame that ends
// more than an interval late, the next frames run but their drawing is dropped
// (nothing rasterized, nothing swapped) until the frames are back on the grid, at
// most five in a row; the draw checksum does not see the difference.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "runtime/frame/frame_clock.h"
#include "runtime/frame/program.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/graphics/draw_checksum.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/fake/fake_platform.h"
#include "tests/frame/fake_clock_window.h"

namespace tessary {
namespace {

using testing::Rgba;

constexpr Rgba kSkipRed{255, 0, 0, 255};
constexpr Rgba kSkipBlack{0, 0, 0, 255};

class FrameSkipTest : public testing::FakeClockWindowTest {
protected:
    void SetUp() override {
        FakeClockWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Settings().frame_skipping = 1;
        ResetFrameSkipping();
        SetFrameRate(60, 0);
        SetClearColour(0);
        window_->device()->clock.next_frame_time = ElapsedMs();
        ShowFrame();
    }
    void TearDown() override {
        Settings().frame_skipping = 1;
        SetDrawChecksumOn(false);
        ResetFrameSkipping();
        FakeClockWindowTest::TearDown();
    }

    // One frame of the game: a red square, `work_ms` of the game's own time, then
    // ShowFrame. Returns 1 when the frame was drawn. A drawn frame has the square
    // in its buffer and is swapped; a skipped one has neither, and its draw
    // checksum is noted.
    int Frame(double work_ms) {
        const int drawn = FrameIsDrawn();
        const int swaps = fake_->swaps;
        const int dropped = fake_->dropped_frames;
        SetDrawChecksumOn(true);
        FillRectangle(0, 0, 8, 8, 0x0000FF);
        FillRectangle(20, 20, 4, 4, 0x00FF00);
        checksums_.insert(DrawChecksum());
        SetDrawChecksumOn(false);
        EXPECT_EQ(window_->ReadPixel(2, 2), drawn != 0 ? kSkipRed : kSkipBlack);
        EXPECT_EQ(window_->ReadPixel(40, 40), kSkipBlack);
        fake_->AdvanceMs(work_ms);
        ShowFrame();
        EXPECT_EQ(fake_->swaps - swaps, drawn);
        EXPECT_EQ(fake_->dropped_frames - dropped, 1 - drawn);
        return drawn;
    }
    std::vector<int> Frames(const std::vector<double>& work) {
        std::vector<int> drawn;
        for (const double ms : work) drawn.push_back(Frame(ms));
        return drawn;
    }

    std::set<std::uint64_t> checksums_;
};

TEST_F(FrameSkipTest, AFrameMoreThanAnIntervalLateSkipsTheDrawingOfTheNextUntilBackOnTheGrid) {
    // 60 frames a second: 16.7 ms a slot. 5 ms of work keeps to the grid; 20 ms is
    // late but within one interval (caught up); 40 ms is more than one interval
    // behind its slot.
    struct Case {
        std::vector<double> work;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {{5, 5, 5, 5, 5, 5}, {1, 1, 1, 1, 1, 1}},
        {{5, 20, 5, 5}, {1, 1, 1, 1}},
        {{5, 40, 5, 5, 5}, {1, 1, 0, 1, 1}},
        {{40, 40, 5, 5, 5}, {1, 0, 0, 1, 1}},
        // Too slow even without drawing: five skipped, then one drawn, and again.
        {{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 5, 5},
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.work));
        EXPECT_EQ(Frames(c.work), c.drawn);
        Frames({5, 5});  // back on the grid between the cases
    }
    // The same calls give the same checksum whether drawn or dropped.
    EXPECT_EQ(checksums_.size(), 1u);
}

TEST_F(FrameSkipTest, AFrameThePlatformWouldNeverShowIsNotDrawnEither) {
    // On the grid, but the platform (a browser showing one frame a display frame)
    // says the next frames' pictures would not reach the screen: their drawing is
    // skipped, never more than five in a row.
    fake_->frames_unseen = 2;
    EXPECT_EQ(Frames({5, 5, 5, 5}), (std::vector<int>{1, 0, 0, 1}));
    fake_->frames_unseen = 7;
    EXPECT_EQ(Frames({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}),
              (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(fake_->frames_unseen, 0);
    // Neither with skipping off nor for a frame asked for: the platform is not asked.
    Settings().frame_skipping = 0;
    fake_->frames_unseen = 3;
    EXPECT_EQ(Frames({5, 5, 5}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(fake_->frames_unseen, 3);
    Settings().frame_skipping = 1;
    DrawNextFrame();
    EXPECT_EQ(Frame(5), 1);
    EXPECT_EQ(fake_->frames_unseen, 3);
    fake_->frames_unseen = 0;
    EXPECT_EQ(Frames({5, 5}), (std::vector<int>{1, 1}));
    EXPECT_EQ(checksums_.size(), 1u);
}

TEST_F(FrameSkipTest, EveryFrameIsDrawnWhenAskedFor) {
    // Off by the setting; the next frame asked for (a screenshot's, the last one);
    // a program that draws over its last frame (no automatic clear).
    Settings().frame_skipping = 0;
    EXPECT_EQ(Frames({5, 40, 40, 5}), (std::vector<int>{1, 1, 1, 1}));
    Settings().frame_skipping = 1;

    Frame(5);
    DrawNextFrame();
    EXPECT_EQ(Frame(40), 1);
    EXPECT_EQ(Frame(5), 1);
    // Asking holds for one frame only.
    EXPECT_EQ(Frames({40, 5, 5}), (std::vector<int>{1, 0, 1}));

    SetClearColour(-1);
    const int swaps = fake_->swaps;
    for (const double ms : {5.0, 40.0, 40.0, 5.0}) {
        EXPECT_EQ(FrameIsDrawn(), 1);
        fake_->AdvanceMs(ms);
        ShowFrame();
    }
    EXPECT_EQ(fake_->swaps - swaps, 4);
}

}  // namespace
}  // namespace tessary
