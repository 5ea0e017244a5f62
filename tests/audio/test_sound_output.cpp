// What the mixer actually outputs: SDL's disk driver writes the mixed stream
// (16-bit stereo at 22050 Hz) to a file, which is read back to check pan
// and volume sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "audio_fixtures.h"
#include "runtime/audio/audio.h"
#include "runtime/frame/errors.h"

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

// Plays a quarter-second mono tone once on the disk driver and returns the
// peak of each side of everything the device wrote.
Peaks PlayAndRecord(const TempFolder& folder, const char* name, double pan, double volume) {
    const std::string output = folder.File(std::string(name) + ".raw");
    WriteBytes(folder.File("tone.wav"), ToneWav(1, 22050, 16, 22050 / 4, kAmplitude));
    {
        audiotest::ScopedAudioDriver disk("disk", output);
        EXPECT_TRUE(CreateSoundDevice());
    }
    LoadSoundFile(RtString(folder.File("tone.wav").c_str()), 1, 1);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(StartSound(1, pan, volume), 256);
    EXPECT_TRUE(audiotest::WaitUntil([] { return !IsChannelPlaying(256); }));
    DestroySoundDevice();
    const Bytes stream = audiotest::ReadBytes(output);
    EXPECT_GT(stream.size(), static_cast<std::size_t>(22050 / 4 * 4));
    return PeaksOf(stream);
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
        const Peaks peaks = PlayAndRecord(folder, c.name, c.pan, c.volume);
        // Gains are whole steps of the mixer's scales: within 1 %.
        EXPECT_NEAR(peaks.left, c.left, kAmplitude / 100);
        EXPECT_NEAR(peaks.right, c.right, kAmplitude / 100);
    }
}

}  // namespace
}  // namespace tessary
