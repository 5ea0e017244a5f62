// SPDX-License-Identifier: Zlib
// The packer's readers (see pack_reader.h).
#include "runtime/files/pack_reader.h"

#include <algorithm>
#include <cstring>

namespace tessary::archive {

namespace {

constexpr std::int64_t kMinStream = 3;  // an LZO1X stream's end marker
constexpr std::int64_t kMaxExpansion = 255;

std::string Num(std::int64_t v) { return std::to_string(v); }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

std::uint64_t LoadLE(const unsigned char* bytes, std::size_t width) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return v;
}

// The directory's start, or -1 with `why` set.
std::int64_t DirectoryOf(const ByteSource& source, std::string& why) {
    std::int64_t directory_start = 0;
    switch (ReadTrailer(source, directory_start)) {
        case TrailerStatus::kValid:
            return directory_start;
        case TrailerStatus::kCorrupt:
            why =
                "its archive's directory offset points outside its " + Num(source.size) + " bytes";
            return -1;
        case TrailerStatus::kUnreadable:
        case TrailerStatus::kNoSignature:
            break;
    }
    why = "it carries no archive";
    return -1;
}

}  // namespace

std::int64_t CheckedUnpackedSize(const ByteSource& source, const Entry& entry, std::string& why) {
    const std::string name = "entry " + entry.name;
    if (entry.data_offset < 0 || entry.raw_stored_size < 0 ||
        entry.stored_size > source.size - entry.data_offset) {
        why = name + " claims " + Num(entry.raw_stored_size) + " stored bytes at offset " +
              Num(entry.raw_data_offset) + ", outside the file's " + Num(source.size) + " bytes";
        return -1;
    }
    if (entry.stored_size > kMaxStoredBytes) {
        why = name + " claims " + Num(entry.stored_size) +
              " stored bytes, more than an entry within the " + Num(kMaxEntryBytes) +
              "-byte limit can take (" + Num(kMaxStoredBytes) + ")";
        return -1;
    }
    unsigned char field[4];
    if (entry.stored_size < 4 + kMinStream ||
        !source.read(entry.data_offset, field, sizeof field)) {
        why = name + " is damaged: its " + Num(entry.stored_size) + " stored bytes hold no data";
        return -1;
    }
    const std::int64_t size = static_cast<std::int64_t>(LoadLE(field, 4));
    if (size > kMaxEntryBytes) {
        why = name + " claims " + Num(size) + " bytes unpacked, over the " + Num(kMaxEntryBytes) +
              "-byte limit of an entry";
        return -1;
    }
    const std::int64_t packed = entry.stored_size - 4;
    if (size > (packed - kMinStream) * kMaxExpansion) {
        why = name + " claims " + Num(size) + " bytes unpacked from " + Num(packed) +
              " packed bytes, more than they can hold";
        return -1;
    }
    return size;
}

std::string ListEntries(const ByteSource& source,
                        const std::function<void(const Entry&, std::int64_t)>& show) {
    std::string why;
    const std::int64_t directory = DirectoryOf(source, why);
    if (directory < 0) return why;
    // A first pass checks everything, so that a damaged archive lists nothing
    // rather than a part of itself; the directory is streamed both times.
    const bool intact = WalkDirectory(source, directory, [&](const Entry& entry) {
        return CheckedUnpackedSize(source, entry, why) < 0;
    });
    if (!why.empty()) return why;
    if (!intact) return "its archive's directory is cut short (no end marker before the trailer)";
    WalkDirectory(source, directory, [&](const Entry& entry) {
        show(entry, CheckedUnpackedSize(source, entry, why));
        return false;
    });
    return "";
}

std::string ExtractEntry(const ByteSource& source, const std::string& name,
                         std::vector<unsigned char>& out, bool* not_found) {
    if (not_found != nullptr) *not_found = false;
    std::string why;
    const std::int64_t directory = DirectoryOf(source, why);
    if (directory < 0) return why;
    Entry found;
    bool have = false;
    const bool intact = WalkDirectory(source, directory, [&](const Entry& entry) {
        if (!SameNameIgnoringCase(entry.name, name)) return false;
        found = entry;
        have = true;
        return true;
    });
    if (!have) {
        if (!intact) return "its archive's directory is damaged before an entry named " + name;
        if (not_found != nullptr) *not_found = true;
        return "no entry named " + name;
    }
    const std::int64_t size = CheckedUnpackedSize(source, found, why);
    if (size < 0) return why;
    // Both sizes are now within the limits: the stored bytes and the unpacked
    // ones are all the memory this takes.
    out.assign(static_cast<std::size_t>(size), 0);
    if (!UnpackEntry(source, found, out.data(), out.size())) {
        out.clear();
        return "entry " + found.name + " is damaged: its data does not unpack to its " + Num(size) +
               " bytes";
    }
    return "";
}

