// SPDX-License-Identifier: Zlib
// POSIX file handles behind platform/fs.h: open modes, exact-count reads and
// writes (retrying interrupted and partial transfers), seeking and sizes, and the
// private files of shared folders.
#include "runtime/platform/fs.h"
#ifdef __EMSCRIPTEN__
#include "runtime/platform/web/web_files.h"
#endif

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tessary::platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the process umask

FileHandle OpenWith(const std::string& path, int flags) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
}

// O_NONBLOCK keeps the open of a FIFO or device from waiting for a peer; the
// handle is checked to be a regular file and then made blocking again.
FileHandle OpenRegular(const std::string& path, int flags) {
    const FileHandle fd = OpenWith(path, flags | O_NONBLOCK);
    if (fd == kNoFile) return kNoFile;
    struct stat st {};
    const int status = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        return kNoFile;
    }
    return fd;
}

// Who owns a temporary: the process id on the desktop. A browser gives every page
// the same process id, so there each session draws a number of its own instead, and
// the saved files (which outlive the tab) tell a closed session's temporaries by
// their age: written before this session began.
#ifdef __EMSCRIPTEN__
struct TemporarySession {
    long id = 0;
    std::time_t start = 0;
    TemporarySession() : start(std::time(nullptr)) {
        std::uint32_t random = 0;
        if (getentropy(&random, sizeof random) != 0) random = static_cast<std::uint32_t>(start);
        // Positive in a 32-bit long, and never the fixed process id.
        id = 1000 + static_cast<long>(random % 2000000000u);
    }
};

const TemporarySession& Session() {
    static const TemporarySession session;
    return session;
}

long TemporaryOwnerId() { return Session().id; }

bool OwnerGone(long owner, const std::string& path) {
    if (owner == Session().id) return false;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && st.st_mtime < Session().start;
}
#else
long TemporaryOwnerId() { return static_cast<long>(getpid()); }

bool OwnerGone(long owner, const std::string& /*path*/) {
    if (owner == static_cast<long>(getpid())) return false;
    return kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
}
#endif

// A temporary of an earlier save of the same target: ".<base>.<owner>.<n>.tmp".
// Gives the pid, or -1 for any other name.
long TemporaryOwner(const std::string& name, const std::string& base) {
    const std::string prefix = "." + base + ".";
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return -1;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const std::size_t dot = middle.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size() ||
        middle.find_first_not_of("0123456789.") != std::string::npos ||
        middle.find('.', dot + 1) != std::string::npos)
        return -1;
    return std::strtol(middle.c_str(), nullptr, 10);
}

// Removes the temporaries of earlier saves whose process (session) is gone. A live save
// holds a lock on its temporary, and a process that still runs may be about to
// take it, so only an unlocked file of a finished process is removed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const long owner = TemporaryOwner(entry->d_name, base);
        const std::string path = folder + entry->d_name;
        if (owner <= 0 || !OwnerGone(owner, path)) continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

// Gives a replacement the owner, group and mode of the file it replaces. Only a
// superuser may hand a file to another user; anyone else keeps what chown allows
// (the group, where the user belongs to it). The mode comes last, since a change
// of owner clears the set-ID bits.
bool TakeOwnerAndMode(int fd, const struct stat& existing) {
    struct stat mine {};
    if (fstat(fd, &mine) != 0) return false;
    if ((mine.st_uid != existing.st_uid || mine.st_gid != existing.st_gid) &&
        fchown(fd, existing.st_uid, existing.st_gid) != 0 && mine.st_gid != existing.st_gid)
        fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    return fchmod(fd, existing.st_mode & 07777) == 0;
}

}  // namespace

FileHandle OpenRead(const std::string& path) { return OpenRegular(path, O_RDONLY); }

FileHandle CreateExclusive(const std::string& path) {
    return OpenWith(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
}

FileHandle OpenAppend(const std::string& path) {
    const FileHandle fd = OpenRegular(path, O_WRONLY | O_CREAT);
    if (fd == kNoFile) return kNoFile;
    if (lseek(fd, 0, SEEK_END) < 0) {
        close(fd);
        return kNoFile;
    }
    return fd;
}

FileHandle CreateTempBeside(const std::string& target, std::string& temp_path) {
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveStaleTemporaries(folder, base);
    struct stat existing {};
    const bool keep_mode = stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // O_EXCL with a fresh name per try keeps an existing file from being taken over.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", TemporaryOwnerId(), attempt);
        const std::string candidate = folder + "." + base + suffix;
        const FileHandle fd = OpenWith(candidate, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (fd != kNoFile) {
            if (flock(fd, LOCK_EX | LOCK_NB) != 0 ||
                (keep_mode && !TakeOwnerAndMode(fd, existing))) {
                unlink(candidate.c_str());
                close(fd);
                return kNoFile;
            }
            temp_path = candidate;
            return fd;
        }
        if (errno != EEXIST) break;
    }
    return kNoFile;
}

bool CreatePrivate(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool AppendPrivate(const std::string& path, const char* data, std::size_t size) {
    // O_NONBLOCK: a FIFO planted under the name must not stall the program.
    const int fd = open(path.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        close(fd);
        return false;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return true;
}

int Close(FileHandle file) {
    if (file == kNoFile) return 0;
    return close(file) == 0 ? 1 : 0;
}

std::int64_t Read(FileHandle file, void* buffer, std::size_t n) {
    if (file == kNoFile) return -1;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = read(file, static_cast<char*>(buffer) + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t ReadAt(FileHandle file, std::int64_t offset, void* buffer, std::size_t n) {
    if (file == kNoFile || offset < 0) return -1;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = pread(file, static_cast<char*>(buffer) + done, n - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t Write(FileHandle file, const void* data, std::size_t n) {
    if (file == kNoFile) return -1;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t put = write(file, static_cast<const char*>(data) + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
        done += static_cast<std::size_t>(put);
    }
    return static_cast<std::int64_t>(done);
}

bool Seek(FileHandle file, std::int64_t offset) {
    return file != kNoFile && offset >= 0 && lseek(file, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::int64_t FileSize(FileHandle file) {
    struct stat st {};
    if (file == kNoFile || fstat(file, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool VersionOf(FileHandle file, FileVersion& out) {
    struct stat st {};
    if (file == kNoFile || fstat(file, &st) != 0) return false;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.size = static_cast<std::int64_t>(st.st_size);
    out.modified_ns =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

#ifdef __EMSCRIPTEN__
// In a browser, making a saved file durable means storing the saved files in
// IndexedDB, where a refusal (a full quota, storage turned off) fails the save as
// a full disk would; other files live in memory. The copy after the program
// yields takes in the rename that follows.
bool Fsync(FileHandle file) {
    if (file == kNoFile) return false;
    const bool ok = web::IsSavedFile(file) ? web::StoreSavedFile(file) : fsync(file) == 0;
    if (ok) web::PersistSavedFiles();
    return ok;
}
#else
bool Fsync(FileHandle file) { return file != kNoFile && fsync(file) == 0; }
#endif

}  // namespace tessary::platform
