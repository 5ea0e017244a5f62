// SPDX-License-Identifier: Zlib
// The desktop build's own platform: the SDL one.
#include "runtime/platform/sdl/sdl_platform.h"

namespace tessary::platform {

Platform& NativePlatform() {
    static SdlPlatformImpl sdl;
    return sdl;
}

}  // namespace tessary::platform
