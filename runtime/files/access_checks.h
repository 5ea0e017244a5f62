// SPDX-License-Identifier: Zlib
// Access checks for game code: may a file be read, may a folder take new files;
// and the lock copies of a program hold while they update one file. Nothing is
// opened that could block, and no error code is recorded.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// What CheckFileRead found.
enum class FileAccess {
    kReadable,  // the file can be read
    kMissing,   // nothing is there
    kRefused,   // something is there that cannot be read
};
// Whether the file can be read: kMissing when nothing is there, kRefused when
// something is there that cannot be read (no permission, a directory, a FIFO or
// any other file that is not regular), with the reason in `reason`. A live
// memory file is readable, a stale memory-file name is missing.
FileAccess CheckFileRead(const RtString& path, RtString& reason);
// True when the folder exists and this process may create files in it.
bool IsWritableDirectory(const RtString& path);

// An advisory lock that copies of a program hold around a read-compare-write
// of one file, so that no copy saves over what another saved since it read. It
// locks the folder the file's saves are renamed into (the file itself is
// replaced by every save). Waits up to five seconds for another holder; a
// number > 0 to pass to UnlockFileUpdate, or 0 when the lock cannot be had
// (the caller goes on unlocked).
int LockFileUpdate(const RtString& path);
// Releases a lock LockFileUpdate gave; 0 does nothing.
void UnlockFileUpdate(int lock);

}  // namespace tessary
