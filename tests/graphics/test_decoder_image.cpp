// SPDX-License-Identifier: Zlib
// The image record shared by the readers: the transparent-colour fill, the
// reader order, and reading from disk files and memory files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "runtime/files/memory_files.h"
#include "runtime/graphics/bmp_reader.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/image_filters.h"
#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/png_reader.h"
#include "tests/graphics/test_decoder_fixtures.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

using testing::BmpRecipe;
using testing::Bytes;

// pixels lists the image row by row from the top, as red, green, blue, alpha, and must hold at
// least w * h entries. EXPECT is used because ASSERT needs a function that returns void.
ImageBuffer MakeImage(int w, int h, const std::vector<std::array<int, 4>>& pixels) {
    ImageBuffer image;
    EXPECT_TRUE(image.Allocate(w, h));
    for (int i = 0; i < w * h; ++i) {
        for (int c = 0; c < 4; ++c)
            image.pixels[i * 4 + c] = static_cast<unsigned char>(pixels[i][c]);
    }
    return image;
}

// Goes through Row while MakeImage indexes pixels directly, so the two agree only while rows lie w
// * 4 bytes apart.
std::array<int, 4> At(const ImageBuffer& image, int x, int y) {
    const unsigned char* p = image.Row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(DecoderImage, FillTakesTheAverageOfOpaqueInnerNeighbours) {
    // 4 x 4: inner pixels (1,1) (2,1) (1,2) (2,2). (2,2) is transparent; its
    // counted neighbours are the other three inner ones; border pixels never count.
    const std::array<int, 4> T{9, 9, 9, 0};
    const std::array<int, 4> B{200, 200, 200, 255};  // opaque border
    ImageBuffer image = MakeImage(4, 4,
                                  {B,
                                   B,
                                   B,
                                   B,
                                   B,
                                   {30, 60, 90, 255},
                                   {10, 20, 31, 255},
                                   B,
                                   B,
                                   {20, 40, 61, 128},
                                   T,
                                   B,
                                   B,
                                   B,
                                   B,
                                   T});
    FillTransparentColours(image);
    // Red is (30 + 10 + 20) / 3 = 20 and green 120 / 3 = 40; only blue, 90 + 31 + 61, leaves a
    // remainder to cut off. Counting the four opaque border neighbours too would give a red of 860
    // / 7 = 122.
    EXPECT_EQ(At(image, 2, 2), (std::array<int, 4>{20, 40, 60, 0}));  // (182 / 3) truncated
    // A corner pixel whose only non-border neighbour (2,2) is transparent gets black.
    EXPECT_EQ(At(image, 3, 3), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(At(image, 1, 1), (std::array<int, 4>{30, 60, 90, 255}));
}

TEST(DecoderImage, FilledPixelsDoNotFeedLaterOnes) {
    // Two transparent inner pixels side by side in a 4 x 3 image: the second
    // must not count the first even after it was filled.
    const std::array<int, 4> T{5, 5, 5, 0};
    const std::array<int, 4> W{250, 250, 250, 255};
    // Entries 5 and 6 are the pixels (1,1) and (2,1). Every other neighbour they have lies on the
    // border, so neither has a colour to average and both turn from 5 to black.
    ImageBuffer image = MakeImage(4, 3, {W, W, W, W, W, T, T, W, W, W, W, W});
    FillTransparentColours(image);
    EXPECT_EQ(At(image, 1, 1), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(At(image, 2, 1), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(DecoderImage, AllocateReusesLargeEnoughBuffersAndRefusesBadSizes) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(8, 8));
    const unsigned char* first = image.pixels.get();
    // 8 x 8 and 4 x 16 both take 256 bytes, so the buffer fits exactly and must stay where it is.
    // first is only compared, never read through.
    ASSERT_TRUE(image.Allocate(4, 16));
    EXPECT_EQ(image.pixels.get(), first);
    EXPECT_EQ(image.capacity, 256);
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {kMaxImageSide + 1, 1}}) {
        EXPECT_FALSE(image.Allocate(w, h));
        // The width was 4 before the first refused call, so a refusal has to clear the old size
        // and not just return false.
        EXPECT_EQ(image.width, 0);
    }
}

TEST(DecoderImage, NormalMapOfAFlatImagePointsStraightUp) {
    ImageBuffer image = MakeImage(2, 2, std::vector<std::array<int, 4>>(4, {90, 90, 90, 77}));
    // Equal neighbours give no slope, so the normal is (0, 0, 1). Mapping -1..1 to bytes puts 0 at
    // 128 and 1 at 255; the alpha of 77 is kept.
    ConvertToNormalMap(image.pixels.get(), 2, 2);
    EXPECT_EQ(At(image, 1, 0), (std::array<int, 4>{128, 128, 255, 77}));
}

class DecoderFiles : public ::testing::Test {
protected:
    RtString Write(const char* name, const Bytes& bytes) {
        const std::filesystem::path path = dir_ / name;
        testing::WriteBytes(path, bytes);
        return RtString(path.c_str());
    }
    testing::TempFolder dir_{"images"};
};

// Every pixel has the one colour, at the default 24 bits. Blue is the high byte, so 0x112233 reads
// back as red 0x33, green 0x22, blue 0x11.
Bytes SmallBmp(int colour) {
    BmpRecipe recipe;
    recipe.width = 3;
    recipe.height = 2;
    recipe.value = [colour](int, int) { return static_cast<std::uint32_t>(colour); };
    return testing::MakeBmp(recipe);
}

TEST_F(DecoderFiles, ReadsDiskAndMemoryFilesWithTheChosenReaders) {
    const Bytes bmp = SmallBmp(0x112233);
    const Bytes jpeg = testing::MakeJpeg(8, 8, 1, Bytes(64, 100));
    const RtString bmp_path = Write("a.bmp", bmp);
    const RtString jpeg_path = Write("a.png", jpeg);  // the name does not decide the reader
    ImageBuffer image;
    ASSERT_TRUE(DecodeImageFile(image, bmp_path, kNoKeyColour));
    EXPECT_EQ(At(image, 2, 1), (std::array<int, 4>{0x33, 0x22, 0x11, 255}));
    ASSERT_TRUE(DecodeImageFile(image, jpeg_path, kNoKeyColour));
    EXPECT_EQ(image.width, 8);
    // Fonts read BMP and PNG only.
    EXPECT_FALSE(DecodeImageFile(image, jpeg_path, kNoKeyColour, kReadBmp | kReadPng));
    // A valid BMP also fails when its own reader is left out of the mask.
    EXPECT_FALSE(DecodeImageFile(image, bmp_path, kNoKeyColour, kReadPng | kReadJpeg));

    const RtString memory = MakeMemoryFile(bmp.data(), bmp.size());
    // The memory file's name goes through the same call as a disk path. The key equals every
    // pixel's colour, so the pixel read below is transparent, with its colour zeroed as well.
    ASSERT_TRUE(DecodeImageFile(image, memory, 0x112233));
    EXPECT_EQ(At(image, 0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    ReleaseMemoryFile(memory);
    // The string outlives the release, but the name must no longer open anything.
    EXPECT_FALSE(DecodeImageFile(image, memory, kNoKeyColour));
}

TEST_F(DecoderFiles, EachReaderReadsItsOwnFormatFromAPath) {
    testing::PngRecipe png;
    png.width = 2;
    png.height = 1;
    png.colour_type = 0;
    png.rows = {Bytes{7, 9}};
    const RtString bmp_path = Write("b.bmp", SmallBmp(0x0A0B0C));
    const RtString png_path = Write("b.png", testing::MakePng(png));
    const RtString jpeg_path = Write("b.jpg", testing::MakeJpeg(4, 4, 1, Bytes(16, 50)));
    ImageBuffer image;
    EXPECT_TRUE(DecodeBmp(image, bmp_path, kNoKeyColour));
    EXPECT_EQ(At(image, 0, 0), (std::array<int, 4>{0x0C, 0x0B, 0x0A, 255}));
    EXPECT_TRUE(DecodePng(image, png_path, kNoKeyColour));
    EXPECT_EQ(At(image, 1, 0), (std::array<int, 4>{9, 9, 9, 255}));
    EXPECT_TRUE(DecodeJpeg(image, jpeg_path));
    // JPEG is lossy, so only the size is compared.
    EXPECT_EQ(image.width, 4);
    // Each of these readers takes one format and does not fall back to another, unlike
    // DecodeImageFile.
    EXPECT_FALSE(DecodeBmp(image, png_path, kNoKeyColour));
    EXPECT_FALSE(DecodePng(image, jpeg_path, kNoKeyColour));
    EXPECT_FALSE(DecodeJpeg(image, RtString((dir_ / "none.jpg").c_str())));
}

TEST_F(DecoderFiles, MissingEmptyAndForeignFilesFail) {
    ImageBuffer image;
    EXPECT_FALSE(DecodeImageFile(image, RtString((dir_ / "none.png").c_str()), kNoKeyColour));
    EXPECT_FALSE(DecodeImageFile(image, RtString(""), kNoKeyColour));
    EXPECT_FALSE(DecodeImageFile(image, Write("empty.bmp", {}), kNoKeyColour));
    // The signature is right but the file ends after 3 bytes, inside the 14-byte file header.
    EXPECT_FALSE(DecodeImageFile(image, Write("text.bmp", {'B', 'M', 'x'}), kNoKeyColour));
}

}  // namespace
}  // namespace tessary
