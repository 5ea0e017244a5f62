// SPDX-License-Identifier: Zlib
// Memory files: the name format, the registry that refuses forged and stale
// names, and the whole-file read every loader shares.
#include <unistd.h>

#include <regex>

#include "runtime/files/memory_files.h"
#include "runtime/platform/fs.h"
#include "tests/files/files_fixture.h"
#include "tests/support/child_memory.h"

namespace tessary {
namespace {

using files_test::Bytes;

TEST(MemoryFileTest, NameCarriesLengthThenAddress) {
    const unsigned char data[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                  11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const RtString name = MakeMemoryFile(data, sizeof data);
    const std::string text = name.c_str();
    // "%8x.%8lx": the length right-aligned in 8 columns, then the address.
    EXPECT_TRUE(std::regex_match(text, std::regex("mem://      14\\.[ 0-9a-f]{8,}"))) << text;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(OpenMemoryFile(name.c_str(), &bytes, &size));
    EXPECT_EQ(Bytes(bytes, bytes + size), Bytes(std::begin(data), std::end(data)));
    EXPECT_NE(bytes, data);  // the registry holds its own copy
    ReleaseMemoryFile(name);
    EXPECT_FALSE(OpenMemoryFile(name.c_str(), &bytes, &size));
}

TEST(MemoryFileTest, OnlyLiveBlocksTheRuntimeMadeAreHonoured) {
    const RtString live = MakeMemoryFile("abcd", 4);
    const std::string text = live.c_str();
    const std::string address = text.substr(text.find('.') + 1);
    const std::string forged[] = {
        "mem://",
        "mem://garbage",
        "mem://       5." + address,        // right address, wrong length
        "mem://       4.    1000",          // an address never handed out
        "mem://       4." + address + "0",  // a different address
        "mem://       4." + address + " ",  // trailing text
        "mem://      -4." + address,        // not a hex number
        "mem://      0x4." + address,
        "mem://4",                    // no address field
        "MEM://       4." + address,  // the prefix is exact
    };
    for (const std::string& name : forged) {
        EXPECT_EQ(FindMemoryFile(name.c_str()), nullptr) << name;
    }
    // Leading blanks of either field are optional for the reader.
    EXPECT_NE(FindMemoryFile(("mem://4." + address).c_str()), nullptr);
    ReleaseMemoryFile(live);
    EXPECT_EQ(FindMemoryFile(text.c_str()), nullptr);
}

TEST(MemoryFileTest, EmptyBlocksHaveANameToo) {
    const RtString name = MakeMemoryFile(nullptr, 0);
    const MemoryBlockRef block = FindMemoryFile(name.c_str());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->size, 0u);
    ReleaseMemoryFile(name);
}

class ReadWholeFileTest : public files_test::ScratchFolderTest {};

TEST_F(ReadWholeFileTest, ReadsDiskAndMemoryFiles) {
    files_test::WriteBytes("disk.bin", {0, 1, 2, 255});
    Bytes out;
    ASSERT_TRUE(ReadWholeFile(RtString("disk.bin"), out));
    EXPECT_EQ(out, (Bytes{0, 1, 2, 255}));
    const RtString name = MakeMemoryFile("xyz", 3);
    ASSERT_TRUE(ReadWholeFile(name, out));
    EXPECT_EQ(out, (Bytes{'x', 'y', 'z'}));
    ReleaseMemoryFile(name);
    EXPECT_FALSE(ReadWholeFile(name, out));
    EXPECT_FALSE(ReadWholeFile(RtString("missing.bin"), out));
    std::filesystem::create_directory("folder");
    EXPECT_FALSE(ReadWholeFile(RtString("folder"), out));
    EXPECT_FALSE(ReadWholeFile(RtString(""), out));
}

// Sparse files cost nothing on disk: one that claims 40 GiB, and one a byte over
// the limit, are refused from their size before any memory is set aside, and
// the log names the file, its size and the limit.
TEST_F(ReadWholeFileTest, FilesOverTheLimitAreRefusedBeforeAnyMemoryIsTaken) {
    const std::int64_t sizes[] = {std::int64_t{40} << 30,
                                  static_cast<std::int64_t>(platform::kWholeFileLimit) + 1};
    for (const std::int64_t size : sizes) {
        SCOPED_TRACE(size);
        files_test::WriteBytes("enemy.png", {0x89, 'P', 'N', 'G'});
        ASSERT_EQ(truncate("enemy.png", size), 0);
        const testing::LogCapture log;
        const long growth = testing::ChildPeakGrowthKib([] {
            Bytes out;
            if (ReadWholeFile(RtString("enemy.png"), out)) _exit(2);
        });
        ASSERT_GE(growth, 0) << "the child failed (out of memory?) or read the file";
        EXPECT_LT(growth, 16 * 1024) << "KiB of peak memory";
        EXPECT_NE(log.Text().find("cannot read enemy.png: its " + std::to_string(size) +
                                  " bytes are over the 268435456-byte limit"),
                  std::string::npos)
            << log.Text();
    }
}

}  // namespace
}  // namespace tessary
