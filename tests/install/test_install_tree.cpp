// SPDX-License-Identifier: Zlib
// `cmake --install` of this build: the installed layout, the desktop files as the
// desktop's own validators see them, the window class the desktop entry names,
// and a game built outside the tree against the installed runtime package.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/install/install_support.h"
#include "tests/support/x_server.h"

namespace {

using namespace install_test;
using ::testing::HasSubstr;

class InstallTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.ok());
        prefix_ = temp_.path() / "prefix";
        const CommandResult install = InstallBuild(prefix_);
        ASSERT_EQ(install.status, 0) << install.output;
    }

    fs::path Desktop() const {
        return prefix_ / "share/applications" / (std::string(TESSARY_APP_ID) + ".desktop");
    }
    fs::path Metainfo() const {
        return prefix_ / "share/metainfo" / (std::string(TESSARY_APP_ID) + ".metainfo.xml");
    }

    TempFolder temp_;
    fs::path prefix_;
};

// Width and height from a PNG's IHDR chunk.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& path) {
    const std::string data = ReadText(path);
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(data[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

std::string DesktopKey(const std::string& entry, const std::string& key) {
    const std::string prefix = "\n" + key + "=";
    const auto at = entry.find(prefix);
    if (at == std::string::npos) return "";
    const auto start = at + prefix.size();
    return entry.substr(start, entry.find('\n', start) - start);
}

TEST_F(InstallTree, PlacesTheGameItsDataAndTheRuntimePackage) {
    for (const char* file : {TESSARY_GAME_BINDIR "/vexolids", "bin/tessary-pack"}) {
        EXPECT_EQ(access((prefix_ / file).c_str(), X_OK), 0) << file;
    }
    // Every asset of the game, and nothing the game wrote into its build copy.
    for (const auto& entry : fs::directory_iterator(fs::path(TESSARY_SOURCE_DIR) / "Media")) {
        if (entry.path().extension() == ".bin") continue;
        const fs::path installed = prefix_ / MediaBelowPrefix() / entry.path().filename();
        ASSERT_TRUE(fs::exists(installed)) << installed;
        EXPECT_EQ(fs::file_size(installed), fs::file_size(entry.path())) << installed;
    }
    EXPECT_FALSE(fs::exists(prefix_ / MediaBelowPrefix() / "hiscore.bin"));
    for (std::uint32_t size : {48u, 64u, 128u, 256u}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = prefix_ / "share/icons/hicolor" / folder / "apps" /
                              (std::string(TESSARY_APP_ID) + ".png");
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    EXPECT_TRUE(fs::exists(Desktop()));
    EXPECT_TRUE(fs::exists(Metainfo()));

    const fs::path lib = TESSARY_INSTALL_LIBDIR;
    for (const fs::path& file : {lib / "libtessary.a", lib / "libtessary_main.a",
                                 lib / "cmake/Tessary/TessaryConfig.cmake",
                                 lib / "cmake/Tessary/TessaryConfigVersion.cmake",
                                 fs::path("include/tessary/runtime/tessary.h"),
                                 fs::path("include/tessary/runtime/values/rt_string.h")}) {
        EXPECT_TRUE(fs::exists(prefix_ / file)) << file;
    }
    // Headers only, and none of the test platform or the sources.
    for (const auto& entry : fs::recursive_directory_iterator(prefix_ / "include")) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().extension(), ".h") << entry.path();
        }
    }
    EXPECT_FALSE(fs::exists(prefix_ / "include/tessary/runtime/platform/fake"));
}

TEST_F(InstallTree, DesktopEntryAndMetainfoPassTheDesktopValidators) {
    const CommandResult desktop = RunCommand("desktop-file-validate " + Quote(Desktop()));
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_EQ(desktop.output, "");
    const CommandResult metainfo =
        RunCommand("appstreamcli validate --no-net " + Quote(Metainfo()));
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;

    const std::string entry = ReadText(Desktop());
    EXPECT_EQ(DesktopKey(entry, "Type"), "Application");
    EXPECT_EQ(DesktopKey(entry, "Exec"), "vexolids");
    EXPECT_EQ(DesktopKey(entry, "Icon"), TESSARY_APP_ID);
    EXPECT_EQ(DesktopKey(entry, "Categories"), "Game;ArcadeGame;");
    EXPECT_THAT(ReadText(Metainfo()), HasSubstr("<launchable type=\"desktop-id\">" +
                                                std::string(TESSARY_APP_ID) + ".desktop<"));
}

