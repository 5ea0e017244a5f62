// SPDX-License-Identifier: Zlib
// `cpack -G DEB` of this build: the game's package holds the program, its data
// in the folder the program was built to look in, the desktop entry, icons and
// metainfo, and depends on the libraries it links; the -dev package holds the
// runtime for other games.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/install/install_support.h"

namespace {

using namespace install_test;
using ::testing::HasSubstr;

// Packs the build, picks the two packages out by file name, then compares dpkg-deb's listing of
// each with the paths it must hold. Steps that later checks depend on are ASSERTs; a missing path
// is only an EXPECT, so one run reports all the missing ones.
TEST(DebianPackages, HoldTheGameWithItsDesktopFilesAndTheRuntime) {
    TempFolder out;
    ASSERT_TRUE(out.ok());
    // -B sends the packages to the temporary folder, so the search below looks at this run's
    // output and not at older packages left in the build tree.
    const CommandResult packed = RunCommand(
        "cpack -G DEB --config " + Quote(fs::path(TESSARY_BINARY_DIR) / "CPackConfig.cmake") +
        " -B " + Quote(out.path()));
    ASSERT_EQ(packed.status, 0) << packed.output;

    // name_version_architecture.deb
    fs::path game, dev;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        const std::string name = entry.path().filename().string();
        // The underscores close off the name and the version: "vexolids-extra_..." does not match,
        // nor does a version that merely begins with this one. TESSARY_VERSION has to be a string
        // literal for the pieces to join.
        if (name.starts_with("vexolids_" TESSARY_VERSION "_") && name.ends_with(".deb"))
            game = entry.path();
        if (name.starts_with("libtessary-dev_" TESSARY_VERSION "_") && name.ends_with(".deb"))
            dev = entry.path();
    }
    ASSERT_FALSE(game.empty()) << packed.output;
    ASSERT_FALSE(dev.empty()) << packed.output;

    const CommandResult game_files = RunCommand("dpkg-deb -c " + Quote(game));
    ASSERT_EQ(game_files.status, 0) << game_files.output;
    // dpkg-deb lists paths as tar stores them, starting with "./": an install prefix of /usr gives
    // "./usr/" here.
    const std::string prefix = "." + std::string(TESSARY_INSTALL_PREFIX) + "/";
    const std::string id = TESSARY_APP_ID;
    for (const std::string& file :
         {std::string(TESSARY_GAME_BINDIR "/vexolids"), "share/applications/" + id + ".desktop",
          std::string("share/man/man6/vexolids.6.gz"), std::string("share/doc/vexolids/copyright"),
          std::string("share/doc/vexolids/changelog.gz"), "share/metainfo/" + id + ".metainfo.xml",
          "share/icons/hicolor/48x48/apps/" + id + ".png",
          "share/icons/hicolor/64x64/apps/" + id + ".png",
          "share/icons/hicolor/128x128/apps/" + id + ".png",
          "share/icons/hicolor/256x256/apps/" + id + ".png"}) {
        // A file's path ends its line in the listing, so the newline stops a longer name such as
        // "vexolids.6.gz.old" from passing for the wanted one.
        EXPECT_THAT(game_files.output, HasSubstr(prefix + file + "\n")) << file;
    }
    // The data sits where the packaged program looks for it.
    const std::string media = "." + std::string(TESSARY_INSTALLED_MEDIA) + "/";
    for (const auto& entry : fs::directory_iterator(fs::path(TESSARY_SOURCE_DIR) / "Media")) {
        // This holds for plain files only: a folder is listed with a slash after its name, which
        // the newline would not match.
        EXPECT_THAT(game_files.output, HasSubstr(media + entry.path().filename().string() + "\n"));
    }
    EXPECT_THAT(game_files.output, ::testing::Not(HasSubstr("hiscore.bin")));
    EXPECT_THAT(game_files.output, ::testing::Not(HasSubstr("include/")));

    // Two fields are asked for on purpose: dpkg-deb prints the "Package:" label only when given
    // more than one, and the bare value otherwise.
    const CommandResult control = RunCommand("dpkg-deb -f " + Quote(game) + " Package Depends");
    EXPECT_THAT(control.output, HasSubstr("Package: vexolids"));
    EXPECT_THAT(control.output, HasSubstr("libsdl2-mixer-2.0-0"));

    const CommandResult dev_files = RunCommand("dpkg-deb -c " + Quote(dev));
    ASSERT_EQ(dev_files.status, 0) << dev_files.output;
    const std::string lib = TESSARY_INSTALL_LIBDIR;
    for (const std::string& file :
         {lib + "/libtessary.a", lib + "/libtessary_main.a",
          lib + "/cmake/Tessary/TessaryConfig.cmake",
          std::string("include/tessary/runtime/tessary.h"), std::string("bin/tessary-pack"),
          std::string("share/man/man1/tessary-pack.1.gz"),
          std::string("share/doc/libtessary-dev/copyright")}) {
        EXPECT_THAT(dev_files.output, HasSubstr(prefix + file + "\n")) << file;
    }
}

}  // namespace
