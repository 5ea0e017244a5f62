// SPDX-License-Identifier: Zlib
// A sprite moved with the cursor keys; Esc ends the program.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kShip = 0;

}  // namespace

void GamePreInit() {
    Settings().width = 640;
    Settings().height = 480;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Sprite and keys";
}

int GameMain() {
    LoadSlotImage("player.png", kShip);  // beside the program
    SetClearColour(0x301808);            // colours are 0xBBGGRR
    // The tests run every example with `--frames N` (end after N frames) and
    // `--screenshot FILE` (save the last frame); ProgramOption reads such options.
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc
    const RtString screenshot = ProgramOption("--screenshot");
    double x = 300, y = 220;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        x += 4 * (KeyDown(kScanRight) - KeyDown(kScanLeft));
        y += 4 * (KeyDown(kScanDown) - KeyDown(kScanUp));
        x = MinReal(MaxReal(x, 0), 640 - 48);
        y = MinReal(MaxReal(y, 0), 480 - 48);
        DrawSlotImage(kShip, static_cast<int>(x), static_cast<int>(y));
        RenderText("Cursor keys: move    Esc: quit", 10, 460, 1);  // the built-in font
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    return 0;
}
