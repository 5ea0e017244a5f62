// SPDX-License-Identifier: Zlib
// The frame's draw calls (see draw_checksum.h): listed for the journal, and summed by
// 64-bit FNV-1a over each call's kind and arguments, so that the order of the calls
// counts as well as their values.
#include "runtime/graphics/draw_checksum.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tessary {

namespace {

// The slot pixel hashes and rest_sum computed from these constants are written into journals, so
// changing either value makes earlier recordings compare as different.
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ull;
// Whole numbers up to this size are journaled as varints; others as their bits.
constexpr double kLargestWhole = 4503599627370496.0;  // 2^52

// Takes the value byte by byte, lowest first, using shifts rather than memory order, so the same
// values give the same sum on any machine. XOR before multiply is what makes it FNV-1a.
void Mix(std::uint64_t& sum, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        sum ^= (value >> (8 * i)) & 0xFF;
        sum *= kFnvPrime;
    }
}

// Copies the representation, so 0.0 and -0.0 give different bits although they compare equal.
std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// NaN fails the first test because it equals nothing, and infinity fails the second, so both are
// journaled as raw bits. The bound also keeps the casts to int64 exact and leaves room for the
// delta, the zigzag and the tag bit.
bool Whole(double value) { return value == std::floor(value) && std::fabs(value) < kLargestWhole; }

// Seven bits a byte, lowest group first, with the top bit set on all but the last byte: 300
// becomes 0xAC, 0x02. Zero still takes one byte.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Folds the sign into the lowest bit so that small negative deltas stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. The right shift yields all ones for a negative number, which flips the
// other bits.
std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// Reads what EncodeDrawFrame wrote. A failed read clears ok and returns 0, and ok is never set
// again, so a caller may test it after several reads. at never passes size, which keeps size - at
// from wrapping.
struct Cursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool ok = true;

    std::uint64_t Varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, enough for 64 bits. Running out of data or finding no final byte
        // within those ten falls through to the failure below.
        for (int shift = 0; shift < 64 && at < size; shift += 7) {
            const std::uint8_t byte = data[at++];
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return v;
        }
        ok = false;
        return 0;
    }
    std::uint64_t Fixed() {
        if (size - at < 8) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        // Starts from the highest byte, since the encoder stores the lowest first.
        for (int i = 7; i >= 0; --i) v = v << 8 | data[at + i];
        at += 8;
        return v;
    }
};

// The number the same argument had in the frame before, where that call was of the
// same kind and the argument whole.
std::int64_t Base(const DrawFrame& previous, std::size_t index, const DrawCall& call, int i) {
    // Encoder and decoder must get the same base, so this depends only on the previous frame and
    // on the kind, which is decoded before the arguments. Without a usable match the base is 0 and
    // the number is stored outright.
    if (index >= previous.calls.size()) return 0;
    const DrawCall& before = previous.calls[index];
    if (before.kind != call.kind || i >= before.count || !Whole(before.arguments[i])) return 0;
    return static_cast<std::int64_t>(before.arguments[i]);
}

std::string Number(double value) {
    char text[40];
    if (Whole(value)) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
        std::snprintf(text, sizeof text, "%.9g", value);
    }
    return text;
}

// -1 stands for no colour. Other values print their low 24 bits as six digits, so 255 gives
// 0x0000FF.
std::string Colour(double value) {
    if (value == -1) return "none";
    char text[24];
    std::snprintf(text, sizeof text, "0x%06llX", static_cast<unsigned long long>(value) & 0xFFFFFF);
    return text;
}

std::string Point(const DrawCall& c, int i) {
    return "(" + Number(c.arguments[i]) + ", " + Number(c.arguments[i + 1]) + ")";
}

// Reads fixed positions without looking at count. AddDrawCall drops trailing zeros, so slot 0
// drawn at (0, 0) is listed with no arguments, and this relies on the positions past count reading
// as 0.
std::string Describe(const DrawCall& c) {
    const double* a = c.arguments;
    switch (c.kind) {
        case kDrawImage:
            return "slot " + Number(a[0]) + " at " + Point(c, 1);
        case kDrawRectangle:
            return "a rectangle at " + Point(c, 0) + " of " + Number(a[2]) + " x " + Number(a[3]) +
                   " in colour " + Colour(a[4]);
        case kDrawBlend:
            return "blend level " + Number(a[0]);
        case kDrawText:
            return "text of " + Number(a[0]) + " corners at " + Point(c, 2);
        case kDrawClear:
            return "the clear colour " + Colour(a[0]);
        case kDrawSlotPixels:
            return "an image into slot " + Number(a[0]);
        case kDrawImageEx:
            return "slot " + Number(a[0]) + " at " + Point(c, 1) + " scaled " + Point(c, 3) +
                   ", turned " + Number(a[5]) + ", tint " + Colour(a[10]) + ", alpha " +
                   Number(a[11]);
        default:
            break;
    }
    std::string text = "draw call " + std::to_string(c.kind) + " (";
    for (int i = 0; i < c.count; ++i) text += (i > 0 ? ", " : "") + Number(a[i]);
    return text + ")";
}

}  // namespace

