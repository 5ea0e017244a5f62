// SPDX-License-Identifier: Zlib
// The JPEG reader: grey, RGB and four-channel files from memory, and data that
// is not a JPEG or is cut short, which must fail the decode, not the program,
// and leave the library's messages out of the runtime's log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/core/log_internal.h"
#include "runtime/graphics/jpeg_reader.h"
#include "tests/graphics/test_decoder_fixtures.h"

namespace tessary {
namespace {

using testing::Bytes;
using testing::MakeJpeg;

// JPEG is lossy; flat areas at quality 100 come back within a step or two.
void ExpectNear(const unsigned char* p, std::array<int, 4> want) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], want[c], 2) << "channel " << c;
}

TEST(JpegReader, DecodesGreyRgbAndFourChannelFiles) {
    struct Case {
        int components;
        Bytes sample;
        std::array<int, 4> want;
        bool opaque_source;
    };
    const Case cases[] = {
        {1, {90}, {90, 90, 90, 255}, false},
        {3, {200, 40, 120}, {200, 40, 120, 255}, false},
        {4, {10, 20, 30, 40}, {10, 20, 30, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        Bytes pixels;
        for (int i = 0; i < 24 * 17; ++i)
            pixels.insert(pixels.end(), c.sample.begin(), c.sample.end());
        const Bytes file = MakeJpeg(24, 17, c.components, pixels);
        ImageBuffer image;
        ASSERT_TRUE(DecodeJpegBytes(image, file.data(), file.size(), "t.jpg", 0));
        ASSERT_EQ(image.width, 24);
        ASSERT_EQ(image.height, 17);
        EXPECT_EQ(image.opaque_source, c.opaque_source);
        ExpectNear(image.Row(0), c.want);
        ExpectNear(image.Row(16) + 23 * 4, c.want);
    }
}

TEST(JpegReader, KeyIsNeverApplied) {
    Bytes pixels;
    for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {0, 0, 0});
    const Bytes file = MakeJpeg(16, 16, 3, pixels);
    ImageBuffer image;
    ASSERT_TRUE(DecodeJpegBytes(image, file.data(), file.size(), "black.jpg", 0));
    EXPECT_EQ(image.Row(8)[8 * 4 + 3], 255);
}

std::string LogText() {
    std::ifstream in(LogFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(JpegReader, ForeignOrDamagedDataFailsAndTheProgramGoesOn) {
    const std::string log_before = LogText();
    Bytes pixels(32 * 32 * 3, 77);
    const Bytes good = MakeJpeg(32, 32, 3, pixels);
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    const Bytes header_only(good.begin(), good.begin() + 20);
    Bytes bad_marker = good;
    bad_marker[1] = 0x00;  // no start-of-image marker
    for (const Bytes* file :
         std::initializer_list<const Bytes*>{&text, &header_only, &bad_marker}) {
        ImageBuffer image;
        EXPECT_FALSE(DecodeJpegBytes(image, file->data(), file->size(), "bad.jpg", 0));
        EXPECT_EQ(image.width * image.height, 0);
    }
    ImageBuffer image;
    EXPECT_FALSE(DecodeJpegBytes(image, good.data(), 0, "empty.jpg", 0));
    // The reader is still usable afterwards.
    EXPECT_TRUE(DecodeJpegBytes(image, good.data(), good.size(), "good.jpg", 0));
    // Without its end marker: libjpeg warns and completes the image.
    const Bytes cut(good.begin(), good.end() - 2);
    EXPECT_TRUE(DecodeJpegBytes(image, cut.data(), cut.size(), "cut.jpg", 0));

    // None of it reaches the log: libjpeg's errors and warnings are not the runtime's lines.
    const std::string log_after = LogText();
    ASSERT_GE(log_after.size(), log_before.size());
    EXPECT_EQ(log_after.find("JPEG", log_before.size()), std::string::npos)
        << log_after.substr(log_before.size());
}

}  // namespace
}  // namespace tessary
