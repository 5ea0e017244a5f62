// SPDX-License-Identifier: Zlib
// A game whose 1600 x 900 screen is a known picture, for the screen-fit tests: a
// grey field with a 100 x 100 marker in each corner (top left red, top right green,
// bottom left blue, bottom right yellow). Arguments:
//   windowed     the screen as a window
//   fullscreen   the desktop's mode, the field fitted into it as a logical resolution
// After some settled frames it prints "ready" and runs until it is ended from outside.
#include <cstdio>
#include <cstring>

#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kMarker = 100;
constexpr int kSettleFrames = 30;

bool ArgumentIs(const char* word) {
    const RtString line = CommandLineString();
    const int blank = Find(line, RtString(" "));
    return blank >= 0 && std::strcmp(line.c_str() + blank + 1, word) == 0;
}

void DrawField() {
    FillRectangle(0, 0, kWidth, kHeight, 0x404040);
    FillRectangle(0, 0, kMarker, kMarker, 0x0000FF);
    FillRectangle(kWidth - kMarker, 0, kMarker, kMarker, 0x00FF00);
    FillRectangle(0, kHeight - kMarker, kMarker, kMarker, 0xFF0000);
    FillRectangle(kWidth - kMarker, kHeight - kMarker, kMarker, kMarker, 0x00FFFF);
}

}  // namespace

void GamePreInit() {
    RuntimeSettings& settings = Settings();
    settings.width = 640;
    settings.height = 480;
    settings.frames_per_second = 60;
    settings.driver_warning = 0;
    WindowTitleRef() = "Fit probe";
}

int GameMain() {
    // The picture must keep being drawn whichever window has the focus.
    SetAutoPause(0);
    SetScreenSize(kWidth, kHeight, 0);
    if (ArgumentIs("fullscreen")) {
        double w = 0.0;
        double h = 0.0;
        DesktopSize(&w, &h);
        SetScreenSize(static_cast<int>(w), static_cast<int>(h), 1);
        SetLogicalResolution(kWidth, kHeight);
    }
    for (int frame = 0;; ++frame) {
        DrawField();
        ShowFrame();
        if (frame == kSettleFrames) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
