// SPDX-License-Identifier: Zlib
// The packed archive: lookups through the loading reader (found, not found,
// damaged, disabled after a foreign trailer), extraction to temporary files,
// and the packer tool's round trip on a copy of a real program.
#include <cstdlib>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/files/archive.h"
#include "runtime/files/archive_format.h"
#include "runtime/files/channels_internal.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"
#include "runtime/platform/process.h"
#include "tests/files/files_fixture.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using files_test::BytesOf;
using files_test::ReadBytes;
using files_test::WriteBytes;

// A stand-in program followed by an archive of the given entries.
Bytes MakeCarrier(const std::vector<archive::PackInput>& entries) {
    Bytes carrier = BytesOf("#!program bytes that come before the archive\n");
    Bytes tail;
    EXPECT_TRUE(archive::BuildArchive(static_cast<std::int64_t>(carrier.size()), entries, tail));
    carrier.insert(carrier.end(), tail.begin(), tail.end());
    return carrier;
}

void PutLE32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t GetLE32(const Bytes& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

Bytes Unpacked(const RtString& name) {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!OpenMemoryFile(name.c_str(), &data, &size)) return {};
    return Bytes(data, data + size);
}

class ArchiveTest : public files_test::ScratchFolderTest {
protected:
    void SetUp() override {
        files_test::ScratchFolderTest::SetUp();
        hiscore_ = Bytes{0xD2, 0x04};
        music_ = Bytes(5000, 0x5A);
        for (std::size_t i = 0; i < music_.size(); i += 7)
            music_[i] = static_cast<unsigned char>(i);
        carrier_ = MakeCarrier({{"HiScore.BIN", hiscore_},
                                {"ship.png.bak", BytesOf("backup")},
                                {"music.mp3", music_},
                                {"empty.dat", {}},
                                {"..evil", BytesOf("e")}});
    }
    void TearDown() override {
        CloseAllChannels();
        DestroyReaders();
        files_test::ScratchFolderTest::TearDown();
    }
    void UseCarrier(const Bytes& carrier) {
        WriteBytes("program", carrier);
        SetupReaders((root() / "program").c_str(), (root() / "program").c_str());
    }

    Bytes hiscore_, music_, carrier_;
};

TEST_F(ArchiveTest, MissingFilesResolveToUnpackedEntries) {
    UseCarrier(carrier_);
    RtString path("Media/hiscore.bin");
    ASSERT_TRUE(ResolveFile(path));
    EXPECT_TRUE(IsMemoryFileName(path.c_str()));
    EXPECT_EQ(std::strtoul(path.c_str() + 6, nullptr, 16), hiscore_.size());
    EXPECT_EQ(Unpacked(path), hiscore_);
    // The game's own read of the high score works from the archive alone.
    ASSERT_EQ(OpenChannel(1, RtString("Media/hiscore.bin"), ModeRead), 1);
    int score = 0;
    ReadInt16(1, score);
    EXPECT_EQ(score, 1234);

    RtString music("MUSIC.MP3");
    ASSERT_TRUE(ResolveFile(music));
    EXPECT_EQ(Unpacked(music), music_);
    EXPECT_EQ(Unpacked(path), Bytes());  // the next lookup released the previous block
    EXPECT_FALSE(FileExists(path));
    RtString empty("empty.dat");
    ASSERT_TRUE(ResolveFile(empty));
    EXPECT_TRUE(FileExists(empty));
    EXPECT_EQ(Unpacked(empty), Bytes());
}

TEST_F(ArchiveTest, DiskFilesWinAndOnlyWholeNamesMatch) {
    UseCarrier(carrier_);
    files_test::WriteText("hiscore.bin", "disk");
    RtString disk("hiscore.bin");
    ASSERT_TRUE(ResolveFile(disk));
    EXPECT_EQ(disk, "hiscore.bin");
    for (const char* name : {"ship.png", "ship", "music.mp", "nothere.png", "Media/", ""}) {
        RtString path(name);
        EXPECT_FALSE(ResolveFile(path)) << name;
        EXPECT_EQ(path, name);
    }
    EXPECT_EQ(LoadingReader()->enabled, 1);  // a name not found leaves the archive in use
}

