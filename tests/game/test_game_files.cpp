// SPDX-License-Identifier: Zlib
// Where the game keeps its high score: beside the assets when that folder is
// writable, else in the user's data folder; a file that cannot be read is never
// replaced, and a save that fails is not counted as saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/log_internal.h"
#include "tests/game/game_harness.h"
#include "tests/game/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace tessary;
using namespace vexolids;
using namespace game_test;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Sets or removes an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// File access checks as an unprivileged user for the scope: root reads and
// writes past every permission, so a root test process acts as nobody. The log
// takes lines only from the user who owns it, so that user gets a log of its
// own in `log_folder`.
class ActAsUser {
public:
    explicit ActAsUser(const fs::path& log_folder = {}) : was_root_(geteuid() == 0) {
        if (!was_root_) return;
        if (!log_folder.empty()) {
            std::error_code ignored;
            fs::create_directories(log_folder, ignored);
            if (chown(log_folder.c_str(), kNobody, kNobody) == 0)
                log_env_.emplace("TMPDIR", log_folder.c_str());
        }
        ok_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    }
    ~ActAsUser() {
        if (was_root_ && (seteuid(0) != 0 || setegid(0) != 0)) std::abort();
    }
    bool ok() const { return !was_root_ || ok_; }

private:
    bool was_root_;
    bool ok_ = false;
    std::optional<ScopedEnv> log_env_;
};

// The log's text from `offset` on.
std::string LogSince(std::size_t offset) {
    std::ifstream in(LogFilePath());
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return offset < text.size() ? text.substr(offset) : std::string();
}

std::size_t LogSize() {
    std::error_code ignored;
    const auto size = fs::file_size(LogFilePath(), ignored);
    return ignored ? 0 : static_cast<std::size_t>(size);
}

// A game folder of its own that an unprivileged user can reach, made the
// current directory; the user's data folder is $XDG_DATA_HOME below it.
class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGame();
        root_ = folder_.path();
        ASSERT_FALSE(root_.empty());
        fs::permissions(root_, fs::perms::all, fs::perm_options::add);
        media_ = root_ / "Media";
        fs::create_directory(media_);
        fs::permissions(media_, fs::perms::all, fs::perm_options::add);
        RtString folder(media_.c_str());
        ASSERT_EQ(SetCurrentDir(folder), 1.0);
        xdg_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (root_ / "data").c_str());
        user_file_ = root_ / "data" / "vexolids" / "hiscore.bin";
        user_log_ = root_ / "user-log";
    }
    void TearDown() override {
        std::error_code ignored;
        xdg_.reset();
        RtString folder(MediaCopy().c_str());
        SetCurrentDir(folder);
    }

    // True when an unprivileged user can work in the folder (the temporary
    // folder above it must be open to others).
    bool UserCanReachFolder() {
        ActAsUser user;
        return user.ok() && faccessat(AT_FDCWD, media_.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    }

    tessary::testing::TempFolder folder_{"scores"};
    fs::path root_;
    fs::path media_;
    fs::path user_file_;
    fs::path user_log_;  // the log of the unprivileged user
    std::unique_ptr<ScopedEnv> xdg_;
};

