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

// Opens an existing regular file for reading; directories are refused.
FileHandle OpenFileForRead(const std::string& path);
// Creates (or truncates) a file for reading and writing.
FileHandle CreateFileReadWrite(const std::string& path);
// Opens a file for writing, creating it if missing, with the pointer at its end.
FileHandle OpenFileForAppend(const std::string& path);
// Creates a new, uniquely named file in the folder of `target` for reading and
// writing; `temp_path` receives its name. kNoFile when nothing can be created there.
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
// Flushes written data to the storage device.
bool FlushFile(FileHandle file);

// What is at a path, following symbolic links.
enum class PathType { kNone, kFile, kDirectory };
PathType TypeOfPath(const std::string& path);
// What is at a path itself: a symbolic link counts as a file here, so deleting
// it removes the link and never its target.
PathType TypeOfLink(const std::string& path);
// True when both paths name the same existing file or directory.
bool SamePathObject(const std::string& a, const std::string& b);
// The absolute path with links and "."/".." resolved; empty when it does not exist.
std::string CanonicalPath(const std::string& path);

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
