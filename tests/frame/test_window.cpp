// SPDX-License-Identifier: Zlib
// The game window and its GL context on a real display: creation and its log,
// screen modes and placement, the 2D viewport and projection, the logical
// resolution, the multisample search and the software-renderer warning.
#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/errors_internal.h"
#include "runtime/core/log.h"
#include "runtime/frame/gl_extensions.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/platform/fake/fake_platform.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/process.h"
#include "tests/support/gl_window_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using platform::FakePlatform;
using testing::GLWindow;
using ::testing::HasSubstr;

// Checks the game window code against what GL itself reports (viewport, matrices, pixels) as well
// as the device and settings fields. Tests that need a certain desktop, certain modes or a record
// of the calls put a FakePlatform in place before they create the window. ViewportTest gives its
// tests a 1600 by 900 screen and clears the logical resolution after each. Checks that depend on a
// process's first window run in death-test children, which print a verdict to stderr and exit. The
// GL queries need a current context, so they come after window creation.
std::array<GLint, 4> GLViewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// GL returns the matrix column by column: elements 0 and 5 hold the x and y scale, 12 and 13 the x
// and y translation.
std::array<GLfloat, 16> GLMatrix(GLenum which) {
    std::array<GLfloat, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

// Every needle occurs in the text, each after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& needles) {
    // Where the next search starts.
    std::size_t at = 0;
    for (const std::string& needle : needles) {
        const std::size_t found = text.find(needle, at);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << needle << "\nin:\n"
                                            << text;
        // Steps past the whole match, so two equal needles need two occurrences in the text.
        at = found + needle.size();
    }
}

TEST(GameWindow, CreationWritesItsLogLinesInOrderAndLeavesTheWindowHidden) {
    // Declared before the window, so the lines written during creation are caught.
    const testing::LogCapture temp;
    GLWindow window(320, 200);
    ASSERT_TRUE(window.ok());
    const std::string log = temp.Text();
    // Other lines may stand between these; only their presence and order are checked.
    ExpectInOrder(
        log, {"WIN32 init video\n", "get accurate timer - 1st call\n", "flip - 1st call\n",
              "BGRA ext", "Texture size limit: ", "init fbo\n", "2D VP\n", "OGRB init [OK]\n"});
    // The limit differs between drivers, so the expected number is asked of GL instead of being
    // written down here.
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    EXPECT_THAT(log, HasSubstr("Texture size limit: " + std::to_string(max_size) + "\n"));
    EXPECT_EQ(window.device()->width, 320);
    EXPECT_EQ(window.device()->height, 200);
    EXPECT_EQ(window.device()->virtual_width, 320);
    EXPECT_EQ(window.device()->fullscreen_active, 0);
    EXPECT_NE(window.device()->gl_context, nullptr);
}

TEST(GameWindow, ScreenSizeGivesTheClientAreaAndCentresIt) {
    GLWindow window(640, 480);
    ASSERT_TRUE(window.ok());
    SetScreenSize(1600, 900, 0);
    platform::Platform& p = platform::Current();
    int w = 0, h = 0;
    p.WindowSize(window.device()->window, &w, &h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 900);
    EXPECT_EQ(window.device()->width, 1600);
    EXPECT_EQ(window.device()->height, 900);
    EXPECT_EQ(Settings().width, 1600);
    EXPECT_EQ(Settings().height, 900);
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{0, 0, 1600, 900}));
    const platform::Rect area = p.UsableBounds(window.device()->window);
    int x = 0, y = 0;
    p.WindowPosition(window.device()->window, &x, &y);
    // Only the size of the usable area enters the sum, not its origin. An area of 1920 by 1080
    // would give 160 and 90.
    EXPECT_EQ(x, (area.w - 1600) / 2);
    EXPECT_EQ(y, (area.h - 900) / 2);
}

TEST(GameWindow, WindowedModeCentresOnTheUsableAreaSize) {
    // Comes before the window so that creation already goes through it, and, as locals are
    // destroyed in reverse, it outlives the window.
    FakePlatform fake;
    fake.SetUsableBounds({0, 0, 1920, 1080});
    GLWindow window(640, 480);
    ASSERT_TRUE(window.ok());
    ApplyScreenMode(window.device(), 1600, 900, 0, 0);
    int x = 0, y = 0;
    fake.WindowPosition(window.device()->window, &x, &y);
    // (1920 - 1600) / 2 = 160 and (1080 - 900) / 2 = 90.
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 90);
}

