// SPDX-License-Identifier: Zlib
// Size claims made by image files: a chunk length that asks libpng for 2 GB,
// headers that claim the largest images, and the memory check every reader
// makes before its decode starts.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/graphics/bmp_reader.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/png_reader.h"
#include "tests/graphics/test_decoder_fixtures.h"
#include "tests/support/child_memory.h"

namespace tessary {
namespace {

using testing::Bytes;
using testing::ChildPeakGrowthKib;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Puts the memory limit back whatever a test set.
class DecodeLimits : public ::testing::Test {
protected:
    void TearDown() override { SetImageMemoryLimit(0); }
};

Bytes GreyPng(int width, int height) {
    testing::PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.colour_type = PNG_COLOR_TYPE_GRAY;
    recipe.rows.assign(height, Bytes(static_cast<std::size_t>(width), 0x80));
    return testing::MakePng(recipe);
}

Bytes GreyJpeg(int width, int height) {
    return testing::MakeJpeg(width, height, 1,
                             Bytes(static_cast<std::size_t>(width) * height, 0x80));
}

Bytes GreyBmp(int width, int height) {
    testing::BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.value = [](int, int) { return 0x808080u; };
    return testing::MakeBmp(recipe);
}

void PutBE16(Bytes& bytes, std::size_t at, int v) {
    bytes[at] = static_cast<unsigned char>(v >> 8);
    bytes[at + 1] = static_cast<unsigned char>(v);
}

void PutLE32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header says 16384 x 16384 and whose data ends with the header.
Bytes PngClaiming16384() {
    Bytes file = GreyPng(1, 1);
    file.resize(33);
    PutBE16(file, 18, kMaxImageSide);  // width, low half of the big-endian word
    PutBE16(file, 22, kMaxImageSide);  // height
    const std::uint32_t crc = Crc32(file.data() + 12, 17);  // chunk type and data
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return file;
}

// A JPEG whose frame header claims side x side, cut after its scan header.
Bytes JpegClaiming(int side) {
    Bytes file = GreyJpeg(16, 16);
    for (std::size_t i = 0; i + 8 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            PutBE16(file, i + 5, side);  // height
            PutBE16(file, i + 7, side);  // width
        }
        if (file[i] == 0xFF && file[i + 1] == 0xDA) {
            file.resize(i + 2 + ((file[i + 2] << 8) | file[i + 3]));
            break;
        }
    }
    return file;
}

// A BMP header claiming 16384 x 16384 at 24 bits, followed by one row.
Bytes BmpClaiming16384() {
    Bytes file = GreyBmp(16, 1);
    PutLE32(file, 18, kMaxImageSide);
    PutLE32(file, 22, kMaxImageSide);
    return file;
}

TEST_F(DecodeLimits, MemoryNeededCountsPixelsThePaddedCopyAndTheDriversCopy) {
    struct Case {
        std::int64_t w, h;
        std::uint64_t working, limit;
        bool fits;
    } cases[] = {
        {16, 16, 0, 3072, true},  // 1024 + 1024 + 1024
        {16, 16, 0, 3071, false},
        {17, 16, 0, 17 * 16 * 4 + 2 * 32 * 16 * 4, true},  // padded to 32 x 16, twice
        {17, 16, 0, 17 * 16 * 4 + 2 * 32 * 16 * 4 - 1, false},
        {16, 16, 100, 3172, true},
        {16, 16, 100, 3171, false},
        {8192, 8192, 0, 2 * kGiB, true},  // 768 MiB: within the budget
        {8192, 8192, kGiB / 4, 2 * kGiB, true},
        {8192, 8192, kGiB / 4 + 1, 2 * kGiB, false},  // one byte over the budget
        {16000, 16000, 0, 64 * kGiB, false},          // over the budget whatever is free
        {kMaxImageSide, 1, 0, 4 * kGiB, true},
        {kMaxImageSide + 1, 1, 0, 4 * kGiB, false},
        {0, 5, 0, 4 * kGiB, false},
        {5, -1, 0, 4 * kGiB, false},
        {16, 16, UINT64_MAX, 4 * kGiB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " limit " +
                     std::to_string(c.limit));
        SetImageMemoryLimit(c.limit);
        EXPECT_EQ(ImageMemoryFits(c.w, c.h, c.working), c.fits);
    }
}

TEST_F(DecodeLimits, EveryReaderChecksMemoryBeforeItDecodes) {
    struct Case {
        const char* name;
        Bytes file;
        ImageDecodeFn decode;
    };
    const Case cases[] = {
        {"bmp", GreyBmp(16, 16), DecodeBmpBytes},
        {"png", GreyPng(16, 16), DecodePngBytes},
        {"jpeg", GreyJpeg(16, 16), DecodeJpegBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuffer image;
        SetImageMemoryLimit(3071);
        EXPECT_FALSE(c.decode(image, c.file.data(), c.file.size(), c.name, kNoKeyColour));
        EXPECT_EQ(image.capacity, 0) << "refused before any pixel memory was taken";
        SetImageMemoryLimit(3072);
        EXPECT_TRUE(c.decode(image, c.file.data(), c.file.size(), c.name, kNoKeyColour));
        EXPECT_EQ(image.width, 16);
    }
}

TEST_F(DecodeLimits, HeadersClaimingTheLargestImageCostNothingWhenMemoryIsShort) {
    struct Case {
        const char* name;
        Bytes file;
        ImageDecodeFn decode;
    };
    const Case cases[] = {
        {"bmp", BmpClaiming16384(), DecodeBmpBytes},
        {"png", PngClaiming16384(), DecodePngBytes},
        {"jpeg", JpegClaiming(kMaxImageSide), DecodeJpegBytes},
    };
    SetImageMemoryLimit(kGiB);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.file.size(), 1000u);
        ImageBuffer image;
        EXPECT_FALSE(c.decode(image, c.file.data(), c.file.size(), c.name, kNoKeyColour));
        EXPECT_EQ(image.capacity, 0);
    }
}

