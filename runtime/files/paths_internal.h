// SPDX-License-Identifier: Zlib
// The runtime's side of path handling: the platform form of a path, and the
// lookup every reader makes before it opens a file.
#pragma once

#include <string>

#include "runtime/files/paths.h"
#include "runtime/values/rt_string.h"

namespace tessary {

// Turns a runtime path into the platform's form (separators), in one place.
std::string PlatformPath(const char* path);

// Looks the path up on disk, then in the packed archive appended to the
// program; on success `path` becomes the name to open (unchanged, or a
// memory-file name). Silent on failure: the caller raises error 3.
bool ResolveFile(RtString& path);

// The one log line of a failed load or save: "cannot <action> <path>: <reason>",
// the reason being the text of `error` (an errno value); 0 stands for a read
// past the end of the file.
void LogFileFailure(const char* action, const std::string& path, int error);

}  // namespace tessary
