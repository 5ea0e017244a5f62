// SPDX-License-Identifier: Zlib
// The PNG encoder of web builds (see image_codec.h): no zlib there, so the image
// data goes in stored deflate blocks, which every PNG reader accepts.
#include <cstdint>
#include <vector>

#include "runtime/platform/image_codec.h"

namespace tessary::platform {
namespace {

// Computed bit by bit without a table. The inversions on entry and exit cancel between calls, so
// passing an earlier result as crc continues that checksum over more data.
std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// The length field counts only the data, while the CRC covers type and data, hence the skip of the
// first 4 bytes. The type must have at least four characters.
bool WriteChunk(std::FILE* file, const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> chunk;
    PutU32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    PutU32(chunk, Crc32(chunk.data() + 4, chunk.size() - 4));
    return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
}

}  // namespace

bool EncodePngRgb(std::FILE* file, const unsigned char* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fwrite(kSignature, 1, 8, file) != 8) return false;
    std::vector<unsigned char> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    if (!WriteChunk(file, "IHDR", header)) return false;

    // Filter byte 0 before each row, top row first.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> raw;
    raw.reserve((row_bytes + 1) * height);
    // The pixels come bottom row first, without padding between rows, so the walk starts at the
    // last row.
    for (int y = height - 1; y >= 0; --y) {
        raw.push_back(0);
        const unsigned char* row = pixels + static_cast<std::size_t>(y) * row_bytes;
        raw.insert(raw.end(), row, row + row_bytes);
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    // Adler-32 runs over the unpacked bytes, filter bytes included; reducing at each step keeps
    // both sums within 16 bits.
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits: 70000 raw bytes become a block of 65535 with final flag
    // 0, then one of 4465 with flag 1.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n & 0xFF));
        z.push_back(static_cast<unsigned char>(n >> 8));
        // The length's complement must follow it, low byte first; decoders check the pair.
        z.push_back(static_cast<unsigned char>(~n & 0xFF));
        z.push_back(static_cast<unsigned char>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    // The checksum goes high byte first, unlike the block lengths.
    PutU32(z, (b << 16) | a);
    return WriteChunk(file, "IDAT", z) && WriteChunk(file, "IEND", {});
}

}  // namespace tessary::platform
