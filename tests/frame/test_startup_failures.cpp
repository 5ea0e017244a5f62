// How start-up ends when nothing can be shown (no display, a driver without
// windows), and the software-renderer warning box in unattended runs: it can be
// switched off, and while it is open SIGTERM and SIGINT end the program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

using testing::Child;
using testing::ReadText;
using testing::TempFolder;
using testing::WaitFor;
using testing::XServer;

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

// Runs the probe on a display of its own with the warning box allowed.
struct BoxRun {
    explicit BoxRun(const char* argument)
        : folder("driver-box"),
          server(640, 480, folder.path()),
          probe({kProbe, argument},
                {"DISPLAY=" + server.display(), "TESSARY_NO_DRIVER_WARNING=",
                 "TMPDIR=" + folder.path().string(), "SDL_AUDIODRIVER=dummy"},
                folder.path() / "out.txt", folder.path() / "err.txt") {}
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
    }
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