TEST(GameWindow, ScreenLargerThanTheUsableAreaIsScaledIntoTheLargestWindowOfItsShape) {
    FakePlatform fake;
    fake.SetUsableBounds({0, 0, 1366, 768});
    GLWindow window(640, 480);
    ASSERT_TRUE(window.ok());
    ApplyScreenMode(window.device(), 1600, 900, 0, 0);
    int w = 0, h = 0;
    fake.WindowSize(window.device()->window, &w, &h);
    // The height is the tighter side: 768 / 900 is a little less than 1366 / 1600. The width
    // becomes 1600 * 768 / 900 = 1365.33, cut to 1365.
    EXPECT_EQ(w, 1365);
    EXPECT_EQ(h, 768);
    // Game code keeps its screen; GL draws it over the whole smaller window.
    EXPECT_EQ(window.device()->width, 1600);
    EXPECT_EQ(window.device()->height, 900);
    EXPECT_TRUE(CurrentWindowFit().scaled);
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{0, 0, 1365, 768}));
    // The lower right quarter of the screen. Its left edge 800 * 1365 / 1600 = 682.5 becomes 683,
    // which leaves 682 up to the right edge at 1365. Its height is 450 * 768 / 900 = 384, and it
    // touches the bottom, so GL's y is 0.
    SetViewport2D(window.device(), 800, 450, 800, 450, 1.0);
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{683, 0, 682, 384}));

    struct Point {
        int wx, wy, sx, sy;
    };
    // Window to screen rounds down: 1364 * 1600 / 1365 = 1598.8 gives 1598, 767 * 900 / 768 =
    // 898.8 gives 898, and 683 gives 800.6, so 800.
    for (const Point& p :
         {Point{0, 0, 0, 0}, Point{1364, 767, 1598, 898}, Point{683, 384, 800, 450}}) {
        int x = p.wx, y = p.wy;
        WindowToScreen(&x, &y);
        EXPECT_EQ((std::array<int, 2>{x, y}), (std::array<int, 2>{p.sx, p.sy}));
        ScreenToWindow(&x, &y);
        // The fraction dropped on the way to the screen can put the way back one pixel off.
        EXPECT_NEAR(x, p.wx, 1);
        EXPECT_NEAR(y, p.wy, 1);
    }

    // Once the usable area holds the screen again, nothing is scaled.
    fake.SetUsableBounds({0, 0, 1920, 1080});
    // No size is passed: the window is fitted again from the 1600 by 900 the device kept while the
    // window was smaller.
    SetWindowedMode(window.device());
    fake.WindowSize(window.device()->window, &w, &h);
    EXPECT_EQ((std::array<int, 2>{w, h}), (std::array<int, 2>{1600, 900}));
    EXPECT_FALSE(CurrentWindowFit().scaled);
    int x = 1599, y = 899;
    // The last pixel would show a scale that is off by even a little; unscaled, it maps to itself.
    WindowToScreen(&x, &y);
    EXPECT_EQ((std::array<int, 2>{x, y}), (std::array<int, 2>{1599, 899}));
}

