// Access checks of the platform layer: whether this process may read a file or
// create files in a directory, answered without opening anything that could block.
#pragma once

#include <string>

namespace tessary::platform {

enum class ReadAccess { kReadable, kMissing, kRefused };
// kReadable: a regular file this process may open for reading. kMissing: nothing
// is there (a link to nothing counts as nothing). kRefused: something is there
// that cannot or should not be read; `reason` says what. FIFOs, devices and
// sockets are refused from their attributes and never opened.
ReadAccess CheckReadAccess(const std::string& path, std::string& reason);
// True when the path is a directory this process may create and remove files in.
bool DirectoryWritable(const std::string& path);

}  // namespace tessary::platform
