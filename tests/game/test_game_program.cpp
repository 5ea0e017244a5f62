// The game as a program: its command-line options, its build texts, and whole
// runs of the real executable (the self-playing demo, --help, a bad option).
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/options.h"
#include "tests/game/game_harness.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

TEST(GameOptions, ParsesEveryOptionAndRejectsBadOnes) {
    GameOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptionText(
        "\"/opt/my games/vexolids\" --fullscreen --seed -7 --joystick 0 --demo --frames 20000 "
        "--uncapped --screenshot \"shot one.png\"",
        o, error))
        << error;
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.joystick, 0);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.frames, 20000);
    EXPECT_TRUE(o.uncapped);
    EXPECT_EQ(o.screenshot, "shot one.png");
    EXPECT_FALSE(o.help);

    GameOptions defaults;
    ASSERT_TRUE(ParseOptionText("vexolids", defaults, error));
    EXPECT_EQ(defaults.joystick, 1);
    EXPECT_EQ(defaults.frames, 0);
    EXPECT_FALSE(defaults.seed_given);
    ASSERT_TRUE(ParseOptionText("vexolids --help", defaults, error));
    EXPECT_TRUE(defaults.help);

    const char* bad[] = {
        "vexolids --seed",       "vexolids --seed 12x",      "vexolids --frames 0",
        "vexolids --frames -5",  "vexolids --joystick 10",  "vexolids --screenshot",
        "vexolids --fast",       "vexolids demo",            "vexolids --seed 99999999999",
    };
    for (const char* line : bad) {
        GameOptions ignored;
        error.clear();
        EXPECT_FALSE(ParseOptionText(line, ignored, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(GameBuildTexts, CompiledVersionAndHostId) {
    EXPECT_THAT(GameBuildText("COMPILED").c_str(),
                ::testing::MatchesRegex("[A-Z][a-z][a-z] [ 0-9][0-9] [0-9]+-[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"));
    EXPECT_STREQ(GameBuildText("VERSION").c_str(), "000.001");
    EXPECT_THAT(GameBuildText("HOSTID").c_str(), ::testing::MatchesRegex("[0-9a-f]{8}"));
    EXPECT_STREQ(GameBuildText("OTHER").c_str(), "");
}

struct ProgramResult {
    int status = -1;
    std::string output;
};

// Runs the game from a copy of the executable beside a copy of the assets, so
// its high-score file lands in a temporary folder.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path exe = fs::path(TESSARY_BINARY_DIR) / "vexolids";
        ASSERT_TRUE(fs::exists(exe)) << "build the vexolids target first";
        folder_ = game_test::MediaCopy().parent_path() /
                  (game_test::MediaCopy().filename().string() + "-program");
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Media");
        fs::copy_file(exe, folder_ / "vexolids");
        for (const auto& entry : fs::directory_iterator(game_test::MediaCopy())) {
            if (entry.path().extension() != ".bin") {
                fs::copy_file(entry.path(), folder_ / "Media" / entry.path().filename());
            }
        }
    }
    void TearDown() override { fs::remove_all(folder_); }

    ProgramResult Start(const std::string& arguments) {
        ProgramResult run;
        const std::string command = "cd '" + folder_.string() + "' && ./vexolids " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return run;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    fs::path folder_;
};

TEST_F(ProgramRun, TheDemoPlaysByItselfReproduciblyAndSavesItsLastFrame) {
    const std::string args = "--demo --seed 1 --frames 1500 --uncapped --screenshot last.png";
    const ProgramResult first = Start(args);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_THAT(first.output, ::testing::HasSubstr("vexolids: 1500 frames"));
    ASSERT_TRUE(fs::exists(folder_ / "last.png"));
    EXPECT_GT(fs::file_size(folder_ / "last.png"), 1000u);

    // The autopilot shot enemies: the score line of the summary is not zero, and
    // a second run with the same seed plays the same game.
    const auto score_part = [](const std::string& out) {
        const auto at = out.find("games, ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    const std::string scores = score_part(first.output);
    ASSERT_FALSE(scores.empty()) << first.output;
    EXPECT_THAT(scores, ::testing::Not(::testing::HasSubstr("high score 0")));
    fs::remove(folder_ / "Media" / "hiscore.bin");
    const ProgramResult second = Start(args);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(score_part(second.output), scores);
}

TEST_F(ProgramRun, HelpAndBadOptionsEndBeforeAWindowOpens) {
    const ProgramResult help = Start("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, ::testing::HasSubstr("--screenshot FILE"));
    const ProgramResult bad = Start("--frames none");
    EXPECT_EQ(bad.status, 1);
    EXPECT_THAT(bad.output, ::testing::HasSubstr("option --frames needs a valid value"));
}

}  // namespace
