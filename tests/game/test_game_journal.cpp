// SPDX-License-Identifier: Zlib
// Journals of a whole program (tests/programs/journal_probe.cpp) as a player and an
// author meet them: a recording cut by a crash or a kill replays up to where it was
// cut; a replay of a changed program names the first frame and what differed; and a
// recording goes only where every other save may go (in a mount namespace with a
// /dev of its own, never the machine's).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

const fs::path kProbe = fs::path(TESSARY_BINARY_DIR) / "program_journal_probe";
const char* const kEndsEarly =
    "frames, matched \\(the journal ends early: the recorded run stopped here\\)\n";

std::string Q(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 4 x 4 BMP of one colour (0xBBGGRR).
void WriteBmp(const fs::path& path, int colour) {
    std::string b = "BM";
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
    };
    const auto u16 = [&](std::uint16_t v) {
        b += static_cast<char>(v);
        b += static_cast<char>(v >> 8);
    };
    u32(54 + 48);
    u32(0);
    u32(54);
    u32(40);
    u32(4);
    u32(4);
    u16(1);
    u16(24);
    u32(0);
    u32(48);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int i = 0; i < 16; ++i) {
        b += static_cast<char>((colour >> 16) & 255);
        b += static_cast<char>((colour >> 8) & 255);
        b += static_cast<char>(colour & 255);
    }
    std::ofstream(path, std::ios::binary) << b;
}

class JournalProbe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        WriteBmp(image_, 0x0000FF);
    }

    // The probe run by the shell with `environment` (NAME=value …) before it.
    game_test::ProgramResult Probe(const std::string& environment) {
        return game_test::RunCommand("cd " + Q(folder_.path()) + " && env PROBE_IMAGE=" +
                                     Q(image_) + " " + environment + " " + Q(kProbe));
    }

    tessary::testing::TempFolder folder_{"journal-probe"};
    const fs::path image_ = folder_ / "probe.bmp";
};

TEST_F(JournalProbe, ARecordingCutByACrashOrAKillReplaysUpToWhereItWasCut) {
    // SIGSEGV after 150 frames (about 2.5 seconds).
    const fs::path crashed = folder_ / "crashed.tsj";
    {
        tessary::testing::Child run({kProbe.string()},
                                    {"PROBE_IMAGE=" + image_.string(), "PROBE_VARIANT=segv",
                                     "PROBE_FRAMES=150", "TESSARY_RECORD=" + crashed.string(),
                                     // A sanitizer build would end the process itself on
                                     // SIGSEGV; the crash is the kernel's, as for a player.
                                     "ASAN_OPTIONS=handle_segv=0:detect_leaks=0"},
                                    folder_ / "segv.out", folder_ / "segv.err");
        ASSERT_TRUE(run.WaitEnd(120.0));
        ASSERT_TRUE(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == SIGSEGV)
            << ReadWhole(folder_ / "segv.err");
    }
    ASSERT_TRUE(fs::is_regular_file(crashed)) << "the journal is at its name";
    const game_test::ProgramResult replay =
        Probe("PROBE_VARIANT=segv PROBE_FRAMES=150 TESSARY_REPLAY=" + Q(crashed));
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_THAT(replay.out, ContainsRegex(std::string("replay: [1-9][0-9]* ") + kEndsEarly));

    // SIGKILL once the program has run 60 frames and a chunk of its journal is on
    // the disk beyond the header.
    const fs::path killed = folder_ / "killed.tsj";
    tessary::testing::Child run({kProbe.string()},
                                {"PROBE_IMAGE=" + image_.string(), "PROBE_VARIANT=forever",
                                 "TESSARY_RECORD=" + killed.string()},
                                folder_ / "kill.out", folder_ / "kill.err");
    std::uintmax_t header_size = 0;
    bool on_disk = false;
    for (int poll = 0; poll < 6000 && !on_disk; ++poll) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(killed, error);
        if (!error && header_size == 0 && size > 0) header_size = size;
        on_disk = !error && header_size > 0 && size > header_size &&
                  ReadWhole(folder_ / "kill.out").find("frame 60\n") != std::string::npos;
        if (!on_disk) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(on_disk) << ReadWhole(folder_ / "kill.err");
    run.Signal(SIGKILL);
    ASSERT_TRUE(run.WaitEnd(60.0));
    const game_test::ProgramResult after_kill =
        Probe("PROBE_VARIANT=forever TESSARY_REPLAY=" + Q(killed));
    EXPECT_EQ(after_kill.status, 0) << after_kill.err;
    EXPECT_THAT(after_kill.out, ContainsRegex(std::string("replay: [1-9][0-9]* ") + kEndsEarly));
}

