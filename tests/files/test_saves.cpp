// SPDX-License-Identifier: Zlib
// Saves are all or nothing (a full disk, a failing rename, a kill before the
// commit, a read-only file, a symbolic link), reads take regular files only and
// never block, and screenshots never destroy what was at their path.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/files/channels_internal.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths.h"
#include "runtime/files/text_files.h"
#include "runtime/frame/window.h"
#include "tests/files/files_fixture.h"
#include "tests/support/gl_window_fixture.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using files_test::BytesOf;
using files_test::ReadBytes;
using files_test::WriteBytes;
using files_test::WriteText;

const Bytes kOld{0x05, 0x00};

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A small tmpfs filled to the last byte, holding `keep` with the old bytes.
// Needs root (the tests run as root in CI); otherwise the test is skipped.
class FullDisk {
public:
    explicit FullDisk(const fs::path& at, const std::string& keep) : at_(at) {
        fs::create_directory(at_);
        if (geteuid() != 0) {
            reason_ = "mounting a full tmpfs needs root";
            return;
        }
        if (mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k") != 0) {
            reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        WriteBytes(at_ / keep, kOld);
        const int fd = open((at_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<char> block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, block.data(), 1) > 0) {
        }
        close(fd);
    }
    ~FullDisk() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    const std::string& skip_reason() const { return reason_; }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string reason_;
};

// The three saves that replace a file: a create-mode channel, a screenshot and a
// whole text file, each writing 275 in its own form.
enum class SaveKind { kChannel, kScreenshot, kText };
constexpr SaveKind kSaveKinds[] = {SaveKind::kChannel, SaveKind::kScreenshot, SaveKind::kText};

const char* SaveKindName(SaveKind kind) {
    return kind == SaveKind::kChannel      ? "channel"
           : kind == SaveKind::kScreenshot ? "screenshot"
                                           : "text";
}

bool SaveBy(SaveKind kind, const std::string& path) {
    switch (kind) {
        case SaveKind::kChannel:
            if (OpenChannel(1, RtString(path.c_str()), ModeCreate) != 1) return false;
            WriteInt16(1, 275);
            return CloseChannel(1) == 1;
        case SaveKind::kScreenshot:
            return SaveScreenshot(RtString(path.c_str())) == 1;
        case SaveKind::kText:
            return SaveTextFile(RtString(path.c_str()), RtString("275"));
    }
    return false;
}

class SaveTest : public files_test::ScratchFolderTest {
protected:
    void TearDown() override {
        CloseAllChannels();
        files_test::ScratchFolderTest::TearDown();
    }
};

// The fatal write happens in a child with a real window, so the program end
// runs the runtime's whole shutdown, which closes every channel.
TEST_F(SaveTest, FullDiskEndsTheProgramAndKeepsTheOldFile) {
    // The child must fill this test's disk and log, which a child started afresh would
    // not share; the window opens only in the child, so no other thread runs here.
    GTEST_FLAG_SET(death_test_style, "fast");
    const FullDisk disk(root() / "disk", "hiscore.bin");
    if (!disk.skip_reason().empty()) GTEST_SKIP() << disk.skip_reason();
    const std::string path = (root() / "disk" / "hiscore.bin").string();
    const tessary::testing::LogCapture log;
    EXPECT_FATAL_FILE_ERROR(
        {
            tessary::testing::GLWindow window(64, 48);
            if (!window.ok()) std::_Exit(9);
            OpenChannel(1, RtString(path.c_str()), ModeCreate);
            WriteText(1, RtString(std::string(8192, 's').c_str()));
        },
        "3");
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(Names(root() / "disk"), (std::vector<std::string>{"filler", "hiscore.bin"}));
    EXPECT_NE(log.Text().find("cannot write " + path + ": " + std::strerror(ENOSPC) + "\n"),
              std::string::npos)
        << log.Text();
}

// A text save on a full disk is false, keeps the old file and the program goes on.
TEST_F(SaveTest, AFullDiskFailsATextSaveAndKeepsTheOldFile) {
    const FullDisk disk(root() / "disk", "best.txt");
    if (!disk.skip_reason().empty()) GTEST_SKIP() << disk.skip_reason();
    const std::string path = (root() / "disk" / "best.txt").string();
    const tessary::testing::LogCapture log;
    EXPECT_FALSE(SaveTextFile(RtString(path.c_str()), RtString(std::string(8192, 's').c_str())));
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(Names(root() / "disk"), (std::vector<std::string>{"best.txt", "filler"}));
    EXPECT_EQ(log.Text(), "cannot write " + path + ": " + std::strerror(ENOSPC) + "\n");
}

TEST_F(SaveTest, FailedCommitKeepsTheOldFileAndIsReported) {
    WriteBytes("save.bin", kOld);
    ASSERT_EQ(OpenChannel(1, RtString("save.bin"), ModeCreate), 1);
    WriteInt16(1, 500);
    // The finished temporary vanishes before the commit: the rename fails.
    for (const std::string& name : Names(root()))
        if (name != "save.bin") fs::remove(name);
    EXPECT_EQ(CloseChannel(1), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(ReadBytes("save.bin"), kOld);
}

TEST_F(SaveTest, KilledSaveKeepsTheOldFileAndTheNextSaveClearsItsTemporary) {
    WriteBytes("hiscore.bin", kOld);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OpenChannel(1, RtString("hiscore.bin"), ModeCreate);
        WriteInt16(1, 30000);
        raise(SIGKILL);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes("hiscore.bin"), kOld);
    EXPECT_EQ(Names(root()).size(), 2u) << "the killed save's temporary";
    WriteText(".hiscore.bin.notes", "not a temporary of ours");

    ASSERT_EQ(OpenChannel(1, RtString("hiscore.bin"), ModeCreate), 1);
    WriteInt16(1, 7);
    EXPECT_EQ(Names(root()).size(), 3u)
        << "only this save's temporary beside the file and the notes";
    EXPECT_EQ(CloseChannel(1), 1);
    EXPECT_EQ(ReadBytes("hiscore.bin"), (Bytes{0x07, 0x00}));
    EXPECT_EQ(Names(root()), (std::vector<std::string>{".hiscore.bin.notes", "hiscore.bin"}));
}

TEST_F(SaveTest, ReadOnlyFilesAreNotReplacedAndLinksAreSavedThrough) {
    WriteBytes("locked.bin", kOld);
    fs::permissions("locked.bin",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(OpenChannel(1, RtString("locked.bin"), ModeCreate), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(ReadBytes("locked.bin"), kOld);

    fs::create_directory("data");
    WriteBytes("data/real.bin", kOld);
    fs::permissions("data/real.bin", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("data/real.bin", "link.bin");
    fs::create_symlink("data/new.bin", "dangling.bin");
    for (const char* link : {"link.bin", "dangling.bin"}) {
        SCOPED_TRACE(link);
        ASSERT_EQ(OpenChannel(2, RtString(link), ModeCreate), 1);
        WriteInt16(2, 1234);
        EXPECT_EQ(CloseChannel(2), 1);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadBytes(link), (Bytes{0xD2, 0x04}));
    }
    EXPECT_EQ(Names("data"), (std::vector<std::string>{"new.bin", "real.bin"}));
    EXPECT_EQ(fs::status("data/real.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Each would block forever or read a device if opened the ordinary way.
TEST_F(SaveTest, OnlyRegularFilesAreReadAndNothingBlocks) {
    ASSERT_EQ(mkfifo("hiscore.bin", 0600), 0);
    fs::create_directory("folder");
    for (const char* path : {"hiscore.bin", "folder", "/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(OpenChannel(1, RtString(path), ModeRead), 0);
        EXPECT_EQ(LastError(), kErrNoFile);
        std::vector<unsigned char> bytes;
        EXPECT_FALSE(ReadWholeFile(RtString(path), bytes));
        EXPECT_EQ(FileSize(RtString(path)), 0);
        EXPECT_EQ(LastError(), kErrNoFile);
    }
    for (int mode : {ModeAppend, ModeCreate}) {
        EXPECT_EQ(OpenChannel(2, RtString("hiscore.bin"), mode), 0) << mode;
        EXPECT_EQ(LastError(), kErrNoFile);
        EXPECT_TRUE(fs::is_fifo("hiscore.bin"));
    }
    EXPECT_EQ(Names(root()), (std::vector<std::string>{"folder", "hiscore.bin"}));
}

class ScreenshotFaultTest : public files_test::ScratchFolderTest {};

TEST_F(ScreenshotFaultTest, FailuresLeaveWhatWasThere) {
    tessary::testing::GLWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    WriteBytes("shot.png", kOld);
    fs::create_symlink("shot.png", "link.png");
    ASSERT_EQ(SaveScreenshot(RtString("link.png")), 1);
    EXPECT_TRUE(fs::is_symlink("link.png"));
    const Bytes png = ReadBytes("shot.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(Names(root()), (std::vector<std::string>{"link.png", "shot.png"}));

    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    fs::create_directory("folder.png");
    for (const char* path : {"/dev/full", "/dev/null", "pipe.png", "folder.png"}) {
        SCOPED_TRACE(path);
        ClearError();
        EXPECT_EQ(SaveScreenshot(RtString(path)), 0);
        EXPECT_EQ(LastError(), kErrNoFile);
        struct stat st {};
        EXPECT_EQ(stat(path, &st), 0) << "still there";
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    const FullDisk disk(root() / "disk", "shot.png");
    if (!disk.skip_reason().empty()) GTEST_SKIP() << disk.skip_reason();
    ClearError();
    EXPECT_EQ(SaveScreenshot(RtString((root() / "disk" / "shot.png").c_str())), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(ReadBytes(root() / "disk" / "shot.png"), kOld);
    EXPECT_EQ(Names(root() / "disk"), (std::vector<std::string>{"filler", "shot.png"}));
}

// A save from the current directory when that is deeper than the kernel's path
// limit: it fails with its reason logged and never lands in the root folder.
TEST_F(SaveTest, ADeepCurrentDirectoryNeverSendsASaveToTheRootFolder) {
    const std::string name = "deep-save-" + std::to_string(getpid()) + ".bin";
    const std::string part(200, 'd');
    for (int depth = 0; depth < 23; ++depth) {  // 23 x 201 = 4,623 bytes below the scratch folder
        ASSERT_EQ(mkdir(part.c_str(), 0700), 0);
        ASSERT_EQ(chdir(part.c_str()), 0);
    }
    const std::string folder = GetCurrentDir().c_str();
    EXPECT_NE(folder, "/");
    EXPECT_GT(folder.size(), 4439u);
    const tessary::testing::LogCapture log;
    ClearError();
    const int opened = OpenChannel(1, RtString(name.c_str()), ModeCreate);
    if (opened == 1) {
        WriteInt16(1, 275);
        CloseChannel(1);
    }
    EXPECT_FALSE(fs::exists("/" + name)) << "the save went to the root folder";
    fs::remove("/" + name);
    if (opened == 0) {
        EXPECT_EQ(LastError(), kErrNoFile);
        EXPECT_NE(log.Text().find(std::string(": ") + std::strerror(ENAMETOOLONG)),
                  std::string::npos)
            << log.Text();
    } else {
        EXPECT_EQ(ReadBytes(name), (Bytes{0x13, 0x01}));
        fs::remove(name);
    }
    // Taken down from inside: a path this long is beyond what the kernel takes.
    for (int depth = 0; depth < 23; ++depth) {
        ASSERT_EQ(chdir(".."), 0);
        ASSERT_EQ(rmdir(part.c_str()), 0);
    }
}

// Needs root: the links and files are handed to another user with lchown, as
// if that user had made them.
class ForeignOwnerTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "handing files to another user needs root";
    }
    static constexpr uid_t kNobody = 65534;
};

// A link that someone else planted in a sticky, world-writable folder is never
// followed by a save, whatever fs.protected_symlinks says; the user's own link
// there, and a link in the user's own folder, are saved through.
TEST_F(ForeignOwnerTest, PlantedLinksInStickyFoldersAreRefusedOwnLinksAreSavedThrough) {
    tessary::testing::GLWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    fs::create_directory("sticky");
    ASSERT_EQ(chmod("sticky", 01777), 0);
    struct Case {
        const char* link;
        uid_t owner;
        bool followed;
    } const cases[] = {
        {"sticky/planted.bin", kNobody, false},
        {"sticky/mine.bin", 0, true},
        {"own-folder.bin", kNobody, true},  // not a shared folder: the kernel follows it too
    };
    for (const Case& c : cases) {
        for (const SaveKind kind : kSaveKinds) {
            SCOPED_TRACE(std::string(c.link) + " " + SaveKindName(kind));
            WriteBytes("victim", kOld);
            fs::remove(c.link);
            fs::create_symlink(root() / "victim", c.link);
            ASSERT_EQ(lchown(c.link, c.owner, c.owner), 0);
            ClearError();
            EXPECT_EQ(SaveBy(kind, c.link), c.followed);
            EXPECT_TRUE(fs::is_symlink(c.link)) << "the link itself stays";
            const Bytes victim = ReadBytes("victim");
            if (c.followed) {
                EXPECT_NE(victim, kOld);
            } else {
                EXPECT_EQ(victim, kOld);
                // A text save reports by its result alone.
                EXPECT_EQ(LastError(), kind == SaveKind::kText ? kErrSuccess : kErrNoFile);
            }
        }
    }
    EXPECT_EQ(Names("sticky"), (std::vector<std::string>{"mine.bin", "planted.bin"}));
}

// A superuser's save replaces another user's file with one that is still theirs,
// with the same mode.
TEST_F(ForeignOwnerTest, ASaveKeepsTheFilesOwnerGroupAndMode) {
    tessary::testing::GLWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    for (const SaveKind kind : kSaveKinds) {
        SCOPED_TRACE(SaveKindName(kind));
        WriteBytes("theirs.bin", kOld);
        ASSERT_EQ(chown("theirs.bin", kNobody, kNobody), 0);
        ASSERT_EQ(chmod("theirs.bin", 0640), 0);
        ASSERT_TRUE(SaveBy(kind, "theirs.bin"));
        if (kind == SaveKind::kChannel) {
            EXPECT_EQ(ReadBytes("theirs.bin"), (Bytes{0x13, 0x01}));
        } else if (kind == SaveKind::kText) {
            EXPECT_EQ(ReadBytes("theirs.bin"), BytesOf("275\n"));
        }
        struct stat st {};
        ASSERT_EQ(stat("theirs.bin", &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

}  // namespace
}  // namespace tessary
