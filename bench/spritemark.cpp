// SPDX-License-Identifier: Zlib
// Sprite and text drawing throughput in a 1600 x 900 window, vertical sync and
// the frame cap off. Prints frames per second, the median and 99th-percentile
// frame time, and the C++ heap allocations made per frame while drawing.
//
// The common workload first: N = 1,000, 10,000 and 50,000 copies of a 32 x 32
// RGBA ship (opaque shape, fully transparent background), each moving 1 px
// per frame in x and y and wrapping at the edges, alpha blending, nearest
// filtering, the screen cleared every frame. The runtime draws it with
// DrawSlotImage and ShowFrame; the baseline is a plain GL 1.x program with the
// same texture state that clears, draws every sprite with one client-array
// glDrawArrays(GL_TRIANGLES) and swaps. The two alternate, and the ratio of
// their rates is printed for each N, and that of the CPU time they take per
// frame. Both run in this process, so the baseline also draws with the heap
// thresholds the runtime sets when it creates its window.
//
// Then the older cases: soft-edged discs moving at different speeds through
// DrawSlotImage, the same discs drawn one GL fan and glColor4f per sprite,
// and 200 lines of 40 characters per frame through RenderText.
//
// Usage: bench_spritemark [seconds per case, default 3] [all | common]
#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/program.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store_internal.h"
#include "runtime/platform/platform.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// The replacements above allocate with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace tessary;

constexpr int kScreenW = 1600;
constexpr int kScreenH = 900;
constexpr int kShipSlot = 1;
constexpr int kDiscSlot = 2;
double g_seconds_per_case = 3.0;

// The common workload's sprite: an opaque arrow-shaped ship with a cockpit and
// engine, on a background of alpha 0.
bool LoadShip() {
    ImageBuffer image;
    if (!image.Allocate(32, 32)) return false;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = image.Row(y) + x * 4;
            const int half_width = y < 4 ? 0 : (y - 2) / 2;  // widens toward the tail
            const bool hull = y >= 2 && y < 28 && std::abs(2 * x - 31) <= 2 * half_width + 1;
            const bool wing = y >= 18 && y < 26 && std::abs(2 * x - 31) <= 29;
            const bool engine = y >= 28 && y < 31 && std::abs(2 * x - 31) <= 5;
            if (!hull && !wing && !engine) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            const bool cockpit = y >= 8 && y < 14 && std::abs(2 * x - 31) <= 3;
            p[0] = engine ? 255 : cockpit ? 40 : static_cast<unsigned char>(120 + x * 3);
            p[1] = engine ? 160 : cockpit ? 200 : static_cast<unsigned char>(130 + y * 2);
            p[2] = engine ? 30 : cockpit ? 255 : 150;
            p[3] = 255;
        }
    }
    return UploadImageToSlot(kShipSlot, image, false);
}

// A soft-edged disc: opaque centre, partly transparent rim, clear corners.
bool LoadDisc() {
    ImageBuffer image;
    if (!image.Allocate(32, 32)) return false;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            unsigned char* p = image.Row(y) + x * 4;
            p[0] = static_cast<unsigned char>(128 + x * 4);
            p[1] = static_cast<unsigned char>(64 + y * 5);
            p[2] = 200;
            p[3] = d < 13.0 ? 255 : d < 16.0 ? static_cast<unsigned char>((16.0 - d) * 85.0) : 0;
        }
    }
    return UploadImageToSlot(kDiscSlot, image, false);
}

// The common workload's sprites: 1 px per frame down and right, re-entering at
// the opposite edge once wholly outside.
struct Ship {
    int x, y;
};

std::vector<Ship> MakeShips(int n) {
    std::vector<Ship> ships(n);
    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (Ship& s : ships) s = {next(kScreenW + 32) - 32, next(kScreenH + 32) - 32};
    return ships;
}

void Step(Ship& s) {
    if (++s.x >= kScreenW) s.x = -32;
    if (++s.y >= kScreenH) s.y = -32;
}

struct Mover {
    double x, y, dx, dy;
};

void Move(Mover& m) {
    m.x += m.dx;
    m.y += m.dy;
    if (m.x < 0 || m.x > kScreenW - 32) m.dx = -m.dx;
    if (m.y < 0 || m.y > kScreenH - 32) m.dy = -m.dy;
}

std::vector<Mover> MakeMovers(int n) {
    std::vector<Mover> movers(n);
    for (int i = 0; i < n; ++i) {
        movers[i] = {static_cast<double>((i * 7919) % (kScreenW - 32)),
                     static_cast<double>((i * 104729) % (kScreenH - 32)), 1.0 + (i % 7) * 0.5,
                     0.5 + (i % 5) * 0.75};
    }
    return movers;
}

