// SPDX-License-Identifier: Zlib
// Journal chunk compression in web builds, which have no zlib (see
// journal_deflate.h): a zlib stream of stored (uncompressed) deflate blocks, and a
// reader for such streams. A journal compressed by a desktop build is refused here
// as damaged.
#include <cstring>

#include "runtime/frame/journal_deflate.h"

namespace tessary {
namespace {

constexpr std::size_t kBlock = 65535;

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

}  // namespace

std::size_t JournalDeflateBound(std::size_t size) {
    const std::size_t blocks = size == 0 ? 1 : (size + kBlock - 1) / kBlock;
    return 2 + blocks * 5 + size + 4;
}

bool DeflateJournalPayload(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                           std::size_t& written) {
    std::size_t at = 0;
    out[at++] = 0x78;  // deflate, 32 KB window
    out[at++] = 0x01;  // no dictionary, fastest level; (0x78 << 8 | 0x01) % 31 == 0
    std::size_t done = 0;
    do {
        const std::size_t n = size - done < kBlock ? size - done : kBlock;
        const bool last = done + n == size;
        out[at++] = last ? 1 : 0;  // BFINAL, BTYPE 00 (stored)
        out[at++] = static_cast<std::uint8_t>(n);
        out[at++] = static_cast<std::uint8_t>(n >> 8);
        out[at++] = static_cast<std::uint8_t>(~n);
        out[at++] = static_cast<std::uint8_t>(~n >> 8);
        if (n != 0) std::memcpy(out + at, in + done, n);
        at += n;
        done += n;
    } while (done < size);
    const std::uint32_t adler = Adler32(in, size);
    for (int shift = 24; shift >= 0; shift -= 8)
        out[at++] = static_cast<std::uint8_t>(adler >> shift);
    written = at;
    return true;
}

bool InflateJournalPayload(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                           std::size_t expected) {
    if (size < 6 || (in[0] & 0x0F) != 8 || (in[0] << 8 | in[1]) % 31 != 0 || (in[1] & 0x20)) {
        return false;
    }
    std::size_t at = 2, produced = 0;
    for (bool last = false; !last;) {
        // Only stored blocks, each starting on a byte, as DeflateJournalPayload writes them.
        if (at + 5 > size || (in[at] & 0xFE) != 0) return false;
        last = (in[at] & 1) != 0;
        const std::size_t n = in[at + 1] | in[at + 2] << 8;
        const std::size_t check = in[at + 3] | in[at + 4] << 8;
        if ((n ^ 0xFFFF) != check || at + 5 + n > size || produced + n > expected) return false;
        if (n != 0) std::memcpy(out + produced, in + at + 5, n);
        at += 5 + n;
        produced += n;
    }
    if (at + 4 != size || produced != expected) return false;
    const std::uint32_t adler =
        static_cast<std::uint32_t>(in[at]) << 24 | in[at + 1] << 16 | in[at + 2] << 8 | in[at + 3];
    return adler == Adler32(out, produced);
}

}  // namespace tessary
