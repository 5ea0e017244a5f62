// SPDX-License-Identifier: Zlib
// Process entry: records the arguments and hands over to the runtime. The show mode
// is 10 (show as usual), or 0 when TESSARY_START_HIDDEN=1 asks for a hidden start.
// A program built with TESSARY_WM_CLASS (X11 window class) and TESSARY_APP_ID (Wayland
// application id) names its window so, so that desktops match the window to the
// program's desktop entry. SDL reads both from the environment when video starts; a
// value the user set is kept.
#include <cstdlib>
#include <cstring>

#include "runtime/frame/lifecycle.h"
#include "runtime/platform/process.h"

int main(int argc, char** argv) {
    tessary::platform::SetProcessArguments(argc, argv);
#ifdef TESSARY_WM_CLASS
    setenv("SDL_VIDEO_X11_WMCLASS", TESSARY_WM_CLASS, 0);
#endif
#ifdef TESSARY_APP_ID
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", TESSARY_APP_ID, 0);
#endif
    const char* hidden = std::getenv("TESSARY_START_HIDDEN");
    const int show_mode = (hidden != nullptr && std::strcmp(hidden, "1") == 0) ? 0 : 10;
    return tessary::RuntimeMain(nullptr, show_mode);
}
