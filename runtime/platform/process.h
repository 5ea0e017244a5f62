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

// $TMPDIR, else "/tmp", always ending in '/'.
std::string TempFolder();

// True while a tracer (debugger) is attached to this process.
bool DebuggerAttached();

// Sends a developer message to the attached debugger's view (stderr here).
void WriteDebuggerText(const char* text);

// Writes and flushes standard output.
void PrintStdout(const char* text);
// Writes and flushes standard error: notices a user running the program should see.
void PrintStderr(const char* text);

// Appends bytes to a file, creating it if missing; false if it cannot be opened.
bool AppendToFile(const std::string& path, const char* data, std::size_t size);

// What exists at a path: 0 nothing, 1 a file (or anything that is not a directory), 2 a directory.
int PathKind(const std::string& path);
bool RemoveFile(const std::string& path);
// Removes a directory and everything in it.
bool RemoveDirectoryTree(const std::string& path);
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);

// Memory the system can give this process now without swapping others out
// (available RAM plus free swap), in bytes; UINT64_MAX when it cannot tell.
std::uint64_t AvailableMemory();

// Ends the process with the status; flushes standard output first.
[[noreturn]] void ExitProcess(int status);

}  // namespace tessary::platform
