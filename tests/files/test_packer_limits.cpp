// SPDX-License-Identifier: Zlib
// The packer under hostile input and bad luck: inputs it cannot read stop it
// before it changes the program, and archives that claim more than they hold
// are refused before memory is set aside (peak memory of the real tool,
// measured in its own process).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/archive_format.h"
#include "runtime/files/pack_reader.h"
#include "tests/files/files_fixture.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using files_test::BytesOf;
using files_test::ReadBytes;
using files_test::WriteBytes;

struct PackRun {
    int status = -1;    // exit status; -1 when killed
    long peak_kib = 0;  // the tool's peak resident memory
    std::string err;
};

// Runs the tool copied into the current folder, as the user nobody when this
// test runs as root (so that permissions bite), and measures its peak memory.
// The child inherits the current folder, so nobody needs no way to it.
PackRun RunPack(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    if (geteuid() == 0)
        argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    argv.push_back("./tessary-pack");
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open("pack-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(out, 1);
        dup2(err, 2);
        execv(raw[0], raw.data());
        _exit(127);
    }
    PackRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peak_kib = usage.ru_maxrss;
    const Bytes err = ReadBytes("pack-err.txt");
    run.err.assign(err.begin(), err.end());
    return run;
}

void PutLE32At(Bytes& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

class PackerLimitsTest : public files_test::ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "tessary-pack", "tessary-pack");
        // The program to pack: a copy of a real one, packed with two files.
        fs::copy_file("tessary-pack", "game");
        fs::create_directories("assets/sub");
        WriteBytes("assets/ship.png", BytesOf("ship bytes"));
        WriteBytes("assets/sub/rock.png", Bytes(5000, 0x42));
        ASSERT_EQ(std::system("./tessary-pack append game assets >/dev/null"), 0);
        ASSERT_EQ(std::system("chmod -R a+rwX . && chown -R nobody:nogroup . 2>/dev/null; true"),
                  0);
        packed_ = ReadBytes("game");
    }
    void TearDown() override {
        std::system("chmod -R u+rwX . 2>/dev/null");
        ScratchFolderTest::TearDown();
    }
    Bytes packed_;
};

// Each case makes one thing unreadable or unwritable; the run stops with one
// line naming it, a status that is neither success nor a crash, and the
// program exactly as it was (both entries still listed).
TEST_F(PackerLimitsTest, WhatCannotBeReadOrWrittenLeavesTheProgramAsItWas) {
    struct Case {
        const char* name;
        const char* breakage;  // shell commands run before, undone after
        const char* repair;
        std::vector<std::string> arguments;
        const char* named;  // the path the line must name
    };
    const Case cases[] = {
        {"an unreadable top folder",
         "chmod 000 assets",
         "chmod 755 assets",
         {"append", "game", "assets"},
         "assets"},
        {"an unreadable subfolder",
         "chmod 000 assets/sub",
         "chmod 755 assets/sub",
         {"append", "game", "assets"},
         "assets/sub"},
        {"an unreadable file",
         "chmod 000 assets/ship.png",
         "chmod 644 assets/ship.png",
         {"append", "game", "assets"},
         "assets/ship.png"},
        {"an unreadable file given by name",
         "chmod 000 assets/ship.png",
         "chmod 644 assets/ship.png",
         {"append", "game", "assets/sub/rock.png", "assets/ship.png"},
         "assets/ship.png"},
        {"a link to nothing",
         "ln -s nowhere assets/gone.png",
         "rm assets/gone.png",
         {"append", "game", "assets"},
         "assets/gone.png"},
        {"an empty folder", "mkdir empty", "rmdir empty", {"append", "game", "empty"}, "nothing"},
        {"an unwritable extract target",
         "mkdir locked && chmod 555 locked",
         "chmod 755 locked && rmdir locked",
         {"extract", "game", "ship.png", "locked/ship.png"},
         "locked/ship.png"},
        {"extract over the program itself",
         "true",
         "true",
         {"extract", "game", "ship.png", "game"},
         "game"},
        {"an unreadable program", "chmod 000 game", "chmod 666 game", {"list", "game"}, "game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(c.breakage), 0);
        const PackRun run = RunPack(c.arguments);
        ASSERT_EQ(std::system(c.repair), 0);
        EXPECT_GT(run.status, 0);
        EXPECT_LT(run.status, 128);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadBytes("game"), packed_);
        EXPECT_FALSE(fs::exists("locked/ship.png"));
    }
    // And with everything readable again, the same run succeeds.
    ASSERT_EQ(RunPack({"append", "game", "assets"}).status, 0);
    EXPECT_EQ(RunPack({"extract", "game", "rock.png", "rock.out"}).status, 0);
    EXPECT_EQ(ReadBytes("rock.out"), Bytes(5000, 0x42));
}