TEST_F(DecodeLimits, AChunkLengthOf2GBIsRefusedWithoutAllocatingIt) {
    // 44 bytes: a valid signature and header, then a text chunk that says it
    // holds 0x7ffffff0 bytes.
    Bytes file = GreyPng(4, 4);
    file.resize(33);
    const unsigned char chunk[] = {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'a', 'b', 'c'};
    file.insert(file.end(), std::begin(chunk), std::end(chunk));
    ASSERT_EQ(file.size(), 44u);
    const long growth = ChildPeakGrowthKib([&] {
        ImageBuffer image;
        if (DecodePngBytes(image, file.data(), file.size(), "chunk.png", kNoKeyColour)) _exit(2);
    });
    ASSERT_GE(growth, 0) << "the child failed or decoded the file";
    EXPECT_LT(growth, 64 * 1024) << "KiB of peak memory";
}

// With all the memory the machine has free, a header claiming 16000 x 16000
// (3 GiB with the texture's copies) is refused before its decode starts, and
// a JPEG whose data ends early fails instead of loading padded out in grey.
TEST_F(DecodeLimits, HugeClaimsAreRefusedAtOnceAndTruncatedJpegsFail) {
    const Bytes huge = JpegClaiming(16000);
    // Decoding would take the image's 768 MB; refused from its header, the child
    // grows by little more than the decoder's own state.
    const long growth = ChildPeakGrowthKib([&] {
        ImageBuffer image;
        if (DecodeJpegBytes(image, huge.data(), huge.size(), "huge.jpg", kNoKeyColour)) _exit(2);
    });
    ASSERT_GE(growth, 0) << "the child failed or decoded the file";
    EXPECT_LT(growth, 64 * 1024) << "KiB of peak memory: refused before decoding, not after";

    Bytes pixels(64 * 64);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    const Bytes whole = testing::MakeJpeg(64, 64, 1, pixels);
    const struct {
        std::size_t size;
        bool loads;
    } cuts[] = {
        {whole.size(), true},
        {whole.size() - 2, true},  // only the end marker missing: every pixel is there
        {whole.size() / 2, false},
        {whole.size() - 40, false},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.size);
        ImageBuffer image;
        EXPECT_EQ(DecodeJpegBytes(image, whole.data(), cut.size, "cut.jpg", kNoKeyColour),
                  cut.loads);
    }
}

}  // namespace
}  // namespace tessary
