// SPDX-License-Identifier: Zlib
// Buffer compression over zlib (see deflate.h).
#include "runtime/platform/deflate.h"

#include <zlib.h>

namespace tessary::platform {

// Runs zlib's one-shot calls on whole buffers: packing reserves the worst-case size and trims it
// afterwards, unpacking writes into the caller's fixed buffer.
bool DeflateBuffer(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    uLongf stored = compressBound(static_cast<uLong>(size));
    out.resize(stored);
    if (compress2(out.data(), &stored, data, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(stored);
    return true;
}

bool InflateBuffer(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                   std::size_t length) {
    // Goes in as capacity and comes back as bytes written, so a shorter stream fails the
    // comparison.
    uLongf produced = length;
    return uncompress(out, &produced, data, static_cast<uLong>(size)) == Z_OK && produced == length;
}

}  // namespace tessary::platform
