// Chooses the platform the runtime talks to: the SDL one, or one a test selected.
#include "runtime/platform/sdl/sdl_platform.h"

namespace tessary::platform {

namespace {

Platform* g_selected = nullptr;

}  // namespace

Platform& SdlPlatform() {
    static SdlPlatformImpl sdl;
    return sdl;
}

Platform& Current() { return g_selected != nullptr ? *g_selected : SdlPlatform(); }

void SetPlatform(Platform* platform) { g_selected = platform; }

}  // namespace tessary::platform
