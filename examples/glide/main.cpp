// SPDX-License-Identifier: Zlib
// A sprite that glides with the cursor keys at a speed in pixels per second, moved
// by each frame's duration, so it crosses the window in the same time at any frame
// rate; Esc ends the program. `--frames N` ends it after N frames and prints where
// the sprite stopped; `--screenshot FILE` saves the last frame.
//
// A recorded session replays exactly, clock included, which makes a replay a test:
//   TESSARY_RECORD=glide.tsj ./glide      play, then Esc
//   TESSARY_REPLAY=glide.tsj ./glide      prints "replay: N frames, matched"
#include <cstdio>

#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kShip = 0;
constexpr double kPixelsPerMs = 0.3;

}  // namespace

void GamePreInit() {
    Settings().width = 640;
    Settings().height = 480;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Glide";
}

int GameMain() {
    LoadSlotImage("player.png", kShip);
    SetClearColour(0x102030);  // colours are 0xBBGGRR
    // The tests run every example with `--frames N` (end after N frames) and
    // `--screenshot FILE` (save the last frame); ProgramOption reads such options.
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc
    const RtString screenshot = ProgramOption("--screenshot");
    double x = 300, y = 220;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        const double step = kPixelsPerMs * LastFrameDuration();
        x += step * (KeyDown(kScanRight) - KeyDown(kScanLeft));
        y += step * (KeyDown(kScanDown) - KeyDown(kScanUp));
        x = MinReal(MaxReal(x, 0), 640 - 48);
        y = MinReal(MaxReal(y, 0), 480 - 48);
        DrawSlotImage(kShip, static_cast<int>(x), static_cast<int>(y));
        RenderText("Cursor keys: glide    Esc: quit", 10, 460, 1);  // the built-in font
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    std::printf("glide: stopped at %.6f, %.6f\n", x, y);
    std::fflush(stdout);
    return 0;
}
