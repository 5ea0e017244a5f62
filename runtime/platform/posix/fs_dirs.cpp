// SPDX-License-Identifier: Zlib
// POSIX paths and directories behind platform/fs.h: attributes, unlink, create,
// rename, file times, directory listing, the temporary folder and the current
// directory.
#include "runtime/platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tessary::platform {

namespace {

// Every failure counts as kNone, a refused lookup as much as a missing path; whatever exists and
// is no directory, a device or socket included, is kFile.
PathType TypeFromStat(int result, const struct stat& st) {
    if (result != 0) return PathType::kNone;
    return S_ISDIR(st.st_mode) ? PathType::kDirectory : PathType::kFile;
}

}  // namespace

PathType TypeOfPath(const std::string& path) {
    struct stat st {};
    return TypeFromStat(stat(path.c_str(), &st), st);
}

// lstat looks at the link itself, so a link to a directory gives kFile here but kDirectory from
// TypeOfPath, and a dangling link gives kFile instead of kNone.
PathType TypeOfLink(const std::string& path) {
    struct stat st {};
    return TypeFromStat(lstat(path.c_str(), &st), st);
}

bool SamePathObject(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    // Inode numbers are unique only within one file system, so the device must match too. Hard
    // links to one file compare equal.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // The superuser passes access() even on a file of mode 0444, so a file without any write bit
    // also counts as read-only.
    return access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result, which has to be freed here.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

RemoveResult Unlink(const std::string& path) {
    struct stat st {};
    // lstat keeps a link to a directory from being taken for a directory: the link itself is
    // removed.
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? RemoveResult::kNothing : RemoveResult::kFailed;
    if (S_ISDIR(st.st_mode)) return RemoveResult::kDirectoryKept;
    return unlink(path.c_str()) == 0 ? RemoveResult::kRemoved : RemoveResult::kFailed;
}

bool Rmdir(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool CanOpenDirectory(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool Mkdir(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool Rename(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

bool LocalModificationTime(const std::string& path, std::tm& out) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    const time_t when = st.st_mtime;
    return localtime_r(&when, &out) != nullptr;
}

// Entries are appended to what out already holds, with "." and ".." among them.
bool ReadDirectory(const std::string& path, std::vector<DirectoryEntry>& out) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return false;
    const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    while (const dirent* entry = readdir(dir)) {
        bool is_directory = entry->d_type == DT_DIR;
        // Some file systems leave the type unknown, and a link has to be followed to learn whether
        // it leads to a directory; only these entries cost an extra stat.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            is_directory = TypeOfPath(prefix + entry->d_name) == PathType::kDirectory;
        out.push_back({entry->d_name, is_directory});
    }
    closedir(dir);
    return true;
}

std::string TempFolder() {
    const char* env = std::getenv("TMPDIR");
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = "/tmp";
    // Unset, empty and relative values are passed over. TMPDIR=/var/tmp gives "/var/tmp/".
    if (env != nullptr && env[0] == '/') {
        folder = env;
    } else if (runtime_dir != nullptr && runtime_dir[0] == '/') {
        folder = runtime_dir;
    }
    if (folder.back() != '/') folder += '/';
    return folder;
}

bool Chdir(const std::string& path) { return chdir(path.c_str()) == 0; }

}  // namespace tessary::platform
