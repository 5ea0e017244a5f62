// A sprite moved with the cursor keys; Esc ends the program.
// `--frames N` ends it after N frames (the tests run it that way).
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kShip = 0;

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
    WindowTitleRef() = "Sprite and keys";
}

int GameMain() {
    LoadSlotImage("player.png", kShip);
    SetClearColour(0x301808);  // colours are 0xBBGGRR
    const int limit = FrameLimit();
    double x = 300, y = 220;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        x += 4 * (KeyDown(kScanRight) - KeyDown(kScanLeft));
        y += 4 * (KeyDown(kScanDown) - KeyDown(kScanUp));
        x = MinReal(MaxReal(x, 0), 640 - 48);
        y = MinReal(MaxReal(y, 0), 480 - 48);
        DrawSlotImage(kShip, static_cast<int>(x), static_cast<int>(y));
        ShowFrame();
    }
    return 0;
}
