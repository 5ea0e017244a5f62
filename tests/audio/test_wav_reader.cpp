// SPDX-License-Identifier: Zlib
// WAV parsing: formats and chunk layouts that load, RIFF padding both ways,
// and broken or hostile files that must be refused without reading past the
// bytes given.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "audio_fixtures.h"
#include "runtime/audio/wav_reader.h"

namespace tessary {
namespace {

using audiotest::Bytes;
using audiotest::Chunk;
using audiotest::DataChunk;
using audiotest::FmtChunk;
using audiotest::OtherChunk;
using audiotest::RiffWave;
using audiotest::SquareWave;

// Parses from an exact-size heap copy, so a read past the end is a sanitizer
// report rather than a silent look at the caller's spare capacity.
bool Parse(const Bytes& file, WavSound* out) {
    // An empty file still gets a one-byte buffer, while the length passed to the parser stays 0.
    auto copy = std::make_unique<unsigned char[]>(file.size() + (file.empty() ? 1 : 0));
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!file.empty()) {
        std::memcpy(copy.get(), file.data(), file.size());
    }
    const bool ok = ParseWav(copy.get(), file.size(), out);
    if (ok) {
        EXPECT_GE(out->samples, copy.get());
        EXPECT_LE(out->samples + out->sample_bytes, copy.get() + file.size());
        // The samples must be the data chunk's own bytes, wherever it lies.
        const std::size_t offset = static_cast<std::size_t>(out->samples - copy.get());
        // The copy is freed on return, so the pointer is moved to the same offset in the caller's
        // bytes. It stays valid only as long as the caller keeps that file alive.
        out->samples = file.data() + offset;
    }
    return ok;
}

// The expected format lists channels, sample rate, bits per sample and block align, the last being
// channels * bits / 8: stereo 16-bit gives 4.
struct GoodCase {
    const char* name;
    Bytes file;
    platform::PcmFormat format;
    Bytes samples;
};

TEST(WavReader, LoadsFormatsAndChunkLayouts) {
    const Bytes mono16 = SquareWave(1, 16, 100, 5000);
    const Bytes stereo8 = SquareWave(2, 8, 100, 50);
    const Bytes stereo16 = SquareWave(2, 16, 30, 7000);
    Chunk list = OtherChunk("LIST", 27);  // odd: padded to 28
    Chunk unpadded = OtherChunk("LIST", 27);
    // Without the filler byte the next chunk starts at an odd offset, 12 + 8 + 27 = 47 when this
    // one comes first, so the reader has to cope with both positions.
    unpadded.pad = false;
    // In FmtChunk the fourth argument sets the block align, with -1 keeping the computed value,
    // and the fifth adds bytes after the 16 standard ones: 3 extra make an odd chunk of 19.
    const GoodCase cases[] = {
        {"mono 16-bit",
         RiffWave({FmtChunk(1, 22050, 16), DataChunk(mono16)}),
         {1, 22050, 16, 2},
         mono16},
        {"stereo 8-bit 11025 Hz",
         RiffWave({FmtChunk(2, 11025, 8), DataChunk(stereo8)}),
         {2, 11025, 8, 2},
         stereo8},
        {"chunks before and between",
         RiffWave({OtherChunk("JUNK", 10), FmtChunk(1, 44100, 16), OtherChunk("fact", 4),
                   OtherChunk("cue ", 24), DataChunk(mono16)}),
         {1, 44100, 16, 2},
         mono16},
        {"long fmt chunk",
         RiffWave({FmtChunk(2, 22050, 16, -1, 24), DataChunk(stereo16)}),
         {2, 22050, 16, 4},
         stereo16},
        {"odd LIST before fmt, padded",
         RiffWave({list, FmtChunk(2, 22050, 16), DataChunk(stereo16)}),
         {2, 22050, 16, 4},
         stereo16},
        {"odd LIST between, padded",
         RiffWave({FmtChunk(1, 8000, 8), list, DataChunk(SquareWave(1, 8, 9, 20))}),
         {1, 8000, 8, 1},
         SquareWave(1, 8, 9, 20)},
        {"odd LIST without its pad",
         RiffWave({unpadded, FmtChunk(2, 22050, 16), DataChunk(stereo16)}),
         {2, 22050, 16, 4},
         stereo16},
        {"odd fmt chunk, padded",
         RiffWave({FmtChunk(1, 22050, 16, -1, 3), DataChunk(mono16)}),
         {1, 22050, 16, 2},
         mono16},
        {"trailing chunk after data",
         RiffWave({FmtChunk(1, 22050, 16), DataChunk(mono16), OtherChunk("LIST", 9)}),
         {1, 22050, 16, 2},
         mono16},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        WavSound wav;
        ASSERT_TRUE(Parse(c.file, &wav));
        EXPECT_EQ(wav.format.channels, c.format.channels);
        EXPECT_EQ(wav.format.sample_rate, c.format.sample_rate);
        EXPECT_EQ(wav.format.bits_per_sample, c.format.bits_per_sample);
        EXPECT_EQ(wav.format.block_align, c.format.block_align);
        // Stops the test on a mismatch, because the memcmp below reads the expected number of
        // bytes from both sides.
        ASSERT_EQ(wav.sample_bytes, c.samples.size());
        EXPECT_EQ(0, std::memcmp(wav.samples, c.samples.data(), c.samples.size()));
    }
}

TEST(WavReader, PartialLastFrameIsDropped) {
    // Ten frames of 4 bytes make 40; the two bytes added below are half a frame, so 42 bytes must
    // come back as 40.
    Bytes samples = SquareWave(2, 16, 10, 100);
    samples.push_back(1);
    samples.push_back(2);
    WavSound wav;
    ASSERT_TRUE(Parse(RiffWave({FmtChunk(2, 22050, 16), DataChunk(samples)}), &wav));
    // Only the count is checked: the file was a temporary, so the sample pointer no longer refers
    // to live bytes.
    EXPECT_EQ(wav.sample_bytes, 40u);
}

// Most cases start from a valid file and spoil one property, so that a refusal points at that
// property alone.
TEST(WavReader, RefusesBrokenFiles) {
    const Bytes tone = SquareWave(1, 16, 20, 1000);
    const Bytes good = RiffWave({FmtChunk(1, 22050, 16), DataChunk(tone)});
    Bytes not_riff = good;
    not_riff[0] = 'X';
    Bytes not_wave = good;
    // Byte 8 starts the WAVE tag, after the 4-byte RIFF tag and the 4-byte size.
    not_wave[8] = 'A';
    Chunk long_data = DataChunk(tone);
    // States 42 bytes where 40 follow, so the chunk claims to end two bytes past the file.
    long_data.stated_size = static_cast<std::uint32_t>(tone.size() + 2);
    Chunk huge_skip = OtherChunk("JUNK", 8);
    // Added in 32 bits this size would wrap: the body starts at 20, and 20 + 0xFFFFFFF0 comes to
    // 4, back inside the file header. The bounds check must not be fooled by that sum.
    huge_skip.stated_size = 0xFFFFFFF0u;
    Chunk short_fmt = FmtChunk(1, 22050, 16);
    // Fourteen bytes end just before the bits-per-sample field, which occupies bytes 14 and 15.
    short_fmt.body.resize(14);
    Chunk fmt_past_end = FmtChunk(1, 22050, 16);
    // All 16 format bytes are present here; the overstated size alone must cause the refusal.
    fmt_past_end.stated_size = 4000;
    // Zero channels and zero bits are given an explicit block align of 2, so they are not refused
    // merely for a zero block align. The 24-bit and four-channel cases carry whole frames, 60 / 3
    // and 80 / 8, which rules out a partial frame as the reason.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"header only", Bytes(good.begin(), good.begin() + 12)},
        {"not RIFF", not_riff},
        {"not WAVE", not_wave},
        {"no fmt chunk", RiffWave({OtherChunk("LIST", 8), DataChunk(tone)})},
        {"data before fmt", RiffWave({DataChunk(tone), FmtChunk(1, 22050, 16)})},
        {"no data chunk", RiffWave({FmtChunk(1, 22050, 16), OtherChunk("LIST", 8)})},
        {"data larger than the file", RiffWave({FmtChunk(1, 22050, 16), long_data})},
        {"skipped chunk larger than the file",
         RiffWave({huge_skip, FmtChunk(1, 22050, 16), DataChunk(tone)})},
        {"fmt shorter than 16 bytes", RiffWave({short_fmt, DataChunk(tone)})},
        {"fmt larger than the file", RiffWave({fmt_past_end, DataChunk(tone)})},
        {"zero channels", RiffWave({FmtChunk(0, 22050, 16, 2), DataChunk(tone)})},
        {"zero sample rate", RiffWave({FmtChunk(1, 0, 16), DataChunk(tone)})},
        {"sample rate below 100", RiffWave({FmtChunk(1, 1, 16), DataChunk(tone)})},
        {"sample rate above 200000", RiffWave({FmtChunk(1, 400000, 16), DataChunk(tone)})},
        {"sample rate of 2^32 - 1", RiffWave({FmtChunk(1, -1, 16, 2), DataChunk(tone)})},
        {"24-bit samples", RiffWave({FmtChunk(1, 22050, 24), DataChunk(Bytes(60))})},
        {"zero bits", RiffWave({FmtChunk(1, 22050, 0, 2), DataChunk(tone)})},
        {"block align too large", RiffWave({FmtChunk(1, 22050, 16, 4), DataChunk(tone)})},
        {"block align zero", RiffWave({FmtChunk(2, 22050, 16, 0), DataChunk(tone)})},
        {"four channels", RiffWave({FmtChunk(4, 22050, 16), DataChunk(Bytes(80))})},
        {"empty data", RiffWave({FmtChunk(1, 22050, 16), DataChunk({})})},
        {"less than one frame", RiffWave({FmtChunk(2, 22050, 16), DataChunk(Bytes(3))})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WavSound wav;
        // Nothing in the output is examined after a refusal, so the test makes no demand on what
        // the parser leaves there.
        EXPECT_FALSE(Parse(c.file, &wav));
    }
}

TEST(WavReader, EveryTruncationStaysInsideTheBytes) {
    // Odd chunk sizes and a format chunk with two extra bytes put cuts inside headers, bodies and
    // padding alike. The data chunk comes last with 8 * 4 = 32 bytes, an even size that needs no
    // padding, so even the loss of one final byte shortens the samples.
    const Bytes file = RiffWave({OtherChunk("LIST", 7), FmtChunk(2, 22050, 16, -1, 2),
                                 OtherChunk("fact", 5), DataChunk(SquareWave(2, 16, 8, 300))});
    WavSound wav;
    // The whole file has to load first; otherwise the refusals below could come from a fault
    // unrelated to the cut.
    ASSERT_TRUE(Parse(file, &wav));
    // Runs from the empty file up to one byte short of the full length. Parse copies each prefix
    // into its own exact-size buffer, so an overrun at any cut can be detected.
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        // A cut inside the data makes the data chunk overstate its size.
        EXPECT_FALSE(
            Parse(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)), &wav));
    }
}

}  // namespace
}  // namespace tessary
