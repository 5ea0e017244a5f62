// SPDX-License-Identifier: Zlib
// README.md as a newcomer follows it: the listing of "Write your own game" is the
// example's own files, character for character, and the commands of its Install
// and "Write your own game" sections run as written (with a temporary home folder
// as the install prefix, in a copy of this tree).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/install/install_support.h"

namespace {

using namespace install_test;
using ::testing::HasSubstr;

std::string Readme() { return ReadText(fs::path(TESSARY_SOURCE_DIR) / "README.md"); }

// The text of one section: from its "## " heading to the next heading of that level.
std::string Section(const std::string& readme, const std::string& heading) {
    const auto at = readme.find("\n## " + heading + "\n");
    if (at == std::string::npos) return "";
    const auto end = readme.find("\n## ", at + 4);
    return readme.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The fenced blocks of a section whose info string is `kind` ("sh", "cpp", "cmake").
std::vector<std::string> Blocks(const std::string& section, const std::string& kind) {
    std::vector<std::string> blocks;
    const std::string open = "\n```" + kind + "\n";
    for (auto at = section.find(open); at != std::string::npos; at = section.find(open, at + 1)) {
        const auto body = at + open.size();
        const auto close = section.find("\n```\n", body - 1);
        if (close == std::string::npos) break;
        blocks.push_back(section.substr(body, close + 1 - body));
    }
    return blocks;
}

TEST(Readme, TheListingIsTheExampleFileCharacterForCharacter) {
    const std::string section = Section(Readme(), "Write your own game");
    ASSERT_FALSE(section.empty());
    const std::vector<std::string> code = Blocks(section, "cpp");
    const std::vector<std::string> cmake = Blocks(section, "cmake");
    ASSERT_FALSE(code.empty());
    ASSERT_FALSE(cmake.empty());
    const fs::path example = fs::path(TESSARY_SOURCE_DIR) / "examples/sprite_keys";
    EXPECT_EQ(code.front(), ReadText(example / "main.cpp"));
    EXPECT_EQ(cmake.front(), ReadText(example / "CMakeLists.txt"));
}

TEST(Readme, EveryExampleIsListedWithItsScreenshot) {
    const std::string readme = Readme();
    for (const auto& entry : fs::directory_iterator(fs::path(TESSARY_SOURCE_DIR) / "examples")) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        const std::string shot = "examples/" + name + "/screenshot.png";
        EXPECT_THAT(readme, HasSubstr("| `" + name + "` |")) << name;
        EXPECT_THAT(readme, HasSubstr("(" + shot + ")")) << name;
        EXPECT_TRUE(fs::exists(fs::path(TESSARY_SOURCE_DIR) / shot)) << shot;
    }
}

// Runs a README block with bash, stopping at the first failing command.
CommandResult RunBlock(const fs::path& folder, const fs::path& home, const std::string& block) {
    return RunCommand("cd " + Quote(folder) + " && HOME=" + Quote(home) +
                      " bash -e -o pipefail -c " + Quote(block));
}

// A copy of the source tree: the files a fresh clone has, without build folders.
void CopySourceTree(const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(TESSARY_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("build") || name.starts_with(".")) continue;
        fs::copy(entry.path(), to / name,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

TEST(Readme, InstallForTheUserThenBuildYourOwnGameAsWritten) {
    if (std::string(TESSARY_SANITIZE_FLAGS).size() > 0) {
        GTEST_SKIP() << "README's commands build the plain runtime; the plain suite runs this";
    }
    const std::string readme = Readme();
    const std::vector<std::string> install = Blocks(Section(readme, "Install"), "sh");
    const std::vector<std::string> own = Blocks(Section(readme, "Write your own game"), "sh");
    ASSERT_GE(install.size(), 1u);
    ASSERT_GE(own.size(), 2u);
    ASSERT_THAT(install[0], HasSubstr("$HOME/.local"));
    ASSERT_THAT(own[0], HasSubstr("$HOME/.local"));

    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    const fs::path tree = temp.path() / "tessary";
    const fs::path home = temp.path() / "home";
    fs::create_directories(home);
    CopySourceTree(tree);

    const CommandResult installed = RunBlock(tree, home, install[0]);
    ASSERT_EQ(installed.status, 0) << install[0] << installed.output;
    const fs::path prefix = home / ".local";
    EXPECT_TRUE(fs::exists(prefix / "bin/vexolids"));
    EXPECT_TRUE(fs::exists(prefix / "bin/tessary-pack"));
    EXPECT_TRUE(fs::exists(prefix / TESSARY_INSTALL_LIBDIR / "libtessary.a"));
    EXPECT_TRUE(fs::exists(prefix / "share/doc/libtessary-dev/examples/sprite_keys/main.cpp"));
    // The tests and benchmarks were not built for it.
    EXPECT_FALSE(fs::exists(tree / "build-user/test_values"));

    const CommandResult built = RunBlock(tree, home, own[0]);
    ASSERT_EQ(built.status, 0) << own[0] << built.output;
    // The next block starts the game; here it runs a few frames.
    const std::string run = own[1].substr(0, own[1].find('\n'));
    const CommandResult ran = RunCommand("cd " + Quote(tree) + " && TMPDIR=" + Quote(temp.path()) +
                                         " " + kProgramEnvironment + " " + run + " --frames 10");
    EXPECT_EQ(ran.status, 0) << run << "\n" << ran.output;
    EXPECT_THAT(ran.output, HasSubstr("exit"));
    EXPECT_THAT(ReadText(temp.path() / "ErrorLog.txt"), ::testing::Not(HasSubstr("cannot load")));

    // Uninstalling with the manifest leaves no file of the install.
    std::string uninstall;  // the line of README's uninstall block for the user's install
    for (const std::string& block : install) {
        const auto at = block.find("build-user/install_manifest.txt");
        if (at == std::string::npos || block.find("cmake") != std::string::npos) continue;
        const auto start = block.rfind('\n', at);
        const auto from = start == std::string::npos ? 0 : start + 1;
        uninstall = block.substr(from, block.find('\n', at) - from);
    }
    ASSERT_THAT(uninstall, HasSubstr("build-user/install_manifest.txt"));
    const CommandResult removed = RunBlock(tree, home, uninstall);
    EXPECT_EQ(removed.status, 0) << removed.output;
    EXPECT_FALSE(fs::exists(prefix / "bin/vexolids"));
    int files_left = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        files_left += entry.is_regular_file();
    }
    EXPECT_EQ(files_left, 0);
}

}  // namespace
