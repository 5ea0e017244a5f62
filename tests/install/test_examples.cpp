// SPDX-License-Identifier: Zlib
// The examples as the normal build makes them: each runs a few frames in a real
// window, loads every asset it names, shows its keys and leaves a screenshot of its
// last frame (README shows them); the small game keeps its best score in the user's
// data folder, and the one-file example plays from its program alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/graphics/image.h"
#include "tests/install/install_support.h"

namespace {

using namespace install_test;
using ::testing::HasSubstr;

const char* const kAllExamples[] = {"sprite_keys", "text_fonts", "sound_music", "grid_path",
                                    "mini_game",   "one_file",   "glide",       "sprite_sheet"};

int ErrorLines(const std::string& output) {
    int count = 0;
    for (std::size_t at = output.find("error:"); at != std::string::npos;
         at = output.find("error:", at + 1)) {
        ++count;
    }
    return count;
}

struct ExampleRun {
    CommandResult result;
    std::string log;  // the run's ErrorLog.txt
};

// Runs `program` with its own temporary folder (and so its own log) that is also
// its data folder, so nothing reaches the home folder; `environment` may set others.
ExampleRun RunProgram(const fs::path& program, const std::string& arguments,
                      const std::string& environment = "") {
    TempFolder temp;
    const CommandResult result = RunCommand(
        "TMPDIR=" + Quote(temp.path()) + " XDG_DATA_HOME=" + Quote(temp.path()) + " " +
        environment + " " + kProgramEnvironment + " " + Quote(program) + " " + arguments);
    return {result, ReadText(temp.path() / "ErrorLog.txt")};
}

fs::path Built(const std::string& name) {
    return fs::path(TESSARY_BINARY_DIR) / "examples" / name / name;
}

tessary::ImageBuffer ReadPng(const fs::path& path) {
    const std::string bytes = ReadText(path);
    tessary::ImageBuffer image;
    tessary::DecodeImageBytes(image, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size(), path.c_str(), -1);
    return image;
}

int PixelsOf(const tessary::ImageBuffer& image, int red, int green, int blue) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += 4) {
            count += p[0] == red && p[1] == green && p[2] == blue;
        }
    }
    return count;
}

TEST(Examples, EachRunsItsFramesLoadsItsAssetsAndLeavesAScreenshot) {
    // grid_path loads no file: whatever errors start-up itself records, it shows
    // them, and an example whose asset failed to load shows more.
    const ExampleRun baseline = RunProgram(Built("grid_path"), "--frames 20");
    ASSERT_EQ(baseline.result.status, 0) << baseline.result.output;
    ASSERT_THAT(baseline.result.output, HasSubstr("exit"));
    const fs::path shots = fs::path(TESSARY_BINARY_DIR) / "screenshots";
    fs::create_directories(shots);
    // TESSARY_UPDATE_SCREENSHOTS=1 copies the new screenshots into the examples'
    // folders, where README shows them.
    const char* update = std::getenv("TESSARY_UPDATE_SCREENSHOTS");
    for (const char* name : kAllExamples) {
        SCOPED_TRACE(name);
        const fs::path shot = shots / (std::string(name) + ".png");
        fs::remove(shot);
        // The small game's picture is its title screen, which a timed run leaves
        // after 30 frames.
        const std::string frames = std::string(name) == "mini_game" ? "20" : "150";
        const ExampleRun run =
            RunProgram(Built(name), "--frames " + frames + " --screenshot " + Quote(shot));
        EXPECT_EQ(run.result.status, 0) << run.result.output;
        EXPECT_THAT(run.result.output, HasSubstr("exit"));
        EXPECT_EQ(ErrorLines(run.result.output), ErrorLines(baseline.result.output))
            << run.result.output;
        EXPECT_THAT(run.log, ::testing::Not(HasSubstr("cannot load"))) << run.log;

        const tessary::ImageBuffer image = ReadPng(shot);
        ASSERT_GT(image.width, 0) << "no screenshot at " << shot;
        // Every example says on screen which keys do what, in white built-in text.
        EXPECT_GT(PixelsOf(image, 255, 255, 255), 100);
        const fs::path shown = fs::path(TESSARY_SOURCE_DIR) / "examples" / name / "screenshot.png";
        if (update != nullptr && std::string(update) == "1") {
            fs::copy_file(shot, shown, fs::copy_options::overwrite_existing);
        }
        const tessary::ImageBuffer committed = ReadPng(shown);
        EXPECT_EQ(committed.width, image.width) << "README's screenshot " << shown;
        EXPECT_EQ(committed.height, image.height) << "README's screenshot " << shown;
    }
    // The timed run of grid_path draws a path (yellow, 0xBBGGRR 0x20E0FF).
    EXPECT_GT(PixelsOf(ReadPng(shots / "grid_path.png"), 0xFF, 0xE0, 0x20), 11 * 11 * 10);
}