TEST_F(JournalProbe, AReplayOfAChangedProgramNamesTheFirstFrameAndWhatDiffered) {
    const fs::path journal = folder_ / "probe.tsj";
    const game_test::ProgramResult record = Probe("TESSARY_RECORD=" + Q(journal));
    ASSERT_EQ(record.status, 0) << record.err;
    const fs::path recoloured = folder_ / "recoloured.bmp";
    WriteBmp(recoloured, 0x00FF00);
    const struct {
        const char* environment;
        int status;
        const char* line;
    } cases[] = {
        {"", 0, "replay: 40 frames, matched\n"},
        {"PROBE_VARIANT=moved", 3,
         "replay: diverged at frame 32 (it drew slot 3 at (400, 300) where the journal has (398, "
         "300))\n"},
        {"PROBE_VARIANT=clear", 3,
         "replay: diverged at frame 1 (it cleared to 0x302010 where the journal has 0x102030)\n"},
        {"PROBE_IMAGE=recoloured.bmp", 3,
         "replay: diverged at frame 1 (slot 3 holds other pixels)\n"},
        {"PROBE_VARIANT=order", 3,
         "replay: diverged at frame 20 (it drew a rectangle at (10, 10) of 5 x 5 in colour "
         "0x0000FF where the journal has slot 3 at (398, 300))\n"},
    };
    for (const auto& c : cases) {
        std::string environment = c.environment;
        const std::size_t name = environment.find("recoloured.bmp");
        if (name != std::string::npos) environment.replace(name, 14, Q(recoloured));
        const game_test::ProgramResult replay =
            Probe(environment + " TESSARY_REPLAY=" + Q(journal));
        EXPECT_EQ(replay.status, c.status) << c.environment << "\n" << replay.err;
        EXPECT_THAT(replay.out, HasSubstr(c.line)) << c.environment;
    }
}

// The game's demo with sound recorded and replayed where the sound set-up differs:
// a driver that cannot open against SDL's dummy driver, both ways.
TEST_F(JournalProbe, AGameRecordedWithOrWithoutASoundDeviceReplaysWhereTheOtherIs) {
    const fs::path game = fs::path(TESSARY_BINARY_DIR) / "vexolids";
    const struct {
        const char* recorded;
        const char* replayed;
    } cases[] = {{"nosuchdriver", "dummy"}, {"dummy", "nosuchdriver"}};
    for (const auto& c : cases) {
        const fs::path journal = folder_ / (std::string(c.recorded) + ".tsj");
        const game_test::ProgramResult record = game_test::RunCommand(
            std::string("SDL_AUDIODRIVER=") + c.recorded + " " + Q(game) +
            " --demo --seed 5 --frames 300 --uncapped --record " + Q(journal));
        ASSERT_EQ(record.status, 0) << record.err;
        const game_test::ProgramResult replay =
            game_test::RunCommand(std::string("SDL_AUDIODRIVER=") + c.replayed + " " + Q(game) +
                                  " --replay " + Q(journal));
        EXPECT_EQ(replay.status, 0) << c.recorded << "\n" << replay.out << replay.err;
        EXPECT_THAT(replay.out, ContainsRegex("replay: [0-9]+ frames, matched\n")) << c.recorded;
    }
}

// The geometry xwininfo gives of the game's window while it is shown on `server`;
// false while it is not there or not mapped.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool ShownGameWindow(const tessary::testing::XServer& server, const fs::path& file, Geometry* out) {
    if (server.Run("xwininfo -name 'Vexolids 1.0' >" + Q(file) + " 2>/dev/null") != 0) return false;
    const std::string text = ReadWhole(file);
    if (text.find("Map State: IsViewable") == std::string::npos) return false;
    const auto number = [&](const char* label) {
        const std::size_t at = text.find(label);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(label));
    };
    out->x = number("Absolute upper-left X:");
    out->y = number("Absolute upper-left Y:");
    out->width = number("Width:");
    out->height = number("Height:");
    return true;
}

