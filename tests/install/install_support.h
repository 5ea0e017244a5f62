// Helpers for the tests that install this build and run what was installed:
// shell commands with their output, and temporary folders removed afterwards.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace install_test {

namespace fs = std::filesystem;

struct CommandResult {
    int status = -1;     // exit status; -1 when killed by a signal or not started
    std::string output;  // standard output and standard error, interleaved
};

// Runs a /bin/sh command line and collects what it prints.
inline CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A path as one shell word.
inline std::string Quote(const fs::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder below the temporary folder, readable by every user (the
// installed game runs as another user), removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tessary-install-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
        }
    }
    ~TempFolder() {
        if (path_.empty()) return;
        // A read-only install must become writable again to be removed.
        RunCommand("chmod -R u+w " + Quote(path_));
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Installs this build into `prefix`; the output on failure.
inline CommandResult InstallBuild(const fs::path& prefix) {
    return RunCommand("cmake --install " + Quote(TESSARY_BINARY_DIR) + " --prefix " +
                      Quote(prefix));
}

// The environment every program run by these tests needs under a virtual display.
inline constexpr char kProgramEnvironment[] = "TESSARY_NO_DRIVER_WARNING=1 SDL_AUDIODRIVER=dummy";

}  // namespace install_test
