// SPDX-License-Identifier: Zlib
// Whole-game benchmark. Runs, alternating, the real game executable as its
// self-playing demo with no frame cap, and bench_first_frame (the smallest
// program on the runtime, same window settings) presenting empty frames, and
// prints the game's frame time beside the empty frame's (clear and present
// only) and their ratio, and the game's peak memory. Then the start-up: the
// time from process spawn to the moment the first frame's swap has returned,
// taken from outside (the line each program prints right after that swap
// arrives on a pipe), for the game's first title frame, the smallest runtime
// program's one cleared frame and bench_bare_sdl_gl's first frame (no runtime:
// audio, a window, one sprite, 200 rectangles), median of alternating runs.
// Each ratio is taken within one round of the alternation, and the median and
// range of those are printed: the load of a shared machine drifts between rounds.
//
// Usage: bench_game_bench [frames] [runs] [start-up runs]   (defaults 5000, 3 and 7)
// The vexolids executable, its Media folder, bench_first_frame and
// bench_bare_sdl_gl are looked up beside this program.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    std::string output;
    double marker_ms = -1.0;  // spawn to the arrival of the marker line
    long peak_kb = 0;         // the child's peak resident memory
    bool ok = false;
};

// Spawns the program with standard output and error on a pipe, and notes when
// a line starting with the marker first arrives.
Run Spawn(const std::vector<std::string>& args, const char* marker) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }
    std::string pending;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
        const auto now = Clock::now();
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            if (run.marker_ms < 0.0 && line.rfind(marker, 0) == 0) {
                run.marker_ms = std::chrono::duration<double, std::milli>(now - start).count();
            }
            run.output += line;
        }
    }
    run.output += pending;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.peak_kb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Fail(const char* what, const Run& run) {
    std::fprintf(stderr, "game_bench: %s failed:\n%s", what, run.output.c_str());
    return false;
}

// The median of the ratios and their range, printed as "1.52 (1.40 to 1.61)".
std::string RatioText(std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f to %.2f)", Median(ratios), ratios.front(),
                  ratios.back());
    return text;
}

// Uncapped game frames against empty frames, alternating.
bool CompareFrames(long long frames, int runs) {
    const std::string count = std::to_string(frames);
    std::vector<double> game_median, game_p99, empty_median, empty_p99, fps, peak_mb, ratios;
    for (int i = 0; i < runs; ++i) {
        const Run game = Spawn(
            {"./vexolids", "--demo", "--seed", "1", "--frames", count, "--uncapped"}, "vexolids:");
        long long shown = 0;
        long long drawn = 0;
        double f = 0, median = 0, p99 = 0;
        if (!game.ok || std::sscanf(game.output.c_str() + game.output.find("vexolids:"),
                                    "vexolids: %lld frames (%lld drawn), %lf fps, frame time "
                                    "median %lf ms, 99th percentile %lf ms",
                                    &shown, &drawn, &f, &median, &p99) != 5) {
            return Fail("the game", game);
        }
        const Run empty = Spawn({"./bench_first_frame", "--frames", count}, "first_frame:");
        double e_median = 0, e_p99 = 0;
        const std::size_t at = empty.output.find("first_frame:");
        if (!empty.ok || at == std::string::npos ||
            std::sscanf(empty.output.c_str() + at,
                        "first_frame: %*d empty frames, median %lf ms, 99th percentile %lf ms",
                        &e_median, &e_p99) != 2) {
            return Fail("bench_first_frame", empty);
        }
        std::printf(
            "run %d: game %.1f fps, median %.3f ms, p99 %.3f ms, peak memory %.1f MB; "
            "empty frame median %.3f ms, p99 %.3f ms; ratio %.2f\n",
            i + 1, f, median, p99, game.peak_kb / 1024.0, e_median, e_p99, median / e_median);
        std::fflush(stdout);
        fps.push_back(f);
        game_median.push_back(median);
        game_p99.push_back(p99);
        empty_median.push_back(e_median);
        empty_p99.push_back(e_p99);
        peak_mb.push_back(game.peak_kb / 1024.0);
        ratios.push_back(median / e_median);
    }
    const double gm = Median(game_median), g99 = Median(game_p99), em = Median(empty_median);
    std::printf(
        "frames (median of %d alternating runs, %lld uncapped frames each): game %.1f fps, median "
        "%.3f ms, "
        "p99 %.3f ms; empty frame median %.3f ms, p99 %.3f ms\n",
        runs, frames, Median(fps), gm, g99, em, Median(empty_p99));
    std::printf(
        "game median / empty median %s over the runs, game p99 / game median %.2f, game peak "
        "memory %.1f MB (largest)\n",
        RatioText(ratios).c_str(), g99 / gm, *std::max_element(peak_mb.begin(), peak_mb.end()));
    return true;
}

// Spawn to the first presented frame: the game, the smallest runtime program and a
// bare SDL2 + GL program, alternating.
bool CompareStartUp(int runs) {
    std::vector<double> game_ms, smallest_ms, bare_ms, to_bare, to_smallest;
    for (int i = 0; i < runs; ++i) {
        const Run game = Spawn({"./vexolids", "--seed", "1", "--frames", "1"}, "vexolids:");
        if (!game.ok || game.marker_ms < 0.0) return Fail("the game", game);
        const Run smallest = Spawn({"./bench_first_frame"}, "first_frame:");
        if (!smallest.ok || smallest.marker_ms < 0.0) return Fail("bench_first_frame", smallest);
        const Run bare = Spawn({"./bench_bare_sdl_gl"}, "bare_sdl_gl:");
        if (!bare.ok || bare.marker_ms < 0.0) return Fail("bench_bare_sdl_gl", bare);
        game_ms.push_back(game.marker_ms);
        smallest_ms.push_back(smallest.marker_ms);
        bare_ms.push_back(bare.marker_ms);
        to_bare.push_back(game.marker_ms / bare.marker_ms);
        to_smallest.push_back(game.marker_ms / smallest.marker_ms);
    }
    const double g = Median(game_ms), s = Median(smallest_ms), b = Median(bare_ms);
    std::printf(
        "start-up, spawn to first frame (median of %d alternating runs): game %.1f ms, "
        "smallest runtime program %.1f ms, bare SDL2 + GL program %.1f ms; "
        "game / bare %s, game / smallest %s over the runs\n",
        runs, g, s, b, RatioText(to_bare).c_str(), RatioText(to_smallest).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 5000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const int startup_runs = argc > 3 ? std::atoi(argv[3]) : 7;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    if (frames < 2 || runs < 1 || startup_runs < 1 || !fs::exists(folder / "vexolids") ||
        !fs::exists(folder / "Media") || !fs::exists(folder / "bench_first_frame") ||
        !fs::exists(folder / "bench_bare_sdl_gl")) {
        std::fprintf(stderr,
                     "game_bench: needs frames >= 2, runs >= 1, start-up runs >= 1, and vexolids "
                     "with Media and "
                     "bench_first_frame and bench_bare_sdl_gl in %s\n",
                     folder.c_str());
        return 1;
    }
    // The game finds its Media folder from the working folder.
    fs::current_path(folder);
    return CompareFrames(frames, runs) && CompareStartUp(startup_runs) ? 0 : 1;
}
