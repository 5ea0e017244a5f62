// SPDX-License-Identifier: Zlib
// A small zlib-format (RFC 1950/1951) compressor of our own for where no library
// compresses synchronously (the browser, whose compression streams only answer
// later): greedy LZ77 matches over a 32 KiB window, coded with deflate's fixed
// Huffman codes. Any inflater reads it; it compresses less than zlib does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessary::platform {

// The zlib stream of data[0, size) in `out` (replacing what it held).
void FixedDeflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

}  // namespace tessary::platform
