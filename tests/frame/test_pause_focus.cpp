// SPDX-License-Identifier: Zlib
// Pausing on focus loss in real windows on the X display: SDL moves the input focus
// to a second window and back, and the paused frame returns as soon as the game's
// window is active again, with no key, click or pointer movement.
//
// Runs in a child process: it registers hooks and must not leave the other tests a
// second window or a changed focus.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/core/named_routines.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/platform.h"
#include "tests/support/gl_window_fixture.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

void Check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "failed: %s\n", what);
}

SDL_Window* g_game_window = nullptr;
int g_focus_hides = 0;

// Runs inside the pause loop, about a second into the pause: the user switches back.
void SwitchBack() {
    ++g_focus_hides;
    SDL_SetWindowInputFocus(g_game_window);
}

// Pumps until `done` holds or two seconds have passed.
template <typename Done>
bool PumpUntil(OpenGLZuridedi* device, Done done) {
    const Uint32 start = SDL_GetTicks();
    while (!done()) {
        if (SDL_GetTicks() - start > 2000) return false;
        PumpMessages(device, nullptr, false);
        SDL_Delay(5);
    }
    return true;
}

TEST(PauseFocusTest, FocusBackInARealWindowResumesWithoutAnyInput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(testing::UseOwnDisplay());  // focus is the X server's
    EXPECT_EXIT(
        {
            alarm(20);  // a frame that never resumes fails the test instead of hanging it
            testing::GLWindow window(320, 240);
            Check(window.ok(), "game window");
            OpenGLZuridedi* device = window.device();
            platform::Current().ShowWindow(device->window);
            g_game_window = static_cast<SDL_Window*>(device->window);
            InitTimer();
            ResetFrameClock();
            g_input = new InputDevices;
            InitInput(g_input, g_device->window, &DeviceScreenSize, false);
            WindowTitleRef() = RtString("Focus test");
            TitleRestoreRef() = RtString("Focus test");
            SDL_Window* other = SDL_CreateWindow("other", 400, 0, 200, 200, SDL_WINDOW_SHOWN);
            Check(other != nullptr, "second window");

            SDL_SetWindowInputFocus(g_game_window);
            Check(PumpUntil(device, [&] { return SDL_GetKeyboardFocus() == g_game_window; }),
                  "game window takes the focus");
            SDL_SetWindowInputFocus(other);
            Check(PumpUntil(device, [] { return Flags().paused != 0; }), "focus loss pauses");

            RegisterNamedRoutine(SwitchBack, "TSY_ON_HIDE");
            const Uint32 start = SDL_GetTicks();
            ShowFrame();
            const Uint32 took = SDL_GetTicks() - start;
            std::fprintf(stderr, "paused frame took %u ms\n", took);
            Check(Flags().paused == 0, "resumed");
            Check(g_focus_hides == 1, "switched back once, about a second into the pause");
            // A second of pause before switching back, then at most a few naps and one frame.
            Check(took < 1000 + 500, "resumed within half a second of the switch");
            SDL_DestroyWindow(other);
            ReleaseInput(g_input);
            std::fprintf(stderr, "checks done\n");
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), AllOf(HasSubstr("checks done"), Not(HasSubstr("failed"))));
}

}  // namespace
}  // namespace tessary
