// SPDX-License-Identifier: Zlib
// The packer's readers: what `tessary-pack` reads from a carrier before it lists
// an archive, extracts an entry or replaces an old archive. Every size taken
// from the carrier is checked against the carrier's own size and the runtime's
// entry limit before any memory is set aside for it, and the directory is read
// as a stream, so what a read costs follows from the carrier's size, never from
// what its bytes claim. A refusal comes back as one line saying why.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/files/archive_format.h"
#include "runtime/platform/fs.h"

namespace tessary::archive {

// The largest entry: the runtime unpacks nothing larger (its whole-file limit).
constexpr std::int64_t kMaxEntryBytes = static_cast<std::int64_t>(platform::kWholeFileLimit);
// The most stored bytes an entry within that limit can take: its size field and
// LZO1X's worst case for incompressible data (n + n / 16 + 64 + 3).
constexpr std::int64_t kMaxStoredBytes = 4 + kMaxEntryBytes + kMaxEntryBytes / 16 + 64 + 3;

// An entry's unpacked size once its stored data is known to lie inside the
// carrier, to hold a stream and to claim no more than the limits allow; -1 with
// `why` set otherwise.
std::int64_t CheckedUnpackedSize(const ByteSource& source, const Entry& entry, std::string& why);

// Checks the whole directory and every entry first, then calls show for each
// entry in order with its unpacked size. Empty on success; else nothing was shown
// and the result says why.
std::string ListEntries(const ByteSource& source,
                        const std::function<void(const Entry&, std::int64_t)>& show);

// The unpacked bytes of the first entry named `name` (ASCII case folded, as the
// runtime looks names up). Empty on success, else why not; `not_found` tells a
// missing entry from a damaged archive.
std::string ExtractEntry(const ByteSource& source, const std::string& name,
                         std::vector<unsigned char>& out, bool* not_found = nullptr);

// Where a little-endian ELF program's own contents end: the furthest of its
// segments' file bytes and its section header table. 0 for anything else.
std::uint64_t ElfEnd(const ByteSource& source);

// Where an archive already appended to `source` starts, so that appending a new
// one replaces it: the carrier's size when it holds none. -1 with `why` set when
// removing what is there could cut into the program's own bytes.
std::int64_t OldArchiveStart(const ByteSource& source, const std::string& label, std::string& why);

// A byte source over memory that outlives it.
ByteSource SourceOverBytes(const unsigned char* bytes, std::size_t size);

}  // namespace tessary::archive