TEST_F(ScoreFileTest, TheUsersFileFollowsTheBaseDirectoryRules) {
    // Absolute folders below the test's own; "@" stands for it. The user's folder
    // is made as the file is chosen, with the folders above it.
    struct Case {
        const char* xdg;
        const char* home;
        const char* file;
    };
    const Case cases[] = {
        {"@/data/me", "@/home/me", "@/data/me/vexolids/hiscore.bin"},
        {nullptr, "@/home/me", "@/home/me/.local/share/vexolids/hiscore.bin"},
        {"", "@/home/me", "@/home/me/.local/share/vexolids/hiscore.bin"},
        // Relative paths are not valid base directories.
        {"data", "@/home/me", "@/home/me/.local/share/vexolids/hiscore.bin"},
        {nullptr, nullptr, ""},
        {"data", "home", ""},
    };
    const auto expand = [&](const char* text) -> std::string {
        if (text == nullptr) return "";
        std::string s = text;
        return s.rfind("@", 0) == 0 ? root_.string() + s.substr(1) : s;
    };
    for (const Case& c : cases) {
        const std::string xdg_value = expand(c.xdg);
        const std::string home_value = expand(c.home);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg != nullptr ? xdg_value.c_str() : nullptr);
        ScopedEnv home("HOME", c.home != nullptr ? home_value.c_str() : nullptr);
        const std::string file = expand(c.file);
        EXPECT_STREQ(UserHighScoreFile().c_str(), file.c_str()) << (c.xdg ? c.xdg : "unset");
        if (!file.empty()) {
            EXPECT_TRUE(fs::is_directory(fs::path(file).parent_path())) << file;
        }
    }
}

TEST_F(ScoreFileTest, AFirstRunIsSilentAndTheFirstSaveMakesTheUsersFolder) {
    ChooseHighScoreFile();
    EXPECT_STREQ(GameState.hiscore_file.c_str(), "hiscore.bin");
    ::testing::internal::CaptureStdout();
    ReadHighScore();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(GameState.hiscore, 0);

    // The user's file: its folders are made by the first save.
    GameState.hiscore_file = user_file_.c_str();
    ReadHighScore();
    EXPECT_EQ(GameState.hiscore, 0);
    GameState.score = 600;
    SaveHighScore();
    EXPECT_EQ(tessary::testing::ReadBytes(user_file_), (std::vector<unsigned char>{0x58, 0x02}));
    EXPECT_EQ(GameState.saved_hiscore, 600);
    ReadHighScore();
    EXPECT_EQ(GameState.hiscore, 600);
}

TEST_F(ScoreFileTest, AReadOnlyMediaFolderSendsTheScoreToTheUsersFile) {
    if (!UserCanReachFolder())
        GTEST_SKIP() << "the temporary folder is closed to unprivileged users";
    fs::permissions(media_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    {
        ActAsUser user;
        ChooseHighScoreFile();
    }
    EXPECT_STREQ(GameState.hiscore_file.c_str(), user_file_.c_str());
}

TEST_F(ScoreFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        bool unprivileged;
    };
    const Case cases[] = {
        {"no permission",
         [](const fs::path& file) {
             tessary::testing::WriteBytes(file, {0x30, 0x75});  // 30000
             fs::permissions(file, fs::perms::none);
         },
         true},
        {"a directory", [](const fs::path& file) { fs::create_directory(file); }, false},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0666), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unprivileged && !UserCanReachFolder()) continue;
        ResetGame();
        std::error_code ignored;
        fs::remove_all(user_file_.parent_path(), ignored);
        const fs::path file = media_ / "hiscore.bin";
        c.make(file);
        const auto before = fs::symlink_status(file);
        const auto bytes_before = fs::is_regular_file(before) ? tessary::testing::ReadBytes(file)
                                                              : std::vector<unsigned char>();

        std::optional<ActAsUser> user;
        if (c.unprivileged) user.emplace(user_log_);
        const std::size_t log_start = LogSize();
        ChooseHighScoreFile();
        ::testing::internal::CaptureStdout();
        ReadHighScore();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(GameState.hiscore, 0);
        EXPECT_STREQ(GameState.hiscore_file.c_str(), user_file_.c_str());
        EXPECT_THAT(LogSince(log_start),
                    ::testing::HasSubstr("cannot read the high-score file hiscore.bin: "));

        GameState.saved_hiscore = GameState.hiscore;
        GameState.score = 300;
        SaveHighScore();
        EXPECT_EQ(GameState.saved_hiscore, 300);
        // The next start reads the user's file in place of the unreadable one.
        GameState.hiscore_file = "hiscore.bin";
        ReadHighScore();
        EXPECT_EQ(GameState.hiscore, 300);
        user.reset();

        EXPECT_EQ(tessary::testing::ReadBytes(user_file_),
                  (std::vector<unsigned char>{0x2C, 0x01}));
        const auto after = fs::symlink_status(file);
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
        if (fs::is_regular_file(after)) {
            EXPECT_EQ(tessary::testing::ReadBytes(file), bytes_before);
        }
        fs::permissions(file, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(file, ignored);
    }
}