TEST(GameWindow, ScreenSizesOutsideTheLimitsAreRefusedWithErrorSevenAndChangeNothing) {
    GLWindow window(320, 200);
    ASSERT_TRUE(window.ok());
    // Set to known values, so that a refused call which still wrote to the settings would show.
    Settings().width = 320;
    Settings().height = 200;
    // One bad side is enough for a refusal: 640x0 and 100xINT_MIN have a usable width, 16385x100
    // and INT_MAXx100 a usable height.
    for (auto [w, h] :
         {std::pair{32767, 32767}, std::pair{-640, 480}, std::pair{640, 0}, std::pair{0, 0},
          std::pair{16385, 100}, std::pair{100, INT_MIN}, std::pair{INT_MAX, 100}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Cleared in every round, or the 7 from the pair before would satisfy the check.
        Errors().last_error = 0;
        SetScreenSize(w, h, 0);
        EXPECT_EQ(Errors().last_error, 7);
        EXPECT_EQ(window.device()->width, 320);
        EXPECT_EQ(window.device()->height, 200);
        EXPECT_EQ(Settings().width, 320);
    }
    // A valid size straight after the refusals must work, so a refusal leaves nothing behind that
    // blocks later calls.
    Errors().last_error = 0;
    SetScreenSize(640, 400, 0);
    EXPECT_EQ(Errors().last_error, 0);
    EXPECT_EQ(window.device()->width, 640);
}

TEST(GameWindow, FullscreenTakesAnExactModeOrFallsBackToAWindow) {
    const testing::LogCapture temp;
    FakePlatform fake;
    fake.SetDesktopMode(1920, 1080, 24);
    GLWindow window(800, 600);
    ASSERT_TRUE(window.ok());

    // The fake has been given no full-screen modes yet. The request goes out with its 16 bits,
    // then once more with 0 bits, and after both fail there is one beep and a window.
    ApplyScreenMode(window.device(), 1024, 768, 16, 1);
    EXPECT_EQ(fake.fullscreen_requests, (std::vector<std::string>{"1024x768x16", "1024x768x0"}));
    EXPECT_EQ(fake.beeps, 1);
    EXPECT_EQ(window.device()->fullscreen_active, 0);
    EXPECT_FALSE(IsFullscreen());
    EXPECT_THAT(temp.Text(), HasSubstr("No Fullscreen Mode available\n"));

    fake.SetFullscreenModes({{0, 0, 1024, 768}});
    fake.fullscreen_requests.clear();
    // Zero width and height keep the current 1024 by 768, which the failed attempt above left in
    // place. The 24 bits match the fake desktop's depth, and the request goes out with 0 bits, so
    // a single try is enough.
    ApplyScreenMode(window.device(), 0, 0, 24, 1);
    EXPECT_EQ(fake.fullscreen_requests, (std::vector<std::string>{"1024x768x0"}));
    EXPECT_TRUE(IsFullscreen());
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{0, 0, 1024, 768}));

    ApplyScreenMode(window.device(), 0, 0, 0, 0);
    EXPECT_FALSE(IsFullscreen());
    EXPECT_FALSE(fake.fullscreen());
    // The list is not cleared in this test, so it covers all three mode changes: one wait of 500
    // ms in total.
    EXPECT_EQ(fake.sleeps, (std::vector<int>{500}));
}

TEST(GameWindow, ThirtyTwoBitsAskTheFormatForTwentyFour) {
    FakePlatform fake;
    OpenGLZuridedi device;
    // The device is a local here, so the global pointer is set before creation and cleared again
    // before the device goes out of scope.
    g_device = &device;
    ASSERT_TRUE(CreateGameWindow(&device, 320, 200, 32, 60, 0));
    ASSERT_FALSE(fake.window_formats.empty());
    // The first window asked for. The pixel format gets 24 colour bits while the device keeps the
    // 32 of the request.
    EXPECT_EQ(fake.window_formats.front().colour_bits, 24);
    EXPECT_EQ(device.colour_bits, 32);
    DestroyGameWindow(&device);
    g_device = nullptr;
}