// The game's 1600 x 900 window recorded on a 1920 x 1080 screen and replayed on a
// 1366 x 768 one: the replay's window lies inside that screen the whole time it is
// shown, and the replay still matches (the game sees the recorded sizes).
TEST_F(JournalProbe, AReplayOnASmallerScreenFitsItsWindowInsideIt) {
    const fs::path game = fs::path(TESSARY_BINARY_DIR) / "vexolids";
    const fs::path journal = folder_ / "large-screen.tsj";
    const fs::path window = folder_ / "window.txt";
    const auto environment = [&](const tessary::testing::XServer& server) {
        return server.Environment({"SDL_AUDIODRIVER=dummy", "HOME=" + folder_.path().string(),
                                   "XDG_DATA_HOME=" + (folder_ / "data").string()});
    };
    // Runs the game on `server`, sampling its window's geometry until it ends.
    const auto run_sampling = [&](const tessary::testing::XServer& server,
                                  const std::vector<std::string>& arguments, const char* name,
                                  std::vector<Geometry>* seen) {
        tessary::testing::Child run(arguments, environment(server),
                                    folder_ / (std::string(name) + ".out"),
                                    folder_ / (std::string(name) + ".err"));
        EXPECT_TRUE(run.started());
        const bool ended = tessary::testing::WaitFor(
            [&] {
                Geometry g;
                if (ShownGameWindow(server, window, &g)) seen->push_back(g);
                return run.WaitEnd(0);
            },
            180);
        EXPECT_TRUE(ended);
        return ended && WIFEXITED(run.status()) ? WEXITSTATUS(run.status()) : -1;
    };

    std::vector<Geometry> recorded;
    {
        tessary::testing::TempFolder server_folder("x-large");
        tessary::testing::XServer large(1920, 1080, server_folder.path());
        ASSERT_TRUE(large.ok());
        ASSERT_EQ(run_sampling(large,
                               {game.string(), "--demo", "--seed", "5", "--frames", "240",
                                "--record", journal.string()},
                               "record", &recorded),
                  0)
            << ReadWhole(folder_ / "record.err");
    }
    ASSERT_FALSE(recorded.empty()) << "the recorded window was never seen";
    EXPECT_EQ(recorded.back().width, 1600);
    EXPECT_EQ(recorded.back().height, 900);

    std::vector<Geometry> replayed;
    tessary::testing::TempFolder server_folder("x-small");
    tessary::testing::XServer small(1366, 768, server_folder.path());
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(
        run_sampling(small, {game.string(), "--replay", journal.string(), "--replay-speed", "1"},
                     "replay", &replayed),
        0)
        << ReadWhole(folder_ / "replay.err");
    EXPECT_THAT(ReadWhole(folder_ / "replay.out"),
                ContainsRegex("replay: [0-9]+ frames, matched\n"));
    ASSERT_FALSE(replayed.empty()) << "the replayed window was never seen";
    for (const Geometry& g : replayed) {
        EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= 1366 && g.y + g.height <= 768)
            << g.width << " x " << g.height << " at (" << g.x << ", " << g.y << ")";
    }
    // Scaled to the screen's height, in the recorded shape, centred.
    const Geometry& last = replayed.back();
    EXPECT_EQ(last.height, 768);
    EXPECT_NEAR(last.width, 1600 * 768 / 900, 1);
    EXPECT_NEAR(last.x, (1366 - last.width) / 2, 1);
}

// Both asked for at once: one line and status 2, before a window opens.
TEST_F(JournalProbe, RecordingAndReplayingAtOnceIsRefusedWithOneLine) {
    const fs::path game = fs::path(TESSARY_BINARY_DIR) / "vexolids";
    const struct {
        std::string command;
        const char* line;
    } cases[] = {
        {"DISPLAY= " + Q(game) + " --record a.tsj --replay b.tsj",
         "vexolids: --record and --replay cannot be used together\n"},
        {"DISPLAY= TESSARY_RECORD=a.tsj TESSARY_REPLAY=b.tsj " + Q(game),
         "replay: TESSARY_RECORD and TESSARY_REPLAY are both set; set only one\n"},
    };
    for (const auto& c : cases) {
        const game_test::ProgramResult run =
            game_test::RunCommand("cd " + Q(folder_.path()) + " && " + c.command);
        EXPECT_EQ(run.status, 2) << c.command;
        EXPECT_EQ(run.err, c.line) << c.command;
        EXPECT_FALSE(fs::exists(folder_ / "a.tsj")) << c.command;
    }
}