std::uint64_t ElfEnd(const ByteSource& source) {
    unsigned char header[64];
    if (source.size < static_cast<std::int64_t>(sizeof header) ||
        !source.read(0, header, sizeof header) ||
        std::memcmp(header,
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        header[5] != 1)
        return 0;
    const bool wide = header[4] == 2;
    const std::size_t word = wide ? 8 : 4;
    const std::uint64_t ph_offset = LoadLE(header + (wide ? 0x20 : 0x1C), word);
    const std::uint64_t sh_offset = LoadLE(header + (wide ? 0x28 : 0x20), word);
    const std::uint64_t ph_size = LoadLE(header + (wide ? 0x36 : 0x2A), 2);
    const std::uint64_t ph_count = LoadLE(header + (wide ? 0x38 : 0x2C), 2);
    const std::uint64_t sh_size = LoadLE(header + (wide ? 0x3A : 0x2E), 2);
    const std::uint64_t sh_count = LoadLE(header + (wide ? 0x3C : 0x30), 2);
    // 64-bit offsets from the file may be anything: sums saturate instead of wrapping.
    auto add = [](std::uint64_t a, std::uint64_t b) {
        return a > UINT64_MAX - b ? UINT64_MAX : a + b;
    };
    std::uint64_t end =
        sh_offset > UINT64_MAX / 2 ? UINT64_MAX : add(sh_offset, sh_size * sh_count);
    const std::uint64_t file_size = static_cast<std::uint64_t>(source.size);
    for (std::uint64_t i = 0; i < ph_count; ++i) {
        const std::uint64_t at = add(ph_offset, i * ph_size);
        const std::uint64_t fields = wide ? 0x28 : 0x14;  // through p_filesz
        if (at > file_size || fields > file_size - at) break;
        unsigned char program_header[0x28];
        if (!source.read(static_cast<std::int64_t>(at), program_header, fields)) break;
        const std::uint64_t offset = LoadLE(program_header + (wide ? 0x08 : 0x04), word);
        const std::uint64_t size = LoadLE(program_header + (wide ? 0x20 : 0x10), word);
        end = std::max(end, add(offset, size));
    }
    return end;
}

std::int64_t OldArchiveStart(const ByteSource& source, const std::string& label, std::string& why) {
    const std::int64_t start = ArchiveStart(source);
    if (start < 0) {
        why = label +
              " ends in an archive this tool did not lay out; "
              "removing it could cut into the program, so it is left unchanged";
        return -1;
    }
    const std::uint64_t code_end = ElfEnd(source);
    // Only a program's own headers tell where its bytes end; in any other file
    // a tail that reads as an archive may be forged, and removing it would cut
    // into the file.
    if (code_end == 0 && start < source.size) {
        why = label +
              " is not a program this tool can read, and it ends in what reads as an "
              "archive; removing that could cut into the file, so it is left unchanged";
        return -1;
    }
    if (static_cast<std::uint64_t>(start) < code_end) {
        why = label + " ends in an archive that claims to start at byte " + Num(start) +
              ", inside the program's own code (which ends at byte " +
              (code_end == UINT64_MAX ? std::string("the end of its range")
                                      : std::to_string(code_end)) +
              "); it is left unchanged";
        return -1;
    }
    return start;
}

ByteSource SourceOverBytes(const unsigned char* bytes, std::size_t size) {
    ByteSource source;
    source.size = static_cast<std::int64_t>(size);
    source.read = [bytes, size](std::int64_t offset, void* buffer, std::size_t n) {
        if (offset < 0 || static_cast<std::uint64_t>(offset) > size ||
            n > size - static_cast<std::size_t>(offset))
            return false;
        if (n > 0) std::memcpy(buffer, bytes + offset, n);
        return true;
    };
    return source;
}

}  // namespace tessary::archive
