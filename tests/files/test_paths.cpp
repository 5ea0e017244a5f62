// SPDX-License-Identifier: Zlib
// Path and directory operations: existence tests, the current directory,
// deleting (also the current directory), file time and size, copying,
// listing with wildcards, and the environment.
#include <chrono>
#include <ctime>

#include "runtime/core/errors.h"
#include "runtime/files/directory_list.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths.h"
#include "tests/files/files_fixture.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using files_test::ReadBytes;
using files_test::WriteBytes;
using files_test::WriteText;

using PathTest = files_test::ScratchFolderTest;

// Each row pins one rule of the matcher. Only '*' is a wildcard: "a?c" rejects "abc" and accepts
// the literal name "a?c". "*.*" accepts a name without a dot, so it can't be treated as a plain
// star, dot, star. For "a*c" against "abcbc", a match that stops at the first 'c' leaves "bc"
// over, so the star has to take more and try again.
TEST(WildcardMatchTest, StarsBacktrackAndLettersFoldCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything.at.all", true},
        {"*.*", "noextension", true},
        {"*.PNG", "a.png", true},
        {"*.png", "a.png.txt", false},
        {"a*c", "abcbc", true},
        {"a*c", "abcb", false},
        {"a?c", "abc", false},
        {"a?c", "a?c", true},
        {"*b*b", "abcbxb", true},
        {"ab", "abc", false},
        {"abc", "ab", false},
        {"**x", "yx", true},
        {"", "", true},
        {"", "a", false},
        {"SHIP*", "ship1.png", true},
        {"*.txt", ".txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// A path is a file or a directory here, not both: FileExists is false for "dir". A memory file
// counts as a file for as long as its block is registered, so the same name stops existing once it
// is released.
TEST_F(PathTest, ExistenceTests) {
    WriteText("file.txt", "x");
    fs::create_directory("dir");
    // Released only after the loop, because one of the rows needs the block to be live.
    const RtString live = MakeMemoryFile("abc", 3);
    const struct {
        RtString path;
        bool exists;
        bool directory;
    } cases[] = {
        {RtString("file.txt"), true, false},
        {RtString("dir"), false, true},
        {RtString("missing"), false, false},
        {RtString(""), false, false},
        {live, true, false},
        {RtString("mem://anything"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.c_str();
        EXPECT_EQ(IsDirectory(c.path), c.directory) << c.path.c_str();
    }
    ReleaseMemoryFile(live);
    EXPECT_FALSE(FileExists(live));
}

// The current directory comes back with a '/' at its end, so a file name can be appended directly.
// The result of a change is a number, 1.0 or 0.0, and the reason for a failure is left in
// LastError, which the next successful change sets back to 0.
TEST_F(PathTest, CurrentDirectoryTextAndChange) {
    fs::create_directories("Media/Sub");
    EXPECT_EQ(std::string(GetCurrentDir().c_str()), root().string() + "/");
    RtString sub("Media/Sub");
    EXPECT_EQ(SetCurrentDir(sub), 1.0);
    EXPECT_EQ(sub, "Media/Sub");  // '/' is already this platform's separator
    EXPECT_EQ(std::string(GetCurrentDir().c_str()), (root() / "Media" / "Sub").string() + "/");
    RtString missing("nowhere");
    EXPECT_EQ(SetCurrentDir(missing), 0.0);
    EXPECT_EQ(LastError(), kErrNoFile);
    RtString top("/");
    EXPECT_EQ(SetCurrentDir(top), 1.0);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(GetCurrentDir(), "/");  // the root keeps its single '/'
}

// DeletePath has three results: 1 when the path was removed, 0 when it is there but could not be
// removed, and -1 when there was nothing to remove. One call handles files, links and empty
// folders.
TEST_F(PathTest, MakeAndDeletePaths) {
    EXPECT_TRUE(MakeDirectory(RtString("made")));
    EXPECT_FALSE(MakeDirectory(RtString("made")));
    EXPECT_FALSE(MakeDirectory(RtString("a/b")));  // no intermediate folders
    WriteText("made/f.txt", "x");
    EXPECT_EQ(DeletePath(RtString("made")), 0);  // not empty
    EXPECT_EQ(DeletePath(RtString("made/f.txt")), 1);
    EXPECT_EQ(DeletePath(RtString("made")), 1);
    EXPECT_EQ(DeletePath(RtString("made")), -1);
    // A link is removed itself, never what it points to.
    fs::create_directory("target");
    WriteText("target/keep.txt", "k");
    fs::create_directory_symlink("target", "link");
    EXPECT_EQ(DeletePath(RtString("link")), 1);
    EXPECT_TRUE(fs::exists("target/keep.txt"));
    fs::create_symlink("target/keep.txt", "file-link");
    fs::create_symlink("nowhere", "dangling");
    for (const char* name : {"file-link", "dangling"}) {
        EXPECT_EQ(DeletePath(RtString(name)), 1) << name;
        // The link's own status is asked for, because a plain exists() follows links and would
        // report a dangling one as gone even if it were still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << name;
    }
    EXPECT_EQ(ReadBytes("target/keep.txt"), Bytes{'k'});
    // A copy onto a link replaces the link and never writes to its target.
    WriteText("source.txt", "new");
    fs::create_symlink("target/keep.txt", "copy-link");
    EXPECT_TRUE(CopyFileTo(RtString("source.txt"), RtString("copy-link")));
    EXPECT_FALSE(fs::is_symlink("copy-link"));
    EXPECT_EQ(ReadBytes("copy-link"), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(ReadBytes("target/keep.txt"), Bytes{'k'});
}

// The folder is named in two ways that differ from its plain name, so recognising it as the
// current directory can't rest on comparing the text given.
TEST_F(PathTest, DeletingTheCurrentDirectoryMovesToItsParentFirst) {
    fs::create_directory("gone");
    RtString gone("gone");
    ASSERT_EQ(SetCurrentDir(gone), 1.0);
    EXPECT_EQ(DeletePath(RtString("../gone")), 1);
    EXPECT_FALSE(fs::exists(root() / "gone"));
    EXPECT_EQ(fs::current_path(), root());
    fs::create_directory(root() / "dot");
    RtString dot("dot");
    ASSERT_EQ(SetCurrentDir(dot), 1.0);
    // rmdir refuses a path whose last part is ".", so this works only if the folder is removed by
    // its real name.
    EXPECT_EQ(DeletePath(RtString(".")), 1);
    EXPECT_FALSE(fs::exists(root() / "dot"));
}

TEST_F(PathTest, FileTimeIsLocalTimeText) {
    WriteText("dated.txt", "x");
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March, the "03" in the expected text.
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 7;
    when.tm_min = 4;
    when.tm_sec = 9;
    // A negative value lets mktime work out whether daylight saving time applies on that date, so
    // the expected hour holds in any time zone.
    when.tm_isdst = -1;
    const auto system = std::chrono::system_clock::from_time_t(std::mktime(&when));
    // The file clock may have a different epoch from the system clock, so the time point is
    // converted first.
    fs::last_write_time("dated.txt", std::chrono::file_clock::from_sys(system));
    EXPECT_EQ(FileTimeText(RtString("dated.txt")), "2021-03-05 07:04:09");
    EXPECT_EQ(LastError(), 0);
    const RtString live = MakeMemoryFile("m", 1);
    // A live memory file has no modification time and is answered like a missing file.
    for (const RtString& bad : {RtString("missing.txt"), live}) {
        EXPECT_EQ(FileTimeText(bad), "");
        EXPECT_EQ(LastError(), kErrNoFile);
    }
    ReleaseMemoryFile(live);
}

// Size 0 alone is ambiguous: an empty file, a missing one and a folder all give it. LastError
// tells them apart, being 0 only for the empty file.
TEST_F(PathTest, FileSizes) {
    WriteText("five.txt", "12345");
    WriteText("empty.txt", "");
    fs::create_directory("dir");
    const RtString live = MakeMemoryFile("abcdefg", 7);
    const struct {
        RtString path;
        std::int64_t size;
        int error;
    } cases[] = {
        {RtString("five.txt"), 5, 0},
        {RtString("empty.txt"), 0, 0},
        {live, 7, 0},
        {RtString("missing"), 0, kErrNoFile},
        {RtString("dir"), 0, kErrNoFile},
        {RtString("mem://       7.    1000"), 0, kErrNoFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSize(c.path), c.size) << c.path.c_str();
        EXPECT_EQ(LastError(), c.error) << c.path.c_str();
    }
    ReleaseMemoryFile(live);
}

TEST_F(PathTest, CopyFileToCopiesWholeFilesInChunks) {
    for (std::size_t size : {std::size_t{0}, std::size_t{4096}, std::size_t{10000}}) {
        Bytes data(size);
        // The bytes wrap at 256, for example i = 37 gives 259, stored as 3.
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(i * 7);
        WriteBytes("src.bin", data);
        // For size 0 these 28 bytes are longer than the source, so a copy that failed to cut the
        // old file short would show.
        WriteText("dst.bin", "old contents that are longer");
        EXPECT_TRUE(CopyFileTo(RtString("src.bin"), RtString("dst.bin")));
        EXPECT_EQ(ReadBytes("dst.bin"), data) << size;
    }
    const RtString live = MakeMemoryFile("mem", 3);
    EXPECT_TRUE(CopyFileTo(live, RtString("from_memory.bin")));
    EXPECT_EQ(ReadBytes("from_memory.bin"), (Bytes{'m', 'e', 'm'}));
    ReleaseMemoryFile(live);
}

TEST_F(PathTest, CopyFileToFailures) {
    WriteText("src.bin", "data");
    EXPECT_FALSE(CopyFileTo(RtString("missing.bin"), RtString("dst.bin")));
    EXPECT_EQ(LastError(), 0);  // an unresolvable source stops silently
    // Unlike a missing source, a destination that can't be created is reported through LastError.
    EXPECT_FALSE(CopyFileTo(RtString("src.bin"), RtString("no-folder/dst.bin")));
    EXPECT_EQ(LastError(), kErrNoFile);
    // Copying a file onto itself must not destroy it.
    EXPECT_FALSE(CopyFileTo(RtString("src.bin"), RtString("./src.bin")));
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(ReadBytes("src.bin"), (Bytes{'d', 'a', 't', 'a'}));
}

// The result packs two counts into one number: files plus 65536 times folders. "." and ".." count
// as folders, so "*.png" gives 2 + 4 * 65536 = 262146. The pattern filters files only, which is
// why "Alpha" and "zeta" are listed. Within each group the names are sorted, whatever order they
// were created in.
TEST_F(PathTest, ListDirectoryPutsFoldersFirstThenMatchingFiles) {
    fs::create_directory("zeta");
    fs::create_directory("Alpha");
    for (const char* name : {"b.png", "A.png", "c.txt"}) WriteText(name, "x");
    RtArray<RtString> names;
    EXPECT_EQ(ListDirectory(RtString("*.png"), names), 2 + 65536.0 * 4);
    ASSERT_EQ(names.Extent(0), 6);
    const char* expected[] = {".", "..", "Alpha", "zeta", "A.png", "b.png"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(names.At(i), expected[i]) << i;
    // The array is reused: the second listing replaces the first, and its seventh entry is the
    // extra file.
    EXPECT_EQ(ListDirectory(RtString("*"), names), 3 + 65536.0 * 4);
    EXPECT_EQ(names.At(6), "c.txt");
}

TEST_F(PathTest, EnvironmentReadAndWrite) {
    RtString name("TESSARY_FILES_TEST_VAR");
    PutEnv(name, RtString("on"));
    EXPECT_EQ(name, "TESSARY_FILES_TEST_VAR=on");  // the name string itself grows
    EXPECT_EQ(GetEnv(RtString("TESSARY_FILES_TEST_VAR")), "on");
    // An empty name asks for the whole environment, one NAME=value per line.
    const std::string all = GetEnv(RtString()).c_str();
    EXPECT_NE(all.find("TESSARY_FILES_TEST_VAR=on\n"), std::string::npos);
    // A fresh string is needed because the first call turned `name` into the whole assignment.
    RtString again("TESSARY_FILES_TEST_VAR");
    PutEnv(again, RtString());
    EXPECT_EQ(GetEnv(RtString("TESSARY_FILES_TEST_VAR")), "");
}

// The argument itself is changed, and a separator at the end is converted like the others.
TEST(ToForwardSlashesTest, TurnsBackslashesInPlace) {
    RtString path("C:\\Games\\X\\");
    ToForwardSlashes(path);
    EXPECT_EQ(path, "C:/Games/X/");
}

}  // namespace
}  // namespace tessary