TEST_F(ScoreFileTest, ASaveThatFailsIsNotCountedAsSaved) {
    struct Case {
        const char* name;
        // Prepares the folder and gives the file to save to.
        fs::path (*make)(const fs::path& media);
        bool unprivileged;
    };
    const Case cases[] = {
        // The open fails: a folder full of files stands where the file goes.
        {"open",
         [](const fs::path& media) {
             const fs::path file = media / "taken" / "hiscore.bin";
             fs::create_directories(file);
             tessary::testing::WriteBytes(file / "keep", {1});
             return file;
         },
         false},
        // The commit fails: in a folder where everyone may add files but only an
        // owner may replace them, another user's file cannot be renamed over.
        {"commit",
         [](const fs::path& media) {
             const fs::path folder = media / "shared";
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
             const fs::path file = folder / "hiscore.bin";
             tessary::testing::WriteBytes(file, {5, 0});
             return file;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unprivileged && (geteuid() != 0 || !UserCanReachFolder())) continue;
        ResetGame();
        const fs::path file = c.make(media_);
        const auto bytes_before = fs::is_regular_file(file) ? tessary::testing::ReadBytes(file)
                                                            : std::vector<unsigned char>();
        GameState.hiscore_file = file.c_str();
        GameState.saved_hiscore = 5;
        GameState.score = 700;
        std::string said;
        {
            std::optional<ActAsUser> user;
            if (c.unprivileged) user.emplace(user_log_);
            const std::size_t log_start = LogSize();
            SaveHighScore();
            said = LogSince(log_start);
        }
        EXPECT_EQ(GameState.saved_hiscore, 5);
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(tessary::testing::ReadBytes(file), bytes_before);
        } else {
            EXPECT_TRUE(fs::exists(file / "keep"));
        }
        EXPECT_THAT(said, ::testing::HasSubstr(
                              "cannot write the high-score file; the best score is not saved\n"));
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path()))
            ++entries;
        EXPECT_EQ(entries, 1) << "a temporary file was left behind";
    }
}

// Two copies of the game share one file: each save locks it, reads it again and
// keeps the higher value, so a copy started earlier with a lower score never
// saves over a better one saved since.
TEST_F(ScoreFileTest, TwoCopiesKeepTheHigherScore) {
    const fs::path file = media_ / "hiscore.bin";
    tessary::testing::WriteBytes(file, {1, 0});
    const struct {
        int other_copy;  // what another copy saved since this one read 1; -1: nothing
        int score;
        int kept;
    } cases[] = {
        {275, 100, 275},
        {275, 300, 300},
        {-1, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        tessary::testing::WriteBytes(file, {1, 0});
        GameState.hiscore_file = "hiscore.bin";
        GameState.hiscore = GameState.saved_hiscore = 1;
        if (c.other_copy >= 0)
            tessary::testing::WriteBytes(file, {static_cast<unsigned char>(c.other_copy & 0xFF),
                                                static_cast<unsigned char>(c.other_copy >> 8)});
        GameState.score = c.score;
        GameState.hiscore = std::max(1, c.score);  // as the play screen keeps it
        SaveHighScore();
        const auto bytes = tessary::testing::ReadBytes(file);
        ASSERT_EQ(bytes.size(), 2u);
        EXPECT_EQ(bytes[0] | bytes[1] << 8, c.kept);
        EXPECT_EQ(GameState.saved_hiscore, c.kept);
        EXPECT_EQ(GameState.hiscore, c.kept);
    }

    // The other copy is in the middle of its save (it holds the lock, and writes 275
    // once this copy waits for the lock): this copy's save waits for it, then keeps
    // its value.
    tessary::testing::WriteBytes(file, {1, 0});
    GameState.hiscore = GameState.saved_hiscore = 1;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int lock = LockFileUpdate(RtString("hiscore.bin"));
        const char byte = lock > 0 ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // Waiting for a lock, the save polls it between short naps: the first nap of
        // this process's main thread shows that the save has found the lock taken.
        const std::string wchan = "/proc/" + std::to_string(getppid()) + "/wchan";
        // (The limit only ends a save that never waits, which the parent then reports.)
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (tessary::testing::ReadText(wchan).find("nanosleep") == std::string::npos &&
               std::chrono::steady_clock::now() < give_up) {
            sched_yield();
        }
        tessary::testing::WriteBytes(file, {0x13, 0x01});
        _exit(0);  // the lock ends with the process
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(byte, 'y') << "the other copy could not take the lock";
    GameState.score = GameState.hiscore = 100;
    SaveHighScore();
    const auto bytes = tessary::testing::ReadBytes(file);
    int status = 0;
    waitpid(other, &status, 0);
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 275) << "saved over the other copy's score";
    EXPECT_EQ(GameState.hiscore, 275);
}

