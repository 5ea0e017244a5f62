// File-system services of the platform layer: raw file handles with exact byte
// counts and 64-bit sizes, path attributes, directories, file times and the
// process environment. Paths use '/'; every call here is a thin POSIX wrapper.
// The current directory and the temporary folder are process services
// (platform/process.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tessary::platform {

// An open file is a small non-negative number; kNoFile marks none.
using FileHandle = int;
constexpr FileHandle kNoFile = -1;

// Opens an existing regular file for reading. Anything else (a directory, FIFO,
// device or socket) is refused at once: the open never blocks.
FileHandle OpenFileForRead(const std::string& path);
// Creates a new file for reading and writing; fails when anything (a file, a
// link, a directory) is already at the path, so it never writes through a link.
FileHandle CreateNewFile(const std::string& path);
// Opens a regular file for writing, creating it if missing, with the pointer at
// its end. Anything but a regular file is refused without blocking.
FileHandle OpenFileForAppend(const std::string& path);
// Creates a new, uniquely named file in the folder of `target` for reading and
// writing, with the mode bits of an existing target; `temp_path` receives its
// name. The file stays locked while its handle is open, which lets a later call
// for the same target remove the temporaries that a killed process left behind.
// kNoFile when nothing can be created there.
FileHandle CreateFileBeside(const std::string& target, std::string& temp_path);
// 1 when the handle was closed, 0 on failure or for kNoFile.
int CloseFile(FileHandle file);

// Reads until n bytes arrived or the data ended; the count read, or -1 on error.
std::int64_t ReadFile(FileHandle file, void* buffer, std::size_t n);
// Reads at an absolute offset without moving the file pointer; same result rule.
std::int64_t ReadFileAt(FileHandle file, std::int64_t offset, void* buffer, std::size_t n);
// Writes until n bytes are written; the count written, or -1 on error.
std::int64_t WriteFile(FileHandle file, const void* data, std::size_t n);
// Moves the file pointer to an absolute offset.
bool SeekFile(FileHandle file, std::int64_t offset);
// The file's size in bytes, or -1.
std::int64_t FileSizeOf(FileHandle file);
// What identifies one version of a file's contents: the file itself, its size
// and its last-write time.
struct FileVersion {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1, modified_ns = 0;
    bool operator==(const FileVersion&) const = default;
};
bool VersionOf(FileHandle file, FileVersion& out);
// Flushes written data to the storage device.
bool FlushFile(FileHandle file);

// What is at a path, following symbolic links. kFile is anything that is not a
// directory (a FIFO or device too); IsRegularFile tells them apart.
enum class PathType { kNone, kFile, kDirectory };
PathType TypeOfPath(const std::string& path);
// What is at a path itself: a symbolic link counts as a file here, so deleting
// it removes the link and never its target.
PathType TypeOfLink(const std::string& path);
// True when the path (links followed) is a regular file.
bool IsRegularFile(const std::string& path);
// True when an existing file at the path may not be replaced by a save: this
// process may not write it, or its mode grants writing to nobody (which also
// holds for a superuser, who could write it anyway).
bool IsReadOnlyFile(const std::string& path);
// The path a chain of symbolic links ends at (relative link texts taken from
// the link's folder); the path itself when it is no link. The end need not
// exist. Empty for a loop or a chain of more than 40 links.
std::string FollowLinks(const std::string& path);
// True when both paths name the same existing file or directory.
bool SamePathObject(const std::string& a, const std::string& b);
// The absolute path with links and "."/".." resolved; empty when it does not exist.
std::string CanonicalPath(const std::string& path);

// Removes a file or a symbolic link itself (never a link's target).
bool DeleteFile(const std::string& path);
bool RemoveEmptyDirectory(const std::string& path);
// True when the path can be opened as a directory.
bool CanOpenDirectory(const std::string& path);
bool CreateDirectory(const std::string& path);
bool RenameReplacing(const std::string& from, const std::string& to);

// Last-write time of the file, in local time.
bool LocalModificationTime(const std::string& path, std::tm& out);

struct DirectoryEntry {
    std::string name;
    bool is_directory;
};
// Every entry of a directory, "." and ".." included; a symbolic link to a
// directory counts as a directory. False when the directory cannot be read.
bool ReadDirectory(const std::string& path, std::vector<DirectoryEntry>& out);

// The environment variable's value; false when unset.
bool GetEnvironmentValue(const std::string& name, std::string& value);
// Sets a variable; an empty value removes it.
bool SetEnvironmentValue(const std::string& name, const std::string& value);
// Every "NAME=value" entry of the process environment.
std::vector<std::string> EnvironmentEntries();

}  // namespace tessary::platform
