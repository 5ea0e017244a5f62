// SPDX-License-Identifier: Zlib
// Replacing saves (see replacing_save.h).
#include "runtime/files/replacing_save.h"

#include <cerrno>

#include "runtime/files/paths_internal.h"

namespace tessary {

// On success `save` holds all that WriteReplacingSave and CommitReplacingSave need; on failure its
// handle stays kNoFile, so a commit returns false at once.
bool BeginReplacingSave(const RtString& path, ReplacingSave& save) {
    save = ReplacingSave();
    const std::string given = PlatformPath(path.c_str());
    const std::string absolute = platform::AbsolutePath(given);
    if (absolute.empty()) {
        LogFileFailure("save", given, errno != 0 ? errno : ENOENT);
        return false;
    }
    const std::string target = platform::ReplaceTarget(absolute);
    // errno is read before later calls can change it. The checks below run only while no reason is
    // held, so the first refusal is the one logged.
    int refused = target.empty() ? errno : 0;
    if (refused == 0 && platform::IsReadOnlyFile(target)) refused = EACCES;
    if (refused == 0 && platform::TypeOfPath(target) == platform::PathType::kFile &&
        !platform::IsRegularFile(target))
        refused = EINVAL;
    if (refused != 0) {
        LogFileFailure("save", absolute, refused);
        return false;
    }
    // An empty directory in the way is removed now, as the save would replace it.
    if (platform::TypeOfLink(target) == platform::PathType::kDirectory)
        DeletePath(RtString(target.c_str()));
    // Set for a directory that could not be removed, say because it holds files: creation is
    // skipped, the handle stays kNoFile and the log gives EISDIR.
    errno = EISDIR;
    if (platform::TypeOfLink(target) != platform::PathType::kDirectory)
        save.handle = platform::CreateTempBeside(target, save.temp);
    if (save.handle == platform::kNoFile) {
        LogFileFailure("save", absolute, errno);
        save.temp.clear();
        return false;
    }
    save.path = absolute;
    save.target = target;
    return true;
}

bool WriteReplacingSave(ReplacingSave& save, const void* data, std::size_t n) {
    errno = EBADF;  // no temporary open
    if (save.handle != platform::kNoFile &&
        platform::Write(save.handle, data, n) == static_cast<std::int64_t>(n))
        return true;
    LogFileFailure("write", save.path, errno);
    save.failed = true;
    return false;
}

bool CommitReplacingSave(ReplacingSave& save) {
    if (save.handle == platform::kNoFile) return false;
    bool ok = !save.failed;
    // Flushed before the rename, else a crash could leave the target's name on data that never
    // reached the disk.
    if (ok && !platform::Fsync(save.handle)) {
        LogFileFailure("save", save.path, errno);
        ok = false;
    }
    // Closes after a failure too, so the handle is released; testing `ok` avoids a second log
    // line.
    if (platform::Close(save.handle) != 1 && ok) {
        LogFileFailure("save", save.path, errno);
        ok = false;
    }
    save.handle = platform::kNoFile;
    // A rename cannot put a file over a directory, so one that appeared since the save began is
    // removed first.
    if (ok && platform::TypeOfLink(save.target) == platform::PathType::kDirectory)
        ok = DeletePath(RtString(save.target.c_str())) == 1;
    if (ok && !platform::Rename(save.temp, save.target)) {
        LogFileFailure("save", save.path, errno);
        ok = false;
    }
    if (!ok) platform::Unlink(save.temp);
    return ok;
}

}  // namespace tessary
