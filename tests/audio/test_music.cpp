// SPDX-License-Identifier: Zlib
// Music on the real mixer (SDL's dummy driver) with MP3s made by lame:
// start, stop, the level cache, pausing, looping restarts on the runtime
// clock (a fake one that moves only when told), pieces that end, memory files.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "audio_fixtures.h"
#include "runtime/audio/music.h"
#include "runtime/audio/sound.h"
#include "runtime/core/errors.h"
#include "runtime/core/log_internal.h"
#include "runtime/files/memory_files.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/platform/fake/fake_platform.h"

namespace tessary {
namespace {

using audiotest::TempFolder;
using audiotest::WaitUntil;

class MusicPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        tune_ = audiotest::MakeMp3(*folder_, "tune.mp3", 1000);
        blip_ = audiotest::MakeMp3(*folder_, "blip.mp3", 200);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        ASSERT_FALSE(tune_.empty()) << "lame could not make the test MP3";
        ASSERT_FALSE(blip_.empty());
        {
            audiotest::ScopedAudioDriver dummy("dummy");
            ASSERT_TRUE(CreateSoundDevice());
        }
        fake_ = std::make_unique<platform::FakePlatform>();
        InitTimer();
    }
    void TearDown() override {
        StopMusic();
        DestroySoundDevice();
        fake_.reset();
        InitTimer();
    }

    static RtString Tune() { return RtString(tune_.c_str()); }
    static RtString Blip() { return RtString(blip_.c_str()); }
    static bool PlayedOut() {
        return platform::MusicPositionMs(g_music.window) >= platform::MusicEndMs(g_music.window);
    }

    static TempFolder* folder_;
    static std::string tune_;
    static std::string blip_;
    std::unique_ptr<platform::FakePlatform> fake_;
};

TempFolder* MusicPlayback::folder_ = nullptr;
std::string MusicPlayback::tune_;
std::string MusicPlayback::blip_;

TEST_F(MusicPlayback, StartPlaysAtNormalVolumeAndStopCloses) {
    platform::SetMusicVolume(17);
    SetMusicLevel(0.5);  // no piece: only recorded
    EXPECT_EQ(g_music.volume_cache, 0.5);
    EXPECT_EQ(platform::MusicVolume(), 17);

    Flags().auto_pause = 1;
    SetPaused(1);
    ASSERT_EQ(Flags().paused, 1);
    StartMusic(Tune(), 0);
    EXPECT_EQ(LastError(), 0);
    ASSERT_NE(g_music.window, nullptr);
    EXPECT_TRUE(g_music.music_path == Tune());
    EXPECT_TRUE(IsMusicActive());
    EXPECT_EQ(g_music.restart_time, 0);
    EXPECT_EQ(g_music.volume_cache, 1.0);
    EXPECT_EQ(platform::MusicVolume(), 128);  // a level set before the piece does not carry over
    EXPECT_EQ(Flags().paused, 1);             // a new piece never ends a pause
    SetPaused(0);
    EXPECT_NEAR(platform::MusicDurationMs(g_music.window), 1000, 150);

    StopMusic();
    EXPECT_EQ(g_music.window, nullptr);
    EXPECT_FALSE(IsMusicActive());
    EXPECT_EQ(g_music.volume_cache, -1.0);
}

TEST_F(MusicPlayback, LevelIsSentOnlyWhenItChanges) {
    StartMusic(Tune(), 0);
    SetMusicLevel(0.5);
    EXPECT_EQ(platform::MusicVolume(), 64);
    platform::SetMusicVolume(100);  // what the mixer holds; an unchanged level must not resend
    SetMusicLevel(0.5);
    EXPECT_EQ(platform::MusicVolume(), 100);
    SetMusicLevel(0.25);
    EXPECT_EQ(platform::MusicVolume(), 32);
    SetMusicLevel(0);
    EXPECT_EQ(platform::MusicVolume(), 0);
}

TEST_F(MusicPlayback, MissingFileStopsTheOldPieceWithError3) {
    StartMusic(Tune(), 1);
    ASSERT_TRUE(IsMusicActive());
    const RtString missing((*folder_ / "absent.mp3").string().c_str());
    StartMusic(missing, 0);
    EXPECT_EQ(LastError(), 3);
    EXPECT_EQ(g_music.window, nullptr);
    EXPECT_EQ(g_music.restart_time, 0);
    EXPECT_FALSE(IsMusicActive());
    EXPECT_TRUE(g_music.music_path == missing);
}

