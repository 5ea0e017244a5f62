// SPDX-License-Identifier: Zlib
// Clocks, the frame-rate cap, and the pacing of presented frames, on the fake
// clock over a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "runtime/frame/pump.h"
#include "runtime/frame/screen.h"
#include "runtime/frame/timing.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/fake/fake_platform.h"
#include "tests/frame/fake_clock_window.h"

namespace tessary {
namespace {

using platform::FakePlatform;

class FrameClockTest : public testing::FakeClockWindowTest {
protected:
    FrameClock& clock() { return window_->device()->clock; }
};

TEST(Clocks, ElapsedCountsFromTheFirstReading) {
    FakePlatform fake;
    fake.AdvanceMs(5000.0);
    Clocks() = ClockState{};
    InitTimer();
    EXPECT_TRUE(Clocks().has_performance_counter);
    EXPECT_EQ(ElapsedMs(), 0.0);
    fake.AdvanceMs(12.5);
    EXPECT_DOUBLE_EQ(ElapsedMs(), 12.5);
    Clocks().timer_offset = 10.0;
    EXPECT_DOUBLE_EQ(TimerMs(), 2.5);
}

TEST(Clocks, FallsBackToTheTickCountWithoutACounter) {
    FakePlatform fake;
    fake.SetFrequency(0);
    Clocks() = ClockState{};
    InitTimer();
    EXPECT_FALSE(Clocks().has_performance_counter);
    EXPECT_EQ(ElapsedMs(), 0.0);
    fake.AdvanceMs(7.9);
    EXPECT_EQ(ElapsedMs(), 7.0);
}

TEST(Clocks, NanosecondCounterAfterMonthsOfUptimeStaysExact) {
    FakePlatform fake;
    fake.SetFrequency(1000000000);
    // About 231 days of nanoseconds: count * 1000 no longer fits 64 bits.
    fake.AdvanceCounts(20000000000000000ull);
    Clocks() = ClockState{};
    InitTimer();
    EXPECT_EQ(ElapsedMs(), 0.0);
    fake.AdvanceCounts(1500000);
    EXPECT_NEAR(ElapsedMs(), 1.5, 1e-6);
}

TEST_F(FrameClockTest, LastFrameDurationIsOneRightAfterStartUp) {
    EXPECT_EQ(LastFrameDuration(), 1.0);
    fake_->AdvanceMs(4.0);
    ShowFrame();
    EXPECT_GT(LastFrameDuration(), 4.0);
}

TEST_F(FrameClockTest, FrameRateSetsTheInterval) {
    struct Case {
        double rate;
        double interval;
    };
    const Case cases[] = {
        {60, 1000.0 / 60},
        {180, 1000.0 / 180},
        {180.9, 1000.0 / 180},
        {0, 2.0},
        {-30, 2.0},
        {0.5, 2.0},
        {std::numeric_limits<double>::quiet_NaN(), 2.0},
        {1e300, 1000.0 / INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SetFrameRate(c.rate, 0);
        EXPECT_DOUBLE_EQ(clock().frame_interval, c.interval);
    }
}

TEST_F(FrameClockTest, FramesFollowTheGridOfTheCap) {
    struct Case {
        int cap;
        double work_ms;
    };
    for (const Case c : {Case{60, 5.0}, Case{180, 2.0}}) {
        SCOPED_TRACE(c.cap);
        SetFrameRate(c.cap, 0);
        const double interval = 1000.0 / c.cap;
        clock().next_frame_time = ElapsedMs();
        ShowFrame();
        for (int frame = 0; frame < 30; ++frame) {
            const double due = clock().next_frame_time;
            fake_->AdvanceMs(c.work_ms);
            ShowFrame();
            EXPECT_NEAR(clock().next_frame_time - due, interval, 1e-9);
            // Returned within the last millisecond before the frame's time.
            const double now = ElapsedMs();
            EXPECT_GT(now, due - 1.0);
            EXPECT_LE(now, due + 0.05);
        }
    }
}

TEST_F(FrameClockTest, LateFramesCatchUpDropASlotOrResynchronise) {
    struct Case {
        double late_intervals;
        double advance_intervals;  // from the old next_frame_time; -1 = from now
    };
    const Case cases[] = {{0.5, 1}, {1.0, 1}, {1.5, 2}, {2.0, 2}, {3.0, -1}};
    fake_->SetStepPerReadingMs(0.0);
    SetFrameRate(50, 0);  // 20 ms, exact in binary
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late_intervals);
        const double due = ElapsedMs();
        clock().next_frame_time = due;
        fake_->AdvanceMs(c.late_intervals * 20.0);
        SwapAndPace(window_->device(), nullptr);
        const double expected =
            c.advance_intervals < 0 ? ElapsedMs() + 20.0 : due + c.advance_intervals * 20.0;
        EXPECT_DOUBLE_EQ(clock().next_frame_time, expected);
        EXPECT_TRUE(fake_->sleeps.empty());
    }
}

TEST_F(FrameClockTest, SleepsOnlyWhenMoreThanSevenMillisecondsRemain) {
    struct Case {
        double remaining;
        std::vector<int> sleeps;
    };
    const Case cases[] = {{30.5, {27}}, {11.5, {8}}, {7.5, {4}}, {7.0, {}}, {0.5, {}}};
    SetFrameRate(60, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        fake_->sleeps.clear();
        const double start = ElapsedMs();
        const double due = start + c.remaining;
        clock().next_frame_time = due;
        SwapAndPace(window_->device(), nullptr);
        EXPECT_EQ(fake_->sleeps, c.sleeps);
        const double now = ElapsedMs();
        EXPECT_GT(now, due - 1.0);
        EXPECT_LE(now, std::max(due, start) + 0.1);
    }
}

// The last milliseconds before a frame are slept, to just before the moment the
// loop leaves, and the clock is read a few times only: no busy wait. The frame
// starts where it did with one.
TEST_F(FrameClockTest, TheLastMillisecondsAreSleptNotSpun) {
    struct Case {
        double remaining;
        bool sleeps_precisely;
    };
    const Case cases[] = {{30.5, true}, {11.5, true}, {5.5, true}, {1.5, true}, {0.5, false}};
    SetFrameRate(60, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        fake_->precise_sleeps.clear();
        const double start = ElapsedMs();
        const double due = start + c.remaining;
        clock().next_frame_time = due;
        const int readings = fake_->clock_readings;
        SwapAndPace(window_->device(), nullptr);
        EXPECT_LE(fake_->clock_readings - readings, 12);
        EXPECT_EQ(!fake_->precise_sleeps.empty(), c.sleeps_precisely);
        for (double nap : fake_->precise_sleeps) EXPECT_GT(nap, 0.0);
        const double now = ElapsedMs();
        EXPECT_GT(now, due - 1.0);
        EXPECT_LE(now, std::max(due - 0.9, start + 0.1));
    }
}

// A new screen size is shown in five frames once the window system reports it,
// without the cap's wait between them; the frame grid then starts from now.
TEST_F(FrameClockTest, ANewScreenSizeSettlesInFiveFramesWithoutTheCapsWait) {
    SetFrameRate(60, 0);
    clock().next_frame_time = ElapsedMs();
    ShowFrame();
    const int swaps = fake_->swaps;
    fake_->sleeps.clear();
    fake_->precise_sleeps.clear();
    SetScreenSize(200, 120, 0);
    EXPECT_EQ(fake_->swaps - swaps, 5);
    EXPECT_TRUE(fake_->precise_sleeps.empty());
    // Only the short naps of the wait for the window system, if it took a moment.
    EXPECT_LE(fake_->sleeps.size(), 250u);
    for (int nap : fake_->sleeps) EXPECT_EQ(nap, 1);
    int w = 0, h = 0;
    fake_->WindowSize(window_->device()->window, &w, &h);
    EXPECT_EQ((std::array<int, 2>{w, h}), (std::array<int, 2>{200, 120}));
    EXPECT_NEAR(clock().next_frame_time, ElapsedMs(), 0.1);
}

// Start-up's swaps show the first frames at once; the frame grid starts from the
// last of them, not one interval after it.
TEST_F(FrameClockTest, StartUpSwapsShowWithoutTheCapsWait) {
    // The window's own first swap, made while SetUp created it.
    EXPECT_NEAR(clock().next_frame_time, ElapsedMs(), 1.0);
    EXPECT_TRUE(fake_->sleeps.empty());
    EXPECT_TRUE(fake_->precise_sleeps.empty());
    SetFrameRate(60, 0);
    clock().next_frame_time = ElapsedMs() + 12.0;
    const int swaps = fake_->swaps;
    SwapUnpaced(window_->device(), nullptr);
    EXPECT_EQ(fake_->swaps - swaps, 1);
    EXPECT_TRUE(fake_->sleeps.empty());
    EXPECT_TRUE(fake_->precise_sleeps.empty());
    EXPECT_NEAR(clock().next_frame_time, ElapsedMs(), 0.1);
}

TEST_F(FrameClockTest, EachFrameSwapsOnceAndCountsItself) {
    const int swaps = fake_->swaps;
    FramesSinceInputWait() = 0;
    ShowFrame();
    ShowFrame();
    EXPECT_EQ(fake_->swaps - swaps, 2);
    EXPECT_EQ(FramesSinceInputWait(), 2);
}

}  // namespace
}  // namespace tessary
