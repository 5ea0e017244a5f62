// SPDX-License-Identifier: Zlib
// Helpers for the tests that install this build and run what was installed:
// shell commands with their output, and temporary folders removed afterwards.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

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

using tessary::testing::ReadText;

// A fresh folder below the temporary folder, readable by every user (the
// installed game runs as another user), removed with everything in it.
class TempFolder : public tessary::testing::TempFolder {
public:
    TempFolder() : tessary::testing::TempFolder("install") {
        if (ok()) {
            fs::permissions(path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        }
    }
    bool ok() const { return !path().empty(); }
};

// Installs this build into `prefix`; the output on failure.
inline CommandResult InstallBuild(const fs::path& prefix) {
    return RunCommand("cmake --install " + Quote(TESSARY_BINARY_DIR) + " --prefix " +
                      Quote(prefix));
}

// Where the game's data lies below an install prefix (share/vexolids/Media, or
// share/games/vexolids/Media in Debian's layout under /usr).
inline fs::path MediaBelowPrefix() {
    return fs::path(TESSARY_INSTALLED_MEDIA).lexically_relative(TESSARY_INSTALL_PREFIX);
}

// The environment every program run by these tests needs under a virtual display.
inline constexpr char kProgramEnvironment[] = "TESSARY_NO_DRIVER_WARNING=1 SDL_AUDIODRIVER=dummy";

// Makes `home` (with its tmp folder) a home for the user nobody, with the virtual
// display's cookie readable there, and returns the environment a program run as
// nobody gets: HOME, TMPDIR, XAUTHORITY and kProgramEnvironment. False in `ok`
// when the folder could not be handed to nobody.
inline std::string HomeForNobody(const fs::path& home, bool* ok) {
    fs::create_directories(home / "tmp");
    std::string environment =
        "HOME=" + Quote(home) + " TMPDIR=" + Quote(home / "tmp") + " " + kProgramEnvironment;
    if (const char* xauthority = std::getenv("XAUTHORITY"); xauthority != nullptr) {
        fs::copy_file(xauthority, home / ".Xauthority");
        environment += " XAUTHORITY=" + Quote(home / ".Xauthority");
    }
    *ok = RunCommand("chown -R nobody:nogroup " + Quote(home)).status == 0;
    return environment;
}

}  // namespace install_test