TEST(GameWindow, MultisampleRequestHalvesUntilAFormatExists) {
    struct Case {
        int requested;
        std::vector<int> available;
        std::vector<int> probed;
        int window_samples;  // of the window in use at the end
    };
    // With 8 requested and only 2 on offer, the search probes 8, 4 and 2 and stops there. With 4
    // requested and nothing on offer it goes down to 1, and the window in use has 0 samples.
    const Case cases[] = {
        {8, {2}, {8, 4, 2}, 2},
        {4, {4, 2}, {4}, 4},
        {4, {}, {4, 2, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        FakePlatform fake;
        fake.SetMultisampleCounts(c.available);
        OpenGLZuridedi device;
        g_device = &device;
        ASSERT_TRUE(CreateGameWindow(&device, 320, 200, 0, 60, c.requested));
        // The extension list belongs to a GL context, so this can be asked only after a window was
        // created.
        if (!FindGLExtension("GL_ARB_multisample")) GTEST_SKIP() << "no GL_ARB_multisample";
        std::vector<int> probed;
        for (const platform::PixelFormat& f : fake.probed_formats) probed.push_back(f.samples);
        EXPECT_EQ(probed, c.probed);
        // The last format created is the one in use, since the search can replace the first window
        // with a multisampled one.
        EXPECT_EQ(fake.window_formats.back().samples, c.window_samples);
        // Stays 0 even where the window has 2 or 4 samples, so this field does not tell the
        // window's sample count.
        EXPECT_EQ(device.multisample_samples, 0);
        EXPECT_NE(device.window, nullptr);
        EXPECT_EQ(device.width, 320);
        DestroyGameWindow(&device);
        g_device = nullptr;
    }
}

TEST(GameWindow, ExtensionSearchMatchesWholeWordsOnly) {
    GLWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    // The driver's own list supplies the name, so the positive check works with any driver.
    const std::string list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::string first = list.substr(0, list.find(' '));
    EXPECT_TRUE(FindGLExtension(first.c_str()));
    // Both shortened names still occur inside the list as plain substrings; a search without word
    // borders would accept them.
    EXPECT_FALSE(FindGLExtension(first.substr(0, first.size() - 1).c_str()));
    EXPECT_FALSE(FindGLExtension(first.substr(1).c_str()));
    EXPECT_FALSE(FindGLExtension("GL_NO_SUCH_extension"));
    EXPECT_FALSE(FindGLExtension(""));
}

// A 1600 x 900 window: the headless backend's 1920 x 1080 desktop holds it.
class ViewportTest : public testing::GLWindowTest {
protected:
    int WindowWidth() const override { return 1600; }
    int WindowHeight() const override { return 900; }
    // The logical resolution is not part of the window, so it would carry over into the next test
    // if it were not reset here.
    void TearDown() override {
        Logical() = LogicalResolution{};
        GLWindowTest::TearDown();
    }
};

TEST_F(ViewportTest, ViewportIsMeasuredFromTheTopAndDrawsFromItsCorner) {
    SetViewport(100, 50, 200, 100);
    // GL counts y from the bottom: 900 - 50 - 100 = 750.
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{100, 750, 200, 100}));
    // The scales map 200 by 100 units onto GL's range of -1 to 1. The negative y scale makes y
    // grow downwards, and the translation of -1 and 1 puts (0, 0) in the top left corner.
    const auto projection = GLMatrix(GL_PROJECTION_MATRIX);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 200);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 100);
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    EXPECT_FLOAT_EQ(projection[13], 1.0f);
    EXPECT_EQ(device()->viewport_x, 100);
    EXPECT_EQ(device()->viewport_h, 100);

    // glClear is not confined to the viewport, so the neighbouring pixels are known to be black
    // before the draw.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Texturing or blending left on could alter the white that is read back.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    // One unit square at the origin must fill exactly one pixel, screen (100, 50); its right and
    // lower neighbours stay black.
    glRectf(0, 0, 1, 1);
    EXPECT_EQ(ReadPixel(100, 50), (testing::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(ReadPixel(101, 50), (testing::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(100, 51), (testing::Rgba{0, 0, 0, 255}));
}

TEST_F(ViewportTest, ZeroWidthOrHeightCoversTheWholeScreen) {
    // One side of zero or less is enough, and the position of 30, 40 is then dropped as well.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{-5, -5}}) {
        SetViewport2D(device(), 30, 40, w, h, 1.0);
        EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{0, 0, 1600, 900}));
        EXPECT_EQ(device()->viewport_x, 0);
        EXPECT_EQ(device()->viewport_y, 0);
    }
}

TEST_F(ViewportTest, LogicalResolutionIsFittedAndScaled) {
    struct Case {
        double w, h;
        float scale;
        int off_x, off_y;
        std::array<GLint, 4> gl_viewport;
    };
    // For 640 by 480 the screen would allow 1.875, but the scale steps down to 1.5: 960 by 720,
    // with margins (1600 - 960) / 2 = 320 and (900 - 720) / 2 = 90. For 320 by 200 it would allow
    // 4.5 and takes 4. A resolution larger than the screen stays at 1, and its negative offsets
    // crop it evenly on both sides.
    const Case cases[] = {
        {640, 480, 1.5f, 320, 90, {320, 90, 960, 720}},
        {320, 200, 4.0f, 160, 50, {160, 50, 1280, 800}},
        {2000, 1200, 1.0f, -200, -150, {-200, -150, 2000, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // Switched off first, so no case builds on the scale of the one before.
        SetLogicalResolution(0, 0);
        SetLogicalResolution(c.w, c.h);
        EXPECT_FLOAT_EQ(Logical().logical_scale, c.scale);
        EXPECT_EQ(Logical().logical_offset_x, c.off_x);
        EXPECT_EQ(Logical().logical_offset_y, c.off_y);
        EXPECT_EQ(GLViewport(), c.gl_viewport);
        // The modelview matrix carries the scale too, so what is drawn grows with the viewport.
        EXPECT_FLOAT_EQ(GLMatrix(GL_MODELVIEW_MATRIX)[0], c.scale);
    }
    // Zero by zero switches it off. The stored scale is then 0, not 1, while the matrix goes back
    // to 1.
    SetLogicalResolution(0, 0);
    EXPECT_EQ(Logical().logical_scale, 0.0f);
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{0, 0, 1600, 900}));
    EXPECT_FLOAT_EQ(GLMatrix(GL_MODELVIEW_MATRIX)[0], 1.0f);
}

