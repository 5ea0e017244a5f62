// SPDX-License-Identifier: Zlib
// Access checks over the platform layer's answers.
#include "runtime/files/access_checks.h"

#include <string>

#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"
#include "runtime/platform/fs.h"

namespace tessary {

FileAccess CheckFileRead(const RtString& path, RtString& reason) {
    // Cleared first so that text from an earlier call cannot survive; only a refusal fills it in.
    reason = "";
    // Memory-file names are settled here and never reach the platform layer as disk paths.
    if (IsMemoryFileName(path.c_str())) {
        return FindMemoryFile(path.c_str()) != nullptr ? FileAccess::kReadable
                                                       : FileAccess::kMissing;
    }
    std::string why;
    switch (platform::CheckReadAccess(PlatformPath(path.c_str()), why)) {
        case platform::ReadAccess::kReadable:
            return FileAccess::kReadable;
        case platform::ReadAccess::kMissing:
            return FileAccess::kMissing;
        case platform::ReadAccess::kRefused:
            break;
    }
    reason = why.c_str();
    return FileAccess::kRefused;
}

bool IsWritableDirectory(const RtString& path) {
    // A memory-file name is not a folder on disk, so it gives false without asking the platform.
    return !IsMemoryFileName(path.c_str()) &&
           platform::DirectoryWritable(PlatformPath(path.c_str()));
}

int LockFileUpdate(const RtString& path) {
    // Memory files take no lock, and the caller sees the same 0 as for a failed one.
    if (IsMemoryFileName(path.c_str())) return 0;
    const std::string absolute = platform::AbsolutePath(PlatformPath(path.c_str()));
    // An empty result means no absolute path was found, so there is no folder to lock.
    const platform::FileHandle lock =
        absolute.empty() ? platform::kNoFile : platform::LockFolderOf(absolute, 5.0);
    // Shifted up by one so that handle 0 becomes 1 and stays distinct from the failure value 0;
    // UnlockFileUpdate takes the one off again.
    return lock == platform::kNoFile ? 0 : lock + 1;
}

void UnlockFileUpdate(int lock) {
    if (lock > 0) platform::Unlock(lock - 1);
}

}  // namespace tessary
