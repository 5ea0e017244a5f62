// SPDX-License-Identifier: Zlib
// A minimal game for the start-up font tests: after the runtime's own start-up
// (readers set up on the program file, the default-font search run), it prints
// the width of one fixed-spacing cell of the current font, which tells the
// font files of the tests apart.
#include <cstdio>

#include "runtime/tessary.h"

using namespace tessary;

void GamePreInit() {
    RuntimeSettings& settings = Settings();
    settings.width = 160;
    settings.height = 120;
    settings.frames_per_second = 60;
    WindowTitleRef() = "Font probe";
}

int GameMain() {
    std::printf("cell width %d\n", MeasureText(RtString("A"), 0));
    return 0;
}
