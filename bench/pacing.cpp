// SPDX-License-Identifier: Zlib
// Frame pacing on the real platform, and what waiting for the cap costs. In a
// 1600 x 900 window it draws a screen like the game's idle title (200 moving
// stars in three greys and three lines of text) at caps of 60, 144 and 180. For
// each cap it first runs the same screen with no cap, which gives the CPU time
// that drawing a frame takes; that times the cap is the drawing floor, the least
// a capped run can cost. Then the capped run: the CPU share it took (the process,
// the GL driver's threads included) beside that floor and their ratio, and the
// frame periods (median, 99th percentile, worst deviation from the cap).
//
// Usage: bench_pacing [seconds per capped run, default 10]
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kStars = 200;
// A cap no frame reaches: the pacing never waits.
constexpr double kUncapped = 1000000.0;

struct Star {
    double x, y, speed;
    int colour;
};

std::vector<Star> g_stars;

// CPU time of the whole process, every thread included, in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void DrawTitleLikeFrame() {
    for (Star& s : g_stars) {
        s.y += s.speed;
        if (s.y > kHeight) s.y -= kHeight;
        FillRectangle(static_cast<int>(s.x), static_cast<int>(s.y), 3, 3, s.colour);
    }
    RenderText("CODING AND TESTING", 700, 300, 0);
    RenderText("THE TITLE SCREEN", 710, 335, 0);
    RenderText("PRESS 'S' TO START", 700, 425, 0);
    ShowFrame();
}

struct Figures {
    std::size_t frames = 0;
    double median = 0, p99 = 0, worst_deviation = 0, cpu_percent = 0;
    double cpu_ms_per_frame = 0;
};

Figures Run(double cap, double seconds) {
    SetFrameRate(cap, 0);
    for (int i = 0; i < 30; ++i) DrawTitleLikeFrame();  // settle

    std::vector<double> periods;
    const double start = ElapsedMs();
    const double cpu_start = ProcessCpuMs();
    double last = start;
    while (last - start < seconds * 1000.0) {
        DrawTitleLikeFrame();
        const double now = ElapsedMs();
        periods.push_back(now - last);
        last = now;
    }
    const double cpu_ms = ProcessCpuMs() - cpu_start;

    Figures f;
    f.frames = periods.size();
    const double interval = 1000.0 / cap;
    for (double p : periods)
        f.worst_deviation = std::max(f.worst_deviation, std::fabs(p - interval));
    std::sort(periods.begin(), periods.end());
    f.median = periods[periods.size() / 2];
    f.p99 = periods[std::min(periods.size() - 1, periods.size() * 99 / 100)];
    f.cpu_percent = 100.0 * cpu_ms / (last - start);
    f.cpu_ms_per_frame = cpu_ms / static_cast<double>(periods.size());
    return f;
}

double g_seconds = 10.0;

}  // namespace

void GamePreInit() {
    RuntimeSettings& settings = Settings();
    settings.width = kWidth;
    settings.height = kHeight;
    settings.frames_per_second = 60;
    settings.driver_warning = 0;  // a modal box must not stop the measurement
    settings.frame_skipping = 0;  // every frame drawn: that is what is measured
    WindowTitleRef() = "pacing";
    if (ProgramArgumentCount() > 1) g_seconds = std::atof(ProgramArgument(1).c_str());
    if (!(g_seconds > 0.0)) g_seconds = 10.0;
}

int GameMain() {
    SetAutoPause(0);  // measured whichever window has the focus
    const int greys[] = {0x606060, 0xA0A0A0, 0xE0E0E0};
    unsigned seed = 1;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int i = 0; i < kStars; ++i) {
        const double x = next() * kWidth, y = next() * kHeight, speed = 1.0 + 2.0 * next();
        g_stars.push_back(Star{x, y, speed, greys[i % 3]});
    }
    // The figures mean little on a busy machine: say how busy it was.
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char text[64] = {};
        if (std::fgets(text, sizeof text, load) != nullptr) std::printf("load average: %s", text);
        std::fclose(load);
    }
    std::printf(
        "cap  frames  median_ms  p99_ms  worst_dev_ms  cpu_%%_of_core  drawing_floor_%%  ratio  "
        "(uncapped: ms of CPU per frame)\n");
    for (const int cap : {60, 144, 180}) {
        // The floor's run is shorter: it only has to give a steady CPU time per frame.
        const Figures uncapped = Run(kUncapped, std::min(3.0, g_seconds));
        const Figures capped = Run(cap, g_seconds);
        const double floor_percent = 100.0 * uncapped.cpu_ms_per_frame * cap / 1000.0;
        std::printf("%3d  %6zu  %9.3f  %6.3f  %12.3f  %13.1f  %15.1f  %5.2f  (%.3f)\n", cap,
                    capped.frames, capped.median, capped.p99, capped.worst_deviation,
                    capped.cpu_percent, floor_percent, capped.cpu_percent / floor_percent,
                    uncapped.cpu_ms_per_frame);
        std::fflush(stdout);
    }
    EndProgram();
    return 0;
}
