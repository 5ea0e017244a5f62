// SPDX-License-Identifier: Zlib
// Internal to the files subsystem: the one way a save replaces a file, shared by
// create-mode channels and SaveTextFile. The data goes to a new file beside the
// target, which replaces the target in one rename only when it is complete, so
// a failure anywhere leaves the old file as it was.
#pragma once

#include <string>

#include "runtime/platform/fs.h"
#include "runtime/values/rt_string.h"

namespace tessary {

struct ReplacingSave {
    platform::FileHandle handle = platform::kNoFile;  // the temporary, open for writing
    std::string path;    // the absolute path the game named, for the log
    std::string target;  // the file the temporary replaces (a link's target)
    std::string temp;
    bool failed = false;  // a write failed: the commit discards the save
};

// Opens the temporary of a save replacing `path`. A symbolic link is saved
// through to its target, except one that the kernel's protection for shared
// folders would not follow; a read-only file, a device, FIFO or socket is not
// replaced; an empty directory in the way is removed. The paths are fixed now,
// so a later change of the current directory cannot send the commit elsewhere.
// False after one log line naming the file and the reason.
bool BeginReplacingSave(const RtString& path, ReplacingSave& save);

// Writes to the temporary; a failed write logs one line and marks the save failed.
bool WriteReplacingSave(ReplacingSave& save, const void* data, std::size_t n);

// Flushes the temporary to the storage device, closes it and renames it over
// the target. True when the save is complete; otherwise the temporary is
// removed, the target is left as it was and one log line says why (none more
// for a save whose write already failed).
bool CommitReplacingSave(ReplacingSave& save);

}  // namespace tessary
