// SPDX-License-Identifier: Zlib
// LZO in web builds (see lzo.h): the browser has no LZO, and web builds carry
// their files in the preloaded file system, never appended to the program, so
// packing and unpacking an archive entry fail there.
#include "runtime/platform/lzo.h"

namespace tessary::platform {

bool LzoCompress(const std::uint8_t*, std::size_t, std::vector<std::uint8_t>& out) {
    out.clear();
    return false;
}

bool LzoDecompress(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) { return false; }

}  // namespace tessary::platform
