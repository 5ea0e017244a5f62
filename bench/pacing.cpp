// Frame pacing on the real platform: shows empty frames in a 1600 x 900 window at
// caps of 60 and 180 for a while each and prints the frame periods (mean, median,
// 99th percentile), the worst deviation from the cap and the CPU time the process
// used per second. Usage: bench_pacing [seconds per cap, default 10]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"

// The runtime's entry calls into a game; this program has none.
void GamePreInit() {}
int GameMain() { return 0; }

namespace {

using namespace tessary;

struct Figures {
    double mean = 0, median = 0, p99 = 0, worst_deviation = 0, cpu_percent = 0;
    std::size_t frames = 0;
};

Figures RunAtCap(int cap, double seconds) {
    SetFrameRate(cap, 0);
    const double interval = 1000.0 / cap;
    g_device->clock.next_frame_time = ElapsedMs();
    for (int i = 0; i < 30; ++i) ShowFrame();  // settle

    std::vector<double> periods;
    const double start = ElapsedMs();
    const std::clock_t cpu_start = std::clock();
    double last = ElapsedMs();
    while (last - start < seconds * 1000.0) {
        ShowFrame();
        const double now = ElapsedMs();
        periods.push_back(now - last);
        last = now;
    }
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;

    Figures f;
    f.frames = periods.size();
    for (double p : periods) {
        f.mean += p;
        f.worst_deviation = std::max(f.worst_deviation, std::fabs(p - interval));
    }
    f.mean /= static_cast<double>(periods.size());
    std::sort(periods.begin(), periods.end());
    f.median = periods[periods.size() / 2];
    f.p99 = periods[std::min(periods.size() - 1, periods.size() * 99 / 100)];
    f.cpu_percent = 100.0 * cpu_ms / (last - start);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    // A software renderer must not stop the measurement with a modal box.
    setenv("TESSARY_NO_DRIVER_WARNING", "1", 0);
    OpenGLZuridedi device;
    g_device = &device;
    InitTimer();
    if (!CreateGameWindow(&device, 1600, 900, 0, 60, 0)) {
        std::fprintf(stderr, "pacing: no window or GL context\n");
        return 1;
    }
    SetWindowedMode(&device);
    ResetFrameClock();

    std::printf("cap  frames  mean_ms  median_ms  p99_ms  worst_dev_ms  cpu_%%_of_core\n");
    for (int cap : {60, 180}) {
        const Figures f = RunAtCap(cap, seconds);
        std::printf("%3d  %6zu  %7.3f  %9.3f  %6.3f  %12.3f  %13.1f\n", cap, f.frames, f.mean,
                    f.median, f.p99, f.worst_deviation, f.cpu_percent);
    }
    DestroyGameWindow(&device);
    g_device = nullptr;
    return 0;
}
