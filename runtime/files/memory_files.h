// SPDX-License-Identifier: Zlib
// Memory files: blocks of bytes that stand in for disk files under names of the
// form "mem://%8x.%8lx" (length, then address). Every reader in the runtime
// (channels, image, font, sound and music loaders) accepts such a name.
//
// A name is honoured only while it names a block that the runtime itself
// registered and still holds; a forged or stale name reads as "no such file",
// never as an arbitrary address.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/values/rt_string.h"

namespace tessary {

struct MemoryBlock {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
};
using MemoryBlockRef = std::shared_ptr<const MemoryBlock>;

// A zero-filled block of `size` bytes (never a null address, even for 0 bytes).
std::shared_ptr<MemoryBlock> NewMemoryBlock(std::size_t size);
// A block whose bytes the caller fills at once, left unwritten so a large one
// costs no memory until used; null when it cannot be allocated.
std::shared_ptr<MemoryBlock> NewBlockToFill(std::size_t size);

// Registers the block and returns its memory-file name. The registry keeps the
// block alive until ReleaseMemoryFile; readers that hold a MemoryBlockRef keep
// it alive past that.
RtString MakeMemoryFile(std::shared_ptr<MemoryBlock> block);
// Copies bytes into a new registered block and names it.
RtString MakeMemoryFile(const void* data, std::size_t size);
// Withdraws the name; later lookups of it fail.
void ReleaseMemoryFile(const MemoryBlock* block);
void ReleaseMemoryFile(const RtString& name);

// True when the text starts with "mem://" (no platform call is made for it).
bool IsMemoryFileName(const char* path);
// The live block a name refers to, or null for a forged, stale or malformed name.
MemoryBlockRef FindMemoryFile(const char* name);
// The reader every loader uses for "mem://" names. The bytes stay valid until
// the block is released (for an archive entry: the next ResolveFile).
bool OpenMemoryFile(const char* name, const unsigned char** data, std::size_t* size);

// Whole-file read of a name ResolveFile has already resolved: a disk file, or a
// memory file copied out of its block (so the bytes outlive the block). Never
// resolves again, which would release the archive entry just unpacked. A disk
// file over platform::kWholeFileLimit (256 MiB) is refused from its size before
// any memory is taken. False when it cannot be read, after a log line naming
// the file and the reason; the caller raises the error it needs.
bool ReadResolvedFile(const RtString& resolved, std::vector<unsigned char>& out);
// ResolveFile, then ReadResolvedFile: one resolve per load. A name that
// resolves nowhere is logged as missing.
bool ReadWholeFile(const RtString& path, std::vector<unsigned char>& out);

}  // namespace tessary
