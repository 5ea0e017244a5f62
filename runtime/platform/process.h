// SPDX-License-Identifier: Zlib
// Process services of the platform layer: command line, program path, debugger
// detection and output, standard output and error, the environment, available
// memory and process exit. Files and paths are in platform/fs.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary::platform {

// Records the process arguments; the command line is argv joined by blanks, an
// argument holding a blank quoted.
void SetProcessArguments(int argc, char** argv);
std::string CommandLine();
// argv as the program received it, unjoined: [0] is the program.
const std::vector<std::string>& ProcessArguments();

// Full path of the running executable ("/proc/self/exe" resolved); empty if unknown.
std::string ProgramPath();

// True while a tracer (debugger) is attached to this process.
bool DebuggerAttached();

// Sends a developer message to the attached debugger's view (stderr here).
void WriteDebuggerText(const char* text);

// Writes and flushes standard output.
void PrintStdout(const char* text);
// Writes and flushes standard error: notices a user running the program should see.
void PrintStderr(const char* text);

// The environment variable's value; false when unset.
bool GetEnv(const std::string& name, std::string& value);
// Sets a variable; an empty value removes it.
bool SetEnv(const std::string& name, const std::string& value);
// Every "NAME=value" entry of the process environment.
std::vector<std::string> EnvironmentEntries();

// Memory the system can give this process now without swapping others out
// (available RAM plus free swap), in bytes; UINT64_MAX when it cannot tell.
std::uint64_t AvailableMemory();

// Lets the C heap serve blocks up to 32 MB itself and keep up to 64 MB of freed
// memory at its top for the next allocations, instead of handing memory back to
// the system at once. True when that is in effect; false when the allocator does
// not take the settings, or when the user tunes it through GLIBC_TUNABLES, which
// is then left alone.
bool KeepFreedHeap();

// False where the program cannot start threads of its own (a browser build).
bool ThreadsAvailable();

// Where the program can be ended without a word and without its own end running
// (a browser's tab reloaded or closed, or hidden and then discarded), the platform
// calls `warning` whenever that may be about to happen, from outside the program's
// loop: it must finish without waiting or yielding, and the program goes on if it
// is not ended. A desktop never calls it: every end there is the program's own.
using EndWarning = void (*)();
void SetEndWarning(EndWarning warning);

// Ends the process with the status; flushes standard output first.
[[noreturn]] void Exit(int status);

}  // namespace tessary::platform