// Switching either way discards the calls listed so far. rest_sum must restart at the offset
// because AddDrawCall mixes straight into it.
void SetDrawChecksumOn(bool on) {
    g_draw_checksum.on = on;
    g_draw_checksum.frame.calls.clear();
    g_draw_checksum.frame.rest_sum = kFnvOffset;
    g_draw_checksum.frame.rest_count = 0;
}

// Taken from the list when asked for: the frame's calls pay only for being listed.
std::uint64_t DrawChecksum() {
    const DrawFrame& frame = g_draw_checksum.frame;
    std::uint64_t sum = kFnvOffset;
    for (const DrawCall& call : frame.calls) {
        Mix(sum, static_cast<std::uint64_t>(call.kind));
        for (int i = 0; i < call.count; ++i) Mix(sum, Bits(call.arguments[i]));
    }
    // Calls beyond the listed ones enter as one combined value; a frame that fits the list is
    // summed from its calls alone.
    if (frame.rest_count > 0) Mix(sum, frame.rest_sum);
    return sum;
}

// Refers to the live frame, which later draw calls change; copy it to keep it as the previous
// frame for encoding.
const DrawFrame& CurrentDrawFrame() { return g_draw_checksum.frame; }

void AddDrawCall(int kind, const double* arguments, int count) {
    if (count > kMaxDrawArguments) count = kMaxDrawArguments;
    // Trailing zeros are the defaults of NoteDrawCall, not arguments of the call.
    while (count > 0 && arguments[count - 1] == 0 && !std::signbit(arguments[count - 1])) --count;
    DrawFrame& frame = g_draw_checksum.frame;
    // Once the list is full a call survives only in the running sum and the count, which bounds
    // the frame's memory but means a later difference can be detected and not described.
    if (frame.calls.size() >= static_cast<std::size_t>(kMaxListedDrawCalls)) {
        Mix(frame.rest_sum, static_cast<std::uint64_t>(kind));
        for (int i = 0; i < count; ++i) Mix(frame.rest_sum, Bits(arguments[i]));
        ++frame.rest_count;
        return;
    }
    DrawCall& call = frame.calls.emplace_back();
    call.kind = kind;
    call.count = count;
    for (int i = 0; i < count; ++i) call.arguments[i] = arguments[i];
}

// Only row_bytes of each row are read, so padding up to the stride cannot affect the hash.
void NoteSlotPixels(int slot, const unsigned char* pixels, int rows, std::size_t row_bytes,
                    std::size_t stride) {
    if (!g_draw_checksum.on) return;
    // Eight bytes a step: an image of the whole field hashes in about a millisecond.
    std::uint64_t h = kFnvOffset ^ (row_bytes * 31 + static_cast<std::uint64_t>(rows));
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = pixels + static_cast<std::size_t>(y) * stride;
        std::size_t i = 0;
        for (; i + 8 <= row_bytes; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, row + i, 8);
            h = (h ^ word) * kFnvPrime;
            // Multiplication carries changes only towards higher bits; this brings them back down
            // before the next word.
            h ^= h >> 29;
        }
        for (; i < row_bytes; ++i) h = (h ^ row[i]) * kFnvPrime;
    }
    // Kept to 52 bits, a whole number the journal takes as it is.
    NoteDrawCall(kDrawSlotPixels, slot, static_cast<double>(h >> 12));
}

// Each argument is a varint whose lowest bit is a tag: clear for a whole number, stored as its
// zigzag difference from the previous frame, set for eight raw bytes that follow. An x going from
// 100 to 103 has delta 3, zigzag 6 and is written as the single byte 12. Decoding needs the same
// previous frame.
void EncodeDrawFrame(const DrawFrame& frame, const DrawFrame& previous,
                     std::vector<std::uint8_t>& out) {
    PutVarint(out, frame.calls.size());
    for (std::size_t index = 0; index < frame.calls.size(); ++index) {
        const DrawCall& call = frame.calls[index];
        out.push_back(static_cast<std::uint8_t>(call.kind));
        out.push_back(static_cast<std::uint8_t>(call.count));
        for (int i = 0; i < call.count; ++i) {
            const double value = call.arguments[i];
            if (Whole(value)) {
                PutVarint(out,
                          ZigZag(static_cast<std::int64_t>(value) - Base(previous, index, call, i))
                              << 1);
            } else {
                PutVarint(out, 1);
                const std::uint64_t bits = Bits(value);
                for (int b = 0; b < 8; ++b)
                    out.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
            }
        }
    }
    PutVarint(out, static_cast<std::uint64_t>(frame.rest_count));
    if (frame.rest_count > 0) {
        for (int b = 0; b < 8; ++b)
            out.push_back(static_cast<std::uint8_t>(frame.rest_sum >> (8 * b)));
    }
}

