// SPDX-License-Identifier: Zlib
// The game's 1600 x 900 screen on real X screens of several sizes, with a window
// manager, windowed and full screen: the whole field is read back from the X
// screen itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::ReadText;
using testing::TempFolder;
using testing::WaitFor;
using testing::XServer;

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long count = 0;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb;
};

// A binary PPM as written by `import`.
bool ReadPpm(const fs::path& path, Screenshot* shot) {
    std::istringstream in(ReadText(path));
    std::string magic;
    int maximum = 0;
    in >> magic >> shot->width >> shot->height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255) return false;
    shot->rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return shot->rgb.size() == static_cast<std::size_t>(shot->width) * shot->height * 3;
}

// The four corner markers the probe draws, in its order: red, green, blue, yellow.
std::array<Box, 4> FindMarkers(const Screenshot& shot) {
    const std::array<std::array<unsigned char, 3>, 4> colours = {
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}};
    std::array<Box, 4> boxes;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(shot.rgb.data()) +
                            (static_cast<std::size_t>(y) * shot.width + x) * 3;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                if (p[0] == colours[i][0] && p[1] == colours[i][1] && p[2] == colours[i][2]) {
                    Box& b = boxes[i];
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                    ++b.count;
                }
            }
        }
    }
    return boxes;
}

struct FitCase {
    int screen_w;
    int screen_h;
    bool fullscreen;
    // Where the field must be on the X screen; -1: anywhere, as long as it is whole,
    // of the game's shape and as large as the screen allows.
    int x, y, w, h;
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << c.screen_w << "x" << c.screen_h << (c.fullscreen ? " full screen" : " windowed");
}

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, TheWholeFieldIsOnTheXScreen) {
    const FitCase c = GetParam();
    TempFolder folder("screen-fit");
    XServer server(c.screen_w, c.screen_h, folder.path());
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager())
        << "no window manager: " << ReadText(folder.path() / "wm-err.txt");

    Child probe({std::string(TESSARY_BINARY_DIR) + "/program_fit_probe",
                 c.fullscreen ? "fullscreen" : "windowed"},
                server.Environment({"TMPDIR=" + folder.path().string(), "SDL_AUDIODRIVER=dummy",
                                    "TESSARY_NO_DRIVER_WARNING=1"}),
                folder.path() / "out.txt", folder.path() / "err.txt");
    ASSERT_TRUE(probe.started());
    const fs::path out = folder.path() / "out.txt";
    ASSERT_TRUE(WaitFor([&] { return ReadText(out).find("ready\n") != std::string::npos; }, 30))
        << ReadText(folder.path() / "err.txt") << ReadText(folder.path() / "ErrorLog.txt");

    const fs::path shot_path = folder.path() / "shot.ppm";
    ASSERT_EQ(server.Run("import -window root -depth 8 ppm:" + shot_path.string()), 0);
    Screenshot shot;
    ASSERT_TRUE(ReadPpm(shot_path, &shot));
    ASSERT_EQ(shot.width, c.screen_w);
    const std::array<Box, 4> m = FindMarkers(shot);
    for (const Box& b : m) {
        ASSERT_GT(b.count, 0) << "a corner of the field is off the screen";
        // Solid and square: a marker cut by the screen edge would be neither.
        EXPECT_EQ(b.count, static_cast<long>(b.w()) * b.h());
        EXPECT_NEAR(b.w(), b.h(), 1);
    }
    const int field_x = m[0].x0, field_y = m[0].y0;
    const int field_w = m[1].x1 - field_x + 1, field_h = m[2].y1 - field_y + 1;
    EXPECT_EQ(m[2].x0, field_x);
    EXPECT_EQ(m[1].y0, field_y);
    EXPECT_EQ(m[3].x1, m[1].x1);
    EXPECT_EQ(m[3].y1, m[2].y1);
    EXPECT_NEAR(static_cast<double>(field_w) / field_h, 16.0 / 9.0, 0.01);
    EXPECT_NEAR(m[0].w(), field_w / 16.0, 1.0);
    if (c.x >= 0) {
        EXPECT_EQ((std::array<int, 4>{field_x, field_y, field_w, field_h}),
                  (std::array<int, 4>{c.x, c.y, c.w, c.h}));
    } else {
        // As large as the screen allows: one side within a window frame of the edge.
        EXPECT_TRUE(field_w >= c.screen_w - 8 || field_h >= c.screen_h - 40)
            << field_w << "x" << field_h;
        if (!c.fullscreen) {
            EXPECT_GT(field_y, 0) << "the title bar must stay on the screen";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFit,
    ::testing::Values(
        FitCase{1366, 768, false, -1, -1, -1, -1}, FitCase{1600, 900, false, -1, -1, -1, -1},
        // Fits with its frame: the size asked for, centred on the area.
        FitCase{1920, 1080, false, 160, 90, 1600, 900},
        FitCase{2560, 1440, false, 480, 270, 1600, 900},
        // Full screen fills the screen: the field's corners at its
        // edges (1366 x 768 is a little wider than the field's shape,
        // and the scaled width falls a third of a pixel short).
        FitCase{1366, 768, true, 0, 0, 1365, 768}, FitCase{1600, 900, true, 0, 0, 1600, 900},
        FitCase{1920, 1080, true, 0, 0, 1920, 1080}, FitCase{2560, 1440, true, 0, 0, 2560, 1440}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        return std::to_string(info.param.screen_w) + "x" + std::to_string(info.param.screen_h) +
               (info.param.fullscreen ? "FullScreen" : "Windowed");
    });

}  // namespace
}  // namespace tessary