TEST_F(MusicPlayback, MissingFileIsReportedOnceWhileTheGameKeepsAskingForIt) {
    const RtString missing((*folder_ / "gone.mp3").string().c_str());
    ::testing::internal::CaptureStdout();
    for (int frame = 0; frame < 50; ++frame) {
        if (!IsMusicActive()) StartMusic(missing, 0);  // the game's pattern, every frame
        EXPECT_EQ(LastError(), 3);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error: 3\n");
    EXPECT_FALSE(IsMusicActive());

    // Another missing file is a new fault, and is said again.
    ::testing::internal::CaptureStdout();
    StartMusic(RtString((*folder_ / "other.mp3").string().c_str()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error: 3\n");
}

TEST_F(MusicPlayback, UndecodableFileIsASilentPieceThatFollowsTheLoopRules) {
    const std::string noise = (*folder_ / "noise.mp3").string();
    audiotest::WriteBytes(noise, audiotest::Bytes(300, 0x5A));
    const RtString path(noise.c_str());

    // Not looping: no error, and at its end at once, like a player with no media.
    ::testing::internal::CaptureStdout();
    StartMusic(path, 0);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(g_music.window, nullptr);
    EXPECT_FALSE(IsMusicActive());

    // Looping: active, with a replay attempt every 500 ms on the runtime clock.
    const double t0 = ElapsedMs();
    StartMusic(path, 1);
    EXPECT_EQ(LastError(), 0);
    EXPECT_TRUE(IsMusicActive());
    EXPECT_EQ(g_music.restart_time, t0 + 500);
    SetMusicPaused(1);
    EXPECT_EQ(g_music.restart_time, -(t0 + 500));
    EXPECT_FALSE(IsMusicActive());  // paused, a silent piece is at its end
    SetMusicPaused(0);
    EXPECT_TRUE(IsMusicActive());
    fake_->AdvanceMs(499);
    RestartLoopedMusic();
    EXPECT_EQ(g_music.restart_time, t0 + 500);
    fake_->AdvanceMs(1);
    RestartLoopedMusic();
    EXPECT_EQ(g_music.restart_time, t0 + 1000);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    // Mended on disk, the file is decoded at the next replay, not before.
    std::filesystem::copy_file(tune_, noise, std::filesystem::copy_options::overwrite_existing);
    fake_->AdvanceMs(499);
    RestartLoopedMusic();
    EXPECT_EQ(g_music.window, nullptr);
    fake_->AdvanceMs(1);
    RestartLoopedMusic();
    ASSERT_NE(g_music.window, nullptr);
    EXPECT_NEAR(g_music.restart_time - ElapsedMs(), 1000, 150);
    EXPECT_TRUE(IsMusicActive());
}

TEST_F(MusicPlayback, UndecodableFileIsDecodedAtMostEvery500Ms) {
    const std::string noise = (*folder_ / "noise2.mp3").string();
    audiotest::WriteBytes(noise, audiotest::Bytes(300, 0x5A));
    const RtString path(noise.c_str());
    const std::string said = "music: cannot decode " + noise + ";";
    const int said_before = audiotest::CountOf(audiotest::ReadText(LogFilePath()), said);
    StartMusic(path, 0);
    ASSERT_EQ(g_music.window, nullptr);
    // The line ends with the decoder's own reason.
    const std::string log = audiotest::ReadText(LogFilePath());
    const std::size_t at = log.rfind(said);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    const std::string lead = said + " playing silence (";
    ASSERT_EQ(line.compare(0, lead.size(), lead), 0) << line;
    EXPECT_GT(line.size(), lead.size() + 1) << line;
    EXPECT_EQ(line.find("no reason given"), std::string::npos) << line;
    EXPECT_EQ(line.back(), ')') << line;

    // The game restarts inactive music every frame: within 500 ms the file is
    // not decoded again, so even a mended file stays silent until then.
    std::filesystem::copy_file(tune_, noise, std::filesystem::copy_options::overwrite_existing);
    for (int frame = 0; frame < 29; ++frame) {
        fake_->AdvanceMs(16);
        if (!IsMusicActive()) StartMusic(path, 0);
        EXPECT_EQ(g_music.window, nullptr) << "frame " << frame;
    }
    fake_->AdvanceMs(36);
    if (!IsMusicActive()) StartMusic(path, 0);
    ASSERT_NE(g_music.window, nullptr);
    EXPECT_TRUE(IsMusicActive());
    EXPECT_EQ(audiotest::CountOf(audiotest::ReadText(LogFilePath()), said), said_before + 1);
}

TEST_F(MusicPlayback, ShortLoopRestartsEvery500Ms) {
    const double t0 = ElapsedMs();
    StartMusic(Blip(), 1);
    ASSERT_NE(g_music.window, nullptr);
    EXPECT_EQ(g_music.restart_time, t0 + 500);

    fake_->AdvanceMs(499);
    RestartLoopedMusic();
    EXPECT_EQ(g_music.restart_time, t0 + 500);

    // Let the piece run out in real time; looping keeps it active meanwhile.
    ASSERT_TRUE(WaitUntil(PlayedOut));
    EXPECT_TRUE(IsMusicActive());
    fake_->AdvanceMs(1);
    RestartLoopedMusic();
    EXPECT_EQ(g_music.restart_time, t0 + 1000);
    EXPECT_FALSE(PlayedOut());

    fake_->AdvanceMs(800);  // late: the next restart counts from now
    RestartLoopedMusic();
    EXPECT_EQ(g_music.restart_time, t0 + 1800);
}

TEST_F(MusicPlayback, PausingMovesTheRestartByThePausedTime) {
    const double t0 = ElapsedMs();
    StartMusic(Tune(), 1);
    const double restart = g_music.restart_time;
    EXPECT_NEAR(restart - t0, 1000, 150);

    fake_->AdvanceMs(200);
    SetMusicPaused(1);
    EXPECT_EQ(g_music.restart_time, -restart);
    EXPECT_EQ(g_music.pause_time, t0 + 200);
    EXPECT_TRUE(IsMusicActive());
    fake_->AdvanceMs(5000);
    RestartLoopedMusic();  // nothing restarts while paused
    EXPECT_EQ(g_music.restart_time, -restart);

    SetMusicPaused(0);
    EXPECT_EQ(g_music.restart_time, restart + 5000);
}

// Bytes the sound device has mixed since it was last reset: the device's own clock.
std::atomic<long> g_mixed_bytes{0};
void CountMixed(void*, Uint8*, int length) { g_mixed_bytes += length; }

TEST_F(MusicPlayback, PausedPieceStaysActiveAndAnEndedOneIsNot) {
    StartMusic(Blip(), 0);
    SetMusicPaused(1);
    // The device mixes on while the piece is paused: let it mix three times the
    // piece's length (200 ms), however long that takes on a busy machine.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    const long three_lengths = 3L * rate / 5 * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    g_mixed_bytes = 0;
    Mix_SetPostMix(CountMixed, nullptr);
    const bool mixed = WaitUntil([&] { return g_mixed_bytes >= three_lengths; });
    Mix_SetPostMix(nullptr, nullptr);
    ASSERT_TRUE(mixed) << "the device mixed " << g_mixed_bytes << " bytes";
    EXPECT_TRUE(IsMusicActive());
    EXPECT_FALSE(PlayedOut());

    SetMusicPaused(0);
    ASSERT_TRUE(WaitUntil([] { return !IsMusicActive(); }));
    EXPECT_NE(g_music.window, nullptr);  // left open until the next start or stop

    // The game's pattern: a piece that is no longer active is started again.
    StartMusic(Blip(), 0);
    EXPECT_TRUE(IsMusicActive());
}

TEST_F(MusicPlayback, ClosingTheSoundDeviceClosesThePiece) {
    StartMusic(Tune(), 1);
    ASSERT_NE(g_music.window, nullptr);
    DestroySoundDevice();
    EXPECT_EQ(g_music.window, nullptr);
    EXPECT_FALSE(IsMusicActive());
}

TEST_F(MusicPlayback, MemoryFilePlaysFromItsOwnCopy) {
    const audiotest::Bytes mp3 = audiotest::ReadBytes(tune_);
    const RtString name = MakeMemoryFile(mp3.data(), mp3.size());
    StartMusic(name, 0);
    EXPECT_EQ(LastError(), 0);
    ASSERT_NE(g_music.window, nullptr);
    ReleaseMemoryFile(name);
    EXPECT_TRUE(IsMusicActive());
    EXPECT_NEAR(platform::MusicDurationMs(g_music.window), 1000, 150);
    EXPECT_TRUE(WaitUntil([] { return !IsMusicActive(); }));
}

}  // namespace
}  // namespace tessary