TEST_F(ArchiveTest, ForeignTrailerDisablesTheReader) {
    Bytes foreign = carrier_;
    foreign[foreign.size() - 7] = 0x73;  // "sbX", the bytes misprinted for the signature
    foreign[foreign.size() - 6] = 0x62;
    foreign[foreign.size() - 5] = 0x58;
    for (const Bytes& carrier : {foreign, BytesOf("a plain program without any archive")}) {
        UseCarrier(carrier);
        RtString first("hiscore.bin"), second("hiscore.bin");
        EXPECT_FALSE(ResolveFile(first));
        EXPECT_TRUE(ResolveFile(second));
        EXPECT_EQ(second, "hiscore.bin");
        EXPECT_EQ(OpenChannel(1, second, ModeRead), 0);  // the open then fails quietly
    }
    SetupReaders("", "");
    RtString none("hiscore.bin");
    EXPECT_FALSE(ResolveFile(none));
    EXPECT_EQ(LoadingReader()->enabled, 0);
}

TEST_F(ArchiveTest, UnreadableCarrierKeepsTheReaderEnabled) {
    SetupReaders("no-such-program", "no-such-program");
    RtString path("hiscore.bin");
    EXPECT_FALSE(ResolveFile(path));
    EXPECT_FALSE(ResolveFile(path));
    EXPECT_EQ(LoadingReader()->enabled, 1);
}

