// SPDX-License-Identifier: Zlib
// The log in a folder others may write to: removing the previous log never
// touches a link's target or a directory, and no write goes through a link,
// into someone else's file or into a second name of another file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "runtime/core/log_internal.h"
#include "tests/files/files_fixture.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using files_test::BytesOf;
using files_test::ReadBytes;
using files_test::WriteText;

class LogFileTest : public files_test::ScratchFolderTest {
protected:
    void SetUp() override {
        files_test::ScratchFolderTest::SetUp();
        if (const char* old = std::getenv("TMPDIR")) saved_tmpdir_ = old;
        fs::create_directory("tmp");
        setenv("TMPDIR", (root() / "tmp").c_str(), 1);
    }
    void TearDown() override {
        fs::permissions(root() / "tmp", fs::perms::owner_all);
        if (saved_tmpdir_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
        files_test::ScratchFolderTest::TearDown();
    }
    fs::path log() const { return root() / "tmp" / "ErrorLog.txt"; }

private:
    std::string saved_tmpdir_;
};

TEST_F(LogFileTest, LogPathIsInTheTemporaryFolder) {
    EXPECT_EQ(LogFilePath(), (root() / "tmp" / "ErrorLog.txt").string());
    // A relative TMPDIR would name another folder after every change of the
    // current directory (the program's, Media): it is passed over like an
    // unset one, for an absolute XDG_RUNTIME_DIR or /tmp.
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    const std::string fallback =
        runtime_dir != nullptr && runtime_dir[0] == '/' ? runtime_dir : "/tmp";
    for (const char* relative : {".", "tmp", "./tmp/"}) {
        SCOPED_TRACE(relative);
        setenv("TMPDIR", relative, 1);
        const std::string path = LogFilePath();
        EXPECT_EQ(path.front(), '/') << path;
        EXPECT_EQ(path.rfind(fallback, 0), 0u) << path;
    }
}

// Each case plants something at the log's name (before start-up, or between
// start-up and the first write), starts a log, writes twice, and checks that
// every planted target is untouched.
TEST_F(LogFileTest, PlantedNamesNeverLoseOrRedirectData) {
    const bool root_user = geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(const fs::path& log)> before_start;
        std::function<void(const fs::path& log)> after_start;
        bool log_written;
    };
    const Case cases[] = {
        {"plain file", [](const fs::path& p) { WriteText(p, "old run\n"); }, nullptr, true},
        {"symlink to a file", [](const fs::path& p) { fs::create_symlink("../target.txt", p); },
         nullptr, true},
        {"symlink to a directory",
         [](const fs::path& p) { fs::create_directory_symlink("../victim", p); }, nullptr, true},
        {"dangling symlink", [](const fs::path& p) { fs::create_symlink("../nowhere", p); },
         nullptr, true},
        {"directory with contents",
         [](const fs::path& p) {
             fs::create_directory(p);
             WriteText(p / "inside.txt", "inside");
         },
         nullptr, false},
        {"unwritable folder",
         [](const fs::path& p) {
             WriteText(p, "previous log");
             fs::permissions(p.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         nullptr, root_user},
        {"symlink planted after start-up", nullptr,
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink("../target.txt", p);
         },
         false},
        {"second name of another file planted after start-up", nullptr,
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_hard_link(p.parent_path().parent_path() / "target.txt", p);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(root() / "tmp", fs::perms::owner_all);
        fs::remove_all(root() / "tmp");
        fs::remove_all("victim");
        fs::create_directory(root() / "tmp");
        fs::create_directory("victim");
        WriteText("victim/keep.txt", "keep");
        WriteText("target.txt", "target");
        if (c.before_start) c.before_start(log());
        ::testing::internal::CaptureStderr();
        StartNewLog();
        if (c.after_start) c.after_start(log());
        WriteLog("one\n");
        WriteLog("two\n");
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(ReadBytes("target.txt"), BytesOf("target"));
        EXPECT_EQ(ReadBytes("victim/keep.txt"), BytesOf("keep"));
        EXPECT_FALSE(fs::exists("nowhere"));
        if (c.log_written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log())));
            EXPECT_EQ(ReadBytes(log()), BytesOf("one\ntwo\n"));
            EXPECT_EQ(fs::status(log()).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(err, "");
        } else {
            // Said once on stderr, not once per dropped line.
            EXPECT_EQ(err, "tessary: cannot write the log " + log().string() + "\n");
        }
        if (fs::is_directory(fs::symlink_status(log()))) {
            EXPECT_EQ(ReadBytes(log() / "inside.txt"), BytesOf("inside"));
        }
    }
}

}  // namespace
}  // namespace tessary
