// SPDX-License-Identifier: Zlib
// The game as a program: its command-line options, its build texts, and whole
// runs of the real executable (the self-playing demo, --version and --help, bad
// options, and the game packed into one file).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/options.h"
#include "tests/game/game_harness.h"
#include "tests/game/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

using namespace tessary;
using namespace vexolids;
namespace fs = std::filesystem;

namespace {

TEST(GameOptions, ParsesEveryOptionAndRejectsBadOnes) {
    using Words = std::vector<std::string>;
    GameOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptionList(
        Words{"/opt/my games/vexolids", "--fullscreen", "--seed", "-7", "--joystick", "0", "--demo",
              "--frames", "20000", "--uncapped", "--screenshot", "shot \"one\".png", "--score-file",
              "my scores/best.bin"},
        o, error))
        << error;
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.joystick, 0);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.frames, 20000);
    EXPECT_TRUE(o.uncapped);
    EXPECT_EQ(o.screenshot, "shot \"one\".png");
    EXPECT_EQ(o.score_file, "my scores/best.bin");
    EXPECT_FALSE(o.help);

    GameOptions defaults;
    ASSERT_TRUE(ParseOptionList(Words{"vexolids"}, defaults, error));
    EXPECT_EQ(defaults.joystick, 1);
    EXPECT_EQ(defaults.frames, 0);
    EXPECT_FALSE(defaults.seed_given);
    EXPECT_EQ(defaults.score_file, "");
    ASSERT_TRUE(ParseOptionList(Words{"vexolids", "--help", "--version"}, defaults, error));
    EXPECT_TRUE(defaults.help);
    EXPECT_TRUE(defaults.version);

    const Words bad[] = {
        {"vexolids", "--seed"},
        {"vexolids", "--seed", "12x"},
        {"vexolids", "--frames", "0"},
        {"vexolids", "--frames", "-5"},
        {"vexolids", "--joystick", "10"},
        {"vexolids", "--screenshot"},
        {"vexolids", "--score-file"},
        {"vexolids", "--score-file", ""},
        {"vexolids", "--fast"},
        {"vexolids", "demo"},
        {"vexolids", "--seed", "99999999999"},
        // One argument that only looks like three.
        {"vexolids", "--frames 1"},
    };
    for (const Words& words : bad) {
        GameOptions ignored;
        error.clear();
        EXPECT_FALSE(ParseOptionList(words, ignored, error)) << words.back();
        EXPECT_FALSE(error.empty()) << words.back();
    }
}

TEST(GameBuildTexts, CompiledVersionAndHostId) {
    EXPECT_THAT(GameBuildText("COMPILED").c_str(),
                ::testing::MatchesRegex(
                    "[A-Z][a-z][a-z] [ 0-9][0-9] [0-9]+-[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"));
    EXPECT_STREQ(GameBuildText("VERSION").c_str(), "000.001");
    EXPECT_THAT(GameBuildText("HOSTID").c_str(), ::testing::MatchesRegex("[0-9a-f]{8}"));
    EXPECT_STREQ(GameBuildText("OTHER").c_str(), "");
}

// Runs the game from a portable copy of the program and its assets, so its
// high-score file lands in a temporary folder.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(TESSARY_BINARY_DIR) / "vexolids"))
            << "build the vexolids target first";
        ASSERT_FALSE(folder_.path().empty());
        game_test::CopyGame(folder_.path());
    }

    game_test::ProgramResult Start(const std::string& arguments,
                                   const std::string& environment = "") {
        return game_test::RunCommand("cd '" + folder_.path().string() + "' && " + environment +
                                     "./vexolids " + arguments);
    }

    tessary::testing::TempFolder folder_{"program"};
};