// Returns false on truncated, oversized or surplus data, and out may then be partly filled. out
// must not be the same object as previous, because its calls are replaced before previous is read.
bool DecodeDrawFrame(const std::uint8_t* data, std::size_t size, const DrawFrame& previous,
                     DrawFrame& out) {
    Cursor c{data, size};
    const std::uint64_t n = c.Varint();
    // Checked before the list is allocated, so a damaged count cannot ask for a huge one.
    if (!c.ok || n > static_cast<std::uint64_t>(kMaxListedDrawCalls)) return false;
    out.calls.assign(static_cast<std::size_t>(n), DrawCall{});
    for (std::size_t index = 0; index < out.calls.size(); ++index) {
        if (size - c.at < 2) return false;
        DrawCall& call = out.calls[index];
        call.kind = c.data[c.at++];
        call.count = c.data[c.at++];
        if (call.count > kMaxDrawArguments) return false;
        for (int i = 0; i < call.count && c.ok; ++i) {
            const std::uint64_t v = c.Varint();
            if ((v & 1) != 0) {
                // The encoder writes exactly 1 as the raw tag, so any other odd value means
                // damaged data.
                if (v != 1) return false;
                const std::uint64_t bits = c.Fixed();
                std::memcpy(&call.arguments[i], &bits, sizeof bits);
            } else {
                const std::uint64_t z = v >> 1;
                // Undoes ZigZag: a stored 12 gives z = 6 and delta 3, while z = 3 gives 1 ^ -1 =
                // -2.
                const auto delta =
                    static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
                call.arguments[i] = static_cast<double>(delta + Base(previous, index, call, i));
            }
        }
    }
    out.rest_count = static_cast<std::int64_t>(c.Varint());
    // Without further calls the sum takes its starting value, the same as in a freshly reset
    // frame, so DescribeDrawDifference finds the two equal.
    out.rest_sum = out.rest_count > 0 ? c.Fixed() : kFnvOffset;
    // A count too large for int64 turns negative in the cast and is refused here, as are bytes
    // left over after the frame.
    return c.ok && out.rest_count >= 0 && c.at == size;
}

// Reports only the first call that differs, and returns an empty string when the frames match.
std::string DescribeDrawDifference(const DrawFrame& drawn, const DrawFrame& recorded) {
    const std::size_t common = std::min(drawn.calls.size(), recorded.calls.size());
    for (std::size_t i = 0; i < common; ++i) {
        const DrawCall& d = drawn.calls[i];
        const DrawCall& r = recorded.calls[i];
        if (d == r) continue;
        // With the same slot on both sides the message can be shortened: slot 3 at (10, 20)
        // against (12, 20) names the slot once and then just the journal's position.
        const bool same_slot = d.kind == r.kind && d.arguments[0] == r.arguments[0];
        if (d.kind == kDrawSlotPixels && same_slot) {
            return "slot " + Number(d.arguments[0]) + " holds other pixels";
        }
        if (d.kind == kDrawClear && r.kind == kDrawClear) {
            return "it cleared to " + Colour(d.arguments[0]) + " where the journal has " +
                   Colour(r.arguments[0]);
        }
        if (d.kind == kDrawImage && same_slot) {
            return "it drew " + Describe(d) + " where the journal has " + Point(r, 1);
        }
        return "it drew " + Describe(d) + " where the journal has " + Describe(r);
    }
    if (drawn.calls.size() > common) {
        return "it drew " + Describe(drawn.calls[common]) +
               " where the journal's frame has no more calls";
    }
    if (recorded.calls.size() > common) {
        return "its frame ended where the journal has " + Describe(recorded.calls[common]);
    }
    // Reached only when the listed calls agree in full, so the difference lies among the calls
    // kept as a sum and cannot be named.
    if (drawn.rest_count != recorded.rest_count || drawn.rest_sum != recorded.rest_sum) {
        return "it drew something else after its first " + std::to_string(kMaxListedDrawCalls) +
               " calls";
    }
    return {};
}

}  // namespace tessary
