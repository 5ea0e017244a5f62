// SPDX-License-Identifier: Zlib
// Typed reads and writes on the file channels: fixed-width little-endian
// numbers (on any host byte order), raw texts, and lines.
#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/files/channel_table.h"
#include "runtime/values/number_text.h"

namespace tessary {

using channel_detail::Channel;
using channel_detail::CheckedChannel;

namespace {

// Caps one read at 1024 bytes. A longer line comes back in pieces, since the scan then reports
// exactly the bytes it took and the next read continues from there.
constexpr std::size_t kLineLimit = 1024;
constexpr std::size_t kLineChunk = 64;

// Emits the low `width` bytes of `bits`, lowest first, using shifts so that host byte order plays
// no part. For example, 0x1234 with width 2 goes out as 34 12. The width must not exceed 8, the
// size of the local buffer.
void WriteLittleEndian(unsigned ch, std::uint64_t bits, std::size_t width) {
    Channel* channel = CheckedChannel(ch);
    if (channel == nullptr) return;
    unsigned char bytes[8];
    for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    channel_detail::WriteBytes(*channel, bytes, width);
}

// The value's bytes read little-endian, zero when the read ended the program.
std::uint64_t ReadLittleEndian(unsigned ch, std::size_t width) {
    Channel* channel = CheckedChannel(ch);
    unsigned char bytes[8] = {};
    if (channel == nullptr || !channel_detail::ReadBytes(*channel, bytes, width)) return 0;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < width; ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return bits;
}

// Collects up to 1024 bytes of the next line from the disk file in 64-byte
// chunks. False on a fault; otherwise `line` is the line's
// length before any line end and `consumed` the bytes the line used up.
bool ScanDiskLine(RtFile& file, unsigned char* bytes, std::size_t& line, std::size_t& consumed) {
    std::size_t total = 0;
    while (total < kLineLimit) {
        const std::size_t ask = std::min(kLineChunk, kLineLimit - total);
        const std::int64_t got = platform::Read(file.handle, bytes + total, ask);
        // Nothing at all left is a fault; after part of a line it is just its end.
        if (got < 0 || (got == 0 && total == 0)) return false;
        const void* newline = std::memchr(bytes + total, '\n', static_cast<std::size_t>(got));
        if (newline != nullptr) {
            line = static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - bytes);
            consumed = line + 1;
            return true;
        }
        total += static_cast<std::size_t>(got);
        // A short read is taken as the end of the data, so what was gathered so far becomes the
        // last line, without a newline.
        if (got < static_cast<std::int64_t>(ask)) break;
    }
    line = consumed = total;
    return true;
}

// Gives the same results as ScanDiskLine from a single bounded copy. A position at or past the end
// is a fault, matching a disk read that returns nothing. The position itself is left for ReadLine
// to advance.
bool ScanMemoryLine(const RtFile& file, unsigned char* bytes, std::size_t& line,
                    std::size_t& consumed) {
    if (file.position < 0 || file.position >= file.size) return false;
    const std::size_t available =
        static_cast<std::size_t>(std::min<std::int64_t>(kLineLimit, file.size - file.position));
    std::memcpy(bytes, file.memory + file.position, available);
    const void* newline = std::memchr(bytes, '\n', available);
    if (newline != nullptr) {
        line = static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - bytes);
        consumed = line + 1;
    } else {
        line = consumed = available;
    }
    return true;
}

}  // namespace

void WriteText(unsigned ch, const RtString& text) {
    Channel* channel = CheckedChannel(ch);
    if (channel != nullptr && !text.Empty())
        channel_detail::WriteBytes(*channel, text.data(), text.Length());
}

void WriteLine(unsigned ch, const RtString& text) {
    Channel* channel = CheckedChannel(ch);
    if (channel == nullptr) return;
    // The line end is written only after the text went out in full; an empty text writes just the
    // line end.
    if (!text.Empty() && !channel_detail::WriteBytes(*channel, text.data(), text.Length())) return;
    channel_detail::WriteBytes(*channel, "\r\n", 2);
}

// Narrows to single precision first, so digits beyond a float's precision are lost. The bit
// pattern is then copied into an integer, which lets the shared integer writer fix the byte order.
void WriteFloat32(unsigned ch, double v) {
    const float single = static_cast<float>(v);
    std::uint32_t bits;
    std::memcpy(&bits, &single, sizeof bits);
    WriteLittleEndian(ch, bits, 4);
}

void WriteFloat64(unsigned ch, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLittleEndian(ch, bits, 8);
}

