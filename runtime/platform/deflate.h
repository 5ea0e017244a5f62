// SPDX-License-Identifier: Zlib
// zlib-format (RFC 1950) compression of whole buffers: zlib on the desktop, the
// browser's compression streams on the web, which read and write the same format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessary::platform {

// The compressed form of data[0, size), fastest level; false when it fails.
bool DeflateBuffer(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// Decompresses data[0, size) into out[0, length); true only when the stream is
// sound and holds exactly length bytes.
bool InflateBuffer(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                   std::size_t length);

}  // namespace tessary::platform