TEST_F(ViewportTest, LogicalViewportScalesDrawingCoordinates) {
    // Gives the scale 1.5 and the offsets 320 and 90 used below.
    SetLogicalResolution(640, 480);
    SetViewport(10, 20, 100, 50);
    // x = 10 * 1.5 + 320, y = 20 * 1.5 + 90; GL y = 900 - 75 - 120.
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{335, 705, 150, 75}));
}

// Caller values at the int limits: defined arithmetic (checked by UBSan) and a
// viewport that stays a valid GL one.
TEST_F(ViewportTest, ExtremeCallerValuesDoNotOverflow) {
    const int values[] = {INT_MIN, INT_MAX, 0, -1};
    // The number only selects the mode: 0.0 leaves the logical resolution off, anything else turns
    // on 640 by 480, whose scale here is 1.5.
    for (const double scale : {0.0, 1.5}) {
        SetLogicalResolution(0, 0);
        if (scale != 0.0) SetLogicalResolution(640, 480);
        for (int x : values) {
            for (int y : values) {
                for (int w : values) {
                    for (int h : values) {
                        SetViewport(x, y, w, h);
                        SetViewport2D(device(), x, y, w, h, 1.0);
                        // GL reports a negative width or height as an error. Reading the flag also
                        // clears it, so it is read in every round.
                        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                    }
                }
            }
        }
    }
    // Each value is tried as a width and as a height. Nothing is compared inside the loop; the
    // check after it shows that the normal viewport comes back.
    for (const double v :
         {0.0, -1.0, 1e300, -1e300, static_cast<double>(INT_MAX),
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SetLogicalResolution(v, 480);
        SetLogicalResolution(640, v);
        SetViewport(INT_MAX, INT_MIN, 0, 0);
    }
    SetLogicalResolution(0, 0);
    SetViewport(0, 0, 0, 0);
    EXPECT_EQ(GLViewport(), (std::array<GLint, 4>{0, 0, 1600, 900}));
}

TEST_F(ViewportTest, FullScreenFillsTheScreenWithTheLogicalResolution) {
    struct Case {
        int fullscreen;
        double w, h;
        float scale;
        std::array<GLint, 4> gl_viewport;
    };
    // On this 1600 x 900 screen. A window keeps the stepped scales (1920 x 1080 is
    // cropped, 640 x 480 takes 1.5); full screen takes the largest scale that fits,
    // to the last pixel, with bars only where the shapes differ.
    const Case cases[] = {
        {0, 1920, 1080, 1.0f, {-160, -90, 1920, 1080}},
        {1, 1920, 1080, 1600.0f / 1920, {0, 0, 1600, 900}},
        {0, 640, 480, 1.5f, {320, 90, 960, 720}},
        {1, 640, 480, 900.0f / 480, {200, 0, 1200, 900}},
        {1, 1366, 768, 1600.0f / 1366, {0, 1, 1600, 899}},  // 899.56 high
        {1, 1000, 900, 1.0f, {300, 0, 1000, 900}},
        {1, 1600, 900, 1.0f, {0, 0, 1600, 900}},
    };
    // In the 1366 by 768 case the height 768 * 1600 / 1366 = 899.56 is cut to 899. The one row
    // left over, halved in whole numbers, gives a top offset of 0, so GL's y is 900 - 0 - 899 = 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " full screen " << c.fullscreen);
        // Only the flag changes. The window stays 1600 by 900, so both kinds of fit are measured
        // on the same screen.
        device()->fullscreen_active = static_cast<std::uint8_t>(c.fullscreen);
        SetLogicalResolution(0, 0);
        SetLogicalResolution(c.w, c.h);
        EXPECT_NEAR(Logical().logical_scale, c.scale, 1e-6);
        EXPECT_EQ(GLViewport(), c.gl_viewport);
    }
    // Cleared before the reset below, so that the fixture is taken down as a window again.
    device()->fullscreen_active = 0;
    SetLogicalResolution(0, 0);
}

