// SPDX-License-Identifier: Zlib
// Web builds carry their files in the preloaded file system, never appended to
// the program, and have no LZO: no file there holds an archive trailer.
#include "runtime/files/archive_format.h"

namespace tessary::archive {

TrailerStatus ReadTrailer(const ByteSource&, std::int64_t&) { return TrailerStatus::kNoSignature; }

bool WalkDirectory(const ByteSource&, std::int64_t, const std::function<bool(const Entry&)>&) {
    return false;
}

std::int64_t UnpackedSize(const ByteSource&, const Entry&) { return -1; }

bool UnpackEntry(const ByteSource&, const Entry&, unsigned char*, std::size_t) { return false; }

}  // namespace tessary::archive