// A strip after packing drops the archive; the tool says so where it sees a
// stripped program without one, and only there.
TEST_F(PackerLimitsTest, AStripAfterPackingIsNamedAsTheCause) {
    fs::copy_file("game", "stripped");
    ASSERT_EQ(std::system("strip stripped"), 0);
    const PackRun stripped = RunPack({"list", "stripped"});
    EXPECT_EQ(stripped.status, 1);
    EXPECT_NE(stripped.err.find("strip first, then pack"), std::string::npos) << stripped.err;
    WriteBytes("plain", BytesOf("no program, no archive"));
    const PackRun plain = RunPack({"list", "plain"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err.find("strip"), std::string::npos) << plain.err;
}

// A stand-in program followed by hand-made stored data and a directory.
Bytes Forged(const Bytes& stored, const std::function<void(Bytes&, std::uint32_t)>& directory) {
    Bytes bytes = BytesOf("#!not a program\n");
    const auto data_at = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    const auto directory_at = static_cast<std::uint32_t>(bytes.size());
    directory(bytes, data_at);
    bytes.push_back(0);
    bytes.insert(bytes.end(), std::begin(archive::kSignature), std::end(archive::kSignature));
    PutLE32At(bytes, directory_at);
    return bytes;
}

void PutEntry(Bytes& bytes, const std::string& name, std::uint32_t at, std::uint32_t size) {
    bytes.push_back(static_cast<unsigned char>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    PutLE32At(bytes, at);
    PutLE32At(bytes, size);
}

// Archives that claim far more than they hold. Before these checks, a 17 MB
// entry claiming 4 GiB made extract set aside 4 GiB, and a directory of
// millions of entries made list hold them all. Now the claims are refused
// before anything is set aside, and a directory, however long, is streamed.
TEST_F(PackerLimitsTest, ClaimsBeyondTheLimitsCostNoMemory) {
    // A claimed 4 GiB entry whose 17 MB of packed bytes could, by their length,
    // hold that much.
    Bytes huge;
    PutLE32At(huge, 0xFFFFFFFFu);
    huge.resize(huge.size() + 17 * 1000 * 1000, 0);
    const std::uint32_t huge_stored = static_cast<std::uint32_t>(huge.size());
    WriteBytes("bomb-size", Forged(huge, [&](Bytes& b, std::uint32_t at) {
                   PutEntry(b, "big.png", at, huge_stored);
               }));
    // Four million entries sharing one small valid entry's data: 40 MB of directory.
    Bytes tail;
    ASSERT_TRUE(archive::BuildArchive(0, {{"x", BytesOf("x")}}, tail));
    // Its stored size, from its directory entry (length, "x", offset, size).
    auto le32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(tail[at] | tail[at + 1] << 8 | tail[at + 2] << 16 |
                                          tail[at + 3] << 24);
    };
    const std::uint32_t small_stored = le32(le32(tail.size() - 4) + 6);
    Bytes small(tail.begin(), tail.begin() + small_stored);
    constexpr int kEntries = 4000000;
    WriteBytes("bomb-count", Forged(small, [&](Bytes& b, std::uint32_t at) {
                   b.reserve(b.size() + kEntries * 10 + 16);
                   for (int i = 0; i < kEntries; ++i) PutEntry(b, "x", at, small_stored);
               }));
    // An entry whose stored size runs past the end of the file.
    WriteBytes("bomb-past-end", Forged(small, [&](Bytes& b, std::uint32_t at) {
                   PutEntry(b, "x", at, 0x7FFFFFF0u);
               }));

    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;  // in the one line on standard error, or "" for none
    };
    const Case cases[] = {
        {{"list", "bomb-size"}, 1, "over the 268435456-byte limit"},
        {{"extract", "bomb-size", "big.png", "big.out"}, 1, "over the 268435456-byte limit"},
        {{"list", "bomb-count"}, 0, ""},
        {{"extract", "bomb-count", "y", "y.out"}, 1, "no entry named y"},
        {{"extract", "bomb-count", "x", "x.out"}, 0, ""},
        {{"list", "bomb-past-end"}, 1, "outside the file's"},
        {{"extract", "bomb-past-end", "x", "x.out"}, 1, "outside the file's"},
    };
    // What the tool takes with no archive to read: its program and libraries,
    // and what the fork carried over from this test process.
    const long baseline = RunPack({"--help"}).peak_kib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const PackRun run = RunPack(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.says[0] != '\0') {
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        }
        // The bombs are 17 and 40 MB, so neither was read whole either.
        EXPECT_LT(run.peak_kib - baseline, 8 * 1024) << "KiB more than the baseline's " << baseline;
    }
    EXPECT_FALSE(fs::exists("big.out"));
    EXPECT_EQ(ReadBytes("x.out"), BytesOf("x"));  // from the one that could be extracted
}

// The limits, straight on the readers: the largest allowed claim passes the
// size checks, one byte more is refused, and so is stored data that no entry
// within the limit could take.
TEST(PackReaderLimits, TheEntryLimitIsTheRuntimes) {
    auto entry_claiming = [](std::uint32_t unpacked, std::int64_t stored) {
        archive::Entry entry;
        entry.name = "e";
        entry.data_offset = 0;
        entry.stored_size = stored;
        entry.raw_stored_size = static_cast<std::int32_t>(stored);
        Bytes field;
        PutLE32At(field, unpacked);
        return std::make_pair(entry, field);
    };
    const struct {
        std::uint32_t unpacked;
        std::int64_t stored;
        bool allowed;
    } cases[] = {
        {256u << 20, 2 << 20, true},
        {(256u << 20) + 1, 2 << 20, false},
        {10, archive::kMaxStoredBytes, true},
        {10, archive::kMaxStoredBytes + 1, false},
    };
    for (const auto& c : cases) {
        auto [entry, field] = entry_claiming(c.unpacked, c.stored);
        archive::ByteSource source;
        source.size = c.stored;  // the size field is all that is read
        source.read = [&field](std::int64_t offset, void* out, std::size_t n) {
            if (offset != 0 || n != 4) return false;
            std::memcpy(out, field.data(), 4);
            return true;
        };
        std::string why;
        EXPECT_EQ(archive::CheckedUnpackedSize(source, entry, why) >= 0, c.allowed)
            << c.unpacked << " " << c.stored << ": " << why;
    }
}

}  // namespace
}  // namespace tessary
