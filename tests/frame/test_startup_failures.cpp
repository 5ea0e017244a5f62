// SPDX-License-Identifier: Zlib
// How start-up ends when nothing can be shown (no display, a driver without
// windows), and the software-renderer warning box in unattended runs: it can be
// switched off, and while it is open SIGTERM and SIGINT end the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

using testing::Child;
using ::testing::HasSubstr;
using testing::ReadText;
using testing::TempFolder;
using testing::WaitFor;
using testing::XServer;
namespace fs = std::filesystem;

const std::string kProbe = std::string(TESSARY_BINARY_DIR) + "/program_spine_probe";
constexpr const char* kNoDisplay =
    "no display: set DISPLAY or WAYLAND_DISPLAY, or run under a desktop session";

TEST(StartUp, WithoutADisplayOnlyANamedHeadlessDriverRuns) {
    struct Case {
        const char* driver;  // SDL_VIDEODRIVER, or empty for none
        int status;
        const char* reason;  // on stderr and in the log; null: a normal run
    };
    const Case cases[] = {
        {"", 1, kNoDisplay},
        {"dummy", 1, "cannot create the window: "},
        {"offscreen", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        TempFolder folder("startup");
        Child run({kProbe},
                  {"DISPLAY=", "WAYLAND_DISPLAY=", std::string("SDL_VIDEODRIVER=") + c.driver,
                   "TMPDIR=" + folder.path().string(), "SDL_AUDIODRIVER=dummy"},
                  folder.path() / "out.txt", folder.path() / "err.txt");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.WaitEnd(30)) << "still running: " << ReadText(folder.path() / "out.txt");
        ASSERT_TRUE(WIFEXITED(run.status()));
        EXPECT_EQ(WEXITSTATUS(run.status()), c.status);
        const std::string errors = ReadText(folder.path() / "err.txt");
        const std::string log = ReadText(folder.path() / "ErrorLog.txt");
        if (c.reason != nullptr) {
            EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
            EXPECT_NE(log.find(c.reason), std::string::npos) << log;
            EXPECT_EQ(log.find("game main"), std::string::npos) << "the game must not run unseen";
            EXPECT_EQ(ReadText(folder.path() / "out.txt").find("error:"), std::string::npos);
        } else {
            EXPECT_NE(log.find("game main\n"), std::string::npos) << log << errors;
        }
    }
}

// True while a process of the group runs (a zombie waiting for whoever adopted
// it to reap it counts as ended).
bool LiveProcessInGroup(pid_t group) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadText(entry.path() / "stat");
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) continue;
        char state = 0;
        long parent = 0, process_group = 0;
        if (std::sscanf(stat.c_str() + end + 1, " %c %ld %ld", &state, &parent, &process_group) ==
                3 &&
            process_group == group && state != 'Z')
            return true;
    }
    return false;
}

// The probe's environment on that display with the warning box allowed; the
// user's data folder (where the notice is remembered) inside `folder`.
std::vector<std::string> BoxEnvironment(const XServer& server, const fs::path& folder) {
    return server.Environment({"TESSARY_NO_DRIVER_WARNING=", "TMPDIR=" + folder.string(),
                               "XDG_DATA_HOME=" + (folder / "data").string(),
                               "SDL_AUDIODRIVER=dummy"});
}

// Runs the probe on a display of its own with the warning box allowed.
struct BoxRun {
    explicit BoxRun(const char* argument)
        : folder("driver-box"),
          server(640, 480, folder.path()),
          probe({kProbe, argument}, BoxEnvironment(server, folder.path()),
                folder.path() / "out.txt", folder.path() / "err.txt", true) {}
    bool Software() {
        return ReadText(folder.path() / "ErrorLog.txt").find("*** OpenGL Software Emulation") !=
               std::string::npos;
    }
    TempFolder folder;
    XServer server;
    Child probe;
};