// The class an X window manager sees, from the window tree of the display:
// `0x... "title": ("instance" "class")  geometry`.
std::string WindowClassOf(const std::string& title) {
    const CommandResult tree = RunCommand("xwininfo -root -tree");
    const auto at = tree.output.find("\"" + title + "\": (\"");
    if (at == std::string::npos) return "";
    const auto open = tree.output.find("\" \"", at + title.size() + 5);
    if (open == std::string::npos) return "";
    const auto close = tree.output.find('"', open + 3);
    return tree.output.substr(open + 3, close - open - 3);
}

// The desktop matches the running window to its entry by StartupWMClass. The
// game sets its class itself, so a renamed copy of the program (a packed game
// passed around under another name) still matches.
TEST_F(InstallTree, TheGameWindowHasTheClassTheDesktopEntryNames) {
    ASSERT_TRUE(tessary::testing::UseOwnDisplay());
    const std::string wm_class = DesktopKey(ReadText(Desktop()), "StartupWMClass");
    ASSERT_FALSE(wm_class.empty());
    const fs::path renamed = temp_.path() / "space-game";
    fs::copy_file(prefix_ / TESSARY_GAME_BINDIR / "vexolids", renamed);

    tessary::testing::Child game({renamed.string(), "--demo", "--frames", "100000"},
                                 {"TESSARY_NO_DRIVER_WARNING=1", "SDL_AUDIODRIVER=dummy"},
                                 "/dev/null", temp_.path() / "game-err.txt");
    ASSERT_TRUE(game.started());
    // Until the window shows, or the game ends without one.
    std::string seen;
    tessary::testing::WaitFor(
        [&] {
            seen = WindowClassOf("Vexolids 1.0");
            return !seen.empty() || game.WaitEnd(0);
        },
        60);
    EXPECT_FALSE(game.WaitEnd(0)) << "the game ended: " << ReadText(temp_.path() / "game-err.txt");
    game.Stop();
    EXPECT_EQ(seen, wm_class);
}

// A game outside this tree: one example folder copied out of it, configured
// against the install, built, and run for a few frames. The one-file example
// needs the most of the package: the runtime, its process entry and the packer,
// which its build step runs to append its assets.
TEST_F(InstallTree, AnExampleCopiedOutOfTheTreeBuildsAgainstTheInstalledPackage) {
    const fs::path source = temp_.path() / "one_file";
    fs::copy(fs::path(TESSARY_SOURCE_DIR) / "examples/one_file", source,
             fs::copy_options::recursive);
    const fs::path build = temp_.path() / "example-build";
    std::string configure = "cmake -S " + Quote(source) + " -B " + Quote(build) +
                            " -DCMAKE_PREFIX_PATH=" + Quote(prefix_) +
                            " -DCMAKE_CXX_COMPILER=" + Quote(TESSARY_CXX_COMPILER) +
                            " -DCMAKE_BUILD_TYPE=RelWithDebInfo";
    // A runtime built with sanitizers needs them in the program that links it.
    if (std::string(TESSARY_SANITIZE_FLAGS).size() > 0) {
        configure += " '-DCMAKE_EXE_LINKER_FLAGS=" + std::string(TESSARY_SANITIZE_FLAGS) + "'";
    }
    const CommandResult configured = RunCommand(configure);
    ASSERT_EQ(configured.status, 0) << configured.output;
    // The package found is the installed one, not this build tree.
    EXPECT_THAT(ReadText(build / "CMakeCache.txt"),
                HasSubstr("Tessary_DIR:PATH=" +
                          (prefix_ / TESSARY_INSTALL_LIBDIR / "cmake/Tessary").string()));
    const CommandResult built = RunCommand("cmake --build " + Quote(build));
    ASSERT_EQ(built.status, 0) << built.output;

    // The program alone, away from the example's folder and its assets.
    fs::copy_file(build / "one_file", temp_.path() / "shipped");
    const CommandResult ran =
        RunCommand("cd " + Quote(temp_.path()) + " && TMPDIR=" + Quote(temp_.path()) + " " +
                   kProgramEnvironment + " ./shipped --frames 10");
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_THAT(ran.output, HasSubstr("exit"));
    EXPECT_THAT(ReadText(temp_.path() / "ErrorLog.txt"), ::testing::Not(HasSubstr("cannot load")));
}

}  // namespace
