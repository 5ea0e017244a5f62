// SPDX-License-Identifier: Zlib
// A small program on the platform seam and the GL module alone, built for the
// desktop and for the browser: it draws one scene through the GL operations,
// prints the frame read back, then runs a paced loop that reports
// the keys and focus changes the platform delivers. The browser tests compare
// its lines in headless Chromium with the desktop's.
//
// Arguments: --frames N (loop length; 0 = until Escape).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/platform/gl/gl_ops.h"
#include "runtime/platform/platform.h"

using namespace tessary;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

void Quad(gl::StateCache& c, float x0, float y0, float x1, float y1, float r, float g, float b,
          float a, float u = 1.0f, float v = 1.0f) {
    gl::BatchVertex* q = gl::NextQuad(c);
    q[0] = {x1, y0, u, v, r, g, b, a};
    q[1] = {x0, y0, 0.0f, v, r, g, b, a};
    q[2] = {x0, y1, 0.0f, 0.0f, r, g, b, a};
    q[3] = {x1, y1, u, 0.0f, r, g, b, a};
}

// Rectangles in every blend mode, a texture drawn with each filter, the alpha
// test and a strip of the kind text is drawn with.
void DrawScene(gl::StateCache& c) {
    gl::ForgetState(c);
    gl::SetViewport(c, 0, 0, kWidth, kHeight, kWidth, kHeight, 1.0);
    for (gl::Cap cap : {gl::kCapDepthTest, gl::kCapCullFace, gl::kCapDither})
        gl::SetCap(c, cap, false);
    gl::SetFixedDefaults(c);
    gl::SetClearColour(c, 0.125f, 0.25f, 0.5f, 1.0f);
    gl::Clear(c, true, true);

    gl::SetCap(c, gl::kCapTexture2D, false);
    gl::SetCap(c, gl::kCapBlend, false);
    for (int i = 0; i < 16; ++i)
        Quad(c, i * 19.0f, 4.0f, i * 19.0f + 15.0f, 30.0f, i / 15.0f, 1.0f - i / 15.0f, 0.5f, 1.0f);
    gl::SetCap(c, gl::kCapBlend, true);
    gl::SetBlendMode(c, gl::kBlendNormal);
    Quad(c, 10, 20, 150, 60, 1.0f, 0.0f, 0.0f, 0.5f);
    gl::SetBlendMode(c, gl::kBlendAdditive);
    Quad(c, 100, 40, 250, 80, 0.0f, 0.75f, 0.0f, 0.5f);

    // 16 x 16 texels: a gradient whose alpha steps across the columns.
    std::vector<unsigned char> texels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            unsigned char* t = &texels[(y * 16 + x) * 4];
            t[0] = static_cast<unsigned char>(x * 16);
            t[1] = static_cast<unsigned char>(y * 16);
            t[2] = static_cast<unsigned char>(255 - x * 8);
            t[3] = static_cast<unsigned char>(x * 17);
        }
    }
    gl::BeginUpload(c);
    const std::uint32_t texture = gl::CreateTexture(c, gl::Filter::kNearest, gl::Filter::kNearest);
    gl::UploadLevel(0, 16, 16, texels.data());
    gl::BindTexture(c, texture);
    gl::SetCap(c, gl::kCapTexture2D, true);
    gl::SetTextureWrap(c, gl::Wrap::kClampToEdge);
    gl::SetBlendMode(c, gl::kBlendNormal);
    gl::SetTextureFilter(c, gl::Filter::kNearest);
    Quad(c, 20, 100, 84, 164, 1, 1, 1, 1);
    gl::SetCap(c, gl::kCapAlphaTest, true);
    gl::SetAlphaFunc(c, 0.5f);
    Quad(c, 100, 100, 164, 164, 1, 1, 1, 1);
    gl::SetCap(c, gl::kCapAlphaTest, false);
    gl::SetTextureFilter(c, gl::Filter::kLinear);
    Quad(c, 180, 100, 244, 164, 1, 1, 1, 1);
    const float strip[] = {250, 170, 0, 0, 0, 250, 100, 0, 0, 1,
                           310, 170, 0, 1, 0, 310, 100, 0, 1, 1};
    gl::DrawTexturedStrip(c, strip, 4, 1.0f, 0.5f, 1.0f, 1.0f);
    gl::Flush(c);
}

// The frame's colour channels (the canvas may have no alpha) as one hex line,
// rows bottom-up.
void PrintFrame(gl::StateCache& c) {
    std::vector<unsigned char> rgb(kWidth * kHeight * 3);
    gl::ReadBackBuffer(c, kWidth, kHeight, gl::PixelLayout::kRgb, rgb.data());
    std::string hex;
    hex.reserve(rgb.size() * 2);
    constexpr char kDigits[] = "0123456789abcdef";
    for (unsigned char byte : rgb) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    std::printf("probe frame %s\n", hex.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    }
    platform::Platform& p = platform::Current();
    if (!p.InitVideo()) {
        std::printf("probe: no video: %s\n", p.FailureReason().c_str());
        return 1;
    }
    platform::WindowHandle window = p.CreateWindow("Tessary probe", kWidth, kHeight, {});
    platform::GLContextHandle context = window ? p.CreateGLContext(window) : nullptr;
    if (context == nullptr || !p.MakeCurrent(window, context)) {
        std::printf("probe: no GL context: %s\n", p.FailureReason().c_str());
        return 1;
    }
    std::printf("probe renderer %s\n",
                gl::ActiveRenderer() == gl::Renderer::kGles2 ? "gles2" : "gl1");
    gl::StateCache cache;
    DrawScene(cache);
    PrintFrame(cache);
    std::fflush(stdout);
    p.ShowWindow(window);
    std::printf("probe focus %s\n", p.WindowHasFocus(window) ? "yes" : "no");

    const std::uint64_t start = p.PerformanceCounter();
    int frame = 0;
    for (bool running = true; running && (frames == 0 || frame < frames); ++frame) {
        platform::Event event;
        while (p.PollEvent(&event)) {
            if (event.type == platform::EventType::kKeyDown) {
                std::printf("probe key 0x%02X\n", event.value);
                if (event.value == 0x01) running = false;
            } else if (event.type == platform::EventType::kFocusLost) {
                std::printf("probe focus lost\n");
            } else if (event.type == platform::EventType::kFocusGained) {
                std::printf("probe focus gained\n");
            } else if (event.type == platform::EventType::kClose) {
                running = false;
            }
        }
        // Said while the loop runs: the page hears it only if the loop's sleeps
        // give the browser its turn.
        if (frame == 20) std::printf("probe loop at frame 20\n");
        std::fflush(stdout);
        DrawScene(cache);
        p.SwapWindow(window);
        p.DelayMs(4);
    }
    const double seconds =
        static_cast<double>(p.PerformanceCounter() - start) / p.PerformanceFrequency();
    std::printf("probe loop %d frames in %.3f s\n", frame, seconds);
    std::fflush(stdout);
    p.DeleteGLContext(context);
    p.DestroyWindow(window);
    return 0;
}
