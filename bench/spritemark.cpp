// Sprite and text drawing throughput in a 1600 x 900 window: N moving 32 x 32
// RGBA sprites per frame through DrawSlotImage, and 200 lines of 40 characters
// per frame through RenderText, with vertical sync and the frame cap off.
// Prints frames per second, the median and 99th-percentile frame time, and
// the C++ heap allocations made per frame while drawing. For scale, the same
// sprites are also drawn the plain way, one GL fan and glColor4f per sprite.
#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/graphics/texture_store.h"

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
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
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
constexpr int kSpriteSlot = 1;
constexpr double kSecondsPerCase = 3.0;

// A soft-edged disc: opaque centre, partly transparent rim, clear corners.
bool LoadSprite() {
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
    return UploadImageToSlot(kSpriteSlot, image, false);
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
                     static_cast<double>((i * 104729) % (kScreenH - 32)), 1.0 + (i % 7) * 0.5, 0.5 + (i % 5) * 0.75};
    }
    return movers;
}

// One textured fan per sprite with its own colour and texture calls: what a
// plain OpenGL 1.1 program does.
void DrawPlainFan(GLuint texture, float u, float v, int x, int y) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float quad[16] = {fx + 32, fy, u, v, fx, fy, 0, v, fx, fy + 32, 0, 0, fx + 32, fy + 32, u, 0};
    glVertexPointer(2, GL_FLOAT, 16, quad);
    glTexCoordPointer(2, GL_FLOAT, 16, quad + 2);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

struct Result {
    int frames;
    double fps, median_ms, p99_ms, allocations_per_frame;
};

template <typename DrawFrame>
Result Measure(DrawFrame draw) {
    for (int i = 0; i < 5; ++i) {   // warm-up: caches, texture residency
        draw();
        SwapAndPace(g_device, nullptr);
        ResetFrameState();
    }
    std::vector<double> times;
    times.reserve(100000);
    long allocations = 0;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (std::chrono::duration<double>(last - start).count() < kSecondsPerCase || times.size() < 10) {
        const long before = g_allocations.load();
        draw();
        FlushDrawing();
        allocations += g_allocations.load() - before;
        SwapAndPace(g_device, nullptr);
        ResetFrameState();
        const auto now = Clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double total_s = std::chrono::duration<double>(last - start).count();
    const int frames = static_cast<int>(times.size());
    std::sort(times.begin(), times.end());
    const auto p99 = static_cast<std::size_t>(std::ceil(0.99 * frames)) - 1;
    return Result{frames, frames / total_s, times[frames / 2], times[std::min<std::size_t>(p99, frames - 1)],
                  static_cast<double>(allocations) / frames};
}

void Print(const char* label, const Result& r) {
    std::printf("%-28s %6d frames  %8.2f fps  median %8.2f ms  p99 %8.2f ms  allocations/frame %.2f\n", label,
                r.frames, r.fps, r.median_ms, r.p99_ms, r.allocations_per_frame);
    std::fflush(stdout);
}

}  // namespace

int main() {
    setenv("TESSARY_NO_DRIVER_WARNING", "1", 0);
    g_device = new OpenGLZuridedi();
    if (!CreateGameWindow(g_device, kScreenW, kScreenH, 0, 60, 0)) {
        std::fprintf(stderr, "spritemark: no window or GL context\n");
        return 1;
    }
    SetWindowedMode(g_device);
    // No vertical sync, and an interval of 0 lets every frame go at once.
    SetFrameRate(1000.0, 0);
    g_device->clock.frame_interval = 0.0;
    ResetDrawState(g_device);
    SetClearColour(0);
    if (!LoadSprite()) {
        std::fprintf(stderr, "spritemark: sprite upload failed\n");
        return 1;
    }
    InstallBuiltinFont(0);
    UseFont(0, 1.0);

    std::printf("spritemark: %d x %d window, 32 x 32 RGBA sprite, vsync off, no frame cap\n", kScreenW, kScreenH);
    char label[64];
    for (int n : {1000, 10000, 50000}) {
        std::vector<Mover> movers = MakeMovers(n);
        const Result r = Measure([&movers] {
            for (Mover& m : movers) {
                Move(m);
                DrawSlotImage(kSpriteSlot, static_cast<int>(m.x), static_cast<int>(m.y));
            }
        });
        std::snprintf(label, sizeof label, "DrawSlotImage N=%d", n);
        Print(label, r);
    }
    const TextureSlot& sprite = g_device->textures.slots[kSpriteSlot];
    for (int n : {1000, 10000}) {
        std::vector<Mover> movers = MakeMovers(n);
        const Result r = Measure([&movers, &sprite] {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            for (Mover& m : movers) {
                Move(m);
                DrawPlainFan(sprite.texture, sprite.u_max, sprite.v_max, static_cast<int>(m.x), static_cast<int>(m.y));
            }
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        });
        std::snprintf(label, sizeof label, "plain GL fans N=%d", n);
        Print(label, r);
    }
    // The plain draws changed GL state behind the drawing code's back.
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
    });
    Print("RenderText 200 x 40 chars", text);

    DestroyGameWindow(g_device);
    delete g_device;
    g_device = nullptr;
    return 0;
}