// One textured fan per sprite with its own colour and texture calls: what a
// naive OpenGL 1.1 program does.
void DrawPlainFan(GLuint texture, float u, float v, int x, int y) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float quad[16] = {fx + 32, fy,      u, v, fx,      fy,      0, v,
                            fx,      fy + 32, 0, 0, fx + 32, fy + 32, u, 0};
    glVertexPointer(2, GL_FLOAT, 16, quad);
    glTexCoordPointer(2, GL_FLOAT, 16, quad + 2);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// The baseline's GL state: pixel projection, the ship's texture with nearest
// filtering and clamped edges, white modulation, alpha blending, black clear.
void SetUpPlainGl(GLuint texture) {
    glViewport(0, 0, kScreenW, kScreenH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, kScreenW, kScreenH, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void TearDownPlainGl() {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The drawing code's record of the GL state no longer holds.
    BindSlot(-1);
    ResetDrawState(g_device);
    SetClearColour(0);
}

// The baseline's frame: clear, one glDrawArrays of two triangles per sprite
// (x, y, u, v; the texture holds the image bottom row first), swap.
void PlainGlFrame(std::vector<Ship>& ships, std::vector<float>& vertices, float u, float v) {
    glClear(GL_COLOR_BUFFER_BIT);
    vertices.resize(ships.size() * 24);
    float* out = vertices.data();
    for (Ship& s : ships) {
        Step(s);
        const float x0 = static_cast<float>(s.x), y0 = static_cast<float>(s.y);
        const float x1 = x0 + 32.0f, y1 = y0 + 32.0f;
        const float quad[24] = {x0, y0, 0, v, x1, y0, u, v, x1, y1, u, 0,
                                x0, y0, 0, v, x1, y1, u, 0, x0, y1, 0, 0};
        std::copy(quad, quad + 24, out);
        out += 24;
    }
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), vertices.data() + 2);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ships.size() * 6));
    platform::Current().SwapWindow(g_device->window);
}

struct Result {
    int frames;
    double fps, median_ms, p99_ms, cpu_ms_per_frame, allocations_per_frame;
};

