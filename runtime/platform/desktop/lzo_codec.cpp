// SPDX-License-Identifier: Zlib
// LZO1X through liblzo2 (see lzo.h).
#include <lzo/lzo1x.h>

#include "runtime/platform/lzo.h"

namespace tessary::platform {
namespace {

// Both directions start with a one-time library initialisation whose result a static keeps, so a
// failed start makes each later call return false.
bool InitLzo() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

}  // namespace

bool LzoCompress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    if (!InitLzo()) return false;
    // Scratch memory that the compressor needs only for the length of this call.
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // LZO1X's worst case: incompressible data grows by size / 16 + 64 + 3 bytes.
    out.resize(size + size / 16 + 64 + 3);
    lzo_uint packed_size = out.size();
    if (lzo1x_1_compress(data, size, out.data(), &packed_size, work.data()) != LZO_E_OK) {
        out.clear();
        return false;
    }
    out.resize(packed_size);
    return true;
}

bool LzoDecompress(const std::uint8_t* packed, std::size_t size, std::uint8_t* out,
                   std::size_t out_size) {
    if (!InitLzo()) return false;
    lzo_uint produced = out_size;
    const int result = lzo1x_decompress_safe(packed, size, out, &produced, nullptr);
    // A sound stream that unpacks to fewer than out_size bytes is refused too; a longer one
    // already fails in the library, because produced goes in as the room available.
    return result == LZO_E_OK && produced == out_size;
}

}  // namespace tessary::platform
