// SPDX-License-Identifier: Zlib
// Archive readers: look a file name up on disk and, failing that, in the packed
// archive appended to the program, unpacking a found entry into memory (the
// loading reader, behind ResolveFile) or into a temporary file (the extracting
// reader, for players that need a real file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/files/memory_files.h"
#include "runtime/values/rt_string.h"

namespace tessary {

// The directory of a carrier, read once and indexed by name (see archive.cpp).
struct CarrierIndex;

struct ArchiveReader {
    std::uint8_t enabled = 1;  // 0 once the archive proved absent or invalid
    std::string archive_path;  // file carrying the archive (may be a memory file); empty: none
    std::string temp_path;     // file made by the last extraction to a file
    std::shared_ptr<MemoryBlock> buffer;  // block made by the last extraction to memory
    std::shared_ptr<CarrierIndex>
        index;  // the carrier's directory, kept while the carrier is unchanged
};

// Releases the reader's last extraction, then resolves `path`: true with `out`
// = the path itself (an existing file, a memory-file name, or any name once the
// reader is disabled), = a memory-file name (to_memory), or = a temporary file.
// False with `out` empty when the name is not found, the archive is damaged or
// the carrier cannot be read. Paths of 1024 bytes or more are not found.
// The carrier's directory is read once and kept until the carrier changes (its
// size, last-write time or identity); an entry that failed to unpack is not
// unpacked again.
bool ArchiveLookup(ArchiveReader& reader, const char* path, RtString& out, bool to_memory);

// Start-up: (re)creates both readers, enabled, with their carrier paths.
void SetupReaders(const char* loading_path, const char* extracting_path);
// Shutdown: releases both readers' last extractions and destroys them.
void DestroyReaders();

// The two readers; null before SetupReaders and after DestroyReaders.
ArchiveReader* LoadingReader();
ArchiveReader* ExtractingReader();

}  // namespace tessary
