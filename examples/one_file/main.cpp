// SPDX-License-Identifier: Zlib
// A game shipped as one file: its CMakeLists appends the assets to the built
// program with tessary-pack, and the runtime reads them from there, so the
// program plays when copied anywhere on its own. Cursor keys steer the sprite;
// Esc ends the program.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kSprite = 0;
constexpr int kPackedFont = 1;

}  // namespace

void GamePreInit() {
    Settings().width = 640;
    Settings().height = 480;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "One file";
}

int GameMain() {
    // Neither file is beside the program: both come from the archive inside it.
    LoadSlotImage("enemy.png", kSprite);
    bool loaded = LastError() == 0;
    LoadFontFile("computerfont_red.png", kPackedFont);
    loaded = loaded && LastError() == 0;
    // The tests run every example with `--frames N` (end after N frames) and
    // `--screenshot FILE` (save the last frame); ProgramOption reads such options.
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc
    const RtString screenshot = ProgramOption("--screenshot");
    double x = 296, y = 240;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        x = MinReal(MaxReal(x + 4 * (KeyDown(kScanRight) - KeyDown(kScanLeft)), 0), 640 - 48);
        y = MinReal(MaxReal(y + 4 * (KeyDown(kScanDown) - KeyDown(kScanUp)), 80), 420);
        DrawSlotImage(kSprite, static_cast<int>(x), static_cast<int>(y));
        UseFont(kPackedFont, 1.0);
        RenderText("ONE FILE", (640 - MeasureText("ONE FILE", 1)) / 2.0, 20, 1);
        UseFont(0, 1.0);
        RenderText(loaded ? "The image and the font came from the program's own file."
                          : "The packed assets did not load (see ErrorLog.txt).",
                   10, 430, 1);
        RenderText("Cursor keys: move    Esc: quit", 10, 460, 1);
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    return 0;
}
