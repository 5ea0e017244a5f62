// SPDX-License-Identifier: Zlib
// Shared set-up of the input tests: the scripted input platform, a fresh
// InputDevices as g_input, and a private temporary folder ($TMPDIR) so each test
// reads only its own log lines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/frame/window.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/fake/input_fake.h"
#include "tests/support/temp_folder.h"

namespace tessary::testing {

namespace fake = platform::fake;

class FakeInputTest : public ::testing::Test {
protected:
    void SetUp() override { fake::UseFakeInput(); }

    void TearDown() override {
        Stop();
        fake::UseRealInput();
    }

    // Creates g_input as start-up does, after the test scripted the devices.
    void Start(bool hide_mouse = false) {
        g_input = new InputDevices;
        InitInput(g_input, g_device != nullptr ? g_device->window : nullptr, &DeviceScreenSize,
                  hide_mouse);
    }

    void Stop() {
        if (g_input == nullptr) return;
        ReleaseInput(g_input);
        delete g_input;
        g_input = nullptr;
    }

    // What ResetFrameState and PresentFrame do to the keyboard between two frames.
    static void NextFrame() {
        g_input->poll_skip_counter = kArmKeyboardPoll;
        StartKeyEdgeFrame(g_input);
        key_poll_counter = 0;
    }

    std::string LogText() const { return log_.Text(); }

private:
    LogCapture log_;
};

}  // namespace tessary::testing
