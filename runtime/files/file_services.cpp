// SPDX-License-Identifier: Zlib
// File services game code calls by path: changing directory, file time and
// size, copying, and the process environment. These record error 3 where a
// file cannot be used and carry on.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "runtime/core/errors.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {

// CopyFileTo moves data through a stack buffer of this size: a 10000-byte source goes in steps of
// 4096, 4096 and 1808 bytes.
constexpr std::size_t kCopyChunk = 4096;

// An open source for copying: a live memory file or a disk file.
struct CopySource {
    // Set only for a memory source, and tested to tell the two kinds apart. Holding the block
    // keeps its bytes alive until the copy ends.
    MemoryBlockRef block;
    platform::FileHandle file = platform::kNoFile;
    std::int64_t size = -1;
    std::int64_t offset = 0;

    // Takes a name that ResolveFile has already accepted. The size is fixed here, so a disk file
    // that grows during the copy is copied only up to its length at opening.
    bool Open(const RtString& resolved) {
        if (IsMemoryFileName(resolved.c_str())) {
            block = FindMemoryFile(resolved.c_str());
            if (block) size = static_cast<std::int64_t>(block->size);
            return block != nullptr;
        }
        file = platform::OpenRead(PlatformPath(resolved.c_str()));
        size = platform::FileSize(file);
        return file != platform::kNoFile && size >= 0;
    }
    // The caller keeps n within size - offset, as the memory branch copies without a bounds check.
    // A short disk read counts as a failure and leaves the offset where it was.
    bool Read(unsigned char* buffer, std::size_t n) {
        if (block)
            std::copy_n(block->bytes.get() + offset, n, buffer);
        else if (platform::Read(file, buffer, n) != static_cast<std::int64_t>(n))
            return false;
        offset += static_cast<std::int64_t>(n);
        return true;
    }
    // Closes the source on every way out of CopyFileTo; for a memory source the handle is still
    // kNoFile.
    ~CopySource() { platform::Close(file); }
};

}  // namespace

double SetCurrentDir(RtString& path) {
    ClearError();
    // The caller's text is rewritten to the platform form, and stays so even when the change of
    // directory fails.
    path = RtString(PlatformPath(path.c_str()).c_str());
    if (IsMemoryFileName(path.c_str()) || !platform::Chdir(path.c_str())) {
        RaiseError(kErrNoFile);
        return 0.0;
    }
    return 1.0;
}

RtString FileTimeText(const RtString& path) {
    ClearError();
    std::tm when{};
    if (IsMemoryFileName(path.c_str()) ||
        !platform::LocalModificationTime(PlatformPath(path.c_str()), when)) {
        RaiseError(kErrNoFile);
        return RtString();
    }
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as "2024-01". The precisions
    // pad with zeros, which keeps the fields in fixed columns.
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return RtString(text);
}

std::int64_t FileSize(const RtString& path) {
    ClearError();
    if (IsMemoryFileName(path.c_str())) {
        // A memory file's size comes from its registered block; the name never reaches the disk
        // calls below.
        if (const MemoryBlockRef block = FindMemoryFile(path.c_str()))
            return static_cast<std::int64_t>(block->size);
        RaiseError(kErrNoFile);
        return 0;
    }
    const platform::FileHandle file = platform::OpenRead(PlatformPath(path.c_str()));
    const std::int64_t size = platform::FileSize(file);
    // Closed before the result is checked, so the failure return below leaves no handle open.
    platform::Close(file);
    if (file == platform::kNoFile || size < 0) {
        RaiseError(kErrNoFile);
        return 0;
    }
    return size;
}

// The source is opened before the destination is deleted, so a source that cannot be opened leaves
// an existing destination untouched.
bool CopyFileTo(const RtString& source, const RtString& destination) {
    ClearError();
    RtString resolved = source;
    if (!ResolveFile(resolved)) {
        LogFileFailure("copy", source.c_str(), ENOENT);
        return false;
    }
    CopySource from;
    if (!from.Open(resolved)) {
        LogFileFailure("copy", source.c_str(), errno);
        RaiseError(kErrNoFile);
        return false;
    }
    // Deleting the destination first would destroy a source that is the same file.
    const std::string target = PlatformPath(destination.c_str());
    // A memory source cannot be the same object as a disk target, so only disk sources are
    // compared. A memory name is refused as a destination.
    if (IsMemoryFileName(destination.c_str()) ||
        (!from.block && platform::SamePathObject(PlatformPath(resolved.c_str()), target))) {
        RaiseError(kErrNoFile);
        return false;
    }
    // The delete removes a link itself, and the exclusive create never follows one.
    DeletePath(destination);
    const platform::FileHandle to = platform::CreateExclusive(target);
    if (to == platform::kNoFile) {
        LogFileFailure("write", target, errno);
        RaiseError(kErrNoFile);
        return false;
    }
    unsigned char chunk[kCopyChunk];
    bool ok = true;
    int error = 0;
    errno = 0;
    // An empty source skips the loop, and the copy is the empty file just created.
    while (ok && from.offset < from.size) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::int64_t>(kCopyChunk, from.size - from.offset));
        ok = from.Read(chunk, n) && platform::Write(to, chunk, n) == static_cast<std::int64_t>(n);
        // A short read or write may set no errno, and errno was cleared before the loop; EIO then
        // stands in so that the log does not report error 0.
        if (!ok) error = errno != 0 ? errno : EIO;
    }
    // Close comes first in the condition so that it runs after a failed copy too; its own error
    // counts only when everything before it worked.
    if (platform::Close(to) != 1 && ok) {
        ok = false;
        error = errno;
    }
    // A partial target is removed rather than left to pass for a complete copy.
    if (!ok) {
        LogFileFailure("copy to", target, error);
        platform::Unlink(target);
    }
    return ok;
}

RtString GetEnv(const RtString& name) {
    // An empty name asks for the whole environment: one entry per line, the last one also ending
    // in '\n'.
    if (name.Empty()) {
        RtString all;
        for (const std::string& entry : platform::EnvironmentEntries()) {
            all.Append(entry.c_str());
            all.AppendChar('\n');
        }
        return all;
    }
    std::string value;
    return platform::GetEnv(name.c_str(), value) ? RtString(value.c_str()) : RtString();
}

void PutEnv(RtString& name, const RtString& value) {
    // Copied first, because the lines below turn the caller's `name` into "name=value": "A" with
    // value "1" comes back as "A=1".
    const std::string variable = name.c_str();
    name.AppendChar('=');
    name.Append(value);
    platform::SetEnv(variable, value.c_str());
}

}  // namespace tessary
