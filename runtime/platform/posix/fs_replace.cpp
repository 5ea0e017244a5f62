// SPDX-License-Identifier: Zlib
// POSIX rules every save and whole-file read share (see platform/fs.h): where a
// replacing save goes, absolute paths, the size limit of whole-file reads, and
// the advisory lock around a read-compare-write.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/platform/fs.h"

namespace tessary::platform {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's rule for links in shared folders (fs.protected_symlinks): a link
// in a sticky, world-writable folder is followed only by its owner, or when the
// folder's owner made it.
bool MayFollow(const std::string& link, const struct stat& link_stat) {
    struct stat folder {};
    if (stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link_stat.st_uid == geteuid() || link_stat.st_uid == folder.st_uid;
}

// The path of what an open handle names, as the kernel resolved it.
std::string PathOfHandle(int fd) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    std::string text(4096, '\0');
    for (;;) {
        const ssize_t n = readlink(proc, text.data(), text.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < text.size()) {
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

std::string ReplaceTarget(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (!MayFollow(path, st)) {
        errno = EACCES;
        return {};
    }
    // The kernel follows the chain (with its own checks on each link); a link to
    // nothing gets its target created, as a write through it would.
    int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return {};
    std::string target = PathOfHandle(fd);
    close(fd);
    if (target.empty() || target.front() != '/') {
        errno = ENOENT;
        return {};
    }
    return target;
}

std::string GetCwd() {
    // glibc allocates as much as the path needs, walking up itself past the
    // kernel's one-page limit.
    char* text = getcwd(nullptr, 0);
    if (text == nullptr) return {};
    std::string result = text;
    std::free(text);
    return result.empty() || result.front() != '/' ? std::string() : result;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    const std::string folder = GetCwd();
    if (folder.empty()) return {};
    return folder.back() == '/' ? folder + path : folder + "/" + path;
}

bool ReadFileWhole(const std::string& path, std::vector<unsigned char>& out, int& error,
                   std::int64_t& size) {
    out.clear();
    size = -1;
    const FileHandle file = OpenRead(path);
    if (file == kNoFile) {
        error = errno;
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    size = FileSize(file);
    error = size < 0 ? errno : 0;
    if (size >= 0 && static_cast<std::uint64_t>(size) > kWholeFileLimit) error = EFBIG;
    if (error == 0) {
        out.resize(static_cast<std::size_t>(size));
        errno = 0;
        const std::int64_t got = Read(file, out.data(), out.size());
        // A file that shrank while being read has not been read whole.
        if (got != size) error = got < 0 || errno != 0 ? errno : EIO;
    }
    Close(file);
    if (error != 0) out.clear();
    return error == 0;
}

FileHandle LockFolderOf(const std::string& path, double seconds) {
    const std::string target = ReplaceTarget(path);
    if (target.empty()) return kNoFile;
    const int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return kNoFile;
    // Polled rather than blocking, so a holder that hangs cannot hang this process.
    const long tries = seconds > 0 ? static_cast<long>(seconds * 100) : 0;
    for (long i = 0;; ++i) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if ((errno != EWOULDBLOCK && errno != EINTR) || i >= tries) break;
        const struct timespec pause { 0, 10000000 };
        nanosleep(&pause, nullptr);
    }
    close(fd);
    return kNoFile;
}

void Unlock(FileHandle lock) {
    if (lock != kNoFile) close(lock);
}

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace tessary::platform
