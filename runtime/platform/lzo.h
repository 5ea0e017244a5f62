// SPDX-License-Identifier: Zlib
// LZO1X, the packed archive's compression, over whole buffers: liblzo2 on the
// desktop (runtime/platform/desktop/). The browser has none, and web builds carry
// their files in the preloaded file system rather than in an archive, so there
// both calls fail: an archive entry reads as damaged (runtime/platform/web/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessary::platform {

// The LZO1X-1 stream of data[0, size) in out; false when it fails.
bool LzoCompress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// Decompresses the stream packed[0, size) into out[0, out_size); true only when the
// stream is sound and fills exactly out_size bytes. Damaged data never reads or
// writes outside the two buffers.
bool LzoDecompress(const std::uint8_t* packed, std::size_t size, std::uint8_t* out,
                   std::size_t out_size);

}  // namespace tessary::platform
