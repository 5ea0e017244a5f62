// Access checks for game code: may a file be read, may a folder take new files.
// Nothing is opened that could block, and no error code is recorded.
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

}  // namespace tessary
