// SPDX-License-Identifier: Zlib
// Packed equals unpacked for images and fonts: every loader that takes a file
// name reads an entry that exists only in the archive appended to the program
// file, gets the same image as from disk, and looks the name up once (one
// open of the carrier per load).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/files/archive.h"
#include "runtime/files/archive_format.h"
#include "runtime/frame/gl_device.h"
#include "runtime/graphics/bmp_reader.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/png_reader.h"
#include "runtime/graphics/texture_store.h"
#include "tests/graphics/test_decoder_fixtures.h"
#include "tests/support/gl_window_fixture.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// Builds four small image files, packs them into an archive at the end of a made-up carrier file,
// and loads them by name through the decoders, the slot loader and the font loader. The fixture
// writes the same bytes to an unpacked folder too, so that a packed decode can be compared with a
// disk decode byte by byte. Both tests empty an OpenCounter on the carrier before a load and
// expect it to report one open afterwards. SetupReaders is given the carrier's path, so the
// carrier is written first.
Bytes PatternPng(int w, int h) {
    testing::PngRecipe recipe;
    recipe.width = w;
    recipe.height = h;
    recipe.colour_type = PNG_COLOR_TYPE_RGBA;
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x)
            row.insert(row.end(), {static_cast<unsigned char>(x * 20),
                                   static_cast<unsigned char>(y * 30), 90, 255});
        recipe.rows.push_back(row);
    }
    return testing::MakePng(recipe);
}

Bytes PatternBmp(int w, int h) {
    testing::BmpRecipe recipe;
    recipe.width = w;
    recipe.height = h;
    // Low byte x * 20, second byte y * 30, third byte 90. At 7 x 3 the largest values are 120 and
    // 60, so nothing carries into the next byte.
    recipe.value = [](int x, int y) {
        return static_cast<std::uint32_t>(x * 20 + y * 30 * 256 + 90 * 65536);
    };
    return testing::MakeBmp(recipe);
}

// JPEG loss does not disturb the comparison: the packed and the unpacked image are decoded from
// the same bytes.
Bytes FlatJpeg(int w, int h) {
    return testing::MakeJpeg(w, h, 3, Bytes(static_cast<std::size_t>(w) * h * 3, 140));
}

// A font image with "A" inked in columns 2 ... 5 of its 16-pixel cell.
Bytes FontPng() {
    testing::PngRecipe recipe;
    recipe.width = 256;
    recipe.height = 128;
    recipe.colour_type = PNG_COLOR_TYPE_RGBA;
    recipe.rows.assign(128, Bytes(256 * 4, 0));
    // 'A' is code 65 = 4 * 16 + 1, so with 16 cells to a row it sits in row 4, column 1: y starts
    // at 64 and x at 16.
    for (int y = 64; y < 80; ++y) {
        for (int x = 16 + 2; x <= 16 + 5; ++x)
            recipe.rows[y][x * 4 + 3] = recipe.rows[y][x * 4] = 255;
    }
    return testing::MakePng(recipe);
}

// Counts the times the file is opened, by anyone in this process.
class OpenCounter {
public:
    // fd_ is declared before watch_ and so is initialised first, which adding the watch relies on.
    // IN_NONBLOCK lets Take() end on an empty queue instead of waiting for the next event.
    explicit OpenCounter(const fs::path& file)
        : fd_(inotify_init1(IN_NONBLOCK)), watch_(inotify_add_watch(fd_, file.c_str(), IN_OPEN)) {}
    ~OpenCounter() { close(fd_); }
    bool ok() const { return fd_ >= 0 && watch_ >= 0; }
    // Reading the events also removes them, so a call just before a load discards whatever earlier
    // steps left in the queue.
    int Take() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->mask & IN_OPEN) ++opens;
                // Records vary in size: len bytes of name may follow the fixed part, and the next
                // record starts after them.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int fd_;
    int watch_;
};

class PackedLoads : public testing::GLWindowTest {
protected:
    void SetUp() override {
        testing::GLWindowTest::SetUp();
        files_ = {{"ship.png", PatternPng(6, 5)},
                  {"ship.bmp", PatternBmp(7, 3)},
                  {"ship.jpg", FlatJpeg(9, 8)},
                  {"font.png", FontPng()}};
        // The same files on disk, in a folder the names looked up never reach.
        for (const archive::PackInput& f : files_) Write(dir_ / "unpacked" / f.name, f.data);
        Bytes carrier(300, 0x90);  // stands in for the program's code
        Bytes tail;
        // The archive is told how many bytes precede it, so this size (300) must be taken before
        // the tail is appended.
        ASSERT_TRUE(archive::BuildArchive(static_cast<std::int64_t>(carrier.size()), files_, tail));
        carrier.insert(carrier.end(), tail.begin(), tail.end());
        Write(dir_ / "game", carrier);
        // The tests ask for relative names under Media/, and this folder has no Media in it, so a
        // load that succeeds must have read the archive.
        fs::current_path(dir_.path());
        SetupReaders((dir_ / "game").c_str(), (dir_ / "game").c_str());
    }
    void TearDown() override {
        DestroyReaders();
        // Moves the process out of the folder before dir_ is destroyed along with the fixture.
        fs::current_path(fs::temp_directory_path());
        testing::GLWindowTest::TearDown();
    }

