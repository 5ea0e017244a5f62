// SPDX-License-Identifier: Zlib
// Internal to the channel files: the channel table and the byte-level read and
// write rules that every typed operation shares.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/files/channels.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/replacing_save.h"
#include "runtime/platform/fs.h"

namespace tessary {

// The state of one open file. Writes go through the platform file pointer and
// leave `size` and `position` as the open or the last seek or read set them.
struct RtFile {
    platform::FileHandle handle = platform::kNoFile;
    const unsigned char* memory = nullptr;
    std::int64_t size = 0;
    std::int64_t position = 0;
};

}  // namespace tessary

namespace tessary::channel_detail {

struct Channel {
    RtFile file;
    MemoryBlockRef hold;       // keeps a memory file's block alive while it is read
    std::string path;          // as the game named it, for the log
    ReplacingSave save;        // create mode: the temporary that replaces the file at close
    bool save_failed = false;  // a write failed: the close discards the save
};

std::int64_t AddWrapping(std::int64_t a, std::int64_t b);

// The channel, or null after reporting error 7 and ending the program.
Channel* CheckedChannel(unsigned ch);
// Logs what failed on which file and why (`error`, an errno value; 0 for a read
// past the end), then error 3, then the program ends.
void FailFileAccess(const Channel& channel, const char* action, int error);

// Reads n bytes by the channel rules; bytes a short memory read leaves are 0.
// False (after FailFileAccess) when the read cannot be served.
bool ReadBytes(Channel& channel, unsigned char* buffer, std::size_t n);
// ReadBytes for a count the caller does not vouch for: `out` grows with the
// data actually read, so a huge n costs no more than the file holds. A memory
// file gives what remains; a disk file must hold all n bytes.
bool ReadAvailable(Channel& channel, std::size_t n, std::vector<unsigned char>& out);
// Writes all n bytes to the disk file; false after FailFileAccess otherwise.
bool WriteBytes(Channel& channel, const void* data, std::size_t n);

}  // namespace tessary::channel_detail