TEST(DriverWarningBox, SigtermAndSigintEndTheProgramWhileTheBoxIsOpen) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        BoxRun run("");
        ASSERT_TRUE(run.server.ok() && run.probe.started());
        const bool shown = WaitFor(
            [&] {
                return run.server.Run(
                           "xwininfo -root -tree | grep -q 'No OpenGL Hardware Drivers'") == 0 ||
                       run.probe.WaitEnd(0);
            },
            30);
        ASSERT_TRUE(shown);
        if (run.probe.WaitEnd(0)) {
            ASSERT_FALSE(run.Software()) << "a software renderer ran without its box";
            GTEST_SKIP() << "hardware OpenGL: no warning box\n"
                         << ReadText(run.folder.path() / "err.txt")
                         << ReadText(run.folder.path() / "ErrorLog.txt");
        }
        run.probe.Signal(signal_number);
        ASSERT_TRUE(run.probe.WaitEnd(5)) << "the box ignored the signal";
        EXPECT_TRUE(WIFSIGNALED(run.probe.status()) &&
                    WTERMSIG(run.probe.status()) == signal_number);
        // The process that shows the box ends with the program: nothing of its
        // process group is left, and the box is gone from the screen.
        const pid_t group = run.probe.pid();
        const bool group_gone = WaitFor([&] { return !LiveProcessInGroup(group); }, 5);
        if (!group_gone) kill(-group, SIGKILL);
        EXPECT_TRUE(group_gone) << "a process of the program outlived it";
        EXPECT_NE(run.server.Run("xwininfo -root -tree | grep -q 'No OpenGL Hardware Drivers'"), 0);
    }
}

TEST(DriverWarningBox, UnansweredItClosesItselfAndComesNoMoreForTheSameRenderer) {
    BoxRun run("");
    ASSERT_TRUE(run.server.ok() && run.probe.started());
    const bool shown = WaitFor(
        [&] {
            return run.server.Run("xwininfo -root -tree | grep -q 'No OpenGL Hardware Drivers'") ==
                       0 ||
                   run.probe.WaitEnd(0);
        },
        30);
    ASSERT_TRUE(shown);
    if (run.probe.WaitEnd(0)) {
        ASSERT_FALSE(run.Software()) << "a software renderer ran without its box";
        GTEST_SKIP() << "hardware OpenGL: no warning box";
    }
    // Nobody answers: the box goes by itself and start-up goes on.
    ASSERT_TRUE(run.probe.WaitEnd(120)) << "start-up blocked on the box";
    ASSERT_TRUE(WIFEXITED(run.probe.status()));
    EXPECT_EQ(WEXITSTATUS(run.probe.status()), 0);
    EXPECT_THAT(ReadText(run.folder.path() / "ErrorLog.txt"), HasSubstr("game main\n"));
    const fs::path remembered =
        run.folder.path() / "data" / "program_spine_probe" / "software_gl_notice.txt";
    const std::string renderer = ReadText(remembered);
    EXPECT_FALSE(renderer.empty()) << "the renderer was not remembered";

    // The same user and renderer again: the log line, no box.
    fs::remove(run.folder.path() / "ErrorLog.txt");
    Child again({kProbe, ""}, BoxEnvironment(run.server, run.folder.path()),
                run.folder.path() / "out2.txt", run.folder.path() / "err2.txt", true);
    ASSERT_TRUE(again.WaitEnd(60)) << "start-up blocked the second time";
    ASSERT_TRUE(WIFEXITED(again.status()));
    EXPECT_EQ(WEXITSTATUS(again.status()), 0);
    const std::string log = ReadText(run.folder.path() / "ErrorLog.txt");
    EXPECT_THAT(log, HasSubstr("*** OpenGL Software Emulation - update driver!\n"));
    EXPECT_THAT(log, HasSubstr("the notice was shown for " + renderer + " before; not again\n"));
    EXPECT_THAT(log, HasSubstr("game main\n"));

    // Another renderer (as the file remembers it) brings the box back.
    testing::WriteText(remembered, "another renderer");
    fs::remove(run.folder.path() / "ErrorLog.txt");
    Child other({kProbe, ""}, BoxEnvironment(run.server, run.folder.path()),
                run.folder.path() / "out3.txt", run.folder.path() / "err3.txt", true);
    EXPECT_TRUE(WaitFor(
        [&] {
            return run.server.Run("xwininfo -root -tree | grep -q 'No OpenGL Hardware Drivers'") ==
                   0;
        },
        30));
    other.Signal(SIGTERM);
    EXPECT_TRUE(other.WaitEnd(10));
}

TEST(DriverWarningBox, SwitchedOffItLogsTheNoticeAndStartUpGoesOn) {
    BoxRun run("quiet");
    ASSERT_TRUE(run.server.ok() && run.probe.started());
    ASSERT_TRUE(run.probe.WaitEnd(30)) << "start-up blocked";
    ASSERT_TRUE(WIFEXITED(run.probe.status()));
    EXPECT_EQ(WEXITSTATUS(run.probe.status()), 0);
    const std::string log = ReadText(run.folder.path() / "ErrorLog.txt");
    EXPECT_NE(log.find("game main\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace tessary
