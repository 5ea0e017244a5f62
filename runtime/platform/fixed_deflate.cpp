// SPDX-License-Identifier: Zlib
// The fixed-code deflate compressor (see fixed_deflate.h).
#include "runtime/platform/fixed_deflate.h"

#include <algorithm>
#include <array>

namespace tessary::platform {
namespace {

// The input is walked once from front to back. At each position a hash of the next three bytes
// looks up one earlier position, and the bytes there are compared directly, so a hash collision
// can cost a match but not correctness. Matches and literals pass through one bit writer that
// appends to the output behind the two header bytes. The writer must be flushed before the
// checksum, whose bytes go straight to the vector.
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kHashBits = 15;

// Length 258 has its own entry without extra bits; 257 is coded as 227 plus 30 in five extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits go out least significant first; Huffman codes are sent from their top bit.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Bits(std::uint32_t value, int count) {
        // Fewer than 8 bits remain between calls, so the buffer has ample room. Bits of value
        // above count must be zero, or they would corrupt what follows.
        buffer_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    void Code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        // Mirrors the code because Bits sends the lowest bit first: 0x30 in 8 bits becomes 0x0C.
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        // The unused high bits of the last byte are zero.
        if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(buffer_));
        buffer_ = 0;
        filled_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

// A literal/length symbol in the fixed code.
void Symbol(BitWriter& bits, int symbol) {
    if (symbol < 144) {
        bits.Code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        bits.Code(0x190 + (symbol - 144), 9);
    } else if (symbol < 280) {
        bits.Code(symbol - 256, 7);
    } else {
        bits.Code(0xC0 + (symbol - 280), 8);
    }
}

// Needs length 3..258 and distance 1..32768, or the table searches leave their ranges. Length 20
// at distance 100 gives symbol 269 with extra value 1 in 2 bits, then distance code 13 with 3 in 5
// bits.
void Match(BitWriter& bits, std::size_t length, std::size_t distance) {
    int l = 28;
    while (kLengthBase[l] > length) --l;
    Symbol(bits, 257 + l);
    bits.Bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    bits.Code(static_cast<std::uint32_t>(d), 5);
    bits.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// Reads three bytes, so callers check that many remain. The product's top 15 bits index the head
// table.
std::uint32_t Hash(const std::uint8_t* p) {
    const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

void FixedDeflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(size / 2 + 16);
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // fastest; the check bits make 0x7801 a multiple of 31
    BitWriter bits(out);
    bits.Bits(1, 1);  // the last block
    bits.Bits(1, 2);  // fixed Huffman codes
    // The position after the last one seen with each hash (0: none).
    std::vector<std::uint32_t> head(std::size_t{1} << kHashBits, 0);
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = 0;
        std::size_t distance = 0;
        if (size - at >= kMinMatch) {
            const std::uint32_t h = Hash(data + at);
            // Read before the slot is overwritten, otherwise the position would find itself at
            // distance 0.
            const std::size_t seen = head[h];
            head[h] = static_cast<std::uint32_t>(at + 1);
            if (seen != 0 && at - (seen - 1) <= kWindow) {
                const std::size_t from = seen - 1;
                // The match may run past the current position into bytes it produces itself: seven
                // equal bytes become one literal and a match of length 6 at distance 1.
                const std::size_t limit = std::min(kMaxMatch, size - at);
                while (length < limit && data[from + length] == data[at + length]) ++length;
                distance = at - from;
            }
        }
        if (length >= kMinMatch) {
            Match(bits, length, distance);
            // The positions inside the match are hashed too, so later data finds them.
            for (std::size_t i = 1; i < length && at + i + kMinMatch <= size; ++i)
                head[Hash(data + at + i)] = static_cast<std::uint32_t>(at + i + 1);
            at += length;
        } else {
            Symbol(bits, data[at]);
            ++at;
        }
    }
    // Empty input still gets this symbol, giving a complete 8-byte stream.
    Symbol(bits, 256);  // the block's end
    bits.Flush();
    std::uint32_t a = 1, b = 0;  // Adler-32 of the data
    for (std::size_t i = 0; i < size; ++i) {
        // Reducing at every step keeps both sums below 65521, so each fits its 16-bit half.
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    // The checksum goes out highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
}

}  // namespace tessary::platform