TEST(GameWindow, DestroyKeepsTheContextForTheNextWindow) {
    GLWindow window(200, 100);
    ASSERT_TRUE(window.ok());
    // Kept for comparison: destroying the window clears the handle and the size but must leave
    // this pointer as it is.
    void* context = window.device()->gl_context;
    DestroyGameWindow(window.device());
    EXPECT_EQ(window.device()->window, nullptr);
    EXPECT_EQ(window.device()->width, 0);
    EXPECT_EQ(window.device()->gl_context, context);
    ASSERT_TRUE(CreateGameWindow(window.device(), 300, 150, 0, 60, 0));
    EXPECT_EQ(window.device()->width, 300);
    // GL answers this only with a current context, so the kept one has to be current on the new
    // window.
    EXPECT_NE(glGetString(GL_RENDERER), nullptr);
}

TEST(GameWindow, NotifyScreenSizeUpdatesDeviceSettingsAndDesktop) {
    const testing::LogCapture temp;
    GLWindow window(200, 100);
    ASSERT_TRUE(window.ok());
    NotifyScreenSize(1280, 720);
    double w = 0, h = 0;
    DesktopSize(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(window.device()->width, 1280);
    EXPECT_EQ(Settings().height, 720);
    EXPECT_THAT(temp.Text(), HasSubstr("tsy_notify_screen_size 1280x720\n"));
}

// Runs in a fresh process: the warning is shown at most once per process. Prints
// "warning=ok" when the boxes shown match what the renderer calls for.
void SoftwareWarningRun(const char* driver_text) {
    // A code of its own, which the caller's expected 0 cannot match, so a missing display fails
    // the test.
    if (!testing::UseOwnDisplay()) std::exit(2);
    // Set in the environment, this variable could switch off the box the run is about.
    unsetenv("TESSARY_NO_DRIVER_WARNING");
    FakePlatform fake;
    OpenGLZuridedi device;
    g_device = &device;
    bool ok = false;
    {
        // The run ends with exit, which skips destructors: the folder goes first.
        const testing::TempFolder dir("driver");
        // opengldriver.txt is written to this folder, and the window code has to find it from the
        // current directory.
        fs::current_path(dir.path());
        // The notice is remembered in the user's data folder: here, a fresh one.
        setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
        if (driver_text != nullptr) std::ofstream(dir / "opengldriver.txt") << driver_text;
        // Created, destroyed and created again: the second window must not bring a second box.
        ok = CreateGameWindow(&device, 100, 100, 0, 60, 0);
        DestroyGameWindow(&device);
        ok = ok && CreateGameWindow(&device, 100, 100, 0, 60, 0);
        // Leaves the folder before the end of the block deletes it.
        fs::current_path(fs::temp_directory_path());
    }
    // Asked while the second window's context is still current.
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Names used by Mesa's software renderers.
    const bool software = renderer.find("llvmpipe") != std::string::npos ||
                          renderer.find("softpipe") != std::string::npos ||
                          renderer.find("Software Rasterizer") != std::string::npos;
    const std::string expected =
        std::string("No OpenGL Hardware Drivers|") +
        (driver_text != nullptr
             ? driver_text
             : "Please update your GFX adapter's driver\nso it can render OpenGL by "
               "HARDWARE\n\n\nBitte aktualisieren Sie Ihren\nGrafkkartentreiber, "
               "damit er OpenGL\nper HARDWARE unterst\xFC"
               "tzt!");
    // Comparing the whole list catches a missing box, a wrong text and a repeated box alike. On a
    // hardware renderer the list must be empty.
    const bool right =
        software ? fake.boxes == std::vector<std::string>{expected} : fake.boxes.empty();
    std::fprintf(stderr, "warning=%s\n", right ? "ok" : "wrong");
    // The exit code tells whether both windows were created, the printed line whether the boxes
    // were right; the caller checks both.
    std::exit(ok ? 0 : 1);
}

TEST(GameWindowDeathTest, SoftwareRendererWarnsOncePerProcessWithTheBuiltInText) {
    // This style runs the test binary anew for the child, so a warning already shown by an earlier
    // test in this process does not count against it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SoftwareWarningRun(nullptr), ::testing::ExitedWithCode(0), "warning=ok");
}

TEST(GameWindowDeathTest, SoftwareRendererWarningShowsTheDriverTextFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file's text has to replace the built-in one completely, because the run compares the
    // whole box.
    EXPECT_EXIT(SoftwareWarningRun("Install a real driver."), ::testing::ExitedWithCode(0),
                "warning=ok");
}

struct HeapProbe {
    std::size_t kept_after_freeing;  // free memory the heap holds at its top
    bool large_block_mapped;         // a 24 MB block got pages of its own from the kernel
};

// Frees 16 MB that were allocated in 64 KB blocks, which the heap takes from its
// top, then allocates one block of 24 MB. That block is never freed: freeing a
// mapped block would raise glibc's own adaptive thresholds.
HeapProbe ProbeHeap() {
    // Below glibc's default 128 KB threshold for mapping a block, so these come from the heap: 256
    // * 64 KB = 16 MB.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<void*> blocks(256);
    for (void*& block : blocks) {
        block = std::malloc(kBlock);
        // Written to, so the blocks really occupy memory.
        std::memset(block, 1, kBlock);
    }
    // Freed from the last to the first, so each block joins the free space at the heap's top, the
    // part glibc can give back.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    // Read before the large allocation, which could itself be taken from the top.
    HeapProbe probe{mallinfo2().keepcost, false};
    // Bytes in mapped blocks so far. If the total grows with the next allocation, that block was
    // mapped.
    const std::size_t mapped = mallinfo2().hblkhd;
    // Called through a volatile pointer, so the compiler cannot drop the unused block.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    void* large = allocate(24u << 20);
    probe.large_block_mapped = large != nullptr && mallinfo2().hblkhd > mapped;
    return probe;
}

// In a fresh process: until a game window exists, the heap gives freed memory
// back at once and maps large blocks of their own; from then on it keeps both.
void FreedHeapRun() {
    // Must come before the window, whose creation changes how the heap behaves for the rest of the
    // process.
    const HeapProbe before = ProbeHeap();
    GLWindow window(200, 100);
    const HeapProbe after = ProbeHeap();
    std::fprintf(stderr, "kept %zu then %zu; large block mapped %d then %d\n",
                 before.kept_after_freeing, after.kept_after_freeing, before.large_block_mapped,
                 after.large_block_mapped);
    // Of the 16 MB freed, less than 1 MB may stay before the window and at least 8 MB must stay
    // after it. The wide gap leaves room for other allocations in the process.
    const bool right = window.ok() && before.kept_after_freeing < (1u << 20) &&
                       before.large_block_mapped && after.kept_after_freeing >= (8u << 20) &&
                       !after.large_block_mapped;
    std::fprintf(stderr, "heap=%s\n", right ? "ok" : "wrong");
    // Ends with 0 either way; the verdict is in the printed line, which the caller matches.
    std::exit(0);
}

TEST(GameWindowDeathTest, OnceAWindowExistsTheHeapKeepsFreedMemoryForTheNextFrames) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator manages its memory itself";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FreedHeapRun(), ::testing::ExitedWithCode(0), "heap=ok");
}

TEST(GameWindow, ATrimThresholdChosenInGlibcTunablesIsLeftAlone) {
    const char* saved = std::getenv("GLIBC_TUNABLES");
    // Copied, because the setenv below can invalidate the pointer getenv returned.
    const std::string restore = saved != nullptr ? saved : "";
    // glibc reads its tunables when a process starts, so this does not change the running heap,
    // only what KeepFreedHeap finds in the environment.
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=262144", 1);
    EXPECT_FALSE(platform::KeepFreedHeap());
    // A variable that was not set is removed again, not left behind as an empty one.
    if (saved != nullptr) {
        setenv("GLIBC_TUNABLES", restore.c_str(), 1);
    } else {
        unsetenv("GLIBC_TUNABLES");
    }
}

}  // namespace
}  // namespace tessary
