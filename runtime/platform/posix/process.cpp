// POSIX implementation of the process services (see platform/process.h).
#include "runtime/platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tessary::platform {

namespace {
std::string g_command_line;
}

void SetProcessArguments(int argc, char** argv) {
    g_command_line.clear();
    for (int i = 0; i < argc; ++i) {
        if (i > 0) g_command_line += ' ';
        const bool quote = std::strchr(argv[i], ' ') != nullptr || argv[i][0] == '\0';
        if (quote) g_command_line += '"';
        g_command_line += argv[i];
        if (quote) g_command_line += '"';
    }
}

std::string ProcessCommandLine() { return g_command_line; }

std::string ProgramPath() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string TempFolder() {
    const char* env = std::getenv("TMPDIR");
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = "/tmp";
    if (env != nullptr && env[0] != '\0') {
        folder = env;
    } else if (runtime_dir != nullptr && runtime_dir[0] == '/') {
        folder = runtime_dir;
    }
    if (folder.back() != '/') folder += '/';
    return folder;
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

RemoveResult RemoveFileOrLink(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? RemoveResult::kNothing : RemoveResult::kFailed;
    if (S_ISDIR(st.st_mode)) return RemoveResult::kDirectoryKept;
    return unlink(path.c_str()) == 0 ? RemoveResult::kRemoved : RemoveResult::kFailed;
}

bool CreatePrivateFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool AppendToPrivateFile(const std::string& path, const char* data, std::size_t size) {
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

std::string CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

bool ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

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

void ExitProcess(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

}  // namespace tessary::platform
