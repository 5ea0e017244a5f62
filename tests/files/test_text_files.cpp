// SPDX-License-Identifier: Zlib
// Whole text files: what a save writes and a load gives back, every file a load
// refuses with false and one log line while the program goes on, and saves that
// keep the old file whatever fails.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/text_files.h"
#include "tests/files/files_fixture.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using files_test::BytesOf;
using files_test::ReadBytes;
using files_test::WriteBytes;
using files_test::WriteText;

class TextFileTest : public files_test::ScratchFolderTest {};

int LogLines(const std::string& log) {
    int lines = 0;
    for (char c : log) lines += c == '\n';
    return lines;
}

TEST_F(TextFileTest, ASavedTextLoadsBackByteForByte) {
    const std::string samples[] = {"1250", "", "two\nlines\n", std::string("nul\0byte", 8),
                                   std::string(70000, 'x')};
    for (const std::string& sample : samples) {
        SCOPED_TRACE(sample.size());
        RtString text;
        text.AppendBytes(sample.data(), static_cast<std::uint32_t>(sample.size()));
        ASSERT_TRUE(SaveTextFile(RtString("best.txt"), text));
        // The line end after the text marks the file complete.
        EXPECT_EQ(ReadBytes("best.txt"), BytesOf(sample + "\n"));
        RtString loaded("left over");
        ASSERT_TRUE(LoadTextFile(RtString("best.txt"), loaded));
        EXPECT_EQ(std::string(loaded.data(), loaded.Length()), sample);
    }
    // A file written by hand, and a memory file, load the same way.
    WriteText("by_hand.txt", "42\n");
    RtString text;
    EXPECT_TRUE(LoadTextFile(RtString("by_hand.txt"), text));
    EXPECT_EQ(text, RtString("42"));
    const RtString memory = MakeMemoryFile("7 lives\n", 8);
    EXPECT_TRUE(LoadTextFile(memory, text));
    EXPECT_EQ(text, RtString("7 lives"));
    ReleaseMemoryFile(memory);
    EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), 2)
        << "no temporary left beside the saves";
}

// Each is false with an empty text, one log line naming the file and why, no
// error code and no end of the program.
TEST_F(TextFileTest, LoadsOfFilesThatCannotServeAreFalseAndTheProgramGoesOn) {
    WriteText("empty.txt", "");
    WriteText("cut.txt", "125");  // a save that stopped before its line end
    fs::create_directory("folder.txt");
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
    WriteText("locked.txt", "9\n");
    fs::permissions("locked.txt", fs::perms::none);
    // A sparse file over the 256 MiB limit of a whole-file read.
    { std::ofstream(root() / "huge.txt").close(); }
    fs::resize_file("huge.txt", (std::uintmax_t{257} << 20));
    struct Case {
        const char* path;
        const char* reason;  // in the log line
    } const cases[] = {
        {"missing.txt", std::strerror(ENOENT)},
        {"empty.txt", "the file is empty"},
        {"cut.txt", "cut short"},
        {"folder.txt", "it is a directory"},
        {"pipe.txt", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {"locked.txt", std::strerror(EACCES)},
        {"huge.txt", "limit of a whole-file read"},
        {"mem://00000004.00001000", std::strerror(ENOENT)},  // a forged memory-file name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A superuser reads a file whatever its mode says.
        if (std::string(c.path) == "locked.txt" && geteuid() == 0) continue;
        const tessary::testing::LogCapture log;
        ClearError();
        RtString text("old");
        EXPECT_FALSE(LoadTextFile(RtString(c.path), text));
        EXPECT_TRUE(text.Empty());
        EXPECT_EQ(LastError(), kErrSuccess);
        EXPECT_EQ(LogLines(log.Text()), 1) << log.Text();
        EXPECT_NE(log.Text().find(c.reason), std::string::npos) << log.Text();
    }
    EXPECT_TRUE(fs::is_fifo("pipe.txt"));
    EXPECT_EQ(ReadBytes("cut.txt"), BytesOf("125"));
}

// A save that cannot be made is false with one log line and leaves what was at
// the path; a link is saved through, a directory's empty stand-in is replaced.
TEST_F(TextFileTest, SavesThatCannotBeMadeLeaveWhatWasThere) {
    const Bytes old = BytesOf("10\n");
    WriteBytes("locked.txt", old);
    fs::permissions("locked.txt", fs::perms::owner_read);
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
    fs::create_directory("full_folder");
    WriteText("full_folder/inside", "x");
    struct Case {
        const char* path;
        const char* reason;
    } const cases[] = {
        {"locked.txt", std::strerror(EACCES)},
        {"pipe.txt", std::strerror(EINVAL)},
        {"/dev/null", std::strerror(EINVAL)},
        {"no_such_folder/best.txt", std::strerror(ENOENT)},
        {"full_folder", std::strerror(EISDIR)},
        {"", "not a file on disk"},
        {"mem://00000004.00001000", "not a file on disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const tessary::testing::LogCapture log;
        ClearError();
        EXPECT_FALSE(SaveTextFile(RtString(c.path), RtString("99")));
        EXPECT_EQ(LastError(), kErrSuccess);
        EXPECT_EQ(LogLines(log.Text()), 1) << log.Text();
        EXPECT_NE(log.Text().find(c.reason), std::string::npos) << log.Text();
    }
    EXPECT_EQ(ReadBytes("locked.txt"), old);
    EXPECT_TRUE(fs::is_fifo("pipe.txt"));
    EXPECT_TRUE(fs::exists("full_folder/inside"));

    // A link is saved through to its target, which keeps its mode.
    fs::create_directory("data");
    WriteBytes("data/real.txt", old);
    fs::permissions("data/real.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("data/real.txt", "link.txt");
    ASSERT_TRUE(SaveTextFile(RtString("link.txt"), RtString("20")));
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(ReadBytes("data/real.txt"), BytesOf("20\n"));
    EXPECT_EQ(fs::status("data/real.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // An empty directory at the name is replaced, as a channel's save replaces it.
    fs::create_directory("empty_folder");
    ASSERT_TRUE(SaveTextFile(RtString("empty_folder"), RtString("30")));
    EXPECT_EQ(ReadBytes("empty_folder"), BytesOf("30\n"));
}

}  // namespace
}  // namespace tessary
