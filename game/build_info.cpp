// SPDX-License-Identifier: Zlib
// The build texts of the program: when it was compiled, its version, and a host
// identifier fixed at build time.
#include <cstdint>
#include <cstdio>

#include "game/game.h"

using namespace tessary;

namespace vexolids {

namespace {

// FNV-1a over the build's date and time: a stable 32-bit value per build.
constexpr std::uint32_t HashText(const char* text, std::uint32_t hash = 2166136261u) {
    return *text == 0 ? hash
                      : HashText(text + 1, (hash ^ static_cast<unsigned char>(*text)) * 16777619u);
}

constexpr std::uint32_t kHostId = HashText(__DATE__ " " __TIME__);

}  // namespace

RtString GameBuildText(const RtString& name) {
    if (name == "COMPILED") return RtString(__DATE__ "-" __TIME__);
    if (name == "VERSION") return RtString("000.001");
    if (name == "HOSTID") {
        char text[9];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(kHostId));
        return RtString(text);
    }
    return RtString();
}

}  // namespace vexolids
