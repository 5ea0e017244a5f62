// SPDX-License-Identifier: Zlib
// ReadTextLine in a real window: editing through the typed-character queue, the
// number variants, the screen capture shown under the entry and freed afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/program.h"
#include "runtime/frame/pump.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/graphics/texture_store.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/platform.h"
#include "tests/input/test_input_fixture.h"
#include "tests/support/gl_window_fixture.h"

namespace tessary {
namespace {

// Feeds typed characters to ReadTextLine and its number variants in a 320 by 240 GL window, then
// checks the resulting text and the frames drawn meanwhile. The keys are queued before each call,
// line end included, because the call returns only once it has read one. The fixture brings up the
// fake input first, then the window, and takes them down in reverse. SwapWatcher stands between
// the program and the native platform, so a test can look at each frame while the blocking entry
// is still running.
class TextLineTest : public testing::FakeInputTest {
protected:
    void SetUp() override {
        FakeInputTest::SetUp();
        window_ = new testing::GLWindow(320, 240);
        ASSERT_TRUE(window_->ok());
        // Focus comes and goes with the test windows on the virtual display; the entry
        // must not wait in the pause loop for it.
        SetAutoPause(0);
        Start();
    }
    // GoogleTest runs this even when SetUp stopped at a failed assertion. The window goes before
    // the base fixture, which was set up before it.
    void TearDown() override {
        SetAutoPause(1);
        Stop();
        delete window_;
        FakeInputTest::TearDown();
    }
    // Backspace and the line ends go through the same queue as printable characters, so one string
    // can script a whole editing session.
    static void Type(const std::string& keys) {
        for (char c : keys) QueueTypedChar(c);
    }

