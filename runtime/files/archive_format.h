// SPDX-License-Identifier: Zlib
// The packed archive format, shared by the runtime's lookup and the packer tool.
//
// Layout (integers little-endian): the carrier's last 7 bytes are the signature
// "raZ" and an int32 directory offset. The directory is a run of entries (uint8
// name length N, N name bytes, int32 data offset, int32 stored size) ended by a
// zero length. An entry's stored data is a uint32 unpacked size followed by an
// LZO1X stream. Offsets count from the carrier's start when >= 0, from its end
// when negative.
//
// Every offset and size read here is checked against the carrier before use:
// a damaged archive reads as "not found", never as an out-of-range access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessary::archive {

constexpr unsigned char kSignature[3] = {0x72, 0x61, 0x5A};  // "raZ"
constexpr std::int64_t kTrailerSize = 7;

// Random access to the carrier: size, and a read of exactly n bytes at an offset.
struct ByteSource {
    std::int64_t size = 0;
    std::function<bool(std::int64_t offset, void* buffer, std::size_t n)> read;
};

enum class TrailerStatus { kUnreadable, kNoSignature, kCorrupt, kValid };

struct Entry {
    std::string name;
    std::int32_t raw_data_offset = 0;  // as stored; low bytes name temporary files
    std::int32_t raw_stored_size = 0;
    std::int64_t data_offset = 0;  // from the carrier's start, checked in range
    std::int64_t stored_size = 0;
};

// Reads the trailer; on kValid, `directory_start` is a checked offset.
TrailerStatus ReadTrailer(const ByteSource& source, std::int64_t& directory_start);

// Calls visit for every entry in order until it returns true. False when the
// directory is damaged before its end marker or a stopping entry.
bool WalkDirectory(const ByteSource& source, std::int64_t directory_start,
                   const std::function<bool(const Entry&)>& visit);

// Unpacked size of an entry, or -1 when its stored data cannot hold it.
std::int64_t UnpackedSize(const ByteSource& source, const Entry& entry);
// Unpacks an entry into `out`, which must hold exactly UnpackedSize bytes.
bool UnpackEntry(const ByteSource& source, const Entry& entry, unsigned char* out,
                 std::size_t out_size);

// Where an archive appended to the carrier begins (its first stored byte or its
// directory); the carrier's size when it holds no readable archive. -1 when an
// archive is there but not laid out as the packer writes it (stored data back
// to back in directory order, then the directory) or would start at 0: removing it could cut
// into the carrier's own bytes.
std::int64_t ArchiveStart(const ByteSource& source);

struct PackInput {
    std::string name;
    std::vector<unsigned char> data;
};
// Builds the bytes to append to a carrier of `carrier_size` bytes so that it
// holds the given entries. False when a name is empty or over 255 bytes, or
// the result would not fit the format's 32-bit offsets.
bool BuildArchive(std::int64_t carrier_size, const std::vector<PackInput>& inputs,
                  std::vector<unsigned char>& out);

}  // namespace tessary::archive
