// SPDX-License-Identifier: Zlib
// A game ended in the middle, the ways a player ends it: Esc, the window's close
// button (through the window manager) and SIGTERM. The new best score the score
// line showed is in the file afterwards, and --screenshot saved the last frame.
// The real program plays its demo on an X screen of its own with a window
// manager, its best score in a named file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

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

// Pixels of the score line's first part ("SCORE:" and its digits) in the game's
// window as the X screen shows it: the font's light blue (blue well above red), which
// no star, sprite or explosion near the top of the field has. -1 when the window
// cannot be read.
long ScoreLinePixels(const XServer& x, const fs::path& folder) {
    const fs::path shot = folder / "score.ppm";
    fs::remove(shot);
    // The window's id first: import given none would wait for a click on a window.
    if (x.Run("id=$(xdotool search --name '^Vexolids 1.0$' | head -n 1) && [ -n \"$id\" ] && "
              "import -window \"$id\" -crop 400x55+0+15 +repage -depth 8 ppm:'" +
              shot.string() + "' 2>/dev/null") != 0) {
        return -1;
    }
    std::istringstream in(ReadText(shot));
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return -1;
    std::string rgb(static_cast<std::size_t>(width) * height * 3, '\0');
    if (!in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()))) return -1;
    long count = 0;
    for (std::size_t p = 0; p < rgb.size(); p += 3) {
        const int red = static_cast<unsigned char>(rgb[p]);
        const int blue = static_cast<unsigned char>(rgb[p + 2]);
        if (blue > 200 && blue - red > 30) ++count;
    }
    return count;
}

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
        // Held until the game ends: the game reads the key's state once a frame.
        {"Esc",
         [](const XServer& x, Child&) {
             x.Run(
                 "xdotool search --sync --name '^Vexolids 1.0$' windowactivate --sync; "
                 "xdotool keydown Escape");
         }},
        {"close button", [](const XServer& x, Child&) { x.Run("wmctrl -c 'Vexolids 1.0'"); }},
        {"SIGTERM", [](const XServer&, Child& game) { game.Signal(SIGTERM); }},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path score = folder.path() / (std::string("best-") + c.name + ".bin");
        const fs::path log = folder.path() / "ErrorLog.txt";
        const fs::path shot = folder.path() / (std::string("last-") + c.name + ".png");
        // Seed 3 scores its first points within 400 frames and loses its first game
        // after 2500: the end comes during that game, once the score line shows
        // points, however fast the machine runs the game.
        Child game({(folder.path() / "game" / "vexolids").string(), "--demo", "--seed", "3",
                    "--score-file", score.string(), "--screenshot", shot.string()},
                   server.Environment({"TMPDIR=" + folder.path().string(), "SDL_AUDIODRIVER=dummy",
                                       "TESSARY_NO_DRIVER_WARNING=1"}),
                   folder.path() / "out.txt", folder.path() / "err.txt");
        ASSERT_TRUE(game.started());
        // The first reading with the score line up is the score the game started with
        // (0, or more on a slow reading); any change after it is points scored.
        long first = -1;
        const bool scored = WaitFor(
            [&] {
                if (game.WaitEnd(0)) return true;
                const long now = ScoreLinePixels(server, folder.path());
                if (now <= 0) return false;
                if (first < 0) first = now;
                return now != first;
            },
            300);
        ASSERT_TRUE(scored && !game.WaitEnd(0)) << "no points on the score line: " << ReadText(log)
                                                << ReadText(folder.path() / "err.txt");
        c.end(server, game);
        ASSERT_TRUE(game.WaitEnd(60)) << "the game did not end";
        server.Run("xdotool keyup Escape");
        ASSERT_TRUE(WIFEXITED(game.status()));
        EXPECT_EQ(WEXITSTATUS(game.status()), 0) << ReadText(folder.path() / "err.txt");
        EXPECT_EQ(game_test::ScreenshotOfAFrame(shot), "");
        const bool ended_in_game = ReadText(log).find(kDuringAGame) != std::string::npos;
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