    // Owned by the fixture: made in SetUp, deleted in TearDown.
    testing::GLWindow* window_ = nullptr;
};

TEST_F(TextLineTest, EditsTheTextUntilEnter) {
    // Noted before the entry takes its screen capture, so that the same answer afterwards shows
    // the capture's slot was given back.
    const int free_slot = FindFreeSlot();
    RtString text("n");
    // Starting from "n", the keys 4 and 2 give "n42", the backspace leaves "n4", 7 makes "n47" and
    // the carriage return ends the entry.
    Type("42\b7\rignored");
    ReadTextLine(text, 10, 10, 0);
    EXPECT_EQ(std::string(text.c_str()), "n47");
    // Both halves count: the reference has to be back at -1 and the slot free again.
    EXPECT_EQ(g_device->image_refs[kScreenCaptureRef], -1);
    EXPECT_EQ(FindFreeSlot(), free_slot);
    // Whatever was typed after Enter stays queued for the game.
    EXPECT_EQ(std::string(NextTypedChar().c_str()), "i");
}

TEST_F(TextLineTest, BackspaceOnEmptyTextAndNumberVariants) {
    RtString text;
    // Both backspaces meet an empty text and must leave it empty. A line feed ends this entry, as
    // the carriage return did above.
    Type("\b\bx\n");
    ReadTextLine(text, 0, 0, 0);
    EXPECT_EQ(std::string(text.c_str()), "x");
    Type("-17\n");
    EXPECT_EQ(ReadTextLineInt(0, 0, 0), -17);
    Type("2.5\n");
    EXPECT_DOUBLE_EQ(ReadTextLineReal(0, 0, 0), 2.5);
}

// The real platform, with one look at the finished frame before every swap.
class SwapWatcher final : public platform::Platform {
    using Handle = platform::WindowHandle;

public:
    // The callback runs inside every SwapWindow call, so whatever it captures by reference must
    // live as long as the watcher is installed.
    explicit SwapWatcher(std::function<void()> look) : look_(std::move(look)) {}
    std::uint64_t PerformanceFrequency() override { return real_.PerformanceFrequency(); }
    std::uint64_t PerformanceCounter() override { return real_.PerformanceCounter(); }
    std::uint32_t MonotonicMs() override { return real_.MonotonicMs(); }
    void DelayMs(int ms) override { real_.DelayMs(ms); }
    void SleepPreciseMs(double ms) override { real_.SleepPreciseMs(ms); }
    bool InitVideo() override { return real_.InitVideo(); }
    void DesktopMode(int* w, int* h, int* bits) override { real_.DesktopMode(w, h, bits); }
    Handle CreateWindow(const char* title, int w, int h, const platform::PixelFormat& f) override {
        return real_.CreateWindow(title, w, h, f);
    }
    void DestroyWindow(Handle window) override { real_.DestroyWindow(window); }
    bool PixelFormatAvailable(const platform::PixelFormat& f) override {
        return real_.PixelFormatAvailable(f);
    }
    void SetWindowTitle(Handle window, const char* title) override {
        real_.SetWindowTitle(window, title);
    }
    void ShowWindow(Handle window) override { real_.ShowWindow(window); }
    void HideWindow(Handle window) override { real_.HideWindow(window); }
    void RaiseWindow(Handle window) override { real_.RaiseWindow(window); }
    void SetWindowBordered(Handle window, bool b) override { real_.SetWindowBordered(window, b); }
    void SetWindowSize(Handle window, int w, int h) override { real_.SetWindowSize(window, w, h); }
    void WindowSize(Handle window, int* w, int* h) override { real_.WindowSize(window, w, h); }
    void SetWindowPosition(Handle window, int x, int y) override {
        real_.SetWindowPosition(window, x, y);
    }
    void WindowPosition(Handle window, int* x, int* y) override {
        real_.WindowPosition(window, x, y);
    }
    platform::Rect UsableBounds(Handle window) override { return real_.UsableBounds(window); }
    bool EnterFullscreen(Handle window, int w, int h, int bits) override {
        return real_.EnterFullscreen(window, w, h, bits);
    }
    void LeaveFullscreen(Handle window) override { real_.LeaveFullscreen(window); }
    bool WindowHasFocus(Handle window) override { return real_.WindowHasFocus(window); }
    void KeepDisplayAwake() override { real_.KeepDisplayAwake(); }
    // This and WarningBox are swallowed instead of forwarded, so a run neither beeps nor stops at
    // a message box.
    void Beep() override {}
    void WarningBox(const char* caption, const char* text) override {}
    platform::GLContextHandle CreateGLContext(Handle window) override {
        return real_.CreateGLContext(window);
    }
    bool MakeCurrent(Handle window, platform::GLContextHandle context) override {
        return real_.MakeCurrent(window, context);
    }
    void DeleteGLContext(platform::GLContextHandle context) override {
        real_.DeleteGLContext(context);
    }
    void* GLProcAddress(const char* name) override { return real_.GLProcAddress(name); }
    // The look comes first because the back buffer's contents are undefined once it has been
    // swapped.
    void SwapWindow(Handle window) override {
        look_();
        real_.SwapWindow(window);
    }
    bool HasSwapControl() override { return real_.HasSwapControl(); }
    void SetSwapInterval(int interval) override { real_.SetSwapInterval(interval); }
    bool PollEvent(platform::Event* event) override { return real_.PollEvent(event); }
    void WaitEvent() override { real_.WaitEvent(); }

private:
    // Borrowed, not owned.
    platform::Platform& real_ = platform::NativePlatform();
    std::function<void()> look_;
};

TEST_F(TextLineTest, EntryIsDrawnOverTheCapturedScreen) {
    // The square covers x 40 to 59 and y 30 to 49, so (50, 40) lies well inside it. The low byte
    // of the colour is red, which is why 0x0000FF reads back as (255, 0, 0).
    FillRectangle(40, 30, 20, 20, 0x0000FF);
    ASSERT_EQ(window_->ReadPixel(50, 40), (testing::Rgba{255, 0, 0, 255}));
    // Every frame of the entry shows the capture: the square where it was drawn,
    // not mirrored, and nothing of it elsewhere.
    std::vector<testing::Rgba> square;
    // Row 240 - 1 - 40 = 199 is where the sampled row would land if the capture were drawn upside
    // down. It lies outside the square and must stay black.
    std::vector<testing::Rgba> mirrored;
    SwapWatcher watcher([&] {
        square.push_back(window_->ReadPixel(50, 40));
        mirrored.push_back(window_->ReadPixel(50, 240 - 1 - 40));
    });
    platform::SetPlatform(&watcher);
    RtString text;
    Type("ab\n");
    // Every frame drawn, however late a loaded machine makes one.
    Settings().frame_skipping = 0;
    // The text starts at x = 200, to the right of both sampled points at x = 50, so its glyphs
    // cannot change them.
    ReadTextLine(text, 200, 200, 0);
    Settings().frame_skipping = 1;
    // The watcher is a local object, so it is taken out before an assertion below can leave the
    // test.
    platform::SetPlatform(nullptr);
    // Three characters are queued and three frames expected. Without this check the loop would
    // pass on an empty list.
    ASSERT_EQ(square.size(), 3u);
    for (std::size_t i = 0; i < square.size(); ++i) {
        EXPECT_EQ(square[i], (testing::Rgba{255, 0, 0, 255})) << "frame " << i;
        EXPECT_EQ(mirrored[i], (testing::Rgba{0, 0, 0, 255})) << "frame " << i;
    }
}

}  // namespace
}  // namespace tessary
