// SPDX-License-Identifier: Zlib
// POSIX access checks behind platform/fs.h.
#include "runtime/platform/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessary::platform {

ReadAccess CheckReadAccess(const std::string& path, std::string& reason) {
    reason.clear();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadAccess::kMissing;
        reason = std::strerror(errno);
        return ReadAccess::kRefused;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "it is a directory";
        return ReadAccess::kRefused;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        return ReadAccess::kRefused;
    }
    // A real open answers for permissions, ownership and mount options alike;
    // O_NONBLOCK keeps it from waiting should the path change under us.
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = std::strerror(errno);
        return ReadAccess::kRefused;
    }
    close(fd);
    return ReadAccess::kReadable;
}

bool DirectoryWritable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The effective IDs decide what open() and rename() may do.
    return faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace tessary::platform