    static void Write(const fs::path& path, const Bytes& bytes) {
        fs::create_directories(path.parent_path());
        testing::WriteBytes(path, bytes);
    }

    RtString Unpacked(const std::string& name) const {
        return RtString((dir_ / "unpacked" / name).c_str());
    }

    testing::TempFolder dir_{"packed-loads"};
    std::vector<archive::PackInput> files_;
};

void ExpectSameImage(const ImageBuffer& packed, const ImageBuffer& unpacked) {
    ASSERT_EQ(packed.width, unpacked.width);
    ASSERT_EQ(packed.height, unpacked.height);
    // Four bytes per pixel with no gap between rows. The same count is used to read both buffers,
    // which is why the sizes are asserted first.
    const std::size_t bytes = static_cast<std::size_t>(packed.width) * packed.height * 4;
    EXPECT_EQ(Bytes(packed.pixels.get(), packed.pixels.get() + bytes),
              Bytes(unpacked.pixels.get(), unpacked.pixels.get() + bytes));
}

TEST_F(PackedLoads, DecodersReadArchiveOnlyEntriesOnceLikeFilesOnDisk) {
    OpenCounter opens(dir_ / "game");
    ASSERT_TRUE(opens.ok());
    struct Case {
        const char* name;
        std::function<bool(ImageBuffer&, const RtString&)> decode;
    };
    // The JPEG goes through its own decoder and through DecodeImageFile. The key 0x8000FF matches
    // no pixel of the two patterns, whose third channel is 90, not 0x80.
    const Case cases[] = {
        {"ship.bmp", [](ImageBuffer& i, const RtString& p) { return DecodeBmp(i, p, 0x8000FF); }},
        {"ship.png", [](ImageBuffer& i, const RtString& p) { return DecodePng(i, p, 0x8000FF); }},
        {"ship.jpg", [](ImageBuffer& i, const RtString& p) { return DecodeJpeg(i, p); }},
        {"ship.jpg",
         [](ImageBuffer& i, const RtString& p) { return DecodeImageFile(i, p, 0x8000FF); }},
        {"font.png",
         [](ImageBuffer& i, const RtString& p) {
             return DecodeImageFile(i, p, 0, kReadBmp | kReadPng);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(fs::exists(fs::path("Media") / c.name));
        ImageBuffer packed;
        ImageBuffer unpacked;
        opens.Take();
        ASSERT_TRUE(c.decode(packed, RtString((std::string("Media/") + c.name).c_str())));
        EXPECT_EQ(opens.Take(), 1) << "one lookup per load";
        // Runs after the count was taken, so the disk load cannot add to it.
        ASSERT_TRUE(c.decode(unpacked, Unpacked(c.name)));
        ExpectSameImage(packed, unpacked);
    }
}

TEST_F(PackedLoads, SlotAndFontLoadsReadArchiveOnlyEntriesOnce) {
    OpenCounter opens(dir_ / "game");
    ASSERT_TRUE(opens.ok());
    const TextureStore& store = device()->graphics.textures;
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"ship.png", 6, 5}, {"ship.bmp", 7, 3}, {"ship.jpg", 9, 8}};
    // Slot 30 is reused for each file. The sizes all differ, so an image left over from the
    // previous round would fail the checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opens.Take();
        LoadSlotImage(RtString((std::string("Media/") + c.name).c_str()), 30);
        EXPECT_EQ(LastError(), 0);
        EXPECT_EQ(opens.Take(), 1) << "one lookup per load";
        EXPECT_EQ(store.slots[30].image_width, c.width);
        EXPECT_EQ(store.slots[30].image_height, c.height);
    }

    opens.Take();
    LoadFontFile(RtString("Media/font.png"), 3);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(opens.Take(), 1) << "one lookup per load";
    EXPECT_EQ(store.slots[kFirstFontSlot + 3].image_width, 256);
    EXPECT_FLOAT_EQ(device()->graphics.fonts.font_scale[3], 1.0f);  // not the built-in font's 4.0
    // The ink covers columns 2 to 5 of the cell: left is 2, and the advance of 5 is one more than
    // the four inked columns.
    EXPECT_EQ(device()->graphics.fonts.glyphs[3]['A'].left, 2);
    EXPECT_EQ(device()->graphics.fonts.glyphs[3]['A'].advance, 5);

    // A name the archive does not hold still fails as a missing file.
    LoadSlotImage(RtString("Media/none.png"), 30);
    EXPECT_EQ(LastError(), kErrNoFile);
    // The slot held the 9-pixel-wide ship.jpg until now, so a failed load must also empty it.
    EXPECT_EQ(store.slots[30].image_width, 0);
}

}  // namespace
}  // namespace tessary
