// SPDX-License-Identifier: Zlib
// The game's window as a player moves it between modes: Alt+Enter to full screen
// and back, on an X screen of its own with a window manager. The window comes
// back centred, where it was, every time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/game/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using tessary::testing::Child;
using tessary::testing::ReadText;
using tessary::testing::TempFolder;
using tessary::testing::WaitFor;
using tessary::testing::XServer;

struct Geometry {
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};

std::string Text(const Geometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " at " + std::to_string(g.x) +
           "," + std::to_string(g.y);
}

// The game window's client area on the screen, as xwininfo reads it.
Geometry GameWindow(const XServer& server, const fs::path& folder) {
    const fs::path out = folder / "xwininfo.txt";
    fs::remove(out);
    server.Run("xwininfo -name 'Vexolids 1.0' > '" + out.string() + "' 2>/dev/null");
    const std::string text = ReadText(out);
    Geometry g;
    const auto number = [&](const char* label, int& value) {
        const std::size_t at = text.find(label);
        if (at != std::string::npos)
            std::sscanf(text.c_str() + at + std::string(label).size(), "%d", &value);
    };
    number("Absolute upper-left X:", g.x);
    number("Absolute upper-left Y:", g.y);
    number("Width:", g.width);
    number("Height:", g.height);
    return g;
}

TEST(GameWindow, BackFromFullScreenTheWindowIsCentredWhereItWas) {
    const TempFolder folder("window");
    XServer server(1920, 1080, folder.path());
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager())
        << "no window manager: " << ReadText(folder.path() / "wm-err.txt");
    game_test::CopyGame(folder.path() / "game");
    Child game({(folder.path() / "game" / "vexolids").string(), "--demo", "--seed", "1"},
               server.Environment({"TMPDIR=" + folder.path().string(), "SDL_AUDIODRIVER=dummy",
                                   "TESSARY_NO_DRIVER_WARNING=1"}),
               folder.path() / "out.txt", folder.path() / "err.txt");
    ASSERT_TRUE(game.started());
    const fs::path log = folder.path() / "ErrorLog.txt";
    ASSERT_TRUE(
        WaitFor([&] { return ReadText(log).find("Init Finalized") != std::string::npos; }, 30))
        << ReadText(folder.path() / "err.txt");
    // The runtime centres the play field on the 1920 x 1080 screen. (The window
    // manager may place a window by its own measure when it first maps it; that first
    // place is not what this test is about.)
    const Geometry placed{160, 90, 1600, 900};
    Geometry shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = GameWindow(server, folder.path());
            return shown.width == 1600 && shown.height == 900;
        },
        30))
        << Text(shown);
    ASSERT_EQ(server.Run("xdotool search --sync --name '^Vexolids 1.0$' windowactivate --sync"), 0);

    // The keys are held until the mode has changed: the game reads them once a frame.
    // The window is made active first: a window manager need not give the keyboard
    // back to a window leaving full screen.
    const auto toggle = [&](int width, int height) {
        server.Run(
            "xdotool search --sync --name '^Vexolids 1.0$' windowactivate --sync "
            "keydown alt keydown Return");
        Geometry now;
        const bool changed = WaitFor(
            [&] {
                now = GameWindow(server, folder.path());
                return now.width == width && now.height == height;
            },
            30);
        server.Run("xdotool keyup Return keyup alt");
        return changed;
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(toggle(1920, 1080)) << "no full screen";
        ASSERT_TRUE(toggle(1600, 900)) << "not back in a window";
        Geometry back;
        WaitFor(
            [&] {
                back = GameWindow(server, folder.path());
                return back == placed;
            },
            10);
        EXPECT_EQ(back, placed) << Text(back) << ", placed " << Text(placed);
    }
}

}  // namespace