TEST_F(ProgramRun, TheDemoPlaysByItselfReproduciblyAndSavesItsLastFrame) {
    const std::string args = "--demo --seed 1 --frames 1500 --uncapped --screenshot last.png";
    const game_test::ProgramResult first = Start(args);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_THAT(first.out, ::testing::HasSubstr("vexolids: 1500 frames"));
    // A first run, without a high-score file, is not an error.
    EXPECT_THAT(first.out, ::testing::Not(::testing::HasSubstr("error:")));
    ASSERT_TRUE(fs::exists(folder_ / "last.png"));
    EXPECT_GT(fs::file_size(folder_ / "last.png"), 1000u);

    // The autopilot shot enemies: the score line of the summary is not zero, and
    // a second run with the same seed plays the same game.
    const auto score_part = [](const std::string& out) {
        const auto at = out.find("games, ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    const std::string scores = score_part(first.out);
    ASSERT_FALSE(scores.empty()) << first.out;
    EXPECT_THAT(scores, ::testing::Not(::testing::HasSubstr("high score 0")));
    fs::remove(folder_ / "Media" / "hiscore.bin");
    const game_test::ProgramResult second = Start(args);
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(score_part(second.out), scores);
}

TEST_F(ProgramRun, WithoutASoundDeviceTheGameSaysSoOnceAndPlaysOn) {
    // A driver that does not exist, and ALSA on a machine whose sound card is
    // missing or busy: ALSA's own complaints go to the log, not the terminal.
    for (const char* driver : {"no-such-audio-driver", "alsa"}) {
        SCOPED_TRACE(driver);
        const game_test::ProgramResult run =
            Start("--demo --seed 2 --frames 300 --uncapped",
                  "TMPDIR='" + folder_.path().string() + "' SDL_AUDIODRIVER=" + driver + " ");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_THAT(run.out, ::testing::HasSubstr("vexolids: 300 frames"));
        const std::string notice = "sound: no audio device (";
        const auto at = run.err.find(notice);
        if (at == std::string::npos && std::string(driver) == "alsa") {
            EXPECT_EQ(run.err, "");
            continue;  // this machine has a sound card ALSA could open
        }
        // One line with the audio library's reason, nothing else, and no "error:"
        // per sound load.
        ASSERT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(at, 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr("); playing without sound\n"));
        EXPECT_THAT(run.err, ::testing::Not(::testing::HasSubstr("ALSA lib")));
        EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("error:")));
        if (std::string(driver) == "alsa") {
            EXPECT_THAT(tessary::testing::ReadText(folder_ / "ErrorLog.txt"),
                        ::testing::HasSubstr("sound: ALSA: "));
        } else {
            EXPECT_THAT(run.err, ::testing::HasSubstr("no-such-audio-driver"));
        }
    }
}