TEST_F(ArchiveTest, DamagedArchivesFindNothingAndReadNothingOutside) {
    const std::size_t size = carrier_.size();
    const std::size_t directory = GetLE32(carrier_, size - 4);
    const std::size_t first_entry_fields = directory + 1 + std::strlen("HiScore.BIN");
    const std::size_t data = GetLE32(carrier_, first_entry_fields);
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"directory offset past the end", [&](Bytes& b) { PutLE32(b, size - 4, 0x7FFFFFF0); }},
        {"directory offset before the start",
         [&](Bytes& b) { PutLE32(b, size - 4, static_cast<std::uint32_t>(-0x7FFFFFF0)); }},
        {"directory in the trailer",
         [&](Bytes& b) { PutLE32(b, size - 4, static_cast<std::uint32_t>(size - 3)); }},
        {"name runs into the trailer", [&](Bytes& b) { b[directory] = 255; }},
        {"data offset past the end",
         [&](Bytes& b) { PutLE32(b, first_entry_fields, static_cast<std::uint32_t>(size)); }},
        {"data offset before the start",
         [&](Bytes& b) {
             PutLE32(b, first_entry_fields, static_cast<std::uint32_t>(-0x10000000));
         }},
        {"stored size past the end",
         [&](Bytes& b) { PutLE32(b, first_entry_fields + 4, 0x7FFFFFFF); }},
        {"stored size negative", [&](Bytes& b) { PutLE32(b, first_entry_fields + 4, 0xFFFFFFF0); }},
        {"stored size below its size field",
         [&](Bytes& b) { PutLE32(b, first_entry_fields + 4, 3); }},
        {"unpacked size forged huge", [&](Bytes& b) { PutLE32(b, data, 0xFFFFFFF0); }},
        {"unpacked size one too big", [&](Bytes& b) { PutLE32(b, data, GetLE32(b, data) + 1); }},
        {"packed stream garbled", [&](Bytes& b) { std::memset(b.data() + data + 4, 0xFF, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = carrier_;
        c.damage(damaged);
        UseCarrier(damaged);
        RtString path("hiscore.bin");
        EXPECT_FALSE(ResolveFile(path));
        EXPECT_EQ(path, "hiscore.bin");
    }
}

TEST_F(ArchiveTest, CarrierMayBeAMemoryFile) {
    const RtString carrier = MakeMemoryFile(carrier_.data(), carrier_.size());
    SetupReaders(carrier.c_str(), carrier.c_str());
    RtString path("hiscore.bin");
    ASSERT_TRUE(ResolveFile(path));
    EXPECT_EQ(Unpacked(path), hiscore_);
    ReleaseMemoryFile(carrier);
}

TEST_F(ArchiveTest, ExtractingReaderWritesTemporaryFilesWithSafeNames) {
    UseCarrier(carrier_);
    const std::string temp_folder = (root() / "tmp").string();
    fs::create_directory(temp_folder);
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TMPDIR", temp_folder.c_str(), 1);

    RtString out;
    ASSERT_TRUE(ArchiveLookup(*ExtractingReader(), "Media/music.mp3", out, false));
    const std::string extracted = out.c_str();
    // "raz", then 'A' + low byte of the data offset and of the stored size, mod 26.
    ASSERT_EQ(extracted.rfind(temp_folder + "/raz", 0), 0u) << extracted;
    EXPECT_EQ(extracted.substr(extracted.size() - 9), "music.mp3");
    EXPECT_EQ(extracted.size(), temp_folder.size() + 1 + 3 + 2 + 9);
    EXPECT_EQ(ReadBytes(extracted), music_);
    // Entry names that could leave the temporary folder are never used as paths...
    EXPECT_FALSE(ArchiveLookup(*ExtractingReader(), "..evil", out, false));
    EXPECT_FALSE(fs::exists(extracted));  // ...and the next lookup removed the last file
    // ...but such an entry can still be read to memory.
    RtString evil("Media/..evil");
    ASSERT_TRUE(ResolveFile(evil));
    EXPECT_EQ(Unpacked(evil), BytesOf("e"));

    ASSERT_TRUE(ArchiveLookup(*ExtractingReader(), "hiscore.bin", out, false));
    EXPECT_TRUE(fs::exists(out.c_str()));
    DestroyReaders();
    EXPECT_FALSE(fs::exists(out.c_str()));
    EXPECT_TRUE(fs::is_empty(temp_folder));
    if (previous != nullptr)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// LZO1X unpacks n stream bytes to at most 255 * (n - 3); a claim above that is
// refused before anything is allocated, one at the bound is not.
TEST(ArchiveFormatTest, UnpackedSizeIsBoundedByTheStoredBytes) {
    Bytes zeros(1 << 20, 0);
    Bytes tail;
    ASSERT_TRUE(archive::BuildArchive(0, {{"zeros", zeros}}, tail));
    archive::ByteSource source;
    source.size = static_cast<std::int64_t>(tail.size());
    source.read = [&tail](std::int64_t offset, void* out, std::size_t n) {
        if (offset < 0 || static_cast<std::size_t>(offset) + n > tail.size()) return false;
        std::memcpy(out, tail.data() + offset, n);
        return true;
    };
    archive::Entry entry;
    entry.data_offset = 0;
    entry.stored_size =
        static_cast<std::int64_t>(GetLE32(tail, tail.size() - 4));  // directory start
    const std::int64_t packed = entry.stored_size - 4;
    EXPECT_EQ(archive::UnpackedSize(source, entry), static_cast<std::int64_t>(zeros.size()));
    const struct {
        std::uint32_t claim;
        std::int64_t stored;
        std::int64_t expected;
    } cases[] = {
        {static_cast<std::uint32_t>(255 * (packed - 3)), entry.stored_size, 255 * (packed - 3)},
        {static_cast<std::uint32_t>(255 * (packed - 3) + 1), entry.stored_size, -1},
        {0xFFFFFFFF, entry.stored_size, -1},
        {0, 4 + 3, 0},   // the end marker alone
        {0, 4 + 2, -1},  // shorter than any stream
    };
    for (const auto& c : cases) {
        Bytes forged = tail;
        PutLE32(forged, 0, c.claim);
        tail.swap(forged);
        entry.stored_size = c.stored;
        EXPECT_EQ(archive::UnpackedSize(source, entry), c.expected)
            << c.claim << " from " << c.stored;
        tail.swap(forged);
    }
}

// A large directory costs a few large reads, not three small ones per entry.
TEST(ArchiveFormatTest, DirectoryIsReadInLargePieces) {
    std::vector<archive::PackInput> inputs;
    for (int i = 0; i < 20000; ++i) inputs.push_back({"entry-" + std::to_string(i) + ".png", {}});
    Bytes carrier;
    ASSERT_TRUE(archive::BuildArchive(0, inputs, carrier));
    int reads = 0;
    archive::ByteSource source;
    source.size = static_cast<std::int64_t>(carrier.size());
    source.read = [&](std::int64_t offset, void* out, std::size_t n) {
        ++reads;
        if (offset < 0 || static_cast<std::size_t>(offset) + n > carrier.size()) return false;
        std::memcpy(out, carrier.data() + offset, n);
        return true;
    };
    std::int64_t start = 0;
    ASSERT_EQ(archive::ReadTrailer(source, start), archive::TrailerStatus::kValid);
    int entries = 0;
    EXPECT_TRUE(archive::WalkDirectory(source, start,
                                       [&](const archive::Entry&) { return ++entries, false; }));
    EXPECT_EQ(entries, 20000);
    EXPECT_LT(reads, 20);
}

TEST_F(ArchiveTest, ChangedCarrierIsReadAgain) {
    UseCarrier(carrier_);
    RtString first("hiscore.bin");
    ASSERT_TRUE(ResolveFile(first));
    WriteBytes("program", MakeCarrier({{"other.txt", BytesOf("other")}}));
    RtString other("other.txt"), gone("hiscore.bin");
    ASSERT_TRUE(ResolveFile(other));
    EXPECT_EQ(Unpacked(other), BytesOf("other"));
    EXPECT_FALSE(ResolveFile(gone));
}

TEST_F(ArchiveTest, ExtractionNeverWritesThroughAPlantedLink) {
    UseCarrier(carrier_);
    fs::create_directory("tmp");
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TMPDIR", (root() / "tmp").c_str(), 1);
    RtString out;
    ASSERT_TRUE(ArchiveLookup(*ExtractingReader(), "music.mp3", out, false));
    const std::string name = out.c_str();
    SetupReaders((root() / "program").c_str(), (root() / "program").c_str());  // removes it
    files_test::WriteText("victim.txt", "victim");
    fs::create_symlink(root() / "victim.txt", name);
    ASSERT_TRUE(ArchiveLookup(*ExtractingReader(), "music.mp3", out, false));
    EXPECT_EQ(out, name.c_str());
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(ReadBytes(name), music_);
    EXPECT_EQ(ReadBytes("victim.txt"), BytesOf("victim"));
    if (previous != nullptr)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// The packer works on a copy of a real program: the copy still runs, its
// archive lists and extracts, a second append replaces the first archive, and
// the runtime resolves files from it that exist nowhere on disk.
class PackerTest : public ArchiveTest {
protected:
    static int Run(const std::string& arguments, const std::string& output = "") {
        std::string command = std::string("'") + TESSARY_BINARY_DIR + "/tessary-pack' " + arguments;
        command += output.empty() ? " >/dev/null 2>&1" : " >'" + output + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(PackerTest, AppendListExtractRoundTrip) {
    fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "tessary-pack", "game");
    const auto program_size = fs::file_size("game");
    fs::create_directories("Media/fonts");
    WriteBytes("Media/Ship.png", BytesOf("not really a png, but bytes all the same"));
    WriteBytes("Media/fonts/font3.png", Bytes(70000, 0x11));
    WriteBytes("Media/hiscore.bin", {0x30, 0xF8});

    ASSERT_EQ(Run("append game Media"), 0);
    EXPECT_EQ(Run("game"), 2);  // the packed copy still runs (its usage message)
    ASSERT_EQ(Run("list game", "list.txt"), 0);
    const Bytes listing = ReadBytes("list.txt");
    const std::string text(listing.begin(), listing.end());
    EXPECT_NE(text.find("Ship.png\t"), std::string::npos) << text;
    EXPECT_NE(text.find("font3.png\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\t70000\n"), std::string::npos) << text;
    ASSERT_EQ(Run("extract game FONT3.PNG font.out"), 0);
    EXPECT_EQ(ReadBytes("font.out"), Bytes(70000, 0x11));
    EXPECT_NE(Run("extract game nothere.png x.out"), 0);

    fs::rename("Media", "Shipped");  // nothing of it is on disk under the names looked up
    SetupReaders((root() / "game").c_str(), (root() / "game").c_str());
    RtString ship("Media/ship.png");
    ASSERT_TRUE(ResolveFile(ship));
    EXPECT_EQ(Unpacked(ship), BytesOf("not really a png, but bytes all the same"));

    // A second append replaces the archive instead of stacking another.
    WriteBytes("only.txt", BytesOf("only"));
    ASSERT_EQ(Run("append game only.txt"), 0);
    Bytes expected_tail;
    ASSERT_TRUE(archive::BuildArchive(static_cast<std::int64_t>(program_size),
                                      {{"only.txt", BytesOf("only")}}, expected_tail));
    EXPECT_EQ(fs::file_size("game"), program_size + expected_tail.size());
    SetupReaders((root() / "game").c_str(), (root() / "game").c_str());
    RtString gone("ship.png");
    EXPECT_FALSE(ResolveFile(gone));
    EXPECT_EQ(Run("game"), 2);
}

// Shipping as one file: a packed copy of this very test program, started as
// its own process, finds its asset in the archive on its own executable the
// way start-up sets the readers up. The same test body plays both parts.
TEST_F(PackerTest, PackedProgramLoadsAssetsFromItsOwnFile) {
    const std::string asset = "sprite bytes shipped inside the program";
    if (const char* expected = std::getenv("TESSARY_PACKED_CHILD")) {
        const std::string program = platform::ProgramPath();
        SetupReaders(program.c_str(), program.c_str());
        RtString path("Media/ship.png");
        ASSERT_FALSE(fs::exists("Media/ship.png"));
        ASSERT_TRUE(ResolveFile(path));
        EXPECT_EQ(Unpacked(path), BytesOf(expected));
        return;
    }
    fs::copy_file(platform::ProgramPath(), "packed-tests");
    fs::create_directory("Media");
    WriteBytes("Media/ship.png", BytesOf(asset));
    ASSERT_EQ(Run("append packed-tests Media"), 0);
    fs::remove_all("Media");
    const std::string command = "TESSARY_PACKED_CHILD='" + asset +
                                "' ./packed-tests --gtest_filter=" +
                                "PackerTest.PackedProgramLoadsAssetsFromItsOwnFile >child.txt 2>&1";
    const int status = std::system(command.c_str());
    const Bytes output = ReadBytes("child.txt");
    ASSERT_TRUE(WIFEXITED(status)) << std::string(output.begin(), output.end());
    EXPECT_EQ(WEXITSTATUS(status), 0) << std::string(output.begin(), output.end());
    const std::string text(output.begin(), output.end());
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

// Archives whose removal would cut into the program: the program is left as
// it was, with a message that says why.
TEST_F(PackerTest, HostileCarriersAreNeverShrunk) {
    const Bytes program = ReadBytes(fs::path(TESSARY_BINARY_DIR) / "tessary-pack");
    // A directory of one entry whose stored data starts at `offset`, appended to the program.
    auto carrier_with_entry = [&](std::uint32_t offset, std::uint32_t stored) {
        Bytes bytes = program;
        const std::uint32_t directory = static_cast<std::uint32_t>(bytes.size());
        const std::string name = "ship.png";
        bytes.push_back(static_cast<unsigned char>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        for (std::uint32_t v : {offset, stored, 0u}) {
            bytes.resize(bytes.size() + 4);
            PutLE32(bytes, bytes.size() - 4, v);
        }
        bytes.resize(bytes.size() - 3);  // the end marker is one byte
        bytes.insert(bytes.end(), {0x72, 0x61, 0x5A});
        bytes.resize(bytes.size() + 4);
        PutLE32(bytes, bytes.size() - 4, directory);
        return bytes;
    };
    // A file that is no program, ending in the signature and an offset that
    // points at a zero byte: it reads as an empty archive starting there.
    auto forged_tail = [](Bytes bytes, std::uint32_t zero_at) {
        bytes.insert(bytes.end(), {0x72, 0x61, 0x5A});
        bytes.resize(bytes.size() + 4);
        PutLE32(bytes, bytes.size() - 4, zero_at);
        return bytes;
    };
    Bytes data(15001, 'd');
    data[35] = 0;
    const std::string script_text = "#!/bin/sh\necho packed\nexit 0\n" + std::string(1900, '#');
    Bytes script(script_text.begin(), script_text.end());
    script.push_back(0);  // read by no shell: it ends at "exit 0"
    const auto size = static_cast<std::uint32_t>(program.size());
    const struct {
        const char* name;
        Bytes carrier;
    } cases[] = {
        {"a data file with a forged tail", forged_tail(data, 35)},
        {"a shell script with a forged tail",
         forged_tail(script, static_cast<std::uint32_t>(script.size() - 1))},
        {"data at offset 0", carrier_with_entry(0, 40)},
        {"data at offset 0 covering the whole program", carrier_with_entry(0, size)},
        {"data inside the program's code", carrier_with_entry(size / 2, size - size / 2)},
        {"data from the end reaching back into the program",
         carrier_with_entry(static_cast<std::uint32_t>(-2000), 1000)},
    };
    WriteBytes("asset.png", BytesOf("asset"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes("game", c.carrier);
        fs::permissions("game", fs::perms::owner_all);
        EXPECT_EQ(Run("append game asset.png", "out.txt"), 1);
        EXPECT_EQ(ReadBytes("game"), c.carrier);
        EXPECT_EQ(Names(root()).size(), 3u) << "no temporary file left";
    }
    // A well-formed archive behind a program with executable bits: replaced, mode kept.
    fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "tessary-pack", "tool",
                  fs::copy_options::overwrite_existing);
    fs::permissions("tool", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(Run("append tool asset.png"), 0);
    ASSERT_EQ(Run("append tool asset.png"), 0);
    EXPECT_EQ(fs::status("tool").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(Run("tool"), 2);
}

TEST_F(PackerTest, RefusesDuplicateNamesAndMissingInputs) {
    fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "tessary-pack", "game");
    const auto size = fs::file_size("game");
    fs::create_directories("a");
    fs::create_directories("b");
    WriteBytes("a/same.png", {1});
    WriteBytes("b/SAME.png", {2});
    EXPECT_NE(Run("append game a b"), 0);
    EXPECT_NE(Run("append game missing.png"), 0);
    EXPECT_NE(Run("list game"), 0);  // no archive was written
    EXPECT_EQ(fs::file_size("game"), size);
}

// A FIFO as the program, an input or the output: refused at once, never waited on.
TEST_F(PackerTest, FifosAreRefusedWithoutWaiting) {
    fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "tessary-pack", "game");
    WriteBytes("asset.png", BytesOf("asset"));
    ASSERT_EQ(Run("append game asset.png"), 0);
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    for (const char* arguments : {"list pipe", "append pipe asset.png", "extract pipe asset.png x",
                                  "append game pipe", "extract game asset.png pipe"}) {
        SCOPED_TRACE(arguments);
        // timeout(1) ends a hang with status 124.
        const std::string command = std::string("timeout 20 '") + TESSARY_BINARY_DIR +
                                    "/tessary-pack' " + arguments + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_TRUE(fs::is_fifo("pipe"));
    }
}

// Needs root, to hand the program to another user as if it were theirs.
TEST_F(PackerTest, AppendKeepsTheProgramsOwnerAndRefusesPlantedLinks) {
    if (geteuid() != 0) GTEST_SKIP() << "handing files to another user needs root";
    constexpr uid_t kNobody = 65534;
    fs::copy_file(fs::path(TESSARY_BINARY_DIR) / "tessary-pack", "game");
    ASSERT_EQ(chown("game", kNobody, kNobody), 0);
    ASSERT_EQ(chmod("game", 0755), 0);
    WriteBytes("asset.png", BytesOf("asset"));
    ASSERT_EQ(Run("append game asset.png"), 0);
    struct stat st {};
    ASSERT_EQ(stat("game", &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // Another user's link in a sticky, world-writable folder is not followed,
    // neither for the program nor for an extracted file.
    fs::create_directory("sticky");
    ASSERT_EQ(chmod("sticky", 01777), 0);
    WriteBytes("victim", BytesOf("kept"));
    for (const char* arguments :
         {"append sticky/link asset.png", "extract game asset.png sticky/link"}) {
        SCOPED_TRACE(arguments);
        fs::remove("sticky/link");
        fs::create_symlink(root() / "victim", "sticky/link");
        ASSERT_EQ(lchown("sticky/link", kNobody, kNobody), 0);
        EXPECT_EQ(Run(arguments), 1);
        EXPECT_EQ(ReadBytes("victim"), BytesOf("kept"));
        EXPECT_TRUE(fs::is_symlink("sticky/link"));
    }
}

// Help asked for goes to stdout with status 0 (so `tessary-pack --help | less` and
// help2man work); a command line it cannot run is a usage error on stderr, status 2.
TEST_F(PackerTest, HelpOnStdoutUsageErrorsOnStderr) {
    struct Case {
        const char* arguments;
        int status;
        bool usage_on_stdout;
    };
    for (const Case& c :
         {Case{"--help", 0, true}, Case{"-h", 0, true}, Case{"", 2, false}, Case{"list", 2, false},
          Case{"pack game x", 2, false}, Case{"--help extra", 2, false}}) {
        const std::string command = std::string("'") + TESSARY_BINARY_DIR + "/tessary-pack' " +
                                    c.arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
        const Bytes out = ReadBytes("out.txt"), err = ReadBytes("err.txt");
        const std::string usage = "usage: tessary-pack append PROGRAM";
        const std::string shown(c.usage_on_stdout ? out.begin() : err.begin(),
                                c.usage_on_stdout ? out.end() : err.end());
        EXPECT_EQ(shown.rfind(usage, 0), 0u) << c.arguments << ": " << shown;
        EXPECT_TRUE(c.usage_on_stdout ? err.empty() : out.empty()) << c.arguments;
    }
}

}  // namespace
}  // namespace tessary
