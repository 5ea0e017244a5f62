// Whole-game benchmark: runs the real game executable as its self-playing demo
// with no frame cap for a fixed number of frames and prints what the run
// measured: frames per second, the median and 99th-percentile frame time, and
// the time from start-up to the first presented title frame.
//
// Usage: bench_game_bench [frames] [runs]   (defaults 5000 and 3)
// The vexolids executable and its Media folder are looked up beside this program.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Figures {
    long long frames = 0;
    double fps = 0.0;
    double median_ms = 0.0;
    double p99_ms = 0.0;
    double first_frame_ms = 0.0;
};

bool RunOnce(const fs::path& folder, long long frames, Figures& out, std::string& log) {
    const std::string command = "cd '" + folder.string() + "' && ./vexolids --demo --seed 1 --frames " +
                                std::to_string(frames) + " --uncapped 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char line[1024];
    bool found = false;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        log += line;
        if (std::sscanf(line,
                        "vexolids: %lld frames, %lf fps, frame time median %lf ms, "
                        "99th percentile %lf ms, first frame at %lf ms",
                        &out.frames, &out.fps, &out.median_ms, &out.p99_ms, &out.first_frame_ms) == 5) {
            found = true;
        }
    }
    const int status = pclose(pipe);
    return found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 5000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    if (frames < 2 || runs < 1 || !fs::exists(folder / "vexolids") || !fs::exists(folder / "Media")) {
        std::fprintf(stderr, "game_bench: needs frames >= 2, runs >= 1, and vexolids with Media in %s\n",
                     folder.c_str());
        return 1;
    }
    std::vector<double> fps, median, p99, first;
    for (int i = 0; i < runs; ++i) {
        Figures f;
        std::string log;
        if (!RunOnce(folder, frames, f, log)) {
            std::fprintf(stderr, "game_bench: run %d failed:\n%s", i + 1, log.c_str());
            return 1;
        }
        std::printf("run %d: %lld frames, %.1f fps, median %.3f ms, p99 %.3f ms, first frame %.1f ms\n",
                    i + 1, f.frames, f.fps, f.median_ms, f.p99_ms, f.first_frame_ms);
        fps.push_back(f.fps);
        median.push_back(f.median_ms);
        p99.push_back(f.p99_ms);
        first.push_back(f.first_frame_ms);
    }
    std::printf("game_bench (median of %d runs, %lld uncapped demo frames each): %.1f fps, "
                "frame time median %.3f ms, p99 %.3f ms, start-up to first title frame %.1f ms\n",
                runs, frames, Median(fps), Median(median), Median(p99), Median(first));
    return 0;
}
