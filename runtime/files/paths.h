// SPDX-License-Identifier: Zlib
// Path resolution and the path and directory operations game code calls.
// Texts given back use '/' as separator, which is also this platform's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/values/rt_string.h"

namespace tessary {

// Paths handled here are bounded by 1024-byte buffers: at most 1023 characters.
constexpr std::size_t kMaxPathBytes = 1024;

// A live memory file, or an existing path that is not a directory. The archive
// is not consulted.
bool FileExists(const RtString& path);
// True when a directory is at the path.
bool IsDirectory(const RtString& path);
// Creates one directory (not the missing ones above it); true on success.
bool MakeDirectory(const RtString& path);
// Deletes a file or an empty directory (moving out of it first when it is the
// current directory). -1 when nothing is there; else 1 on success, 0 on failure.
int DeletePath(const RtString& path);

// The current directory with '/' separators, ending in '/'; empty when it
// cannot be told (it was removed).
RtString GetCurrentDir();
// Converts the caller's separators in place and changes directory: 1.0, or
// error 3 and 0.0.
double SetCurrentDir(RtString& path);
// Last-write time as "YYYY-MM-DD hh:mm:ss" in local time; error 3 and empty
// for a memory file or an unreadable time.
RtString FileTimeText(const RtString& path);
// Size in bytes (a live memory file: its length); error 3 and 0 when the file
// cannot be opened.
std::int64_t FileSize(const RtString& path);
// Copies in 4096-byte chunks; a failed copy removes the partial destination.
// True when the whole source was copied.
bool CopyFileTo(const RtString& source, const RtString& destination);

// Turns every '\\' of the path into '/', in place.
void ToForwardSlashes(RtString& path);
// The variable's value, or empty. An empty name gives every "NAME=value\n".
RtString GetEnv(const RtString& name);
// Appends "=" and the value to `name` itself, then sets the variable.
void PutEnv(RtString& name, const RtString& value);

}  // namespace tessary