// The real program, run by an unprivileged user (tests run as root in CI) from
// a portable copy, with a HOME of its own and its log in a folder of its own.
class UserRun : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = folder_.path();
        ASSERT_FALSE(root_.empty());
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        game_ = root_ / "game";
        CopyGame(game_);
        home_ = root_ / "home";
        logs_ = root_ / "logs";
        for (const fs::path& open : {home_, logs_}) {
            fs::create_directory(open);
            fs::permissions(open, fs::perms::all);
        }
        env_ = "env -u XDG_DATA_HOME HOME='" + home_.string() + "' TMPDIR='" + logs_.string() +
               "' SDL_AUDIODRIVER=dummy TESSARY_NO_DRIVER_WARNING=1 ";
        // The display's cookie, readable by the user the game runs as.
        if (const char* cookie = std::getenv("XAUTHORITY");
            cookie != nullptr && fs::exists(cookie)) {
            fs::copy_file(cookie, root_ / "xauth");
            fs::permissions(root_ / "xauth", fs::perms::others_read, fs::perm_options::add);
            env_ += "XAUTHORITY='" + (root_ / "xauth").string() + "' ";
        }
        if (geteuid() == 0) {
            drop_ = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
            if (RunCommand(drop_ + "test -x '" + (game_ / "vexolids").string() + "'").status != 0) {
                GTEST_SKIP() << "cannot run the game as the unprivileged user nobody here";
            }
        }
    }

    ProgramResult Start(const std::string& arguments) {
        std::error_code ignored;
        fs::remove(logs_ / "ErrorLog.txt", ignored);
        const ProgramResult run = RunCommand("cd '" + game_.string() + "' && " + env_ + drop_ +
                                             "timeout 300 ./vexolids " + arguments);
        std::ifstream in(logs_ / "ErrorLog.txt");
        log_.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }

    tessary::testing::TempFolder folder_{"user"};
    fs::path root_;
    fs::path game_;
    fs::path home_;
    fs::path logs_;
    std::string env_;
    std::string drop_;
    std::string log_;
};