// CPU time of the whole process, the GL driver's threads included: on a shared
// machine it moves less with the other load than the frame rate does.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs whole frames (drawing and presenting) for the case's time after a
// short warm-up.
template <typename Frame>
Result Measure(Frame frame) {
    for (int i = 0; i < 5; ++i) frame();  // warm-up: caches, texture residency
    std::vector<double> times;
    times.reserve(100000);
    long allocations = 0;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double cpu_start = ProcessCpuMs();
    auto last = start;
    while (std::chrono::duration<double>(last - start).count() < g_seconds_per_case ||
           times.size() < 10) {
        const long before = g_allocations.load();
        frame();
        allocations += g_allocations.load() - before;
        const auto now = Clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double total_s = std::chrono::duration<double>(last - start).count();
    const double cpu_ms = ProcessCpuMs() - cpu_start;
    const int frames = static_cast<int>(times.size());
    std::sort(times.begin(), times.end());
    const auto p99 = static_cast<std::size_t>(std::ceil(0.99 * frames)) - 1;
    return Result{frames,
                  frames / total_s,
                  times[frames / 2],
                  times[std::min<std::size_t>(p99, frames - 1)],
                  cpu_ms / frames,
                  static_cast<double>(allocations) / frames};
}

void Print(const char* label, const Result& r) {
    std::printf(
        "%-30s %6d frames  %8.2f fps  median %8.2f ms  p99 %8.2f ms  cpu %8.2f ms/frame  "
        "allocations/frame %.2f\n",
        label, r.frames, r.fps, r.median_ms, r.p99_ms, r.cpu_ms_per_frame, r.allocations_per_frame);
    std::fflush(stdout);
}

// The common workload, runtime and baseline alternating twice per N; the rate
// of each path is its frames over its time in both rounds.
void RunCommonWorkload() {
    const TextureSlot& ship = g_graphics->textures.slots[kShipSlot];
    std::printf(
        "common workload: 32 x 32 ship, alpha blending, nearest filtering, cleared every frame\n");
    char label[64];
    std::vector<float> vertices;
    for (int n : {1000, 10000, 50000}) {
        std::vector<Ship> ships = MakeShips(n);
        double frames[2] = {0, 0}, seconds[2] = {0, 0}, cpu[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            const Result runtime = Measure([&ships] {
                SetSmoothing(false);
                for (Ship& s : ships) {
                    Step(s);
                    DrawSlotImage(kShipSlot, s.x, s.y);
                }
                ShowFrame();
            });
            std::snprintf(label, sizeof label, "runtime N=%d", n);
            Print(label, runtime);
            SetUpPlainGl(ship.texture);
            const Result plain =
                Measure([&] { PlainGlFrame(ships, vertices, ship.u_max, ship.v_max); });
            TearDownPlainGl();
            std::snprintf(label, sizeof label, "plain GL batch N=%d", n);
            Print(label, plain);
            frames[0] += runtime.frames;
            seconds[0] += runtime.frames / runtime.fps;
            cpu[0] += runtime.frames * runtime.cpu_ms_per_frame;
            frames[1] += plain.frames;
            seconds[1] += plain.frames / plain.fps;
            cpu[1] += plain.frames * plain.cpu_ms_per_frame;
        }
        const double runtime_fps = frames[0] / seconds[0];
        const double plain_fps = frames[1] / seconds[1];
        const double runtime_cpu = cpu[0] / frames[0];
        const double plain_cpu = cpu[1] / frames[1];
        std::printf(
            "N=%-6d runtime %8.2f fps  baseline %8.2f fps  runtime/baseline %.3f   "
            "cpu per frame: runtime %.2f ms  baseline %.2f ms  baseline/runtime %.3f\n",
            n, runtime_fps, plain_fps, runtime_fps / plain_fps, runtime_cpu, plain_cpu,
            plain_cpu / runtime_cpu);
        std::fflush(stdout);
    }
}

void RunOlderCases() {
    char label[64];
    SetSmoothing(true);
    for (int n : {1000, 10000, 50000}) {
        std::vector<Mover> movers = MakeMovers(n);
        const Result r = Measure([&movers] {
            for (Mover& m : movers) {
                Move(m);
                DrawSlotImage(kDiscSlot, static_cast<int>(m.x), static_cast<int>(m.y));
            }
            ShowFrame();
        });
        std::snprintf(label, sizeof label, "DrawSlotImage discs N=%d", n);
        Print(label, r);
    }
    const TextureSlot& disc = g_graphics->textures.slots[kDiscSlot];
    for (int n : {1000, 10000}) {
        std::vector<Mover> movers = MakeMovers(n);
        const Result r = Measure([&movers, &disc] {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            for (Mover& m : movers) {
                Move(m);
                DrawPlainFan(disc.texture, disc.u_max, disc.v_max, static_cast<int>(m.x),
                             static_cast<int>(m.y));
            }
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            ShowFrame();
        });
        std::snprintf(label, sizeof label, "plain GL fans N=%d", n);
        Print(label, r);
    }
    // The plain draws changed GL state behind the drawing code's back.
    BindSlot(-1);
    ResetDrawState(g_device);

    std::vector<RtString> lines;
    for (int i = 0; i < 200; ++i) {
        char text[41];
        for (int c = 0; c < 40; ++c) text[c] = static_cast<char>(33 + (i * 7 + c) % 94);
        text[40] = 0;
        lines.emplace_back(text);
    }
    int frame = 0;
    const Result text = Measure([&lines, &frame] {
        ++frame;
        for (int i = 0; i < 200; ++i) {
            RenderText(lines[i], (frame * 3 + i * 11) % 1200, i * 4.5, i % 2);
        }
        ShowFrame();
    });
    Print("RenderText 200 x 40 chars", text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_seconds_per_case = std::atof(argv[1]);
    const bool all = argc <= 2 || std::strcmp(argv[2], "common") != 0;
    if (g_seconds_per_case <= 0.0) {
        std::fprintf(stderr, "usage: bench_spritemark [seconds per case] [all | common]\n");
        return 1;
    }
    setenv("TESSARY_NO_DRIVER_WARNING", "1", 0);
    g_device = new OpenGLZuridedi();
    InitTimer();
    if (!CreateGameWindow(g_device, kScreenW, kScreenH, 0, 60, 0)) {
        std::fprintf(stderr, "spritemark: no window or GL context\n");
        return 1;
    }
    SetWindowedMode(g_device);
    // No vertical sync, and a cap no frame reaches, so the pacing never waits.
    SetFrameRate(1000000.0, 0);
    Settings().frame_skipping = 0;  // every frame is drawn and measured
    ResetFrameClock();
    ResetDrawState(g_device);
    SetClearColour(0);
    if (!LoadShip() || !LoadDisc()) {
        std::fprintf(stderr, "spritemark: sprite upload failed\n");
        return 1;
    }
    InstallBuiltinFont(0);
    UseFont(0, 1.0);

    std::printf("spritemark: %d x %d window, vsync off, no frame cap, %.1f s per case\n", kScreenW,
                kScreenH, g_seconds_per_case);
    RunCommonWorkload();
    if (all) RunOlderCases();

    DestroyGameWindow(g_device);
    delete g_device;
    g_device = nullptr;
    return 0;
}
