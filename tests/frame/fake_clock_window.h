// SPDX-License-Identifier: Zlib
// The fixture of the frame tests that pace: the fake clock, fresh clocks and frame
// flags, and a real 64 x 64 window as the device. Each clock reading costs 10
// microseconds of fake time, so waiting loops make progress without real waiting.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/platform/fake/fake_platform.h"
#include "tests/support/gl_window_fixture.h"

namespace tessary::testing {

class FakeClockWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_ = std::make_unique<platform::FakePlatform>();
        fake_->SetStepPerReadingMs(0.01);
        Clocks() = ClockState{};
        Flags() = FrameFlags{};
        InitTimer();
        BeforeWindow();
        window_ = std::make_unique<GLWindow>(64, 64);
        ASSERT_TRUE(window_->ok());
        ResetFrameClock();
    }
    void TearDown() override {
        window_.reset();
        fake_.reset();
    }
    // What a fixture sets up between the clock and the window.
    virtual void BeforeWindow() {}

    std::unique_ptr<platform::FakePlatform> fake_;
    std::unique_ptr<GLWindow> window_;
};

}  // namespace tessary::testing
