// Process services of the platform layer: program path, temporary folder, debugger
// detection and output, the log file's raw file calls, and process exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessary::platform {

// Records the process arguments; the command line is argv joined by blanks, an
// argument holding a blank quoted.
void SetProcessArguments(int argc, char** argv);
std::string ProcessCommandLine();

// Full path of the running executable ("/proc/self/exe" resolved); empty if unknown.
std::string ProgramPath();

// $TMPDIR when set; otherwise the user's private $XDG_RUNTIME_DIR when set to
// an absolute path; otherwise "/tmp". Always ends in '/'.
std::string TempFolder();

// True while a tracer (debugger) is attached to this process.
bool DebuggerAttached();

// Sends a developer message to the attached debugger's view (stderr here).
void WriteDebuggerText(const char* text);

// Writes and flushes standard output.
void PrintStdout(const char* text);
// Writes and flushes standard error: notices a user running the program should see.
void PrintStderr(const char* text);

// Files in a folder others may write to (the log in the temporary folder): no
// call here follows a symbolic link at the path or writes to a file that
// another user owns or that has a second name (hard link).

// Removes what is at the path when it is a file or a link (the link itself);
// a directory of that name is left in place.
enum class RemoveResult { kNothing, kRemoved, kDirectoryKept, kFailed };
RemoveResult RemoveFileOrLink(const std::string& path);
// Creates an empty file readable by this user only; fails when anything is at
// the path already.
bool CreatePrivateFile(const std::string& path);
// Appends bytes to a regular file of this user with a single name, creating it
// (readable by this user only) if missing; false when no such file could be
// opened (a short write on a full disk still counts as written).
bool AppendToPrivateFile(const std::string& path, const char* data, std::size_t size);
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);

// Memory the system can give this process now without swapping others out
// (available RAM plus free swap), in bytes; UINT64_MAX when it cannot tell.
std::uint64_t AvailableMemory();

// Ends the process with the status; flushes standard output first.
[[noreturn]] void ExitProcess(int status);

}  // namespace tessary::platform
