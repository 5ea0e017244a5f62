// SPDX-License-Identifier: Zlib
// The smallest program on the runtime, for game_bench: a window of the game's
// play-field size (1600 x 900), one cleared frame presented, a line on standard output the moment
// the swap has returned, then the normal end.
//
// With "--frames N" it presents N empty frames (clear and present only) with no
// frame cap and prints their median and 99th-percentile time instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/tessary.h"

using namespace tessary;

namespace {

long EmptyFrameCount() {
    const RtString line = CommandLineString();
    const char* option = std::strstr(line.c_str(), "--frames ");
    return option ? std::atol(option + 9) : 0;
}

void RunEmptyFrames(long frames) {
    // A cap no frame reaches: the pacing never waits.
    SetFrameRate(1000000.0, 0);
    ShowFrame();
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    double last = ElapsedMs();
    for (long i = 0; i < frames; ++i) {
        ShowFrame();
        const double now = ElapsedMs();
        times.push_back(now - last);
        last = now;
    }
    std::sort(times.begin(), times.end());
    std::printf("first_frame: %ld empty frames, median %.3f ms, 99th percentile %.3f ms\n", frames,
                times[times.size() / 2],
                times[std::min(times.size() - 1, times.size() * 99 / 100)]);
}

}  // namespace

void GamePreInit() {
    RuntimeSettings& settings = Settings();
    settings.width = 1600;
    settings.height = 900;
    settings.frames_per_second = 60;
    settings.frame_skipping = 0;  // every frame drawn: that is what is measured
    WindowTitleRef() = "first frame";
}

int GameMain() {
    const long frames = EmptyFrameCount();
    if (frames > 0) {
        RunEmptyFrames(frames);
    } else {
        ShowFrame();
        std::printf("first_frame: presented\n");
    }
    std::fflush(stdout);
    EndProgram();
    return 0;
}
