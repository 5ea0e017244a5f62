// SPDX-License-Identifier: Zlib
// The web build's journal compression, compiled here beside zlib: its streams are
// zlib streams (zlib reads them back), it reads its own, and it refuses damage and
// the compressed blocks it cannot read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/frame/journal_deflate.h"

namespace web_build {
#include "runtime/frame/web_journal_deflate.cpp"
}  // namespace web_build

namespace tessary {
namespace {

namespace web = web_build::tessary;

std::vector<std::uint8_t> Payload(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 300);
    return bytes;
}

TEST(WebJournalDeflate, WritesZlibStreamsAndReadsThemBack) {
    // Empty, one byte, a whole stored block, one byte more, and several blocks.
    for (const std::size_t size : {0u, 1u, 65535u, 65536u, 200000u}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> payload = Payload(size);
        std::vector<std::uint8_t> stream(web::JournalDeflateBound(size));
        std::size_t written = 0;
        ASSERT_TRUE(web::DeflateJournalPayload(payload.data(), size, stream.data(), written));
        ASSERT_LE(written, stream.size());

        std::vector<std::uint8_t> by_zlib(size + 1);
        uLongf produced = by_zlib.size();
        ASSERT_EQ(uncompress(by_zlib.data(), &produced, stream.data(), written), Z_OK);
        ASSERT_EQ(produced, size);
        EXPECT_EQ(std::memcmp(by_zlib.data(), payload.data(), size), 0);

        std::vector<std::uint8_t> back(size + 1);
        EXPECT_TRUE(web::InflateJournalPayload(stream.data(), written, back.data(), size));
        EXPECT_EQ(std::memcmp(back.data(), payload.data(), size), 0);
        // Another length than the chunk's own is damage.
        EXPECT_FALSE(web::InflateJournalPayload(stream.data(), written, back.data(), size + 1));
    }
}

TEST(WebJournalDeflate, RefusesDamageAndCompressedBlocks) {
    const std::vector<std::uint8_t> payload = Payload(5000);
    std::vector<std::uint8_t> stream(web::JournalDeflateBound(payload.size()));
    std::size_t written = 0;
    ASSERT_TRUE(web::DeflateJournalPayload(payload.data(), payload.size(), stream.data(), written));
    std::vector<std::uint8_t> out(payload.size());
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{100}, written - 1}) {
        SCOPED_TRACE(at);
        std::vector<std::uint8_t> damaged(stream.begin(), stream.begin() + written);
        damaged[at] ^= 0x41;
        EXPECT_FALSE(web::InflateJournalPayload(damaged.data(), written, out.data(), out.size()));
    }
    EXPECT_FALSE(web::InflateJournalPayload(stream.data(), written - 5, out.data(), out.size()));

    // What the desktop build writes (zlib's compressed blocks) is refused, not misread.
    std::vector<std::uint8_t> desktop(JournalDeflateBound(payload.size()));
    ASSERT_TRUE(DeflateJournalPayload(payload.data(), payload.size(), desktop.data(), written));
    EXPECT_FALSE(web::InflateJournalPayload(desktop.data(), written, out.data(), out.size()));
    // ...while the desktop build reads the web build's streams.
    ASSERT_TRUE(web::DeflateJournalPayload(payload.data(), payload.size(), stream.data(), written));
    EXPECT_TRUE(InflateJournalPayload(stream.data(), written, out.data(), out.size()));
}

}  // namespace
}  // namespace tessary