TEST_F(UserRun, AReadOnlyCopyUsesTheUsersDataFolderAndTheDemoLeavesItAlone) {
    fs::permissions(game_ / "Media", fs::perms::owner_write, fs::perm_options::remove);
    const fs::path saved = home_ / ".local" / "share" / "vexolids" / "hiscore.bin";
    fs::create_directories(saved.parent_path());
    tessary::testing::WriteBytes(saved, {7, 0});
    for (fs::path p = saved; p != root_; p = p.parent_path()) {
        fs::permissions(p, fs::perms::all);
    }

    // The player's best score comes from the user's data folder.
    const ProgramResult player = Start("--seed 3 --frames 2 --uncapped");
    ASSERT_EQ(player.status, 0) << player.out << player.err;
    EXPECT_THAT(player.out, ::testing::HasSubstr("score 0, high score 7\n"));

    // Seed 3: the demo loses its first game, beating 7, before frame 4000. Its
    // machine score stays in memory; the player's file and the Media folder keep
    // what they had.
    const ProgramResult demo = Start("--demo --seed 3 --frames 4000 --uncapped");
    ASSERT_EQ(demo.status, 0) << demo.out << demo.err;
    ASSERT_THAT(demo.out, ::testing::Not(::testing::HasSubstr(" 0 games")));
    EXPECT_THAT(demo.out, ::testing::Not(::testing::HasSubstr("error:")));
    EXPECT_THAT(demo.out, ::testing::Not(::testing::HasSubstr("high score 7\n")));
    EXPECT_THAT(log_, ::testing::HasSubstr("the demo keeps its best score in memory only\n"));
    EXPECT_EQ(tessary::testing::ReadBytes(saved), (std::vector<unsigned char>{7, 0}));
    EXPECT_FALSE(fs::exists(game_ / "Media" / "hiscore.bin"));
}

TEST_F(UserRun, AScoreFileThatCannotBeReadStartsFromZeroAndStaysAsItWas) {
    fs::permissions(game_ / "Media", fs::perms::all);
    const fs::path file = game_ / "Media" / "hiscore.bin";
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        const char* reason;
    };
    const Case cases[] = {
        {"no permission",
         [](const fs::path& f) {
             tessary::testing::WriteBytes(f, {0x30, 0x75});
             fs::permissions(f, fs::perms::none);
         },
         "Permission denied"},
        // A FIFO would block an open until a writer came.
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0666), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(file);
        const auto before = fs::symlink_status(file);
        const ProgramResult run = Start("--seed 3 --frames 2 --uncapped");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_THAT(run.out, ::testing::HasSubstr("score 0, high score 0\n"));
        EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("error:")));
        EXPECT_THAT(log_, ::testing::HasSubstr(
                              std::string("cannot read the high-score file hiscore.bin: ")));
        EXPECT_THAT(log_, ::testing::HasSubstr(c.reason));
        const auto after = fs::symlink_status(file);
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
        if (fs::is_regular_file(after)) {
            EXPECT_EQ(tessary::testing::ReadBytes(file), (std::vector<unsigned char>{0x30, 0x75}));
        }
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

// An install to another prefix: the program in bin/, its assets in
// share/vexolids/Media. The game finds them and draws what a portable copy
// draws, and keeps its high score in the user's data folder even where it could
// write beside its assets.
TEST(InstalledLayout, FindsItsAssetsAndNeverWritesBesideThem) {
    const tessary::testing::TempFolder folder("prefix");
    const fs::path& prefix = folder.path();
    ASSERT_FALSE(prefix.empty());
    CopyGame(prefix / "bin", false);
    CopyGame(prefix / "share" / "vexolids", true);
    CopyGame(prefix / "portable", true);
    const fs::path home = prefix / "home";
    const fs::path logs = prefix / "logs";
    fs::create_directories(logs);
    std::string log;
    for (const char* program : {"bin/vexolids", "portable/vexolids"}) {
        const ProgramResult run =
            RunCommand("cd '" + prefix.string() + "' && env -u XDG_DATA_HOME HOME='" +
                       home.string() + "' TMPDIR='" + logs.string() + "' " + program +
                       " --seed 1 --frames 30 --uncapped --screenshot " + program + ".png");
        EXPECT_EQ(run.status, 0) << program << run.out << run.err;
        if (log.empty()) {
            std::ifstream in(logs / "ErrorLog.txt");
            log.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_EQ(
        CompareScreenshots(prefix / "bin" / "vexolids.png", prefix / "portable" / "vexolids.png"),
        "");
    EXPECT_THAT(log, ::testing::HasSubstr("no high-score file " + home.string() +
                                          "/.local/share/vexolids/hiscore.bin yet"));
}

}  // namespace
