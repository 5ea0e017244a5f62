// SPDX-License-Identifier: Zlib
// Chooses the platform the runtime talks to: the SDL one, or one a test selected.
#include "runtime/platform/sdl/sdl_platform.h"

namespace tessary::platform {

namespace {

Platform* g_chosen_platform = nullptr;

}  // namespace

Platform& SdlPlatform() {
    static SdlPlatformImpl sdl;
    return sdl;
}

Platform& Current() { return g_chosen_platform != nullptr ? *g_chosen_platform : SdlPlatform(); }

void SetPlatform(Platform* platform) { g_chosen_platform = platform; }

}  // namespace tessary::platform
