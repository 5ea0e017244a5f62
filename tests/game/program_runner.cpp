// SPDX-License-Identifier: Zlib
// Child-process runs of the built game.
#include "tests/game/program_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/graphics/image.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file into memory before decoding. A path that cannot be opened yields no bytes,
// so the decoder's result is the only error report.
bool DecodeScreenshot(const fs::path& path, tessary::ImageBuffer& image) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> png(std::istreambuf_iterator<char>(in), {});
    return tessary::DecodeImageBytes(image, png.data(), png.size(), path.c_str(), -1,
                                     tessary::kReadPng);
}

}  // namespace

namespace game_test {

// The target must not hold a copy yet: copy_file without options throws when the destination file
// exists.
void CopyGame(const fs::path& folder, bool with_media) {
    fs::create_directories(folder);
    fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "vexolids", folder / "vexolids");
    if (!with_media) return;
    fs::create_directories(folder / "Media");
    for (const auto& entry : fs::directory_iterator(fs::path(TESSARY_SOURCE_DIR) / "Media")) {
        // A score left in the source tree by playing would otherwise change what a test's first
        // run reads.
        if (entry.path().filename() == "hiscore.bin") continue;
        // Media has to stay flat, since the iterator does not descend and copy_file throws on a
        // subfolder.
        fs::copy_file(entry.path(), folder / "Media" / entry.path().filename());
    }
}

ProgramResult RunCommand(const std::string& command) {
    ProgramResult run;
    // popen gives one pipe, which carries stdout, so stderr goes through a file.
    const tessary::testing::TempFolder folder("stderr");
    const fs::path err_file = folder / "err";
    FILE* pipe = popen((command + " 2>'" + err_file.string() + "'").c_str(), "r");
    if (pipe != nullptr) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
        // Output is drained first, so the child cannot block on a full pipe. pclose then waits for
        // its end, which leaves the stderr file ready to read.
        const int status = pclose(pipe);
        // If popen failed, status keeps its default of -1 as well.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.err = tessary::testing::ReadText(err_file);
    return run;
}

std::string CompareScreenshots(const fs::path& a, const fs::path& b) {
    tessary::ImageBuffer first;
    tessary::ImageBuffer second;
    if (!DecodeScreenshot(a, first)) return "cannot decode " + a.string();
    if (!DecodeScreenshot(b, second)) return "cannot decode " + b.string();
    // Both sizes are checked before the comparison, so one byte count, 1600 * 900 * 4 = 5760000,
    // fits both buffers.
    if (first.width != 1600 || first.height != 900 || second.width != 1600 ||
        second.height != 900) {
        return "the frames are not 1600 x 900";
    }
    const std::size_t bytes = static_cast<std::size_t>(first.width) * first.height * 4;
    if (std::memcmp(first.pixels.get(), second.pixels.get(), bytes) != 0)
        return "the frames differ";
    return "";
}

std::string ScreenshotOfAFrame(const fs::path& path) {
    tessary::ImageBuffer image;
    if (!DecodeScreenshot(path, image)) return "cannot decode " + path.string();
    if (image.width != 1600 || image.height != 900) return "the frame is not 1600 x 900";
    // A frame whose drawing was skipped, or a buffer read after its frame was
    // shown, is one colour; the game's frame has its stars and score line.
    const unsigned char* p = image.pixels.get();
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::size_t unlike_first = 0;
    for (std::size_t i = 1; i < count; ++i) {
        // Three of the four bytes are compared, so a difference in alpha alone does not count.
        if (std::memcmp(p + i * 4, p, 3) != 0) ++unlike_first;
    }
    // The limit is 1000 of 1440000 pixels, under 0.1%, so a sparse star field can pass while a few
    // stray pixels cannot.
    if (unlike_first < 1000) {
        return "only " + std::to_string(unlike_first) + " pixels differ from the first";
    }
    return "";
}

}  // namespace game_test
