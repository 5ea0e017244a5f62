// Shared set-up of the input tests: the scripted input platform, a fresh
// InputDevices as g_input, and a private temporary folder ($TMPDIR) so each test
// reads only its own log lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/core/log.h"
#include "runtime/frame/input.h"
#include "runtime/platform/fake/input_fake.h"

namespace tessary::testing {

namespace fake = platform::fake;

class FakeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        old_tmpdir_ = old != nullptr ? old : "";
        had_tmpdir_ = old != nullptr;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "input-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        setenv("TMPDIR", folder_.c_str(), 1);
        fake::UseFakeInput();
    }

    void TearDown() override {
        Stop();
        fake::UseRealInput();
        if (had_tmpdir_) {
            setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        std::filesystem::remove_all(folder_);
    }

    // Creates g_input as start-up does, after the test scripted the devices.
    void Start(bool hide_mouse = false) {
        g_input = new InputDevices;
        InitInput(g_input, hide_mouse);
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
        key_poll_counter = 0;
    }

    std::string LogText() const {
        std::ifstream in(LogFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path folder_;
    std::string old_tmpdir_;
    bool had_tmpdir_ = false;
};

}  // namespace tessary::testing
