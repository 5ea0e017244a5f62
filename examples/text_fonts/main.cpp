// SPDX-License-Identifier: Zlib
// Text in a font loaded from an image and in the runtime's built-in font, with
// a number joined to a text: "FRAME "_rt + n (a plain "FRAME " + n would be
// pointer arithmetic). Esc ends the program.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kBuiltInFont = 0;  // font 0 holds the built-in font at start-up
constexpr int kLoadedFont = 1;

}  // namespace

void GamePreInit() {
    Settings().width = 640;
    Settings().height = 480;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Text and fonts";
}

int GameMain() {
    LoadFontFile("computerfont_yellow.png", kLoadedFont);
    // The tests run every example with `--frames N` (end after N frames) and
    // `--screenshot FILE` (save the last frame); ProgramOption reads such options.
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc
    const RtString screenshot = ProgramOption("--screenshot");
    double scale = 2.0;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        // Up and Down grow and shrink the built-in font's text.
        scale = MinReal(MaxReal(scale + 0.02 * (KeyDown(kScanUp) - KeyDown(kScanDown)), 0.5), 4);
        UseFont(kLoadedFont, 1.0);
        const RtString title = "HELLO, TESSARY";
        RenderText(title, (640 - MeasureText(title, 1)) / 2.0, 100, 1);
        RenderText("FRAME "_rt + frame, 40, 200, 0);
        UseFont(kBuiltInFont, scale);
        RenderText("The built-in font needs no file.", 40, 320, 1);
        UseFont(kBuiltInFont, 1.0);
        RenderText("Up / Down: text size    Esc: quit", 10, 460, 1);
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    return 0;
}
