// SPDX-License-Identifier: Zlib
// Error state, named routines, the named loop and the program's end.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/core/core.h"
#include "runtime/core/errors_internal.h"
#include "runtime/core/named_routines_internal.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/frame/frame.h"
#include "tests/support/runtime_state.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

using namespace tessary;

namespace {

// Returns only what the raise printed. The error state it sets stays in force, so callers can
// check LastError and ErrorText afterwards.
std::string CapturedRaise(int code) {
    ::testing::internal::CaptureStdout();
    RaiseError(code);
    return ::testing::internal::GetCapturedStdout();
}

// The same code appears in two bases: the printed line is unpadded hex, the text four decimal
// digits. Code 20 prints "error: 14" but reads "0020 out of data". Codes without a text of their
// own, such as 4, 21 and 255, still keep their number before "unknown error".
TEST(Errors, RaisePrintsLowercaseHexAndErrorTextNamesTheCode) {
    struct Case {
        int code;
        const char* printed;
        const char* text;
    };
    const Case cases[] = {
        {3, "error: 3\n", "0003 no such file"},     {7, "error: 7\n", "0007 out of memory"},
        {9, "error: 9\n", "0009 out of bounds"},    {20, "error: 14\n", "0020 out of data"},
        {21, "error: 15\n", "0021 unknown error"},  {4, "error: 4\n", "0004 unknown error"},
        {255, "error: ff\n", "0255 unknown error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CapturedRaise(c.code), c.printed) << c.code;
        EXPECT_EQ(LastError(), c.code);
        EXPECT_STREQ(ErrorText().c_str(), c.text);
    }
}

TEST(Errors, RaiseZeroChangesNothingAndClearGivesSuccess) {
    // A nonzero error has to be in place first, otherwise the raise of 0 below could not be seen
    // to leave it alone.
    CapturedRaise(9);
    EXPECT_EQ(CapturedRaise(0), "");
    EXPECT_EQ(LastError(), 9);
    ClearError();
    EXPECT_STREQ(ErrorText().c_str(), "0000 success");
}

TEST(Errors, RaiseRecordsTheSourceLine) {
    SetSourcePosition(2, 40);
    CapturedRaise(3);
    EXPECT_EQ(Errors().error_line, 40);
    // The position outlives the test, so it is put back to zero for the tests that follow.
    SetSourcePosition(0, 0);
}

// Shared by the two loop routines and the test that runs them. The routines decide by these counts
// when to switch or end, so the test sets them before each run.
int g_calls_a = 0;
int g_calls_b = 0;

// Called from inside a running loop, RunNamedLoop switches the loop to the other routine. From
// zero, A is called three times, then B twice, and B's empty name ends the loop.
void RoutineA() {
    ++g_calls_a;
    if (g_calls_a >= 3) RunNamedLoop(RtString("TEST_LOOP_B"));
}

void RoutineB() {
    ++g_calls_b;
    if (g_calls_b >= 2) RunNamedLoop(RtString(""));
}

// The macro registers the routines without any call from a test, so the lookups below find them
// whichever test runs first.
TESSARY_NAMED_ROUTINE(RoutineA, "TEST_LOOP_A");
TESSARY_NAMED_ROUTINE(RoutineB, "TEST_LOOP_B");

TEST(NamedRoutines, LookupIsExactAndCaseSensitive) {
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP_A"), &RoutineA);
    EXPECT_EQ(FindNamedRoutine("test_loop_a"), nullptr);
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP"), nullptr);
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP_AA"), nullptr);
    // The zeros hold only while nobody has these hooks registered, so a test that registers one
    // has to remove it again.
    EXPECT_EQ(CallByName(RtString("TSY_ON_PAUSE")), 0);
    EXPECT_EQ(CallByName(RtString("TSY_ON_QUIT")), 0);
}

TEST(NamedRoutines, LoopRepeatsSwitchesAndEnds) {
    g_calls_a = g_calls_b = 0;
    RunNamedLoop(RtString("TEST_LOOP_A"));
    EXPECT_EQ(g_calls_a, 3);
    EXPECT_EQ(g_calls_b, 2);
    RunNamedLoop(RtString("NO_SUCH_LOOP"));
    // Starting at 2, A's first call already reaches 3 and hands over to B. Had the missing name
    // left a loop marked as running, this call would not start a new one and the counts would stay
    // at 2 and 0.
    g_calls_a = 2;
    g_calls_b = 0;
    RunNamedLoop(RtString("TEST_LOOP_A"));
    EXPECT_EQ(g_calls_a, 3) << "a missing routine must not leave a loop marked as running";
    EXPECT_EQ(g_calls_b, 2);
}

// Only its address matters: an entry that differs from A and B.
void RoutineC() {}

// Two routines may share a name: the one registered first is found, and the second shows once the
// first is gone. Removal needs routine and name to match, and a second removal of the same pair
// returns false.
TEST(NamedRoutines, UnregisterRemovesOnlyThatEntry) {
    ASSERT_TRUE(RegisterNamedRoutine(RoutineC, "TEST_LOOP_C"));
    ASSERT_TRUE(RegisterNamedRoutine(RoutineA, "TEST_LOOP_C"));
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP_C"), &RoutineC);
    EXPECT_FALSE(UnregisterNamedRoutine(RoutineB, "TEST_LOOP_C")) << "another routine's name";
    EXPECT_TRUE(UnregisterNamedRoutine(RoutineC, "TEST_LOOP_C"));
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP_C"), &RoutineA);
    EXPECT_TRUE(UnregisterNamedRoutine(RoutineA, "TEST_LOOP_C"));
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP_C"), nullptr);
    EXPECT_FALSE(UnregisterNamedRoutine(RoutineA, "TEST_LOOP_C"));
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP_A"), &RoutineA) << "entries before it stay";
    EXPECT_EQ(FindNamedRoutine("TEST_LOOP_B"), &RoutineB);
}

TEST(ProgramEnd, NormalEndExitsZeroAndFatalEndExitsOne) {
    // Catches the end of the program and returns its exit status, so the test process lives on.
    // Reset comes between the runs so that each end counts as a first one, while the shutdown
    // count adds up over all three.
    tessary::testing::ProgramEndCapture end;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(end.Run([] { EndProgram(); }), 0);
    end.Reset();
    EXPECT_EQ(end.Run([] { EndProgramAfterError(); }), 1);
    end.Reset();
    EXPECT_EQ(end.Run([] { AssertValue(0); }), 1);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(end.shutdowns(), 3) << "the shutdown runs at every end";
    EXPECT_TRUE(output.ends_with("exit\n")) << output;
}

// Runs a program with its own temporary folder; returns the exit status and the log.
struct ProgramRun {
    // Stays -1 unless the program exited by itself. A death by signal therefore cannot pass for an
    // exit status, which is 0 to 255.
    int status = -1;
    std::string output;
    std::string errors;
    std::string log;
};

ProgramRun RunProbe(const std::string& argument) {
    const tessary::testing::TempFolder folder("spine");
    const std::filesystem::path& temp = folder.path();
    const std::string program = std::string(TESSARY_BINARY_DIR) + "/program_spine_probe";
    const std::string command = "TMPDIR=" + temp.string() + " " + program + " " + argument + " >" +
                                (temp / "out.txt").string() + " 2>" + (temp / "err.txt").string();
    ProgramRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = tessary::testing::ReadText(temp / "out.txt");
    run.errors = tessary::testing::ReadText(temp / "err.txt");
    run.log = tessary::testing::ReadText(temp / "ErrorLog.txt");
    return run;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ProgramRun, NormalRunLogsStartUpAndShutdownAndExitsZero) {
    const ProgramRun run = RunProbe("");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    // Searching backwards from position 0 can match only there, so this checks how the log starts.
    // The search from position 1 further down skips that first line and would find a second one.
    EXPECT_EQ(run.log.rfind("Start new log...\n", 0), 0u) << run.log;
    EXPECT_NE(run.log.find("exepath=curdir= " TESSARY_BINARY_DIR "\n"), std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("Init Finalized\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(run.log, "loop 3\nquit hook\nShut down TSY\ntsy is shut down\n"))
        << run.log;
    EXPECT_TRUE(EndsWith(run.output, "exit\n")) << run.output;
    EXPECT_EQ(run.log.find("Start new log...\n", 1), std::string::npos) << "one run, one log";
}

TEST(ProgramRun, ArgumentsReadBackAsTheProgramReceivedThem) {
    // Blanks, quotes and an argument that would re-split into options stay one argument
    // each; past the last one, an empty text.
    const ProgramRun run = RunProbe(R"(args 'two words' 'q"uote.png' 'x" --frames "1' '')");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.substr(0, run.output.find("exit\n")),
              "<two words>\n<q\"uote.png>\n<x\" --frames \"1>\n<>\n<>\n<--seed=none>\n"
              "<--frames=none>\n")
        << run.output;
    // ProgramOption: the argument after the first that is the name; the fallback
    // when nothing follows it.
    const ProgramRun options = RunProbe("args --seed 7 --seed 8 --frames");
    EXPECT_EQ(options.status, 0) << options.output << options.errors;
    EXPECT_EQ(options.output.substr(0, options.output.find("exit\n")),
              "<--seed>\n<7>\n<--seed>\n<8>\n<--frames>\n<>\n<--seed=7>\n<--frames=none>\n")
        << options.output;
}

// An installed copy of the probe (prefix/bin), started from a folder of its own: the
// launch folder, where its assets are found and the user's folder it is given.
TEST(ProgramRun, GameFoldersFollowTheLaunchTheProgramAndTheUser) {
    namespace fs = std::filesystem;
    const tessary::testing::TempFolder folder("folders");
    const fs::path root = fs::canonical(folder.path());
    const fs::path bin = root / "prefix/bin";
    fs::create_directories(bin);
    fs::create_directories(root / "launch");
    fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "program_spine_probe", bin / "probe");
    // The game's name defaults to the program's file name.
    fs::create_directories(root / "prefix/share/probe/Assets");
    const std::string installed = (bin / "../share/probe/Assets").string();

    struct Case {
        const char* setup;  // "beside": an Assets folder beside the program
        const char* asset_name;
        const char* environment;
        std::string asset, user;
    };
    const std::string r = root.string();
    const Case cases[] = {
        {"", "Assets", "XDG_DATA_HOME=@/xdg", installed, r + "/xdg/probe"},
        {"", "Nowhere", "XDG_DATA_HOME=rel HOME=@/home", "", r + "/home/.local/share/probe"},
        {"beside", "Assets", "XDG_DATA_HOME=rel", (bin / "Assets").string(), ""},
    };
    for (const Case& c : cases) {
        if (std::string(c.setup) == "beside") fs::create_directories(bin / "Assets");
        std::string environment = c.environment;
        for (std::size_t at; (at = environment.find('@')) != std::string::npos;) {
            environment.replace(at, 1, r);
        }
        const std::string command = "cd '" + r + "/launch' && env -u XDG_DATA_HOME -u HOME " +
                                    environment + " TMPDIR='" + r + "' '" +
                                    (bin / "probe").string() + "' folders " + c.asset_name + " >'" +
                                    r + "/out.txt' 2>&1";
        const int raw = std::system(command.c_str());
        const std::string output = tessary::testing::ReadText(root / "out.txt");
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
        EXPECT_NE(output.find("<" + r + "/launch>\n<" + c.asset + ">\n<" + c.user + ">\n"),
                  std::string::npos)
            << c.environment << "\n"
            << output;
        if (!c.user.empty()) {
            EXPECT_TRUE(fs::is_directory(c.user)) << c.user;
        }
    }
}

// Diagnostics go to the error stream, the raised code 9 to standard output, and the log still ends
// with the full shutdown although the status is 1.
TEST(ProgramRun, OutOfBoundsIndexPrintsDiagnosticsAndExitsNonZero) {
    const ProgramRun run = RunProbe("bounds");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.errors.find("bounds:"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("access:"), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("error: 9\n"), std::string::npos) << run.output;
    EXPECT_TRUE(EndsWith(run.log, "Shut down TSY\ntsy is shut down\n")) << run.log;
}

// Standard output keeps its "error:" and "exit" lines alone; standard error says
// where the log is and what it said last before the end.
TEST(ProgramRun, AFatalErrorSaysOnStandardErrorWhereTheLogIsAndItsLastLine) {
    const ProgramRun run = RunProbe("empty_read");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_TRUE(EndsWith(run.output, "error: 3\nexit\n")) << run.output;
    EXPECT_EQ(run.output.find("tessary:"), std::string::npos) << run.output;
    const std::string reason = "the file ends before the data asked for";
    const auto logged = run.log.find(reason);
    ASSERT_NE(logged, std::string::npos) << run.log;
    const auto line_start = run.log.rfind('\n', logged) + 1;
    const std::string line = run.log.substr(line_start, logged + reason.size() - line_start);
    EXPECT_NE(run.errors.find("tessary: the program ends on error 3; its log /"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("ErrorLog.txt ends with: " + line + "\n"), std::string::npos)
        << run.errors << run.log;
}

}  // namespace
