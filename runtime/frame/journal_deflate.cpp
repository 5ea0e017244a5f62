// SPDX-License-Identifier: Zlib
// Journal chunk compression over zlib (see journal_deflate.h).
#include "runtime/frame/journal_deflate.h"

#include <zlib.h>

namespace tessary {

std::size_t JournalDeflateBound(std::size_t size) {
    return compressBound(static_cast<uLong>(size));
}

bool DeflateJournalPayload(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                           std::size_t& written) {
    uLongf stored = compressBound(static_cast<uLong>(size));
    // The fastest level: journals compress well at any level, and this runs beside a game.
    if (compress2(out, &stored, in, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) return false;
    written = stored;
    return true;
}

bool InflateJournalPayload(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                           std::size_t expected) {
    uLongf produced = expected;
    return uncompress(out, &produced, in, static_cast<uLong>(size)) == Z_OK && produced == expected;
}

}  // namespace tessary
