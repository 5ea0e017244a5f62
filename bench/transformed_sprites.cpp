// SPDX-License-Identifier: Zlib
// Transformed sprites against plain ones: 10,000 copies of a 32 x 32 RGBA sprite
// per frame in a 1600 x 900 window, vertical sync and the frame cap off, drawn
// with DrawSlotImage, then with DrawSlotImageEx turned (a different angle each),
// scaled by 0.9 ... 1.1, tinted and faded, both through the same batch. The two
// alternate for three rounds each; printed are each round's frames per second, the
// totals, and the transformed/plain ratio of the rates and of the CPU time per
// frame. Transformed sprites are filtered linearly (plain ones at whole pixels
// with nearest filtering, which gives the same pixels faster), so a third case
// draws the transformed ones with smoothing off: the batching's own cost.
//
// Usage: bench_transformed_sprites [seconds per case, default 3]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store_internal.h"

namespace {

using namespace tessary;

constexpr int kScreenW = 1600, kScreenH = 900, kSprites = 10000, kSlot = 1;

// A disc with a notch, so that a turn shows.
bool LoadSprite() {
    ImageBuffer image;
    if (!image.Allocate(32, 32)) return false;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = image.Row(y) + x * 4;
            const double d = std::hypot(x - 15.5, y - 15.5);
            const bool solid = d < 15.0 && !(x > 20 && std::abs(y - 16) < 3);
            p[0] = static_cast<unsigned char>(100 + x * 4);
            p[1] = static_cast<unsigned char>(80 + y * 5);
            p[2] = 180;
            p[3] = solid ? 255 : 0;
        }
    }
    return UploadImageToSlot(kSlot, image, false);
}

struct Sprite {
    int x, y;
    double angle, scale;
    int tint;
};

std::vector<Sprite> MakeSprites() {
    std::vector<Sprite> sprites(kSprites);
    unsigned seed = 4242;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    const int tints[] = {0xFFFFFF, 0x80FFFF, 0xFF80FF, 0xFFFF80};
    for (Sprite& s : sprites) {
        s = {next(kScreenW), next(kScreenH), static_cast<double>(next(360)), 0.9 + next(21) / 100.0,
             tints[next(4)]};
    }
    return sprites;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Totals {
    double frames = 0, seconds = 0, cpu_ms = 0;
};

// Runs whole frames (move, draw, present) for the case's time after a warm-up.
template <typename Draw>
void Measure(const char* label, double seconds, Totals& totals, Draw draw) {
    for (int i = 0; i < 5; ++i) {
        draw();
        ShowFrame();
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double cpu_start = ProcessCpuMs();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds || frames < 10) {
        draw();
        ShowFrame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double cpu = ProcessCpuMs() - cpu_start;
    totals.frames += frames;
    totals.seconds += elapsed;
    totals.cpu_ms += cpu;
    std::printf("%-34s %5d frames  %7.2f fps  cpu %6.2f ms/frame\n", label, frames,
                frames / elapsed, cpu / frames);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0.0) {
        std::fprintf(stderr, "usage: bench_transformed_sprites [seconds per case]\n");
        return 1;
    }
    setenv("TESSARY_NO_DRIVER_WARNING", "1", 0);
    g_device = new OpenGLZuridedi();
    InitTimer();
    if (!CreateGameWindow(g_device, kScreenW, kScreenH, 0, 60, 0)) {
        std::fprintf(stderr, "transformed_sprites: no window or GL context\n");
        return 1;
    }
    SetWindowedMode(g_device);
    SetFrameRate(1000000.0, 0);
    ResetFrameClock();
    ResetDrawState(g_device);
    SetClearColour(0);
    if (!LoadSprite()) {
        std::fprintf(stderr, "transformed_sprites: sprite upload failed\n");
        return 1;
    }
    std::vector<Sprite> sprites = MakeSprites();
    const auto move = [&sprites] {
        for (Sprite& s : sprites) {
            if (++s.x >= kScreenW) s.x = -32;
            s.angle += 1.0;
        }
    };
    const auto plain = [&] {
        move();
        for (const Sprite& s : sprites) DrawSlotImage(kSlot, s.x, s.y);
    };
    const auto transformed = [&] {
        move();
        for (const Sprite& s : sprites) {
            DrawSlotImageEx(kSlot, s.x + 16, s.y + 16,
                            {.scale_x = s.scale,
                             .scale_y = s.scale,
                             .rotation = s.angle,
                             .origin_x = 16,
                             .origin_y = 16,
                             .tint = s.tint,
                             .alpha = 0.9});
        }
    };
    std::printf("transformed_sprites: %d sprites of 32 x 32, %d x %d window, %.1f s per case\n",
                kSprites, kScreenW, kScreenH, seconds);
    Totals totals[3];
    for (int round = 0; round < 3; ++round) {
        SetSmoothing(true);
        Measure("plain DrawSlotImage", seconds, totals[0], plain);
        Measure("transformed, smoothing on", seconds, totals[1], transformed);
        SetSmoothing(false);
        Measure("transformed, smoothing off", seconds, totals[2], transformed);
    }
    const char* names[3] = {"plain", "transformed, smoothing on", "transformed, smoothing off"};
    const double plain_fps = totals[0].frames / totals[0].seconds;
    const double plain_cpu = totals[0].cpu_ms / totals[0].frames;
    for (int i = 0; i < 3; ++i) {
        const double fps = totals[i].frames / totals[i].seconds;
        const double cpu = totals[i].cpu_ms / totals[i].frames;
        std::printf("%-28s %7.2f fps  cpu %6.2f ms/frame  rate/plain %.3f  cpu/plain %.3f\n",
                    names[i], fps, cpu, fps / plain_fps, cpu / plain_cpu);
    }
    DestroyGameWindow(g_device);
    delete g_device;
    g_device = nullptr;
    return 0;
}
