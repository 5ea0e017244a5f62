// SPDX-License-Identifier: Zlib
// Reading and writing the packed archive format (see archive_format.h); LZO1X
// through the platform (runtime/platform/lzo.h). Pure data handling: no files, no
// runtime state.
#include "runtime/files/archive_format.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/platform/lzo.h"

namespace tessary::archive {

namespace {

std::uint32_t LoadLE32(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void StoreLE32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A stored offset made absolute; -1 when it falls outside the carrier.
std::int64_t AbsoluteOffset(std::int32_t raw, std::int64_t size) {
    const std::int64_t offset = raw >= 0 ? raw : size + raw;
    return offset >= 0 && offset <= size ? offset : -1;
}

// An entry's stored data lies inside the carrier and holds at least its size field.
bool StoredDataInRange(const ByteSource& source, const Entry& entry) {
    return entry.data_offset >= 0 && entry.stored_size >= 4 &&
           entry.stored_size <= source.size - entry.data_offset;
}

// The most an LZO1X stream of n bytes can unpack to. Literals copy one byte
// per byte. The longest matches encode their length as a count of zero bytes,
// each worth 255, plus a final byte: a match of z zero bytes takes z + 4 input
// bytes (instruction, zeros, final byte, 2-byte distance) for at most
// 255z + 288 output bytes, below 255 per input byte; the short match forms give
// at most 8 bytes for 2. Every stream ends with a 3-byte end marker that
// produces nothing. So n bytes unpack to at most 255 * (n - 3), and a stream
// under 3 bytes is no stream. A larger claimed size is a forged header,
// refused before any allocation.
constexpr std::int64_t kMaxExpansion = 255;
constexpr std::int64_t kEndMarkerBytes = 3;

// Sequential reads of the directory through a window of the carrier, so a
// directory of many entries costs a few large reads instead of three small
// ones per entry.
class DirectoryCursor {
public:
    DirectoryCursor(const ByteSource& source, std::int64_t at, std::int64_t end)
        : source_(source), at_(at), end_(end) {}

    bool Read(void* out, std::size_t n) {
        if (at_ < 0 || at_ > end_ || static_cast<std::int64_t>(n) > end_ - at_) return false;
        if (at_ < window_start_ || at_ + static_cast<std::int64_t>(n) >
                                       window_start_ + static_cast<std::int64_t>(window_.size())) {
            const std::size_t length = static_cast<std::size_t>(std::min<std::int64_t>(
                std::max<std::int64_t>(kWindow, static_cast<std::int64_t>(n)), end_ - at_));
            window_.resize(length);
            if (!source_.read(at_, window_.data(), length)) {
                window_.clear();
                return false;
            }
            window_start_ = at_;
        }
        std::memcpy(out, window_.data() + (at_ - window_start_), n);
        at_ += static_cast<std::int64_t>(n);
        return true;
    }

private:
    static constexpr std::int64_t kWindow = 64 * 1024;
    const ByteSource& source_;
    std::int64_t at_;
    std::int64_t end_;
    std::int64_t window_start_ = 0;
    std::vector<unsigned char> window_;
};

}  // namespace

TrailerStatus ReadTrailer(const ByteSource& source, std::int64_t& directory_start) {
    unsigned char trailer[kTrailerSize];
    if (source.size < kTrailerSize ||
        !source.read(source.size - kTrailerSize, trailer, sizeof trailer))
        return TrailerStatus::kUnreadable;
    if (std::memcmp(trailer, kSignature, sizeof kSignature) != 0)
        return TrailerStatus::kNoSignature;
    const std::int64_t start =
        AbsoluteOffset(static_cast<std::int32_t>(LoadLE32(trailer + 3)), source.size);
    if (start < 0 || start >= source.size - kTrailerSize) return TrailerStatus::kCorrupt;
    directory_start = start;
    return TrailerStatus::kValid;
}

bool WalkDirectory(const ByteSource& source, std::int64_t directory_start,
                   const std::function<bool(const Entry&)>& visit) {
    DirectoryCursor cursor(source, directory_start, source.size - kTrailerSize);
    for (;;) {
        unsigned char length = 0;
        if (!cursor.Read(&length, 1)) return false;
        if (length == 0) return true;
        Entry entry;
        entry.name.resize(length);
        unsigned char fields[8];
        if (!cursor.Read(entry.name.data(), length) || !cursor.Read(fields, sizeof fields))
            return false;
        entry.raw_data_offset = static_cast<std::int32_t>(LoadLE32(fields));
        entry.raw_stored_size = static_cast<std::int32_t>(LoadLE32(fields + 4));
        entry.data_offset = AbsoluteOffset(entry.raw_data_offset, source.size);
        entry.stored_size = entry.raw_stored_size;
        if (visit(entry)) return true;
    }
}

std::int64_t UnpackedSize(const ByteSource& source, const Entry& entry) {
    unsigned char field[4];
    if (!StoredDataInRange(source, entry) || !source.read(entry.data_offset, field, sizeof field))
        return -1;
    const std::int64_t size = LoadLE32(field);
    const std::int64_t packed = entry.stored_size - 4;
    return packed >= kEndMarkerBytes && size <= (packed - kEndMarkerBytes) * kMaxExpansion ? size
                                                                                           : -1;
}

bool UnpackEntry(const ByteSource& source, const Entry& entry, unsigned char* out,
                 std::size_t out_size) {
    if (!StoredDataInRange(source, entry)) return false;
    std::vector<unsigned char> packed(static_cast<std::size_t>(entry.stored_size - 4));
    if (!packed.empty() && !source.read(entry.data_offset + 4, packed.data(), packed.size()))
        return false;
    return platform::LzoDecompress(packed.data(), packed.size(), out, out_size);
}

std::int64_t ArchiveStart(const ByteSource& source) {
    std::int64_t directory_start = 0;
    if (ReadTrailer(source, directory_start) != TrailerStatus::kValid) return source.size;
    // The packer lays the stored data out back to back in directory order,
    // directly followed by the directory; anything else could cut into the
    // program when removed. Checked as the directory streams past, so a forged
    // directory of any length costs no memory.
    bool misplaced = false;
    std::int64_t start = -1;
    std::int64_t next = -1;
    const bool intact = WalkDirectory(source, directory_start, [&](const Entry& entry) {
        if (entry.data_offset < 0 || entry.stored_size < 4 ||
            (start >= 0 && entry.data_offset != next)) {
            misplaced = true;
            return true;
        }
        if (start < 0) start = entry.data_offset;
        next = entry.data_offset + entry.stored_size;
        return false;
    });
    if (misplaced) return -1;
    if (!intact) return source.size;
    if (start < 0)
        start = directory_start;  // an empty archive
    else if (next != directory_start)
        return -1;
    return start > 0 ? start : -1;
}

bool BuildArchive(std::int64_t carrier_size, const std::vector<PackInput>& inputs,
                  std::vector<unsigned char>& out) {
    out.clear();
    std::vector<unsigned char> directory;
    std::vector<unsigned char> packed;
    for (const PackInput& input : inputs) {
        if (input.name.empty() || input.name.size() > 255 || input.data.size() > UINT32_MAX)
            return false;
        if (!platform::LzoCompress(input.data.data(), input.data.size(), packed)) return false;
        const std::size_t packed_size = packed.size();
        const std::int64_t data_offset = carrier_size + static_cast<std::int64_t>(out.size());
        const std::int64_t stored_size = 4 + static_cast<std::int64_t>(packed_size);
        if (data_offset + stored_size > INT32_MAX) return false;
        StoreLE32(out, static_cast<std::uint32_t>(input.data.size()));
        out.insert(out.end(), packed.begin(),
                   packed.begin() + static_cast<std::ptrdiff_t>(packed_size));
        directory.push_back(static_cast<unsigned char>(input.name.size()));
        directory.insert(directory.end(), input.name.begin(), input.name.end());
        StoreLE32(directory, static_cast<std::uint32_t>(data_offset));
        StoreLE32(directory, static_cast<std::uint32_t>(stored_size));
    }
    directory.push_back(0);
    const std::int64_t directory_start = carrier_size + static_cast<std::int64_t>(out.size());
    if (directory_start + static_cast<std::int64_t>(directory.size()) + kTrailerSize > INT32_MAX)
        return false;
    out.insert(out.end(), directory.begin(), directory.end());
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    StoreLE32(out, static_cast<std::uint32_t>(directory_start));
    return true;
}

}  // namespace tessary::archive
