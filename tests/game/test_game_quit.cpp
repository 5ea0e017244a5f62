// SPDX-License-Identifier: Zlib
// A game ended in the middle, the ways a player ends it: Esc, the window's close
// button (through the window manager) and SIGTERM. The new best score the score
// line showed is in the file afterwards. The real program plays its demo on an X
// screen of its own with a window manager, its best score in a named file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/game/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using tessary::testing::Child;
using tessary::testing::ReadBytes;
using tessary::testing::ReadText;
using tessary::testing::TempFolder;
using tessary::testing::WaitFor;
using tessary::testing::XServer;

constexpr char kDuringAGame[] = "the program ends during a game with a new best score of ";

struct QuitCase {
    const char* name;
    // Ends the running game.
    std::function<void(const XServer&, Child&)> end;
};

TEST(GameQuit, EndingDuringAGameKeepsTheNewBestScore) {
    const TempFolder folder("quit");
    XServer server(1920, 1080, folder.path());
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager())
        << "no window manager: " << ReadText(folder.path() / "wm-err.txt");
    game_test::CopyGame(folder.path() / "game");

    const QuitCase cases[] = {
        // Held for a few frames: the game reads the key's state once a frame.
        {"Esc",
         [](const XServer& x, Child&) {
             x.Run(
                 "xdotool search --sync --name '^Vexolids 1.0$' windowactivate --sync; "
                 "xdotool keydown Escape; sleep 0.3; xdotool keyup Escape");
         }},
        {"close button", [](const XServer& x, Child&) { x.Run("wmctrl -c 'Vexolids 1.0'"); }},
        {"SIGTERM", [](const XServer&, Child& game) { game.Signal(SIGTERM); }},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path score = folder.path() / (std::string("best-") + c.name + ".bin");
        const fs::path log = folder.path() / "ErrorLog.txt";
        // Seed 3 scores its first points within 400 frames and loses its first game
        // after 2500, 14 s at the game's cap: the end comes during that game, once
        // points were scored. A loaded machine may need a longer wait.
        bool ended_in_game = false;
        for (int seconds = 4; seconds <= 16 && !ended_in_game; seconds *= 2) {
            fs::remove(log);
            Child game({(folder.path() / "game" / "vexolids").string(), "--demo", "--seed", "3",
                        "--score-file", score.string()},
                       {"DISPLAY=" + server.display(),
                        "SDL_VIDEODRIVER=", "TMPDIR=" + folder.path().string(),
                        "SDL_AUDIODRIVER=dummy", "TESSARY_NO_DRIVER_WARNING=1"},
                       folder.path() / "out.txt", folder.path() / "err.txt");
            ASSERT_TRUE(game.started());
            ASSERT_TRUE(WaitFor(
                [&] { return ReadText(log).find("Init Finalized") != std::string::npos; }, 30))
                << ReadText(folder.path() / "err.txt");
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            c.end(server, game);
            ASSERT_TRUE(game.WaitEnd(20)) << "the game did not end";
            ASSERT_TRUE(WIFEXITED(game.status()));
            EXPECT_EQ(WEXITSTATUS(game.status()), 0) << ReadText(folder.path() / "err.txt");
            ended_in_game = ReadText(log).find(kDuringAGame) != std::string::npos;
            if (!ended_in_game) {
                EXPECT_FALSE(fs::exists(score)) << "no game over came before";
            }
        }
        ASSERT_TRUE(ended_in_game) << ReadText(log);
        const std::string said = ReadText(log);
        const int logged =
            std::stoi(said.substr(said.find(kDuringAGame) + sizeof kDuringAGame - 1));
        EXPECT_GT(logged, 0);
        const auto bytes = ReadBytes(score);
        ASSERT_EQ(bytes.size(), 2u);
        EXPECT_EQ(bytes[0] | bytes[1] << 8, logged);
        EXPECT_THAT(said, ::testing::HasSubstr("tsy is shut down\n"));
    }
}

}  // namespace
