// SPDX-License-Identifier: Zlib
// A game that shows frames until it is ended from outside, for the signal tests.
// With the argument "paused" it pauses itself after a few frames, as a focus loss
// would, so the end must come from inside the pause loop.
#include <cstring>

#include "runtime/tessary.h"

using namespace tessary;

void GamePreInit() {
    RuntimeSettings& settings = Settings();
    settings.width = 320;
    settings.height = 240;
    settings.frames_per_second = 60;
    WindowTitleRef() = "Frame loop";
}

int GameMain() {
    const RtString line = CommandLineString();
    const int blank = Find(line, RtString(" "));
    const bool pause = blank >= 0 && std::strcmp(line.c_str() + blank + 1, "paused") == 0;
    for (int frame = 1;; ++frame) {
        ShowFrame();
        if (frame == 3) {
            WriteLog("frames running\n");
            if (pause) SetPaused(1);
        }
    }
}
