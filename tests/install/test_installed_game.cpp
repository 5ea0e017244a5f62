// SPDX-License-Identifier: Zlib
// The installed game as a user plays it: a read-only install run by an
// unprivileged user, whose high score is kept in their own data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/install/install_support.h"

namespace {

using namespace install_test;

struct Summary {
    int games = -1;
    int high_score = -1;
};

// The games played and the high score from the line a frame-limited run ends
// with: "vexolids: N frames, ...; G games, last score L, score S, high score H".
Summary ReadSummary(const std::string& output) {
    Summary s;
    const auto line = output.find("vexolids: ");
    if (line == std::string::npos) return s;
    const auto games = output.find("; ", line);
    if (games == std::string::npos) return s;
    std::sscanf(output.c_str() + games, "; %d games, last score %*d, score %*d, high score %d",
                &s.games, &s.high_score);
    return s;
}

// The game looks for its data in the data folder of the prefix it was configured
// for. The temporary install is shown to it there through a private mount, so
// that the test touches nothing outside its temporary folder: that and dropping
// to an ordinary user need root, as the tests have in CI.
TEST(InstalledGame, AReadOnlyInstallReadsTheUsersHighScoreFromTheirDataFolder) {
    const fs::path data_dir = fs::path(TESSARY_INSTALLED_MEDIA).parent_path().parent_path();
    if (geteuid() != 0 || getpwnam("nobody") == nullptr || getgrnam("nogroup") == nullptr) {
        GTEST_SKIP() << "needs root, a 'nobody' user and a 'nogroup' group";
    }
    if (!fs::is_directory(data_dir) || RunCommand("unshare --mount true").status != 0) {
        GTEST_SKIP() << "cannot mount the install over " << data_dir
                     << " in a private mount namespace";
    }

    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    const fs::path prefix = temp.path() / "prefix";
    const CommandResult install = InstallBuild(prefix);
    ASSERT_EQ(install.status, 0) << install.output;
    ASSERT_EQ(RunCommand("chmod -R a-w " + Quote(prefix)).status, 0);

    const fs::path home = temp.path() / "home";
    bool home_ok = false;
    const std::string environment = HomeForNobody(home, &home_ok);
    ASSERT_TRUE(home_ok);
    const auto play = [&](const std::string& arguments) {
        const std::string as_user =
            "mount --bind " +
            Quote(prefix / fs::relative(data_dir, fs::path(TESSARY_INSTALL_PREFIX))) + " " +
            Quote(data_dir) + " && cd " + Quote(home) +
            " && exec setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_DATA_HOME " +
            environment + " " + Quote(prefix / TESSARY_GAME_BINDIR / "vexolids") +
            " --seed 3 --uncapped " + arguments;
        return RunCommand("unshare --mount sh -c " + Quote(as_user));
    };

    // The player's best score is read from their data folder: nothing of theirs is
    // kept in the install.
    const fs::path saved = home / ".local/share/vexolids/hiscore.bin";
    fs::create_directories(saved.parent_path());
    tessary::testing::WriteText(saved, std::string("\xD2\x04", 2));  // 1234
    ASSERT_EQ(RunCommand("chown -R nobody:nogroup " + Quote(home / ".local")).status, 0);
    const CommandResult player = play("--frames 30");
    ASSERT_EQ(player.status, 0) << player.output;
    const Summary shown = ReadSummary(player.output);
    EXPECT_EQ(shown.games, 0) << player.output;
    EXPECT_EQ(shown.high_score, 1234) << player.output;

    // Long enough for the demo to lose a whole game: its machine score is its own,
    // kept in memory, and neither the player's file nor the install is written.
    const CommandResult demo = play("--demo --frames 3000");
    ASSERT_EQ(demo.status, 0) << demo.output;
    const Summary played = ReadSummary(demo.output);
    ASSERT_GE(played.games, 1) << demo.output;
    ASSERT_GT(played.high_score, 0) << demo.output;
    EXPECT_EQ(ReadText(saved), std::string("\xD2\x04", 2));
    EXPECT_FALSE(fs::exists(prefix / MediaBelowPrefix() / "hiscore.bin"));
}

}  // namespace
