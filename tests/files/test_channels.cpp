// SPDX-License-Identifier: Zlib
// File channels: byte layouts of every typed write and read, line reading,
// seeking and end tests, memory-file channels, the atomic save, and the faults
// that end the program.
#include <climits>
#include <cstdlib>
#include <functional>

#include "runtime/core/errors.h"
#include "runtime/files/channels_internal.h"
#include "runtime/files/memory_files.h"
#include "tests/files/files_fixture.h"

namespace tessary {
namespace {

using files_test::Bytes;
using files_test::ReadBytes;
using files_test::WriteBytes;
using files_test::WriteText;

// Drives the channel functions through numbered channels and checks their results against raw
// bytes that bypass them. Write tests open a channel, write, close it and then compare the file's
// bytes; read tests plant a file or memory file first and check values, position and end state.
// Two tables feed loops: LayoutCases pair a write with its bytes and read, and LineCases run
// against both disk and memory files. The channel table and the last error are shared state
// outliving a single test, so TearDown closes whatever a test left open.
class ChannelTest : public files_test::ScratchFolderTest {
protected:
    void TearDown() override {
        // This comes before the base TearDown because a channel opened with ModeCreate commits its
        // file on close, and that has to happen while the test's folder is still in use.
        CloseAllChannels();
        files_test::ScratchFolderTest::TearDown();
    }
};

// One write, the exact bytes it must leave in the file, and the value those bytes give when read
// again. The value can differ from the one written, as when 40000 goes through a signed 16-bit
// field.
struct LayoutCase {
    const char* name;
    std::function<void(unsigned)> write;
    Bytes bytes;
    // A null read skips the reading half of the test, as for lines and text. The result is a
    // double because it holds every 32-bit integer exactly, so one field serves integer and real
    // reads.
    std::function<double(unsigned)> read;
    double read_back;
};

// Turns a read with an output parameter into a function returning double. The read is a template
// argument, so each instance is a plain function that fits LayoutCase::read.
template <void (*Read)(unsigned, int&)>
double ReadIntAs(unsigned ch) {
    int v = 0;
    Read(ch, v);
    return v;
}

template <void (*Read)(unsigned, double&)>
double ReadRealAs(unsigned ch) {
    double v = 0;
    Read(ch, v);
    return v;
}

TEST_F(ChannelTest, EveryTypedWriteHasItsLittleEndianLayoutAndReadsBack) {
    // Low byte first: 1234 is 0x04D2 and is stored as D2 04. Values too wide for the field lose
    // their high bits: 40000 is 0x9C40, which reads back signed as 40000 - 65536 = -25536, and 300
    // is 0x12C, of which 0x2C = 44 remains.
    const LayoutCase cases[] = {
        {"int16 1234",
         [](unsigned c) { WriteInt16(c, 1234); },
         {0xD2, 0x04},
         ReadIntAs<ReadInt16>,
         1234},
        {"int16 40000 wraps",
         [](unsigned c) { WriteInt16(c, 40000); },
         {0x40, 0x9C},
         ReadIntAs<ReadInt16>,
         -25536},
        {"uint16 40000",
         [](unsigned c) { WriteUInt16(c, 40000); },
         {0x40, 0x9C},
         ReadIntAs<ReadUInt16>,
         40000},
        {"int16 -1", [](unsigned c) { WriteInt16(c, -1); }, {0xFF, 0xFF}, ReadIntAs<ReadInt16>, -1},
        {"int32 -2",
         [](unsigned c) { WriteInt32(c, -2); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         ReadIntAs<ReadInt32>,
         -2},
        {"uint32",
         [](unsigned c) { WriteUInt32(c, 0x12345678); },
         {0x78, 0x56, 0x34, 0x12},
         ReadIntAs<ReadUInt32>,
         0x12345678},
        {"int8 -1", [](unsigned c) { WriteInt8(c, -1); }, {0xFF}, ReadIntAs<ReadInt8>, -1},
        {"uint8 of int8 -1",
         [](unsigned c) { WriteInt8(c, -1); },
         {0xFF},
         ReadIntAs<ReadUInt8>,
         255},
        {"uint8 300 keeps the low byte",
         [](unsigned c) { WriteUInt8(c, 300); },
         {0x2C},
         ReadIntAs<ReadUInt8>,
         44},
        {"float32 1.5",
         [](unsigned c) { WriteFloat32(c, 1.5); },
         {0x00, 0x00, 0xC0, 0x3F},
         ReadRealAs<ReadFloat32>,
         1.5},
        {"float32 rounds to single",
         [](unsigned c) { WriteFloat32(c, 0.1); },
         {0xCD, 0xCC, 0xCC, 0x3D},
         ReadRealAs<ReadFloat32>,
         static_cast<double>(0.1f)},
        {"float64 -2",
         [](unsigned c) { WriteFloat64(c, -2.0); },
         {0, 0, 0, 0, 0, 0, 0x00, 0xC0},
         ReadRealAs<ReadFloat64>,
         -2.0},
        {"line", [](unsigned c) { WriteLine(c, RtString("ab")); }, {'a', 'b', 13, 10}, nullptr, 0},
        {"empty line", [](unsigned c) { WriteLine(c, RtString()); }, {13, 10}, nullptr, 0},
        {"text", [](unsigned c) { WriteText(c, RtString("xyz")); }, {'x', 'y', 'z'}, nullptr, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case creates the same file anew, so the bytes compared below come from this case
        // alone.
        ASSERT_EQ(OpenChannel(3, RtString("layout.bin"), ModeCreate), 1);
        c.write(3);
        // Writes leave the read position and size as the open set them.
        EXPECT_EQ(ChannelPosition(3), 0);
        // The close must come before the comparison: a created file appears under its name only
        // then.
        EXPECT_EQ(CloseChannel(3), 1);
        EXPECT_EQ(ReadBytes("layout.bin"), c.bytes);
        if (c.read) {
            ASSERT_EQ(OpenChannel(3, RtString("layout.bin"), ModeRead), 1);
            EXPECT_EQ(c.read(3), c.read_back);
            // Being at the end shows that the read consumed as many bytes as the write produced.
            EXPECT_EQ(ChannelAtEnd(3), 1);
            CloseChannel(3);
        }
    }
}

// The same two bytes, 0xF830, are read twice: unsigned they are 63536, signed 63536 - 65536 =
// -2000.
TEST_F(ChannelTest, SixteenBitReadsSignExtendOrNot) {
    WriteBytes("v.bin", {0x30, 0xF8, 0x30, 0xF8});
    ASSERT_EQ(OpenChannel(0, RtString("v.bin"), ModeRead), 1);
    int v = 0;
    ReadInt16(0, v);
    EXPECT_EQ(v, -2000);
    ReadUInt16(0, v);
    EXPECT_EQ(v, 63536);
}

// A file's content and the strings that successive ReadLine calls must return for it, in order.
struct LineCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

// The lengths sit around two limits, a 64-byte chunk and a 1024-byte maximum per read. 1030 bytes
// come back as 1024 and then 6. With exactly 1024 bytes the line end is still unread, so the next
// call returns an empty line. The zero-byte case passes its length, 8, because the literal would
// otherwise stop at the zero; "cd" is consumed with its line but not returned.
std::vector<LineCase> LineCases() {
    const std::string z1030(1030, 'z');
    return {
        {"CR LF, then a last line without line end", "ab\r\ncd", {"ab", "cd"}},
        {"bare LF and an empty line", "a\n\nb\n", {"a", "", "b"}},
        {"a CR not before LF stays", "a\rb\n", {"a\rb"}},
        {"last line of 63 bytes", std::string(63, 'x'), {std::string(63, 'x')}},
        {"last line of exactly one chunk", std::string(64, 'x'), {std::string(64, 'x')}},
        {"last line of two chunks", std::string(128, 'y'), {std::string(128, 'y')}},
        {"line end right after a chunk", std::string(64, 'w') + "\nv", {std::string(64, 'w'), "v"}},
        {"over 1024 bytes splits",
         z1030 + "\nq",
         {std::string(1024, 'z'), std::string(6, 'z'), "q"}},
        {"exactly 1024 then line end", std::string(1024, 'k') + "\n", {std::string(1024, 'k'), ""}},
        {"a zero byte ends the text", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
    };
}

// Reads exactly as many lines as expected and then requires the end, so a missing line and a
// surplus one both fail.
void ExpectLines(unsigned ch, const LineCase& c) {
    for (const std::string& expected : c.lines) {
        // The string starts non-empty so that an empty line has to overwrite it; a read that left
        // it alone would fail.
        RtString line("previous");
        ReadLine(ch, line);
        EXPECT_EQ(std::string(line.c_str(), line.Length()), expected);
    }
    EXPECT_EQ(ChannelAtEnd(ch), 1);
}

TEST_F(ChannelTest, ReadLineFromDiskFiles) {
    for (const LineCase& c : LineCases()) {
        SCOPED_TRACE(c.name);
        WriteText("lines.txt", c.content);
        ASSERT_EQ(OpenChannel(2, RtString("lines.txt"), ModeRead), 1);
        ExpectLines(2, c);
        // The position counts bytes consumed, not characters returned: line ends and the text
        // after a zero byte are included. For "ab\r\ncd" it is 6, although the lines hold 4
        // characters.
        EXPECT_EQ(ChannelPosition(2), static_cast<std::int64_t>(c.content.size()));
    }
}

TEST_F(ChannelTest, ReadLineFromMemoryFiles) {
    for (const LineCase& c : LineCases()) {
        SCOPED_TRACE(c.name);
        const RtString name = MakeMemoryFile(c.content.data(), c.content.size());
        ASSERT_EQ(OpenChannel(2, name, ModeRead), 1);
        ExpectLines(2, c);
        CloseChannel(2);
        ReleaseMemoryFile(name);
    }
}

TEST_F(ChannelTest, LineReadsParseNumbers) {
    WriteText("n.txt", "42\r\n-2.5\r\n");
    ASSERT_EQ(OpenChannel(1, RtString("n.txt"), ModeRead), 1);
    int i = 0;
    double d = 0;
    ReadLineInt(1, i);
    ReadLineReal(1, d);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(d, -2.5);
}

TEST_F(ChannelTest, ReadTextHoldsTheBytesRead) {
    WriteText("t.txt", "abcdef");
    ASSERT_EQ(OpenChannel(1, RtString("t.txt"), ModeRead), 1);
    RtString text("old");
    // Three of the six bytes are asked for, and the old content of the string is replaced, not
    // appended to.
    ReadText(1, text, 3);
    EXPECT_EQ(text, "abc");
    ReadText(99, text, 0);  // nothing read, the channel number is not examined
    EXPECT_EQ(text, "");
    const RtString name = MakeMemoryFile("xy", 2);
    ASSERT_EQ(OpenChannel(1, name, ModeRead), 1);
    // A memory file serves what remains, however much was asked for.
    ReadText(1, text, INT_MAX);
    EXPECT_EQ(text, "xy");
    ReleaseMemoryFile(name);
    // A disk file must hold every byte asked for; a huge count fails at once.
    WriteText("five.txt", "12345");
    EXPECT_FATAL_FILE_ERROR(
        {
            OpenChannel(2, RtString("five.txt"), ModeRead);
            RtString big;
            ReadText(2, big, INT_MAX);
        },
        "3");
}

TEST_F(ChannelTest, SeekingMovesPositionAndEndTest) {
    WriteBytes("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_EQ(OpenChannel(4, RtString("ten.bin"), ModeRead), 1);
    // Origin -1 counts from the end, 0 from the start and 1 from the current position. Here 10 - 2
    // gives 8.
    SeekChannel(4, -2, -1);
    EXPECT_EQ(ChannelPosition(4), 8);
    EXPECT_EQ(ChannelAtEnd(4), 0);
    int v = 0;
    ReadUInt8(4, v);
    EXPECT_EQ(v, 8);
    ReadUInt8(4, v);
    EXPECT_EQ(ChannelAtEnd(4), 1);
    // From the start to 3, then 2 further to 5. The byte there has the value 5, and reading it
    // moves the position to 6.
    SeekChannel(4, 3, 0);
    SeekChannel(4, 2, 1);
    ReadUInt8(4, v);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(ChannelPosition(4), 6);
    SeekChannel(5, 4, 0);  // closed: nothing happens
    EXPECT_EQ(ChannelPosition(5), 0);
    // No seek goes before the start: the record and the file pointer agree on 0.
    for (const auto& [offset, origin] : {std::pair{-5, 0}, {-20, -1}, {-100, 1}}) {
        // Starting from 7 makes each clamp visible, since a seek that did nothing would leave 7.
        // The targets would be -5, 10 - 20 = -10 and 7 - 100 = -93.
        SeekChannel(4, 7, 0);
        SeekChannel(4, offset, origin);
        EXPECT_EQ(ChannelPosition(4), 0) << offset << " from " << origin;
        // The file holds 0 at offset 0, so this read checks where the file really stands, not just
        // the recorded position.
        ReadUInt8(4, v);
        EXPECT_EQ(v, 0) << offset << " from " << origin;
    }
}

TEST_F(ChannelTest, ShortMemoryReadsSucceedWithWhatRemains) {
    const unsigned char three[] = {0x11, 0x22, 0x33};
    const RtString name = MakeMemoryFile(three, sizeof three);
    ASSERT_EQ(OpenChannel(0, name, ModeRead), 1);
    // Starting at -1, with all bits set, shows that the missing fourth byte is filled with zero
    // and not left over: 11 22 33 becomes 0x00332211.
    int v = -1;
    ReadInt32(0, v);
    EXPECT_EQ(v, 0x332211);
    EXPECT_EQ(ChannelPosition(0), 3);
    ReadUInt8(0, v);
    // With nothing left the read still succeeds, gives 0 and does not advance.
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ChannelPosition(0), 3);
    ReleaseMemoryFile(name);
}

TEST_F(ChannelTest, MemoryBlockStaysValidWhileAChannelReadsIt) {
    const RtString name = MakeMemoryFile("kept", 4);
    ASSERT_EQ(OpenChannel(0, name, ModeRead), 1);
    // Releasing while channel 0 is open ends the name but not the bytes, which the open channel
    // can still read.
    ReleaseMemoryFile(name);
    RtString text;
    ReadText(0, text, 4);
    EXPECT_EQ(text, "kept");
    // The released name itself no longer opens.
    EXPECT_EQ(OpenChannel(1, name, ModeRead), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
}

TEST_F(ChannelTest, OpenFailuresAndTheirErrors) {
    EXPECT_EQ(OpenChannel(8, RtString("x"), ModeRead), 0);
    EXPECT_EQ(LastError(), kErrOutOfMemory);
    EXPECT_EQ(OpenChannel(1, RtString("missing.bin"), ModeRead), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(OpenChannel(1, RtString("mem://       4.    1000"), ModeRead), 0);  // forged
    EXPECT_EQ(LastError(), kErrNoFile);
    const RtString name = MakeMemoryFile("abcd", 4);
    // Memory files can only be opened for reading; creating and appending are both refused.
    EXPECT_EQ(OpenChannel(1, name, ModeCreate), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(OpenChannel(1, name, ModeAppend), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(OpenChannel(1, RtString("no-such-folder/f.bin"), ModeCreate), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    // A closed channel and a number out of range both count as at the end, so a loop that reads
    // until the end stops at once. ChannelPosition, by contrast, ends the program for channel 8.
    EXPECT_EQ(ChannelAtEnd(1), 1);
    EXPECT_EQ(ChannelAtEnd(1000), 1);
    ReleaseMemoryFile(name);
}

TEST_F(ChannelTest, FreeChannelSkipsDiskFilesOnly) {
    WriteText("f.txt", "x");
    EXPECT_EQ(FreeChannel(), 0);
    ASSERT_EQ(OpenChannel(0, RtString("f.txt"), ModeRead), 1);
    ASSERT_EQ(OpenChannel(1, RtString("f.txt"), ModeRead), 1);
    EXPECT_EQ(FreeChannel(), 2);
    const RtString name = MakeMemoryFile("m", 1);
    ASSERT_EQ(OpenChannel(2, name, ModeRead), 1);
    // Channel 2 is in use by a memory file and is still reported as free, so a caller that opens
    // the returned number may displace one.
    EXPECT_EQ(FreeChannel(), 2);
    for (unsigned ch = 2; ch < kChannelCount; ++ch)
        ASSERT_EQ(OpenChannel(ch, RtString("f.txt"), ModeRead), 1);
    EXPECT_EQ(FreeChannel(), -1);
    EXPECT_EQ(CloseChannel(5), 1);
    EXPECT_EQ(FreeChannel(), 5);
    EXPECT_EQ(CloseChannel(5), 0);  // nothing open any more
    ReleaseMemoryFile(name);
}

TEST_F(ChannelTest, AppendWritesAtTheEnd) {
    WriteText("log.txt", "ab");
    ASSERT_EQ(OpenChannel(6, RtString("log.txt"), ModeAppend), 1);
    // The first argument picks the overload: a channel number writes through the channel, a path
    // uses the fixture's direct file write.
    WriteText(6, RtString("cd"));
    EXPECT_EQ(ChannelAtEnd(6), 1);
    CloseChannel(6);
    // Appending to a name that does not exist creates the file.
    ASSERT_EQ(OpenChannel(6, RtString("new.txt"), ModeAppend), 1);
    WriteLine(6, RtString("z"));
    CloseChannel(6);
    EXPECT_EQ(ReadBytes("log.txt"), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(ReadBytes("new.txt"), (Bytes{'z', 13, 10}));
}

TEST_F(ChannelTest, SaveReplacesTheFileOnlyWhenClosed) {
    WriteBytes("hiscore.bin", {0x10, 0x00});
    ASSERT_EQ(OpenChannel(1, RtString("hiscore.bin"), ModeCreate), 1);
    WriteInt16(1, 1234);
    EXPECT_EQ(ReadBytes("hiscore.bin"), (Bytes{0x10, 0x00}));
    EXPECT_EQ(CloseChannel(1), 1);
    EXPECT_EQ(ReadBytes("hiscore.bin"), (Bytes{0xD2, 0x04}));
    // Reopening the channel commits the save it held; so does closing them all.
    ASSERT_EQ(OpenChannel(1, RtString("a.bin"), ModeCreate), 1);
    WriteInt8(1, 7);
    // Opening b.bin on the busy channel first closes a.bin, which puts the 7 in place.
    ASSERT_EQ(OpenChannel(1, RtString("b.bin"), ModeCreate), 1);
    WriteInt8(1, 8);
    CloseAllChannels();
    EXPECT_EQ(ReadBytes("a.bin"), Bytes{7});
    EXPECT_EQ(ReadBytes("b.bin"), Bytes{8});
    // No temporary file is left behind.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root()))
        left.push_back(entry.path().filename());
    // Directory iteration has no defined order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.bin", "b.bin", "hiscore.bin"}));
}

TEST_F(ChannelTest, SaveCommitsWhereItWasOpenedAndReplacesAnEmptyFolder) {
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory("sub/empty");
    ASSERT_EQ(OpenChannel(1, RtString("sub/empty"), ModeCreate), 1);
    WriteInt8(1, 1);
    // The relative name given at open must stay tied to the old current directory. Resolved again
    // at close, "sub/empty" would mean sub/sub/empty.
    std::filesystem::current_path(root() / "sub");
    EXPECT_EQ(CloseChannel(1), 1);
    EXPECT_EQ(ReadBytes(root() / "sub" / "empty"), Bytes{1});
}

TEST_F(ChannelTest, InterruptedSaveKeepsThePreviousFile) {
    // The child must write in this test's folder, which a child started afresh would
    // not share; no other thread runs here, so forking is safe.
    GTEST_FLAG_SET(death_test_style, "fast");
    WriteBytes("hiscore.bin", {0x10, 0x00});
    // std::_Exit ends the child without destructors or exit handlers, so the channel is never
    // closed and the save never committed. Code 5 shows that the child got past the write and was
    // not stopped by a fault.
    EXPECT_EXIT(
        {
            OpenChannel(1, RtString("hiscore.bin"), ModeCreate);
            WriteInt16(1, 999);
            std::_Exit(5);
        },
        ::testing::ExitedWithCode(5), "");
    EXPECT_EQ(ReadBytes("hiscore.bin"), (Bytes{0x10, 0x00}));
}

TEST_F(ChannelTest, SaveThatCannotReplaceItsTargetKeepsItAndReportsError3) {
    ASSERT_EQ(OpenChannel(1, RtString("save.bin"), ModeCreate), 1);
    WriteInt16(1, 5);
    // Something that cannot be replaced appeared at the target meanwhile.
    std::filesystem::create_directory("save.bin");
    // The file inside matters: an empty folder would be replaced by the save, one with contents
    // cannot be.
    WriteText("save.bin/keep.txt", "k");
    EXPECT_EQ(CloseChannel(1), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
    EXPECT_EQ(ReadBytes("save.bin/keep.txt"), Bytes{'k'});
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root()))
        entries += entry.exists() ? 1 : 0;
    // The iteration does not descend, so the one entry is the save.bin folder itself and keep.txt
    // is not counted.
    EXPECT_EQ(entries, 1u);  // the temporary file is gone
}

TEST_F(ChannelTest, FaultsThatEndTheProgram) {
    WriteText("two.bin", "ab");
    WriteText("lines.txt", "ab\r\ncd");
    // Code 3 goes with files and channels that cannot serve the request, code 7 with a channel
    // number out of range. A failed open does not end the program by itself: in the missing-file
    // case only the read that follows does. Empty text on channel 8 still faults, so WriteText
    // checks the number even when there is nothing to write.
    const struct {
        const char* name;
        std::function<void()> run;
        const char* code;
    } cases[] = {
        {"read on a closed channel",
         [] {
             int v;
             ReadInt16(1, v);
         },
         "3"},
        {"missing high-score file, then its read",
         [] {
             OpenChannel(1, RtString("hiscore.bin"), ModeRead);
             int v;
             ReadInt16(1, v);
         },
         "3"},
        {"read past the end of a disk file",
         [] {
             OpenChannel(1, RtString("two.bin"), ModeRead);
             int v;
             ReadInt32(1, v);
         },
         "3"},
        {"third line of a two-line file",
         [] {
             OpenChannel(1, RtString("lines.txt"), ModeRead);
             RtString s;
             ReadLine(1, s);
             ReadLine(1, s);
             ReadLine(1, s);
         },
         "3"},
        {"line from an empty memory file",
         [] {
             OpenChannel(1, MakeMemoryFile("", 0), ModeRead);
             RtString s;
             ReadLine(1, s);
         },
         "3"},
        {"write on a closed channel", [] { WriteInt16(1, 5); }, "3"},
        {"write to a memory file",
         [] {
             OpenChannel(1, MakeMemoryFile("ab", 2), ModeRead);
             WriteInt8(1, 1);
         },
         "3"},
        {"write on a read channel",
         [] {
             OpenChannel(1, RtString("two.bin"), ModeRead);
             WriteLine(1, RtString("x"));
         },
         "3"},
        {"close of channel 8", [] { CloseChannel(8); }, "7"},
        {"position of channel 8", [] { ChannelPosition(8); }, "7"},
        {"seek on channel 9", [] { SeekChannel(9, 0, 0); }, "7"},
        {"empty text on channel 8", [] { WriteText(8, RtString()); }, "7"},
        {"line read on channel 8",
         [] {
             RtString s;
             ReadLine(8, s);
         },
         "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FATAL_FILE_ERROR(c.run(), c.code);
    }
    // An empty text writes nothing and succeeds even on a closed channel.
    WriteText(1, RtString());
}

}  // namespace
}  // namespace tessary
