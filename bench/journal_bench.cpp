// SPDX-License-Identifier: Zlib
// What recording a session costs a frame: one frame's worth of seam calls (clock
// readings and empty event polls of the pacing wait, the keyboard sample with two
// keys down, the mouse, the frame's end) answered by a platform that does no work
// of its own, once directly and once through the journal while it records to a
// file. The difference is the journal's cost per frame; compare it with a frame of
// 5.56 ms (the game's 180 fps) or 16.7 ms (60 fps). The argument is the number of
// clock readings and polls per frame. The disk writer's own thread is not counted,
// and the stub's clock steps evenly, so its journal compresses better than a real one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/graphics/draw_checksum.h"
#include "runtime/journal/journal.h"
#include "runtime/journal/journal_session.h"
#include "runtime/platform/deflate.h"
#include "runtime/platform/fixed_deflate.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/platform.h"

using namespace tessary;

namespace {

// Answers like a machine would, with no cost of its own.
class StubPlatform final : public platform::Platform {
public:
    // Ticks are nanoseconds at this frequency, which is what makes the divisor in MonotonicMs a
    // whole million.
    std::uint64_t PerformanceFrequency() override { return 1000000000; }
    // Time moves only when it is read: each call adds 15731 ticks (about 15.7 microseconds) and
    // returns the new value, so readings strictly increase. A frame with 400 readings advances
    // this clock by 6,292,400 ticks, or about 6.3 ms, however long it really took.
    std::uint64_t PerformanceCounter() override { return counter_ += 15731; }
    // Derived from the same counter without advancing it, so the two clocks agree: after 63
    // counter readings (991,053 ticks) this is still 0, and after 64 (1,006,784) it is 1.
    std::uint32_t MonotonicMs() override { return static_cast<std::uint32_t>(counter_ / 1000000); }
    void DelayMs(int) override {}
    void SleepPreciseMs(double) override {}
    bool InitVideo() override { return true; }
    void DesktopMode(int* w, int* h, int* b) override { *w = 1920, *h = 1080, *b = 24; }
    platform::WindowHandle CreateWindow(const char*, int, int,
                                        const platform::PixelFormat&) override {
        return nullptr;
    }
    void DestroyWindow(platform::WindowHandle) override {}
    bool PixelFormatAvailable(const platform::PixelFormat&) override { return true; }
    void SetWindowTitle(platform::WindowHandle, const char*) override {}
    void ShowWindow(platform::WindowHandle) override {}
    void HideWindow(platform::WindowHandle) override {}
    void RaiseWindow(platform::WindowHandle) override {}
    void SetWindowBordered(platform::WindowHandle, bool) override {}
    void SetWindowSize(platform::WindowHandle, int, int) override {}
    void WindowSize(platform::WindowHandle, int* w, int* h) override { *w = 1600, *h = 900; }
    void SetWindowPosition(platform::WindowHandle, int, int) override {}
    void WindowPosition(platform::WindowHandle, int* x, int* y) override { *x = 10, *y = 20; }
    platform::Rect UsableBounds(platform::WindowHandle) override { return {0, 0, 1920, 1050}; }
    bool EnterFullscreen(platform::WindowHandle, int, int, int) override { return false; }
    void LeaveFullscreen(platform::WindowHandle) override {}
    bool WindowHasFocus(platform::WindowHandle) override { return true; }
    void KeepDisplayAwake() override {}
    void Beep() override {}
    void WarningBox(const char*, const char*) override {}
    platform::GLContextHandle CreateGLContext(platform::WindowHandle) override { return nullptr; }
    bool MakeCurrent(platform::WindowHandle, platform::GLContextHandle) override { return true; }
    void DeleteGLContext(platform::GLContextHandle) override {}
    void* GLProcAddress(const char*) override { return nullptr; }
    void SwapWindow(platform::WindowHandle) override {}
    bool HasSwapControl() override { return false; }
    void SetSwapInterval(int) override {}
    // Reports an empty queue and leaves the event unwritten, so a caller must not read the event
    // after false.
    bool PollEvent(platform::Event*) override { return false; }
    void WaitEvent() override {}

private:
    // Belongs to the one global stub and is not reset between benchmarks, so later runs continue
    // from the time earlier ones reached.
    std::uint64_t counter_ = 0;
};

// Holds no state: its answers are the same on every frame, so the input being recorded does not
// change during a run.
class StubInput final : public platform::InputPlatform {
public:
    bool Init(std::string&) override { return true; }
    void Quit() override {}
    void KernelVersion(int* major, int* minor) override { *major = 6, *minor = 1; }
    bool PumpAndCheckFocus(platform::WindowHandle) override { return true; }
    bool HasFocus(platform::WindowHandle) override { return true; }
    bool HasKeyboard() override { return true; }
    // Sets just two entries and leaves the others as they were, so the caller has to pass an array
    // that is already zeroed.
    void KeyboardState(std::uint8_t states[platform::kKeyCount]) override {
        states[0xCB] = platform::kKeyDownBit;
        states[0xC8] = platform::kKeyDownBit;
    }
    int KeyCharacter(int, const platform::KeyModifiers&) override { return 0; }
    platform::KeyModifiers LockKeys() override { return {}; }
    void MouseInWindow(platform::WindowHandle, int* x, int* y) override { *x = 5, *y = 6; }
    int GlobalMouseState(int* x, int* y) override {
        // Either pointer may be null here, unlike in MouseInWindow, which writes through both.
        if (x != nullptr) *x = 100;
        if (y != nullptr) *y = 200;
        return 0;
    }
    void WarpMouseInWindow(platform::WindowHandle, int, int) override {}
    void WarpMouseGlobal(int, int) override {}
    void ShowCursor(bool) override {}
    bool HasMouse() override { return true; }
    bool SetRelativeMouseMode(bool, std::string&) override { return true; }
    int RelativeMouseState(int* dx, int* dy) override {
        *dx = 0, *dy = 0;
        return 0;
    }
    int NumJoysticks() override { return 0; }
    int JoystickInstanceIdAt(int) override { return -1; }
    platform::JoystickHandle JoystickOpen(int, std::string&) override { return nullptr; }
    void JoystickClose(platform::JoystickHandle) override {}
    const char* JoystickName(platform::JoystickHandle) override { return ""; }
    void JoystickGuid(platform::JoystickHandle, std::uint8_t*) override {}
    int JoystickInstanceId(platform::JoystickHandle) override { return -1; }
    bool JoystickRead(platform::JoystickHandle, platform::JoystickState*) override { return false; }
    bool JoystickHasRumble(platform::JoystickHandle) override { return false; }
    bool JoystickRumble(platform::JoystickHandle, std::uint16_t, std::uint32_t) override {
        return false;
    }
};

StubPlatform g_stub;
StubInput g_stub_input;

// Makes the same calls for both benchmarks, so that subtracting their times leaves the cost of
// recording. The argument sets the number of clock and poll pairs; the input calls and the frame's
// end happen once.
void OneFrame(int waits) {
    // Fetched through the accessors on each frame instead of naming the stubs, so the calls reach
    // whatever is current, with or without recording.
    platform::Platform& p = platform::Current();
    platform::InputPlatform& in = platform::CurrentInput();
    platform::Event event;
    for (int i = 0; i < waits; ++i) {
        // The results are otherwise unused; DoNotOptimize keeps the compiler from dropping them.
        benchmark::DoNotOptimize(p.PerformanceCounter());
        benchmark::DoNotOptimize(p.PollEvent(&event));
    }
    benchmark::DoNotOptimize(in.PumpAndCheckFocus(nullptr));
    benchmark::DoNotOptimize(in.HasFocus(nullptr));
    // Cleared on each frame because the stub fills in only two keys. Both benchmarks pay for the
    // clearing, so it cancels out in the difference.
    std::uint8_t keys[platform::kKeyCount] = {};
    in.KeyboardState(keys);
    benchmark::DoNotOptimize(keys);
    int x = 0, y = 0;
    benchmark::DoNotOptimize(in.GlobalMouseState(&x, &y));
    // Called in the plain run too, so its cost when nothing records is part of the baseline.
    JournalFrameEnd();
}

void BM_FramePlain(benchmark::State& state) {
    platform::SetPlatform(&g_stub);
    platform::SetInputPlatform(&g_stub_input);
    for (auto _ : state) OneFrame(static_cast<int>(state.range(0)));
    platform::SetPlatform(nullptr);
    platform::SetInputPlatform(nullptr);
}
// Three sizes separate the cost per pair from the fixed cost of a frame: the time at 400 less the
// time at 4, divided by 396, is the cost of one reading and one poll.
BENCHMARK(BM_FramePlain)->Arg(4)->Arg(40)->Arg(400);

void BM_FrameRecorded(benchmark::State& state) {
    platform::SetPlatform(&g_stub);
    platform::SetInputPlatform(&g_stub_input);
    const std::string path = platform::TempFolder() + "journal_bench.tsj";
    if (StartRecording(RtString(path.c_str())) == 0) {
        // SkipWithError only marks the run as failed, so the function must still return by itself
        // before the timed loop.
        state.SkipWithError("cannot record to the temporary folder");
        return;
    }
    for (auto _ : state) OneFrame(static_cast<int>(state.range(0)));
    // Outside the timed loop, so finishing the file is not charged to the frames. It has to come
    // before the size is read, or data not yet written would be missing from the count.
    StopRecording();
    const platform::FileHandle file = platform::OpenRead(path);
    // The whole file is spread over the frames, including whatever is written once per recording:
    // 1,000,000 bytes after 50,000 iterations would show as 20.
    state.counters["journal_bytes_per_frame"] =
        static_cast<double>(platform::FileSize(file)) / static_cast<double>(state.iterations());
    platform::Close(file);
    platform::Unlink(path);
    platform::SetPlatform(nullptr);
    platform::SetInputPlatform(nullptr);
}
// Uses the same arguments as BM_FramePlain, so each result has a counterpart to subtract.
BENCHMARK(BM_FrameRecorded)->Arg(4)->Arg(40)->Arg(400);

// The draw calls' share: a frame of 40 seam calls and N draw calls shaped like the
// game's (stars as rectangles drifting a pixel a frame, sprites, a line of text),
// noted and journaled. Compare with BM_FrameRecorded/40: the difference is what
// journaling every frame's drawing costs. Argument: the draw calls per frame.
void DrawLikeTheGame(int calls, std::int64_t frame) {
    for (int i = 0; i < calls; ++i) {
        if (i % 10 == 9) {
            NoteDrawCall(kDrawImage, i % 7, (i * 37 + frame * 3) % 1600, (i * 53) % 900);
        } else {
            NoteDrawCall(kDrawRectangle, (i * 97 + frame * (1 + i % 3)) % 1600, (i * 61) % 900, 2,
                         2, 0x808080 + (i % 3) * 0x202020);
        }
    }
    NoteDrawCall(kDrawText, 40, 1.0, 10, 10, static_cast<double>(frame % 1000));
}

void BM_FrameRecordedWithDraws(benchmark::State& state) {
    platform::SetPlatform(&g_stub);
    platform::SetInputPlatform(&g_stub_input);
    const std::string path = platform::TempFolder() + "journal_bench_draws.tsj";
    if (StartRecording(RtString(path.c_str())) == 0) {
        state.SkipWithError("cannot record to the temporary folder");
        return;
    }
    std::int64_t frame = 0;
    for (auto _ : state) {
        DrawLikeTheGame(static_cast<int>(state.range(0)), ++frame);
        OneFrame(40);
    }
    StopRecording();
    const platform::FileHandle file = platform::OpenRead(path);
    state.counters["journal_bytes_per_frame"] =
        static_cast<double>(platform::FileSize(file)) / static_cast<double>(state.iterations());
    platform::Close(file);
    platform::Unlink(path);
    platform::SetPlatform(nullptr);
    platform::SetInputPlatform(nullptr);
}
BENCHMARK(BM_FrameRecordedWithDraws)->Arg(300)->Arg(1000);

// A journal chunk's compression (64 KiB of records, the writer's chunk size): zlib's
// on the desktop, and the fixed-code deflate the browser build compresses with on
// the page's own thread, with the bytes each leaves of the chunk. The records are
// those of a recording of this file's stub frames with draws.
std::vector<std::uint8_t> ChunkOfRecords() {
    std::vector<std::uint8_t> chunk;
    std::uint32_t seed = 1;
    while (chunk.size() < 64 * 1024) {
        // A frame: clock differences, empty polls, and draw calls' small differences.
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            const std::uint8_t record[] = {3, static_cast<std::uint8_t>(0x80 | (seed >> 25)),
                                           static_cast<std::uint8_t>(seed >> 28), 9};
            chunk.insert(chunk.end(), record, record + sizeof record);
        }
        for (int i = 0; i < 30; ++i) {
            seed = seed * 1103515245u + 12345u;
            const std::uint8_t call[] = {21, static_cast<std::uint8_t>(i),
                                         static_cast<std::uint8_t>((seed >> 29) * 2), 0, 2};
            chunk.insert(chunk.end(), call, call + sizeof call);
        }
    }
    chunk.resize(64 * 1024);
    return chunk;
}

void BM_ChunkZlib(benchmark::State& state) {
    const std::vector<std::uint8_t> chunk = ChunkOfRecords();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        platform::DeflateBuffer(chunk.data(), chunk.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["compressed_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ChunkZlib);

void BM_ChunkFixedDeflate(benchmark::State& state) {
    const std::vector<std::uint8_t> chunk = ChunkOfRecords();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        platform::FixedDeflate(chunk.data(), chunk.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["compressed_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ChunkFixedDeflate);

}  // namespace

BENCHMARK_MAIN();
