// SPDX-License-Identifier: Zlib
// The default-font search after a real start-up: a small game started as its
// own process, with font files beside it, in its Media folder, or packed into
// an archive appended to the program, reports which font it got.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runtime/files/archive_format.h"
#include "tests/graphics/test_decoder_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// A 128-character font image of the given width whose cells are empty: only
// its width, cell width = width / 16, matters here.
Bytes FontFile(const std::string& name, int width) {
    if (name.ends_with(".bmp")) {
        testing::BmpRecipe recipe;
        recipe.width = width;
        recipe.height = width / 2;
        recipe.value = [](int, int) { return 0u; };
        return testing::MakeBmp(recipe);
    }
    testing::PngRecipe recipe;
    recipe.width = width;
    recipe.height = width / 2;
    recipe.colour_type = PNG_COLOR_TYPE_GRAY;
    recipe.rows.assign(width / 2, Bytes(static_cast<std::size_t>(width), 0));
    return testing::MakePng(recipe);
}

// Cell widths that tell the four candidates apart; the built-in font's is 8.
const std::map<std::string, int> kWidths = {{"Media/smalfont.png", 256},
                                            {"Media/smalfont.bmp", 192},
                                            {"smalfont.png", 160},
                                            {"smalfont.bmp", 64}};

void WriteFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    testing::WriteBytes(path, bytes);
}

class FontStartUp : public ::testing::Test {
protected:
    // Copies the probe into a folder of its own with the files on disk and
    // the entries packed onto it, runs it, and returns what it printed.
    std::string Run(const std::string& name, const std::vector<std::string>& on_disk,
                    const std::vector<std::string>& packed) {
        const fs::path folder = dir_ / name;
        fs::create_directories(folder / "tmp");
        const fs::path program = folder / "game";
        fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "program_font_probe", program);
        for (const std::string& file : on_disk)
            WriteFile(folder / file, FontFile(file, kWidths.at(file)));
        if (!packed.empty()) {
            std::vector<archive::PackInput> entries;
            for (const std::string& file : packed) {
                entries.push_back(
                    {fs::path(file).filename().string(), FontFile(file, kWidths.at(file))});
            }
            Bytes tail;
            EXPECT_TRUE(archive::BuildArchive(static_cast<std::int64_t>(fs::file_size(program)),
                                              entries, tail));
            std::ofstream(program, std::ios::binary | std::ios::app)
                .write(reinterpret_cast<const char*>(tail.data()),
                       static_cast<std::streamsize>(tail.size()));
        }
        // Started from elsewhere: start-up itself moves into the program's folder.
        const std::string command = "cd / && TMPDIR='" + (folder / "tmp").string() +
                                    "' TESSARY_NO_DRIVER_WARNING=1 SDL_AUDIODRIVER=dummy '" +
                                    program.string() + "' >'" + (folder / "out.txt").string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string output = testing::ReadText(folder / "out.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        return output;
    }

    testing::TempFolder dir_{"font-startup"};
};

TEST_F(FontStartUp, TheFirstCandidateThatExistsOnDiskOrInTheArchiveIsLoaded) {
    struct Case {
        const char* name;
        std::vector<std::string> on_disk;
        std::vector<std::string> packed;
        int cell_width;
    };
    const Case cases[] = {
        {"nothing", {}, {}, 8},
        // Earlier candidates missing with no archive on the program.
        {"last only", {"smalfont.bmp"}, {}, 64 / 16},
        {"beside the program", {"smalfont.png", "smalfont.bmp"}, {}, 160 / 16},
        {"media bmp first", {"Media/smalfont.bmp", "smalfont.png", "smalfont.bmp"}, {}, 192 / 16},
        {"all four",
         {"Media/smalfont.png", "Media/smalfont.bmp", "smalfont.png", "smalfont.bmp"},
         {},
         256 / 16},
        // Archive entries match the final part of a name: Media/smalfont.bmp finds "smalfont.bmp".
        {"packed only", {}, {"smalfont.bmp"}, 64 / 16},
        {"packed png before a media bmp", {"Media/smalfont.bmp"}, {"smalfont.png"}, 160 / 16},
        {"disk before archive", {"Media/smalfont.png"}, {"smalfont.png"}, 256 / 16},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = Run("case" + std::to_string(index++), c.on_disk, c.packed);
        EXPECT_NE(output.find("cell width " + std::to_string(c.cell_width) + "\n"),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace tessary
