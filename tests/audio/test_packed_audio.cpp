// SPDX-License-Identifier: Zlib
// Sounds and music that exist only in the archive appended to the program:
// each loader finds them through the loading reader, as a packed game does.
#include <gtest/gtest.h>

#include <memory>

#include "audio_fixtures.h"
#include "runtime/audio/music.h"
#include "runtime/audio/sound.h"
#include "runtime/core/errors.h"
#include "runtime/files/archive.h"
#include "runtime/files/archive_format.h"
#include "runtime/frame/timing.h"
#include "runtime/platform/fake/fake_platform.h"

namespace tessary {
namespace {

using audiotest::Bytes;
using audiotest::TempFolder;

class PackedAudio : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string mp3 = audiotest::MakeMp3(folder_, "made.mp3", 1000);
        ASSERT_FALSE(mp3.empty()) << "lame could not make the test MP3";
        Bytes carrier(64, 0x90);  // stands in for the program's own bytes
        Bytes tail;
        ASSERT_TRUE(archive::BuildArchive(static_cast<std::int64_t>(carrier.size()),
                                          {{"tone.wav", audiotest::ToneWav(1, 22050, 16, 22050)},
                                           {"tune.mp3", audiotest::ReadBytes(mp3)}},
                                          tail));
        carrier.insert(carrier.end(), tail.begin(), tail.end());
        const std::string program = (folder_ / "program").string();
        audiotest::WriteBytes(program, carrier);
        SetupReaders(program.c_str(), program.c_str());
        {
            audiotest::ScopedAudioDriver dummy("dummy");
            ASSERT_TRUE(CreateSoundDevice());
        }
        fake_ = std::make_unique<platform::FakePlatform>();
        InitTimer();
    }
    void TearDown() override {
        DestroySoundDevice();
        DestroyReaders();
        fake_.reset();
        InitTimer();
    }

    TempFolder folder_;
    std::unique_ptr<platform::FakePlatform> fake_;
};

TEST_F(PackedAudio, SoundAndMusicLoadFromEntriesFoundOnlyInTheArchive) {
    // Names no file on disk holds: only the archive can answer them.
    LoadSoundFile(RtString("Media/tone.wav"), 5, 2);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(g_sound->slots[5].count, 2);
    EXPECT_EQ(StartSound(5, 0, 1), 5 * 256);
    EXPECT_TRUE(IsChannelPlaying(5 * 256));

    StartMusic(RtString("tune.mp3"), 1);
    EXPECT_EQ(LastError(), 0);
    ASSERT_NE(g_music.window, nullptr);
    EXPECT_NEAR(platform::MusicDurationMs(g_music.window), 1000, 150);
    EXPECT_TRUE(IsMusicActive());

    // A later lookup releases the archive's block; both keep their own copies.
    LoadSoundFile(RtString("tone.wav"), 6, 1);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(StartSound(5, 0, 1), 5 * 256 + 1);
    EXPECT_NEAR(platform::MusicDurationMs(g_music.window), 1000, 150);

    LoadSoundFile(RtString("absent.wav"), 7, 1);
    EXPECT_EQ(LastError(), 3);
    StopMusic();
}

}  // namespace
}  // namespace tessary
