// SPDX-License-Identifier: Zlib
// What the mixer actually outputs: SDL's disk driver writes the mixed stream
// (16-bit stereo at 22050 Hz) to a file, which is read back to check pan
// and volume sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio_fixtures.h"
#include "runtime/audio/sound.h"
#include "runtime/core/errors.h"

namespace tessary {
namespace {

using audiotest::Bytes;
using audiotest::TempFolder;
using audiotest::ToneWav;
using audiotest::WriteBytes;

constexpr int kAmplitude = 8000;

struct Peaks {
    int left = 0;
    int right = 0;
};

Peaks PeaksOf(const Bytes& stream) {
    Peaks peaks;
    for (std::size_t i = 0; i + 4 <= stream.size(); i += 4) {
        const auto left = static_cast<std::int16_t>(stream[i] | (stream[i + 1] << 8));
        const auto right = static_cast<std::int16_t>(stream[i + 2] | (stream[i + 3] << 8));
        peaks.left = std::max(peaks.left, std::abs(static_cast<int>(left)));
        peaks.right = std::max(peaks.right, std::abs(static_cast<int>(right)));
    }
    return peaks;
}

// Plays a WAV file once on the disk driver and returns everything the
// device wrote.
Bytes PlayAndRecord(const TempFolder& folder, const char* name, const Bytes& wav, double pan,
                    double volume) {
    const std::string output = (folder / (std::string(name) + ".raw")).string();
    WriteBytes((folder / "sound.wav").string(), wav);
    {
        audiotest::ScopedAudioDriver disk("disk", output);
        EXPECT_TRUE(CreateSoundDevice());
    }
    LoadSoundFile(RtString((folder / "sound.wav").string().c_str()), 1, 1);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(StartSound(1, pan, volume), 256);
    EXPECT_TRUE(audiotest::WaitUntil([] { return !IsChannelPlaying(256); }));
    DestroySoundDevice();
    return audiotest::ReadBytes(output);
}

TEST(SoundOutput, PanAndVolumeAsHeard) {
    TempFolder folder;
    const struct {
        const char* name;
        double pan;
        double volume;
        int left;
        int right;
    } cases[] = {
        {"full right", 5, 2, 0, kAmplitude},
        {"full left", -1, 1, kAmplitude, 0},
        {"centred", 0, 1, kAmplitude, kAmplitude},
        {"centred at half volume", 0, 0.5, kAmplitude / 2, kAmplitude / 2},
        {"right side 6 dB louder", 0.0602, 1, kAmplitude / 2, kAmplitude},
        {"silent", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = PlayAndRecord(
            folder, c.name, ToneWav(1, 22050, 16, 22050 / 4, kAmplitude), c.pan, c.volume);
        ASSERT_GT(stream.size(), static_cast<std::size_t>(22050 / 4 * 4));
        const Peaks peaks = PeaksOf(stream);
        // Gains are whole steps of the mixer's scales: within 1 %.
        EXPECT_NEAR(peaks.left, c.left, kAmplitude / 100);
        EXPECT_NEAR(peaks.right, c.right, kAmplitude / 100);
    }
}

TEST(SoundOutput, EightBitStereoAt11025HzKeepsItsLengthAndLevel) {
    TempFolder folder;
    // A quarter second: 2756 frames at 11025 Hz, 5512 at the device's 22050.
    const Bytes stream = PlayAndRecord(folder, "u8", ToneWav(2, 11025, 8, 2756, 100), 0, 1);
    const std::size_t frames = stream.size() / 4;
    std::size_t first = frames;
    std::size_t last = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        if (stream[4 * f] != 0 || stream[4 * f + 1] != 0) {
            first = std::min(first, f);
            last = f;
        }
    }
    ASSERT_LT(first, last);
    EXPECT_NEAR(static_cast<double>(last - first + 1), 5512.0, 5512.0 * 0.02);
    // 8-bit samples 128 ± 100 widen to 16-bit ± 25600; resampling rings at
    // each edge of the square wave, so the typical level is the median.
    std::vector<int> levels;
    for (std::size_t f = first; f <= last; ++f) {
        for (std::size_t side = 0; side < 2; ++side) {
            const auto sample = static_cast<std::int16_t>(stream[4 * f + 2 * side] |
                                                          (stream[4 * f + 2 * side + 1] << 8));
            levels.push_back(std::abs(static_cast<int>(sample)));
        }
    }
    std::nth_element(levels.begin(),
                     levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    EXPECT_NEAR(levels[levels.size() / 2], 25600, 25600 * 0.03);
}

}  // namespace
}  // namespace tessary