// The small game plays itself in a timed run and keeps the best score in the
// user's data folder, never beside the program.
TEST(Examples, TheMiniGameKeepsItsBestScoreInTheUsersDataFolder) {
    TempFolder data;
    ASSERT_TRUE(data.ok());
    const std::string environment = "XDG_DATA_HOME=" + Quote(data.path());
    const ExampleRun run = RunProgram(Built("mini_game"), "--frames 900 --seed 2", environment);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const fs::path best = data.path() / "tessary-mini_game/best.txt";
    ASSERT_TRUE(fs::exists(best)) << run.result.output << run.log;
    const int saved = std::atoi(ReadText(best).c_str());
    EXPECT_GT(saved, 0);
    EXPECT_EQ(saved % 10, 0);  // ten points a hit
    EXPECT_FALSE(fs::exists(Built("mini_game").parent_path() / "best.txt"));

    // A best score saved is never lowered by a later, shorter run.
    const ExampleRun again = RunProgram(Built("mini_game"), "--frames 40 --seed 2", environment);
    ASSERT_EQ(again.result.status, 0) << again.result.output;
    EXPECT_EQ(std::atoi(ReadText(best).c_str()), saved);
}

// SIGTERM (as the window's close button) ends the program inside ShowFrame, in the
// middle of a game: the quit hook saves the new best score all the same.
TEST(Examples, TheMiniGameKeepsANewBestWhenSigtermEndsItInTheMiddleOfAGame) {
    TempFolder data;
    ASSERT_TRUE(data.ok());
    const fs::path log = data.path() / "ErrorLog.txt";
    const std::string program = Built("mini_game").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TMPDIR", data.path().c_str(), 1);
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        setenv("TESSARY_NO_DRIVER_WARNING", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(program.c_str(), program.c_str(), "--demo", "--seed", "2",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The demo's first hit of its first game beats the best score of none: the
    // game says so in its log. Polled until then, or until the program ends.
    bool scored = false;
    int status = 0;
    bool ended = false;
    while (!scored && !ended) {
        scored = ReadText(log).find("mini_game: a new best score in play\n") != std::string::npos;
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!scored && !ended) usleep(5000);
    }
    ASSERT_FALSE(ended) << "mini_game ended by itself\n" << ReadText(log);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string text = ReadText(log);
    const std::string said = "mini_game: saving the best score ";
    const auto at = text.find(said);
    ASSERT_NE(at, std::string::npos) << "no save at the end\n" << text;
    const int best = std::atoi(text.c_str() + at + said.size());
    EXPECT_GE(best, 10);
    EXPECT_EQ(ReadText(data.path() / "tessary-mini_game/best.txt"), std::to_string(best) + "\n");
}

// The one-file example's build step packed its assets into the program: a copy of
// the program alone, in a folder of its own, loads them.
TEST(Examples, TheOneFileExamplePlaysFromItsProgramAlone) {
    TempFolder alone;
    ASSERT_TRUE(alone.ok());
    fs::copy_file(Built("one_file"), alone.path() / "game");
    const CommandResult listed = RunCommand(Quote(fs::path(TESSARY_BINARY_DIR) / "tessary-pack") +
                                            " list " + Quote(alone.path() / "game"));
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_THAT(listed.output, HasSubstr("enemy.png\t"));
    EXPECT_THAT(listed.output, HasSubstr("computerfont_red.png\t"));
    const ExampleRun run = RunProgram(alone.path() / "game", "--frames 10");
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_THAT(run.log, ::testing::Not(HasSubstr("cannot load"))) << run.log;
}

}  // namespace
