// SPDX-License-Identifier: Zlib
// POSIX implementation of the process services (see platform/process.h).
#include "runtime/platform/process.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace tessary::platform {

namespace {
std::string g_command_line;
std::vector<std::string> g_arguments;
}  // namespace

void SetProcessArguments(int argc, char** argv) {
    g_command_line.clear();
    g_arguments.assign(argv, argv + argc);
    for (int i = 0; i < argc; ++i) {
        if (i > 0) g_command_line += ' ';
        const bool quote = std::strchr(argv[i], ' ') != nullptr || argv[i][0] == '\0';
        if (quote) g_command_line += '"';
        g_command_line += argv[i];
        if (quote) g_command_line += '"';
    }
}

std::string CommandLine() { return g_command_line; }
const std::vector<std::string>& ProcessArguments() { return g_arguments; }

std::string ProgramPath() {
#ifdef __EMSCRIPTEN__
    // A browser has no /proc: the page names the program, at the file system's
    // root (Module.thisProgram), as its first argument.
    if (!g_arguments.empty() && !g_arguments[0].empty() && g_arguments[0][0] == '/') {
        return g_arguments[0];
    }
    return {};
#else
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
#endif
}

#ifndef __EMSCRIPTEN__
// Signals, the window's close and a logout all end the program through its own end.
void SetEndWarning(EndWarning) {}
#endif

bool ThreadsAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

void WriteDebuggerText(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void PrintStdout(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void PrintStderr(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

bool GetEnv(const std::string& name, std::string& value) {
    const char* found = std::getenv(name.c_str());
    if (found == nullptr) return false;
    value = found;
    return true;
}

bool SetEnv(const std::string& name, const std::string& value) {
    if (value.empty()) return unsetenv(name.c_str()) == 0;
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

std::vector<std::string> EnvironmentEntries() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

std::uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::uint64_t total_kib = 0;
    int found = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:" || key == "SwapFree:") {
            total_kib += kib;
            ++found;
        }
        meminfo.ignore(64, '\n');  // the unit
    }
    if (found == 0) return UINT64_MAX;
    return total_kib * 1024;
}

bool KeepFreedHeap() {
    // A software GL driver frees and reallocates its per-frame memory (vertex
    // buffers, the binned scene) every frame. With glibc's default thresholds,
    // which start at 128 KB, each frame gave much of it back to the kernel and
    // faulted it in again: most of the driver's time on the drawing thread.
    // These are the largest values glibc's own adaptive thresholds reach.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.") != nullptr) return false;
    constexpr int kLargeBlock = 32 << 20;
    return mallopt(M_MMAP_THRESHOLD, kLargeBlock) == 1 &&
           mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlock) == 1;
}

void Exit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

}  // namespace tessary::platform
