// SPDX-License-Identifier: Zlib
// SIGTERM and SIGINT end a running game the way the close button does: the normal
// shutdown with its log lines, and exit status 0, also while the game is paused.
// The game is a child program (tests/programs/frame_loop.cpp) in a real window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tessary::testing::ReadText;

// Runs the game program in a forked child, sends it a signal once a given line shows up in its
// log, and checks how it ended. The log in the temporary folder tells the parent both when to send
// the signal and whether the shutdown was orderly. The child is reaped before the results are
// asserted, so a failed check leaves no process behind.
struct SignalCase {
    int signal;
    const char* argument;  // "paused" makes the game pause itself first
    const char* ready;     // the log line after which the signal is sent
};

class SignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalTest, EndsWithTheNormalShutdownAndStatusZero) {
    const SignalCase& c = GetParam();
    const tessary::testing::TempFolder folder("signal");
    const fs::path& temp = folder.path();
    const fs::path log = temp / "ErrorLog.txt";
    const std::string program = std::string(TESSARY_BINARY_DIR) + "/program_frame_loop";

    const pid_t child = fork();
    // A failed fork gives -1, and kill(-1, ...) below would signal every process this user may
    // signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the test process keeps its own environment; TMPDIR puts the log
        // where the parent reads it.
        setenv("TMPDIR", temp.c_str(), 1);
        setenv("TESSARY_NO_DRIVER_WARNING", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen((temp / "out.txt").c_str(), "w", stdout) ||
            !freopen((temp / "err.txt").c_str(), "w", stderr)) {
            // _exit skips the exit handlers and unflushed stdio buffers copied from the test
            // process.
            _exit(126);
        }
        execl(program.c_str(), program.c_str(), c.argument, static_cast<char*>(nullptr));
        _exit(127);
    }

    const auto deadline = Clock::now() + std::chrono::seconds(20);
    bool ready = false;
    while (!ready && Clock::now() < deadline) {
        ready = ReadText(log).find(c.ready) != std::string::npos;
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Sent even when the line never came, so the child is still told to end. Its pid cannot have
    // been reused, as it has not been waited for yet.
    kill(child, c.signal);

    int raw = 0;
    pid_t done = 0;
    const auto end_by = Clock::now() + std::chrono::seconds(5);
    while ((done = waitpid(child, &raw, WNOHANG)) == 0 && Clock::now() < end_by) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // `done` stays 0 after this kill, so the assertion below reports the timeout and not the
    // SIGKILL that `raw` may now hold.
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
    }
    const std::string text = ReadText(log);

    EXPECT_TRUE(ready) << "the game never reached \"" << c.ready << "\"; log:\n" << text;
    ASSERT_NE(done, 0) << "the game did not end after the signal";
    // A signal left to its default action would show up here as death by signal 15 or 2.
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_NE(text.find("Shut down TSY\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tsy is shut down\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "running", "frames running\n"},
                                           SignalCase{SIGINT, "running", "frames running\n"},
                                           SignalCase{SIGTERM, "paused",
                                                      "pause loop in showscreen/hibernate\n"}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             // Gives TermWhileRunning, IntWhileRunning and TermWhilePaused; names
                             // within a suite must be unique.
                             return std::string(info.param.signal == SIGTERM ? "Term" : "Int") +
                                    (std::string(info.param.argument) == "paused" ? "WhilePaused"
                                                                                  : "WhileRunning");
                         });

}  // namespace