TEST_F(ProgramRun, VersionHelpAndUsageErrorsEndBeforeAWindowOpens) {
    // Each prints its text and nothing more.
    const game_test::ProgramResult version = Start("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, ::testing::MatchesRegex("Vexolids 1\\.0 \\(built [^\n]*\\)\n"));
    EXPECT_EQ(version.err, "");

    // The help lists the options and every control the game reads.
    const game_test::ProgramResult help = Start("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, ::testing::StartsWith("Usage: vexolids [options]\n"));
    EXPECT_THAT(help.out,
                ::testing::EndsWith("Alt+Enter          switch between window and full screen\n"));
    for (const char* line : {"--screenshot FILE", "--score-file FILE", "--version", "Left, Right",
                             "Up ", "\n  S ", "\n  C ", "Esc", "Alt+F4", "Alt+Enter"}) {
        EXPECT_THAT(help.out, ::testing::HasSubstr(line));
    }

    // A usage error says so on stderr alone and ends with status 2.
    for (const char* args : {"--frames none", "--bogus", "--seed"}) {
        const game_test::ProgramResult bad = Start(args);
        EXPECT_EQ(bad.status, 2) << args;
        EXPECT_EQ(bad.out, "") << args;
        EXPECT_THAT(bad.err, ::testing::StartsWith("vexolids: ")) << args;
    }
    EXPECT_THAT(Start("--frames none").err,
                ::testing::HasSubstr("option --frames needs a valid value"));
    EXPECT_FALSE(fs::exists(folder_ / "Media" / "hiscore.bin"));
}

// Each argument reaches the game as the shell gave it: a quote inside one is part
// of it, and one argument that looks like several stays one.
TEST_F(ProgramRun, ArgumentsKeepTheirBlanksAndQuotes) {
    const game_test::ProgramResult shot =
        Start("--demo --seed 1 --frames 3 --uncapped --screenshot 'q\"uote one.png'");
    ASSERT_EQ(shot.status, 0) << shot.out << shot.err;
    EXPECT_TRUE(fs::exists(folder_ / "q\"uote one.png"));

    const game_test::ProgramResult joined = Start("--demo 'x\" --frames \"1'");
    EXPECT_EQ(joined.status, 2);
    EXPECT_THAT(joined.err, ::testing::HasSubstr("unknown option x\" --frames \"1\n"));
}

// The demo never touches the player's best score; --score-file names the file
// the best score is read from and saved to, demo or not.
TEST_F(ProgramRun, TheDemoKeepsItsScoreInMemoryUnlessAScoreFileIsNamed) {
    const fs::path player = folder_ / "Media" / "hiscore.bin";
    tessary::testing::WriteBytes(player, {25, 0});
    // Seed 3: the demo loses its first game, with more than 25, before frame 4000.
    const std::string demo = "--demo --seed 3 --frames 4000 --uncapped";
    const game_test::ProgramResult memory = Start(demo);
    ASSERT_EQ(memory.status, 0) << memory.out << memory.err;
    ASSERT_THAT(memory.out, ::testing::Not(::testing::HasSubstr(" 0 games")));
    EXPECT_EQ(tessary::testing::ReadBytes(player), (std::vector<unsigned char>{25, 0}));

    const fs::path named = folder_ / "scores" / "best.bin";
    fs::create_directory(named.parent_path());
    const game_test::ProgramResult saved = Start(demo + " --score-file scores/best.bin");
    ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
    const std::vector<unsigned char> bytes = tessary::testing::ReadBytes(named);
    ASSERT_EQ(bytes.size(), 2u);
    const int best = bytes[0] | bytes[1] << 8;
    EXPECT_GT(best, 0);
    EXPECT_THAT(saved.out, ::testing::HasSubstr("high score " + std::to_string(best) + "\n"));
    EXPECT_EQ(tessary::testing::ReadBytes(player), (std::vector<unsigned char>{25, 0}));

    // Read back by a player's run, from the folder it was started in.
    tessary::testing::WriteBytes(named, {0x39, 0x30});
    const game_test::ProgramResult read = Start("--frames 2 --score-file scores/best.bin");
    ASSERT_EQ(read.status, 0) << read.out << read.err;
    EXPECT_THAT(read.out, ::testing::HasSubstr("score 0, high score 12345\n"));
    EXPECT_EQ(tessary::testing::ReadBytes(player), (std::vector<unsigned char>{25, 0}));
}

// The headless backend (no X server, here with a 1920 x 1080 desktop) shows the game
// exactly as an X screen of that size does; a desktop size it cannot read is said
// and left at the driver's own.
TEST_F(ProgramRun, OnTheHeadlessBackendTheGameDrawsWhatAnXScreenShows) {
    const tessary::testing::XServer server(1920, 1080, folder_.path());
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    const game_test::ProgramResult on_x =
        Start("--demo --seed 1 --frames 300 --uncapped --screenshot x.png",
              "DISPLAY=" + server.display() + " SDL_VIDEODRIVER= TESSARY_HEADLESS_DESKTOP= ");
    ASSERT_EQ(on_x.status, 0) << on_x.out << on_x.err;
    const std::string headless_backend = "DISPLAY= SDL_VIDEODRIVER=offscreen ";
    const game_test::ProgramResult headless =
        Start("--demo --seed 1 --frames 300 --uncapped --screenshot headless.png",
              headless_backend + "TESSARY_HEADLESS_DESKTOP=1920x1080 ");
    ASSERT_EQ(headless.status, 0) << headless.out << headless.err;
    EXPECT_EQ(game_test::CompareScreenshots(folder_ / "x.png", folder_ / "headless.png"), "");

    const game_test::ProgramResult unread =
        Start("--demo --seed 1 --frames 3 --uncapped --screenshot small.png",
              headless_backend + "TESSARY_HEADLESS_DESKTOP=1920by1080 ");
    ASSERT_EQ(unread.status, 0) << unread.out << unread.err;
    EXPECT_THAT(unread.err,
                ::testing::HasSubstr("TESSARY_HEADLESS_DESKTOP=1920by1080 is not WIDTHxHEIGHT; "
                                     "ignored"));
    EXPECT_THAT(game_test::CompareScreenshots(folder_ / "x.png", folder_ / "small.png"),
                ::testing::HasSubstr("not 1600 x 900"));
}

// The one-file game: the whole Media folder appended to a copy of the program,
// run from a folder without Media, draws exactly what the unpacked game draws.
TEST(PackedGame, PlaysExactlyLikeTheUnpackedGame) {
    const fs::path pack_tool = fs::path(TESSARY_BINARY_DIR) / "tessary-pack";
    ASSERT_TRUE(fs::exists(pack_tool)) << "build the tessary-pack target first";
    const tessary::testing::TempFolder folder("packed");
    const fs::path& root = folder.path();
    ASSERT_FALSE(root.empty());
    game_test::CopyGame(root / "plain");
    game_test::CopyGame(root / "packed", false);
    const game_test::ProgramResult pack = game_test::RunCommand(
        "'" + pack_tool.string() + "' append '" + (root / "packed" / "vexolids").string() + "' '" +
        (root / "plain" / "Media").string() + "'");
    ASSERT_EQ(pack.status, 0) << pack.err;

    // Both start from no high score: the packed game keeps its own in HOME.
    std::string packed_log;
    for (const char* name : {"plain", "packed"}) {
        const fs::path logs = root / (std::string("logs-") + name);
        fs::create_directories(logs);
        const game_test::ProgramResult run = game_test::RunCommand(
            "cd '" + (root / name).string() + "' && env -u XDG_DATA_HOME HOME='" +
            (root / "home").string() + "' TMPDIR='" + logs.string() +
            "' ./vexolids --demo --seed 1 --frames 300 --uncapped --screenshot last.png");
        ASSERT_EQ(run.status, 0) << name << run.out << run.err;
        if (std::string(name) == "packed") {
            EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("error:")));
            std::ifstream in(logs / "ErrorLog.txt");
            packed_log.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_THAT(packed_log, ::testing::Not(::testing::HasSubstr("error")));
    EXPECT_EQ(
        game_test::CompareScreenshots(root / "plain" / "last.png", root / "packed" / "last.png"),
        "");
}

}  // namespace
