// SPDX-License-Identifier: Zlib
// Whole runs of the built game as a child process: portable copies of the
// program in temporary folders, and command lines run with stdout and stderr
// captured apart.
#pragma once

#include <filesystem>
#include <string>

namespace game_test {

struct ProgramResult {
    int status = -1;  // the exit status; -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Copies the built program into `folder`, with the assets in `folder`/Media
// unless `with_media` is false. No high-score file is copied.
void CopyGame(const std::filesystem::path& folder, bool with_media = true);

// Runs a shell command line; stdout and stderr are captured apart.
ProgramResult RunCommand(const std::string& command);

// Empty when both PNG screenshots decode to the same 1600 x 900 pixels;
// otherwise what differs.
std::string CompareScreenshots(const std::filesystem::path& a, const std::filesystem::path& b);

// Empty when the PNG screenshot is a 1600 x 900 picture of a drawn frame (not
// one colour all over); otherwise what is wrong.
std::string ScreenshotOfAFrame(const std::filesystem::path& path);

}  // namespace game_test