// Each target in a mount namespace of its own, with a /dev of its own on a tmpfs
// (nodes made there), so that a save that replaced a device would replace only the
// namespace's.
TEST_F(JournalProbe, ARecordingIsRefusedWhereNoSaveMayGoAndWritesThroughALink) {
    if (geteuid() != 0) GTEST_SKIP() << "mount namespaces and device nodes need root";
    const fs::path script = folder_ / "targets.sh";
    std::ofstream(script) << "set -e\n"
                             "mount -t tmpfs -o mode=755 none /dev\n"
                             "mknod -m 666 /dev/null c 1 3\n"
                             "mknod -m 666 /dev/full c 1 7\n"
                             "mknod -m 666 /dev/zero c 1 5\n"
                             "mknod -m 666 /dev/urandom c 1 9\n"
                             "ln -s /proc/self/fd/1 /dev/stdout\n"
                             "mkdir /dev/shm\n"
                             "cd \"$1\"\n"
                             "target=\"$2\"\n"
                             "set +e\n"
                             "env PROBE_FRAMES=2 PROBE_IMAGE=\"$4\" TESSARY_RECORD=\"$target\" "
                             "\"$3\" >/dev/null 2>probe.err\n"
                             "echo \"status $?\"\n"
                             "stat -c 'after %F' \"$target\"\n"
                             "stat -c 'null %F' /dev/null\n";
    const struct {
        const char* name;
        const char* setup;  // shell commands in the folder before the run
        const char* target;
        const char* reason;  // empty: recorded
        const char* after;
    } cases[] = {
        {"/dev/null", "", "/dev/null", "it is a device, FIFO or socket, not a file",
         "character special file"},
        {"/dev/full", "", "/dev/full", "it is a device, FIFO or socket, not a file",
         "character special file"},
        // Standard output goes to the namespace's /dev/null.
        {"/dev/stdout", "", "/dev/stdout", "it is a device, FIFO or socket, not a file",
         "symbolic link"},
        {"a FIFO", "mkfifo fifo.tsj", "fifo.tsj", "it is a device, FIFO or socket, not a file",
         "fifo"},
        {"a folder", "mkdir folder.tsj", "folder.tsj", "a folder is there", "directory"},
        {"a read-only file", "echo old >ro.tsj && chmod 444 ro.tsj", "ro.tsj",
         "the file there is read-only", "regular file"},
        {"a link", "ln -sf linked-target.tsj link.tsj", "link.tsj", "", "symbolic link"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(
            std::system(
                ("cd " + Q(folder_.path()) + " && " + (c.setup[0] ? c.setup : "true")).c_str()),
            0)
            << c.name;
        const game_test::ProgramResult run = game_test::RunCommand(
            "unshare -m --propagation private sh " + Q(script) + " " + Q(folder_.path()) + " " +
            c.target + " " + Q(kProbe) + " " + Q(image_));
        const std::string err = ReadWhole(folder_ / "probe.err");
        EXPECT_THAT(run.out, HasSubstr(std::string("after ") + c.after)) << c.name << run.out;
        EXPECT_THAT(run.out, HasSubstr("null character special file")) << c.name;
        if (c.reason[0] != 0) {
            EXPECT_THAT(run.out, HasSubstr("status 4")) << c.name << "\n" << err;
            EXPECT_THAT(err, HasSubstr(std::string("journal: cannot record to "))) << c.name;
            EXPECT_THAT(err, HasSubstr(std::string(": ") + c.reason + "\n")) << c.name;
        } else {
            EXPECT_THAT(run.out, HasSubstr("status 0")) << c.name << "\n" << err;
        }
    }
    EXPECT_EQ(ReadWhole(folder_ / "ro.tsj"), "old\n");
    // Written through the link, which stays: the journal replays from either name.
    ASSERT_TRUE(fs::is_symlink(folder_ / "link.tsj"));
    const game_test::ProgramResult replay =
        Probe("PROBE_FRAMES=2 TESSARY_REPLAY=" + Q(folder_ / "link.tsj"));
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_THAT(replay.out, HasSubstr("replay: 2 frames, matched\n"));
}

}  // namespace
