// SPDX-License-Identifier: Zlib
// File-system services of the platform layer: raw file handles with exact byte
// counts and 64-bit sizes, private files in shared folders, path attributes and
// access checks, directories, file times, the temporary folder and the current
// directory. Paths use '/'; every call here is a thin POSIX wrapper.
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
FileHandle OpenRead(const std::string& path);
// Creates a new file for reading and writing; fails when anything (a file, a
// link, a directory) is already at the path, so it never writes through a link.
FileHandle CreateExclusive(const std::string& path);
// Opens a regular file for writing, creating it if missing, with the pointer at
// its end. Anything but a regular file is refused without blocking.
FileHandle OpenAppend(const std::string& path);
// Creates a new, uniquely named file in the folder of `target` for reading and
// writing, with the mode bits, owner and group of an existing target (as far as
// this process may set them: a superuser's save leaves another user's file
// theirs); `temp_path` receives its name. The file stays locked while its
// handle is open, which lets a later call for the same target remove the
// temporaries that a killed process left behind.
// kNoFile when nothing can be created there.
FileHandle CreateTempBeside(const std::string& target, std::string& temp_path);
// 1 when the handle was closed, 0 on failure or for kNoFile.
int Close(FileHandle file);

// Reads until n bytes arrived or the data ended; the count read, or -1 on error.
std::int64_t Read(FileHandle file, void* buffer, std::size_t n);
// Reads at an absolute offset without moving the file pointer; same result rule.
std::int64_t ReadAt(FileHandle file, std::int64_t offset, void* buffer, std::size_t n);
// Writes until n bytes are written; the count written, or -1 on error.
std::int64_t Write(FileHandle file, const void* data, std::size_t n);
// Moves the file pointer to an absolute offset.
bool Seek(FileHandle file, std::int64_t offset);
// The file's size in bytes, or -1.
std::int64_t FileSize(FileHandle file);
// What identifies one version of a file's contents: the file itself, its size
// and its last-write time.
struct FileVersion {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1, modified_ns = 0;
    bool operator==(const FileVersion&) const = default;
};
bool VersionOf(FileHandle file, FileVersion& out);
// Flushes written data to the storage device.
bool Fsync(FileHandle file);

// Files in a folder others may write to (the log in the temporary folder): no
// call here follows a symbolic link at the path or writes to a file that
// another user owns or that has a second name (hard link).

// Creates an empty file readable by this user only; fails when anything is at
// the path already.
bool CreatePrivate(const std::string& path);
// Appends bytes to a regular file of this user with a single name, creating it
// (readable by this user only) if missing; false when no such file could be
// opened (a short write on a full disk still counts as written).
bool AppendPrivate(const std::string& path, const char* data, std::size_t size);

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
// The file a save that replaces `path` renames its new file over: `path` itself
// unless a symbolic link is there. A link is followed only where the kernel's
// protection for shared folders would follow it for this user, whatever that
// protection is set to: never a link in a sticky, world-writable folder that
// neither this user nor the folder's owner made. The kernel resolves the link
// (a link to nothing gets its target created empty). Empty, with errno set,
// when the link may not be followed or leads nowhere.
std::string ReplaceTarget(const std::string& path);
// True when both paths name the same existing file or directory.
bool SamePathObject(const std::string& a, const std::string& b);
// The absolute path with links and "."/".." resolved; empty when it does not exist.
std::string RealPath(const std::string& path);

enum class ReadAccess { kReadable, kMissing, kRefused };
// kReadable: a regular file this process may open for reading. kMissing: nothing
// is there (a link to nothing counts as nothing). kRefused: something is there
// that cannot or should not be read; `reason` says what. FIFOs, devices and
// sockets are refused from their attributes and never opened.
ReadAccess CheckReadAccess(const std::string& path, std::string& reason);
// True when the path is a directory this process may create and remove files in.
bool DirectoryWritable(const std::string& path);

// Removes what is at the path when it is a file or a symbolic link (the link
// itself, never its target); a directory of that name is left in place.
enum class RemoveResult { kNothing, kRemoved, kDirectoryKept, kFailed };
RemoveResult Unlink(const std::string& path);
// Removes an empty directory.
bool Rmdir(const std::string& path);
// True when the path can be opened as a directory.
bool CanOpenDirectory(const std::string& path);
bool Mkdir(const std::string& path);
// Renames, replacing what is at `to`.
bool Rename(const std::string& from, const std::string& to);

// Last-write time of the file, in local time.
bool LocalModificationTime(const std::string& path, std::tm& out);

struct DirectoryEntry {
    std::string name;
    bool is_directory;
};
// Every entry of a directory, "." and ".." included; a symbolic link to a
// directory counts as a directory. False when the directory cannot be read.
bool ReadDirectory(const std::string& path, std::vector<DirectoryEntry>& out);

// $TMPDIR when set to an absolute path; otherwise the user's private
// $XDG_RUNTIME_DIR when set to an absolute path; otherwise "/tmp". Always ends
// in '/'. A relative value would name a different folder after every change of
// the current directory, so it is passed over.
std::string TempFolder();
// The current directory, however deep; empty when it cannot be told.
std::string GetCwd();
bool Chdir(const std::string& path);
// The path made absolute against the current directory; empty for an empty
// path or when the current directory cannot be told (never "/" in its place).
std::string AbsolutePath(const std::string& path);

// The largest file a whole-file read takes: 256 MiB. A larger file (a sparse or
// runaway one) is refused before any memory is set aside for it.
constexpr std::uint64_t kWholeFileLimit = std::uint64_t{256} << 20;
// Reads a whole regular file into `out`. False with `error` set (an errno
// value; EFBIG for a file over kWholeFileLimit, with its size in `size`) when it
// cannot be read whole.
bool ReadFileWhole(const std::string& path, std::vector<unsigned char>& out, int& error,
                   std::int64_t& size);

// An advisory lock held by cooperating processes around a read-compare-write
// of a file: it locks the folder the file's saves are renamed into, since the
// file itself is replaced by each save. Waits up to `seconds` for another
// holder; kNoFile when it cannot be had (the caller goes on unlocked).
FileHandle LockFolderOf(const std::string& path, double seconds);
void Unlock(FileHandle lock);

// The text for an errno value ("No space left on device").
std::string ErrnoText(int error);

}  // namespace tessary::platform
