// SPDX-License-Identifier: Zlib
// The Debian packages as a distribution builds and a user installs them: a
// Release build for /usr packed by CPack, checked by lintian, installed with
// apt-get, the installed game's demo run by an unprivileged user, then purged
// with nothing left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/install_support.h"

namespace {

using namespace install_test;
using ::testing::HasSubstr;

bool Installed(const std::string& package) {
    return RunCommand("dpkg-query -W -f='${Status}' " + package +
                      " 2>/dev/null | grep -q 'ok installed'")
               .status == 0;
}

// The files and folders a package holds, from `dpkg-deb -c` ("./usr/games/vexolids").
std::vector<fs::path> PackagedPaths(const fs::path& deb) {
    const CommandResult listing = RunCommand("dpkg-deb -c " + Quote(deb));
    std::vector<fs::path> paths;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(" ./");
        if (at == std::string::npos) continue;
        std::string path = line.substr(at + 2);
        if (const auto link = path.find(" -> "); link != std::string::npos) path.resize(link);
        paths.emplace_back(path);
    }
    return paths;
}

TEST(DebianPackages, LintianAcceptsThemAndTheyInstallPlayAndPurgeCleanly) {
    if (std::string(TESSARY_SANITIZE_FLAGS).size() > 0) {
        GTEST_SKIP() << "packages are built from a plain Release build; the plain suite runs this";
    }
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    const fs::path build = temp.path() / "build-deb";
    const fs::path out = temp.path() / "debs";
    // A build for /usr of only what the packages hold.
    const CommandResult configured =
        RunCommand("cmake -S " + Quote(TESSARY_SOURCE_DIR) + " -B " + Quote(build) +
                   " -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr"
                   " -DTESSARY_TESTS=OFF -DTESSARY_BENCH=OFF -DCMAKE_CXX_COMPILER=" +
                   Quote(TESSARY_CXX_COMPILER));
    ASSERT_EQ(configured.status, 0) << configured.output;
    const CommandResult built =
        RunCommand("cmake --build " + Quote(build) +
                   " -j2 --target vexolids vexolids_media tessary tessary_main tessary-pack "
                   "tessary_package_docs");
    ASSERT_EQ(built.status, 0) << built.output;
    const CommandResult packed =
        RunCommand("cd " + Quote(build) + " && cpack -G DEB -B " + Quote(out));
    ASSERT_EQ(packed.status, 0) << packed.output;
    fs::path game, dev;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("vexolids_") && name.ends_with(".deb")) game = entry.path();
        if (name.starts_with("libtessary-dev_") && name.ends_with(".deb")) dev = entry.path();
    }
    ASSERT_FALSE(game.empty()) << packed.output;
    ASSERT_FALSE(dev.empty()) << packed.output;

    // No errors; the warnings left are explained where the packages are made.
    const CommandResult lint = RunCommand("lintian --fail-on error --no-tag-display-limit " +
                                          Quote(game) + " " + Quote(dev));
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_THAT(lint.output, ::testing::Not(HasSubstr("E: "))) << lint.output;

    // Debian's layout for games, and one synopsis per package.
    const std::vector<fs::path> game_paths = PackagedPaths(game);
    EXPECT_THAT(game_paths, ::testing::Contains(fs::path("/usr/games/vexolids")));
    EXPECT_THAT(game_paths,
                ::testing::Contains(fs::path("/usr/share/games/vexolids/Media/player.png")));
    const std::string game_synopsis =
        RunCommand("dpkg-deb -f " + Quote(game) + " Description").output.substr(0, 60);
    const std::string dev_synopsis =
        RunCommand("dpkg-deb -f " + Quote(dev) + " Description").output.substr(0, 60);
    EXPECT_NE(game_synopsis.substr(0, game_synopsis.find('\n')),
              dev_synopsis.substr(0, dev_synopsis.find('\n')));

    if (geteuid() != 0 || getpwnam("nobody") == nullptr || getgrnam("nogroup") == nullptr) {
        GTEST_SKIP() << "installing the packages needs root, a 'nobody' user and a 'nogroup' group";
    }
    if (Installed("vexolids") || Installed("libtessary-dev")) {
        GTEST_SKIP() << "vexolids or libtessary-dev is already installed on this machine; "
                        "the test leaves that install alone";
    }
    // Another test run may hold the package database for a while.
    const std::string apt = "DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y ";
    const CommandResult install =
        RunCommand(apt + "install --no-install-recommends " + Quote(game) + " " + Quote(dev));
    ASSERT_EQ(install.status, 0) << install.output;

    // The installed game plays its demo for a user who owns nothing of it.
    const fs::path home = temp.path() / "home";
    bool home_ok = false;
    const std::string environment = HomeForNobody(home, &home_ok);
    const CommandResult played = RunCommand(
        "cd " + Quote(home) +
        " && setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_DATA_HOME " +
        environment + " /usr/games/vexolids --demo --seed 5 --uncapped --frames 120");
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_THAT(played.output, HasSubstr("vexolids: 120 frames")) << played.output;
    const std::string log = ReadText(home / "tmp/ErrorLog.txt");
    EXPECT_THAT(log, ::testing::Not(HasSubstr("cannot load"))) << log;
    const CommandResult manual = RunCommand("man -w vexolids tessary-pack");
    EXPECT_EQ(manual.status, 0) << manual.output;

    const CommandResult purged = RunCommand(apt + "purge vexolids libtessary-dev");
    ASSERT_EQ(purged.status, 0) << purged.output;
    EXPECT_FALSE(Installed("vexolids"));
    EXPECT_FALSE(Installed("libtessary-dev"));
    // Every file the packages brought goes, and the folders of their own; shared
    // system folders (/usr/share/doc, /usr/games, ...) stay.
    std::vector<fs::path> everything = game_paths;
    for (const fs::path& path : PackagedPaths(dev)) everything.push_back(path);
    for (const fs::path& path : everything) {
        if (path.filename().empty()) continue;  // a folder ("./usr/share/")
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path << " left behind";
    }
    std::vector<fs::path> own_folders = {"/usr/share/games/vexolids", "/usr/share/doc/vexolids",
                                         "/usr/share/doc/libtessary-dev", "/usr/include/tessary"};
    for (const fs::path& path : everything) {
        if (path.filename() == "TessaryConfig.cmake") own_folders.push_back(path.parent_path());
    }
    for (const fs::path& own : own_folders) {
        EXPECT_FALSE(fs::exists(own)) << own << " left behind";
    }
}

}  // namespace
