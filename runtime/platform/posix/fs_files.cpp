// POSIX file handles behind platform/fs.h: open modes, exact-count reads and
// writes (retrying interrupted and partial transfers), seeking and sizes.
#include "runtime/platform/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

}  // namespace

FileHandle OpenFileForRead(const std::string& path) {
    const FileHandle fd = OpenWith(path, O_RDONLY);
    if (fd == kNoFile) return kNoFile;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return kNoFile;
    }
    return fd;
}

FileHandle CreateFileReadWrite(const std::string& path) {
    return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC);
}

FileHandle OpenFileForAppend(const std::string& path) {
    const FileHandle fd = OpenWith(path, O_WRONLY | O_CREAT);
    if (fd == kNoFile) return kNoFile;
    if (lseek(fd, 0, SEEK_END) < 0) {
        close(fd);
        return kNoFile;
    }
    return fd;
}

FileHandle CreateFileBeside(const std::string& target, std::string& temp_path) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // O_EXCL with a fresh name per try keeps an existing file from being taken over.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(getpid()), attempt);
        const std::string candidate = folder + "." + base + suffix;
        const FileHandle fd = OpenWith(candidate, O_RDWR | O_CREAT | O_EXCL);
        if (fd != kNoFile) {
            temp_path = candidate;
            return fd;
        }
        if (errno != EEXIST) break;
    }
    return kNoFile;
}

int CloseFile(FileHandle file) {
    if (file == kNoFile) return 0;
    return close(file) == 0 ? 1 : 0;
}

std::int64_t ReadFile(FileHandle file, void* buffer, std::size_t n) {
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

std::int64_t ReadFileAt(FileHandle file, std::int64_t offset, void* buffer, std::size_t n) {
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

std::int64_t WriteFile(FileHandle file, const void* data, std::size_t n) {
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

bool SeekFile(FileHandle file, std::int64_t offset) {
    return file != kNoFile && offset >= 0 && lseek(file, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::int64_t FileSizeOf(FileHandle file) {
    struct stat st {};
    if (file == kNoFile || fstat(file, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool FlushFile(FileHandle file) {
    return file != kNoFile && fsync(file) == 0;
}

}  // namespace tessary::platform
