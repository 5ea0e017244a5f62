// SPDX-License-Identifier: Zlib
// Path basics: the separator conversion, existence and type tests, creating and
// deleting one file or directory, and the current directory as text.
#include "runtime/files/paths.h"

#include "runtime/core/log.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"
#include "runtime/platform/fs.h"

namespace tessary {

// '/' is already this platform's separator, so runtime paths pass unchanged.
std::string PlatformPath(const char* path) { return path != nullptr ? path : ""; }

bool FileExists(const RtString& path) {
    if (IsMemoryFileName(path.c_str())) return FindMemoryFile(path.c_str()) != nullptr;
    return platform::TypeOfPath(PlatformPath(path.c_str())) == platform::PathType::kFile;
}

bool IsDirectory(const RtString& path) {
    return !IsMemoryFileName(path.c_str()) &&
           platform::TypeOfPath(PlatformPath(path.c_str())) == platform::PathType::kDirectory;
}

bool MakeDirectory(const RtString& path) {
    return !IsMemoryFileName(path.c_str()) && platform::Mkdir(PlatformPath(path.c_str()));
}

int DeletePath(const RtString& path) {
    if (IsMemoryFileName(path.c_str())) return -1;
    const std::string target = PlatformPath(path.c_str());
    switch (platform::TypeOfLink(target)) {
        case platform::PathType::kNone:
            return -1;
        case platform::PathType::kFile:
            return platform::Unlink(target) == platform::RemoveResult::kRemoved ? 1 : 0;
        case platform::PathType::kDirectory:
            break;
    }
    // Resolved before any directory change, so a relative path keeps naming
    // the same directory once the current directory has moved to the parent.
    const std::string absolute = platform::RealPath(target);
    if (absolute.empty() || !platform::CanOpenDirectory(absolute)) return -1;
    if (platform::SamePathObject(absolute, ".")) platform::Chdir(platform::GetCwd() + "/..");
    return platform::Rmdir(absolute) ? 1 : 0;
}

RtString GetCurrentDir() {
    // Empty when the directory cannot be told: "/" in its place would send
    // relative names to the root folder.
    RtString text(platform::GetCwd().c_str());
    ToForwardSlashes(text);
    if (!text.Empty() && text[text.Length() - 1] != '/') text.AppendChar('/');
    return text;
}

void LogFileFailure(const char* action, const std::string& path, int error) {
    const std::string reason = error != 0 ? platform::ErrnoText(error)
                                          : std::string("the file ends before the data asked for");
    WriteLogF("cannot %s %s: %s\n", action, path.c_str(), reason.c_str());
}

void ToForwardSlashes(RtString& path) {
    if (path.Empty()) return;
    char* bytes = path.WritableBuffer(path.Length());
    for (std::uint32_t i = 0; i < path.Length(); ++i)
        if (bytes[i] == '\\') bytes[i] = '/';
}

}  // namespace tessary
