// Text in a font loaded from an image and in the runtime's built-in font, with
// a number joined to a text: "FRAME "_rt + n (a plain "FRAME " + n would be
// pointer arithmetic). Esc ends the program; `--frames N` after N frames.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kBuiltInFont = 0;  // font 0 holds the built-in font at start-up
constexpr int kLoadedFont = 1;

int FrameLimit() {
    const RtString line = CommandLineString();
    const int at = Find(line, "--frames ");
    return at < 0 ? 0 : ParseInt(Substring(line, at + 9, -1));
}

}  // namespace

void GamePreInit() {
    Settings().width = 640;
    Settings().height = 480;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Text and fonts";
}

int GameMain() {
    LoadFontFile("computerfont_yellow.png", kLoadedFont);
    const int limit = FrameLimit();
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        UseFont(kLoadedFont, 1.0);
        const RtString title = "HELLO, TESSARY";
        RenderText(title, (640 - MeasureText(title, 1)) / 2.0, 100, 1);
        RenderText("FRAME "_rt + frame, 40, 200, 0);
        UseFont(kBuiltInFont, 2.0);
        RenderText("The built-in font needs no file.", 40, 320, 1);
        ShowFrame();
    }
    return 0;
}