// Signed and unsigned writers of one width produce identical bytes, because only the low bits are
// kept: 300 written as 8 bits becomes 44, and -1 as 16 bits becomes FF FF. The sign matters only
// when reading.
void WriteInt32(unsigned ch, int v) { WriteLittleEndian(ch, static_cast<std::uint32_t>(v), 4); }
void WriteUInt32(unsigned ch, int v) { WriteLittleEndian(ch, static_cast<std::uint32_t>(v), 4); }
void WriteInt16(unsigned ch, int v) { WriteLittleEndian(ch, static_cast<std::uint32_t>(v), 2); }
void WriteUInt16(unsigned ch, int v) { WriteLittleEndian(ch, static_cast<std::uint32_t>(v), 2); }
void WriteInt8(unsigned ch, int v) { WriteLittleEndian(ch, static_cast<std::uint32_t>(v), 1); }
void WriteUInt8(unsigned ch, int v) { WriteLittleEndian(ch, static_cast<std::uint32_t>(v), 1); }

void ReadLine(unsigned ch, RtString& text) {
    Channel* channel = CheckedChannel(ch);
    if (channel == nullptr) return;
    RtFile& file = channel->file;
    unsigned char bytes[kLineLimit];
    std::size_t line = 0, consumed = 0;
    bool ok = false;
    errno = 0;  // stays 0 for a read past the end
    if (file.handle != platform::kNoFile)
        ok = ScanDiskLine(file, bytes, line, consumed);
    else if (file.memory != nullptr)
        ok = ScanMemoryLine(file, bytes, line, consumed);
    // On a fault `text` and the recorded position keep their earlier values.
    if (!ok) {
        channel_detail::FailFileAccess(*channel, "read", errno);
        return;
    }
    // Advances by the bytes the line used, not by the bytes fetched, then moves the disk handle to
    // match. Without the seek the next read would skip whatever the last chunk held beyond the
    // newline.
    file.position = channel_detail::AddWrapping(file.position, static_cast<std::int64_t>(consumed));
    if (file.handle != platform::kNoFile) platform::Seek(file.handle, file.position);
    // `consumed` exceeds `line` only when a newline was found, so a carriage return is dropped
    // only as part of a CR LF pair. One that ends an unterminated last line stays in the text.
    if (consumed > line && line > 0 && bytes[line - 1] == '\r') --line;
    char* buffer = text.WritableBuffer(kLineLimit);
    // The extra zeroed byte leaves a terminator even after a full 1024-byte line.
    std::memset(buffer, 0, kLineLimit + 1);
    std::memcpy(buffer, bytes, line);
    // Like every text read here, the length ends at the first zero byte.
    text.RecountLength();
}

// `v` is assigned even when the read fails; the local text is then parsed as ReadLine left it.
void ReadLineInt(unsigned ch, int& v) {
    RtString text;
    ReadLine(ch, text);
    v = ParseInt(text);
}

void ReadLineReal(unsigned ch, double& v) {
    RtString text;
    ReadLine(ch, text);
    v = ParseReal(text);
}

// A count of zero or less empties `text` before the channel is checked, whereas a failed read
// leaves it unchanged.
void ReadText(unsigned ch, RtString& text, int n) {
    if (n <= 0) {
        text = "";
        return;
    }
    Channel* channel = CheckedChannel(ch);
    if (channel == nullptr) return;
    std::vector<unsigned char> bytes;
    if (!channel_detail::ReadAvailable(*channel, static_cast<std::size_t>(n), bytes)) return;
    RtString result;
    // Sized from the bytes actually delivered rather than from the requested `n`.
    result.Reserve(static_cast<std::uint32_t>(bytes.size()) + 32, false);
    for (unsigned char byte : bytes) result.AppendChar(static_cast<char>(byte));
    text.Swap(result);
}

// A failed read yields zero bits and so stores 0.0 in `v`.
void ReadFloat32(unsigned ch, double& v) {
    const std::uint32_t bits = static_cast<std::uint32_t>(ReadLittleEndian(ch, 4));
    float single;
    std::memcpy(&single, &bits, sizeof single);
    v = single;
}

void ReadFloat64(unsigned ch, double& v) {
    const std::uint64_t bits = ReadLittleEndian(ch, 8);
    std::memcpy(&v, &bits, sizeof v);
}

// The cast to the stored width decides the sign: bytes FF FF read as -1 through ReadInt16 and as
// 65535 through ReadUInt16. A 32-bit unsigned value above INT32_MAX does not fit an int, so
// ReadUInt32 returns it as negative, just like ReadInt32.
void ReadInt32(unsigned ch, int& v) { v = static_cast<std::int32_t>(ReadLittleEndian(ch, 4)); }
void ReadUInt32(unsigned ch, int& v) { v = static_cast<std::int32_t>(ReadLittleEndian(ch, 4)); }
void ReadInt16(unsigned ch, int& v) { v = static_cast<std::int16_t>(ReadLittleEndian(ch, 2)); }
void ReadUInt16(unsigned ch, int& v) { v = static_cast<std::uint16_t>(ReadLittleEndian(ch, 2)); }
void ReadInt8(unsigned ch, int& v) { v = static_cast<std::int8_t>(ReadLittleEndian(ch, 1)); }
void ReadUInt8(unsigned ch, int& v) { v = static_cast<std::uint8_t>(ReadLittleEndian(ch, 1)); }

}  // namespace tessary
