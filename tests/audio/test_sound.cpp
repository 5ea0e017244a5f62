// SPDX-License-Identifier: Zlib
// Sound slots on the real mixer (SDL's dummy driver): loading, buffer
// rotation and channel numbers, stopping, polling, volume reaching the
// mixer, error codes, and running without an audio device.
#include <gtest/gtest.h>

#include <string>

#include "audio_fixtures.h"
#include "runtime/audio/sound.h"
#include "runtime/core/errors.h"
#include "runtime/core/log_internal.h"
#include "runtime/files/memory_files.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

using audiotest::Bytes;
using audiotest::Chunk;
using audiotest::DataChunk;
using audiotest::FmtChunk;
using audiotest::RiffWave;
using audiotest::TempFolder;
using audiotest::ToneWav;
using audiotest::WriteBytes;

// Ten seconds: still playing after any number of quick calls.
constexpr int kLongFrames = 22050 * 10;

// Exercises the sound slots through their public calls and checks the results against the mixer's
// own voices. Each fixture test opens a device on the dummy driver, writes WAV files to a
// temporary folder, loads them into slots and starts them. A channel number is slot * 256 +
// buffer, and the tests use that to tie a started sound to its voice. The last test leaves the
// fixture aside, because it needs the device to fail to open.
class SoundSlots : public ::testing::Test {
protected:
    // The driver override ends with this function, so it covers only the opening of the device and
    // the environment is restored before the test body runs.
    void SetUp() override {
        audiotest::ScopedAudioDriver dummy("dummy");
        ASSERT_TRUE(CreateSoundDevice()) << "no audio device on the dummy driver";
    }
    void TearDown() override { DestroySoundDevice(); }

    RtString Write(const char* name, const Bytes& bytes) {
        WriteBytes((folder_ / name).string(), bytes);
        return RtString((folder_ / name).string().c_str());
    }
    // Rewrites the same file on each call, so slots loaded from it share one path.
    RtString LongTone() { return Write("long.wav", ToneWav(1, 22050, 16, kLongFrames)); }

    // Reads g_sound directly, so it is valid only while the sound state exists, and n must be
    // below the 4096 slots.
    static const SoundSlot& Slot(int n) { return g_sound->slots[n]; }
    // Asks the mixer about the voice itself, without going through the channel numbering that
    // IsChannelPlaying depends on.
    static bool BufferPlays(int slot, int buffer) {
        return platform::VoicePlaying(Slot(slot).buffers[buffer]);
    }

    TempFolder folder_;
};

TEST_F(SoundSlots, DeviceOpensAtTheStandardFormat) {
    EXPECT_EQ(g_sound->slots.size(), 4096u);
    EXPECT_EQ(g_sound->caps.frequency, 22050);
    EXPECT_EQ(g_sound->caps.channels, 2);
    EXPECT_EQ(g_sound->caps.bits_per_sample, 16);
}

// Requests are held to 1 through 4 buffers. Slot 7 is reloaded for each case, so this also covers
// replacing a loaded slot with a different buffer count.
TEST_F(SoundSlots, BufferCountsAreClamped) {
    const RtString path = LongTone();
    const struct {
        int asked;
        int count;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {4, 4}, {9, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        LoadSoundFile(path, 7, c.asked);
        EXPECT_EQ(LastError(), 0);
        EXPECT_EQ(Slot(7).count, c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_NE(Slot(7).buffers[i], kNoVoice);
        }
        EXPECT_TRUE(Slot(7).path == path);
    }
}

// The long tone keeps every buffer busy, so the fifth start has no idle buffer and must reuse
// buffer 0, the one started first.
TEST_F(SoundSlots, FourBuffersRotateAndTheFifthPlayRestartsTheOldest) {
    LoadSoundFile(LongTone(), 12, 4);
    const int base = 12 * 256;
    for (int expected : {0, 1, 2, 3, 0}) {
        EXPECT_EQ(StartSound(12, 0, 1), base + expected);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsChannelPlaying(base + i)) << i;
    }
    // The restarted buffer 0 plays on, so the next play moves on to buffer 1.
    EXPECT_EQ(StartSound(12, 0, 1), base + 1);
}

TEST_F(SoundSlots, SingleBufferDoesNotRestartWhilePlaying) {
    LoadSoundFile(LongTone(), 3, 1);
    EXPECT_EQ(StartSound(3, 0, 1), 3 * 256);
    // Clears the error so that the check two lines down concerns only the refused start: -1 here
    // is a normal answer, not a fault.
    ClearError();
    EXPECT_EQ(StartSound(3, 0, 1), -1);
    EXPECT_EQ(LastError(), 0);
    StopChannel(3 * 256);
    EXPECT_FALSE(IsChannelPlaying(3 * 256));
    EXPECT_EQ(StartSound(3, 0, 1), 3 * 256);
}

// Slot 4095 is the last one: 4095 * 256 = 0xFFF00, and the low byte holds the buffer number.
TEST_F(SoundSlots, ChannelNumbersNameTheSlot) {
    LoadSoundFile(LongTone(), 4095, 2);
    EXPECT_EQ(StartSound(4095, 0, 1), 0xFFF00);
    EXPECT_EQ(StartSound(4095, 0, 1), 0xFFF01);
    EXPECT_TRUE(IsChannelPlaying(0xFFF01));
    EXPECT_FALSE(IsChannelPlaying(0xFFF02));  // no third buffer
}

TEST_F(SoundSlots, StopChannelStopsOneBufferOrTheWholeSlot) {
    LoadSoundFile(LongTone(), 5, 4);
    for (int i = 0; i < 4; ++i) {
        StartSound(5, 0, 1);
    }
    StopChannel(5 * 256 + 1);
    EXPECT_FALSE(BufferPlays(5, 1));
    EXPECT_TRUE(BufferPlays(5, 0));
    EXPECT_TRUE(BufferPlays(5, 2));

    // A low byte of 255 means the whole slot, so 5 * 256 + 255 = 1535 stops buffers 0, 2 and 3,
    // which were left running above.
    StopChannel(5 * 256 + 255);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(BufferPlays(5, i)) << i;
    }

    LoadSoundFile(LongTone(), 6, 2);
    const int five = StartSound(5, 0, 1);
    const int six = StartSound(6, 0, 1);
    StopChannel(-1);
    // 0x100000 is 4096 * 256, one past the last slot. Dropping the high bits would turn this
    // number into slot 5, buffer 0, so the check on slot 5 guards against such wrapping.
    StopChannel(0x100000 + 5 * 256);
    EXPECT_TRUE(IsChannelPlaying(five));
    StopAllSounds();
    EXPECT_FALSE(IsChannelPlaying(five));
    EXPECT_FALSE(IsChannelPlaying(six));
}

// Volume 1.0 corresponds to 128 in the mixer, so 0.25 gives 32, and 2.0 is held at 128. Five cases
// on four buffers mean that the last start takes over a buffer that is still playing.
TEST_F(SoundSlots, VolumeReachesTheMixer) {
    LoadSoundFile(LongTone(), 9, 4);
    const struct {
        double volume;
        int mixer;
    } cases[] = {{1.0, 128}, {0.5, 64}, {0.25, 32}, {0.0, 0}, {2.0, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const int channel = StartSound(9, 5, c.volume);
        // This must stop the test on failure: -1 % 256 is -1, which would index before the buffer
        // array below.
        ASSERT_GE(channel, 0);
        EXPECT_EQ(platform::VoiceVolume(Slot(9).buffers[channel % 256]), c.mixer);
    }
}

TEST_F(SoundSlots, OutOfRangeNumbersRaiseError7) {
    LoadSoundFile(LongTone(), 4096, 1);
    EXPECT_EQ(LastError(), 7);
    LoadSoundFile(LongTone(), -1, 1);
    EXPECT_EQ(LastError(), 7);

    ClearError();
    // A slot number out of range returns 0 with error 7, whereas an empty slot in range returns
    // -1. Since 0 is also the channel of slot 0, buffer 0, only the error code tells them apart.
    EXPECT_EQ(StartSound(-1, 0, 1), 0);
    EXPECT_EQ(LastError(), 7);
    ClearError();
    EXPECT_EQ(StartSound(4096, 0, 1), 0);
    EXPECT_EQ(LastError(), 7);

    // Covers the first number past the last slot, a negative one and the largest int.
    for (int channel : {0x100000, -1, 0x7FFFFFFF}) {
        ClearError();
        EXPECT_FALSE(IsChannelPlaying(channel));
        EXPECT_EQ(LastError(), 7) << channel;
    }
    ClearError();
    // 0xFFFFF is slot 4095 with low byte 255, the highest number in range, so the answer is false
    // without an error.
    EXPECT_FALSE(IsChannelPlaying(0xFFFFF));
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(StartSound(100, 0, 1), -1);  // in range but empty
}

TEST_F(SoundSlots, MissingFileKeepsTheSlotAndBrokenFileEmptiesIt) {
    const RtString good = LongTone();
    LoadSoundFile(good, 2, 2);
    // The failed load asks for four buffers; a count still at 2 shows that the slot was not
    // touched before the file was found.
    LoadSoundFile(RtString((folder_ / "absent.wav").string().c_str()), 2, 4);
    EXPECT_EQ(LastError(), 3);
    EXPECT_EQ(Slot(2).count, 2);
    EXPECT_EQ(StartSound(2, 0, 1), 2 * 256);

    Bytes broken = ToneWav(1, 22050, 16, 100);
    // 100 mono 16-bit frames make 200 bytes of samples. The header still says 200 while 190
    // remain.
    broken.resize(broken.size() - 10);  // the data chunk now overstates its size
    LoadSoundFile(Write("broken.wav", broken), 2, 2);
    EXPECT_EQ(LastError(), 3);
    EXPECT_EQ(Slot(2).count, 0);
    EXPECT_TRUE(Slot(2).path.Empty());
    EXPECT_FALSE(IsChannelPlaying(2 * 256));
    EXPECT_EQ(StartSound(2, 0, 1), -1);

    // The slot is already empty here, so this shows that a file without a RIFF header reports the
    // same error and leaves nothing playable.
    LoadSoundFile(Write("text.wav", Bytes{'h', 'e', 'l', 'l', 'o'}), 2, 1);
    EXPECT_EQ(LastError(), 3);
    EXPECT_EQ(StartSound(2, 0, 1), -1);
}

// A sound that will not load says which file and why in one log line; the error
// code stays 3 whatever the reason.
TEST_F(SoundSlots, LoadFailuresLogTheFileAndTheReason) {
    Chunk float32 = FmtChunk(2, 44100, 32);
    // The format tag is the first field of the body, low byte first, so changing byte 0 is enough
    // to replace PCM's 1.
    float32.body[0] = 3;  // format tag: IEEE float
    Bytes truncated = ToneWav(1, 22050, 16, 100);
    truncated.resize(truncated.size() - 10);
    const struct {
        const char* file;
        Bytes bytes;  // none: the file is not there
        const char* reason;
    } cases[] = {
        {"absent.wav", {}, "no such file"},
        {"pcm32.wav", RiffWave({FmtChunk(2, 44100, 32), DataChunk(Bytes(64))}),
         "unsupported WAV encoding: 32-bit PCM"},
        {"pcm24.wav", RiffWave({FmtChunk(1, 48000, 24), DataChunk(Bytes(60))}),
         "unsupported WAV encoding: 24-bit PCM"},
        {"float.wav", RiffWave({float32, DataChunk(Bytes(64))}),
         "unsupported WAV encoding: 32-bit float"},
        {"slow.wav", RiffWave({FmtChunk(1, 50, 16), DataChunk(Bytes(64))}),
         "sample rate 50 Hz outside 100 to 200000 Hz"},
        {"cut.wav", truncated, "the data chunk runs past the end of the file"},
        {"text.wav", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a WAV file (no RIFF/WAVE header)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A case without bytes only names a path and writes nothing, which is how the "no such
        // file" reason is reached.
        const RtString path = c.bytes.empty() ? RtString((folder_ / c.file).string().c_str())
                                              : Write(c.file, c.bytes);
        // The capture starts after the file is written and before the load, so it is in place when
        // the failure is logged.
        const testing::LogCapture log;
        LoadSoundFile(path, 30, 1);
        EXPECT_EQ(LastError(), 3);
        // The expected text runs from the prefix to the newline, so anything added after the
        // reason would make the match fail.
        const std::string line =
            "sound: cannot load " + std::string(path.c_str()) + ": " + c.reason + "\n";
        EXPECT_EQ(audiotest::CountOf(log.Text(), line), 1) << log.Text();
    }
}

TEST_F(SoundSlots, PlaysOtherFormatsAndMemoryFiles) {
    // Five seconds of stereo 8-bit sound at half the device's rate, long enough to be still
    // playing when it is polled.
    LoadSoundFile(Write("s8.wav", ToneWav(2, 11025, 8, 11025 * 5)), 20, 1);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(StartSound(20, -1, 0.5), 20 * 256);
    EXPECT_TRUE(IsChannelPlaying(20 * 256));

    const Bytes wav = ToneWav(1, 44100, 16, 44100 * 5);
    const RtString name = MakeMemoryFile(wav.data(), wav.size());
    LoadSoundFile(name, 21, 1);
    EXPECT_EQ(LastError(), 0);
    ReleaseMemoryFile(name);  // the slot holds its own converted samples
    EXPECT_EQ(StartSound(21, 0, 1), 21 * 256);
    EXPECT_TRUE(IsChannelPlaying(21 * 256));
}

// 2205 frames at 22050 Hz last 100 ms. The slot has a single buffer, so the second start succeeds
// only if the first has really ended; a buffer still playing would give -1.
TEST_F(SoundSlots, ShortSoundStopsPlayingByItself) {
    LoadSoundFile(Write("blip.wav", ToneWav(1, 22050, 16, 2205)), 30, 1);
    ASSERT_EQ(StartSound(30, 0, 1), 30 * 256);
    EXPECT_TRUE(audiotest::WaitUntil([] { return !IsChannelPlaying(30 * 256); }));
    EXPECT_EQ(StartSound(30, 0, 1), 30 * 256);
}

TEST(SoundWithoutDevice, SaysSoOnceAndLoadsFailQuietly) {
    TempFolder folder;
    WriteBytes((folder / "a.wav").string(), ToneWav(1, 22050, 16, 1000));
    WriteBytes((folder / "b.wav").string(), ToneWav(2, 11025, 8, 1000));
    WriteBytes((folder / "text.wav").string(), Bytes{'h', 'e', 'l', 'l', 'o'});
    const std::string notice = "sound: no audio device (";
    // The log file may already hold this notice from earlier runs of the code, so the later check
    // compares counts and expects exactly one more.
    const std::string log_before = audiotest::ReadText(LogFilePath());

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        audiotest::ScopedAudioDriver no_such_driver("no-such-audio-driver");
        // Opening fails, yet g_sound is still created with a null device, so the slots exist and
        // the calls below have something to work on.
        EXPECT_FALSE(CreateSoundDevice());
    }
    ASSERT_NE(g_sound, nullptr);
    EXPECT_EQ(g_sound->device, nullptr);
    // Three loads of good files, in two formats, follow the failed opening; the notice must still
    // be counted once afterwards, so loading does not repeat it.
    for (int slot = 0; slot < 3; ++slot) {
        LoadSoundFile(RtString((folder / (slot == 1 ? "b.wav" : "a.wav")).string().c_str()), slot,
                      4);
        EXPECT_EQ(LastError(), 3);  // what a load without a device has always given
        EXPECT_EQ(g_sound->slots[slot].count, 0);
    }
    // Both captures end here, before the next one begins, so the output of the good files is
    // judged apart from that of the bad ones.
    const std::string quiet_stdout = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    // One line with SDL's reason, on stderr and in the log; good files print no "error:".
    EXPECT_EQ(audiotest::CountOf(err, notice), 1) << err;
    EXPECT_NE(err.find("no-such-audio-driver"), std::string::npos) << err;
    EXPECT_NE(err.find("); playing without sound\n"), std::string::npos) << err;
    const std::string log_after = audiotest::ReadText(LogFilePath());
    EXPECT_EQ(audiotest::CountOf(log_after, notice), audiotest::CountOf(log_before, notice) + 1);
    EXPECT_EQ(quiet_stdout.find("error:"), std::string::npos) << quiet_stdout;

    // A broken or missing file is still read, checked and reported as before.
    ::testing::internal::CaptureStdout();
    LoadSoundFile(RtString((folder / "text.wav").string().c_str()), 3, 1);
    EXPECT_EQ(LastError(), 3);
    LoadSoundFile(RtString((folder / "absent.wav").string().c_str()), 3, 1);
    EXPECT_EQ(LastError(), 3);
    // Exactly two error lines, one for the file that is no WAV and one for the absent file; the
    // good files above printed none.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error: 3\nerror: 3\n");

    // Slot 0 was left with no buffers by its failed load, so it answers like any empty slot.
    EXPECT_EQ(StartSound(0, 0, 1), -1);
    EXPECT_FALSE(IsChannelPlaying(0));
    // 255 addresses all of slot 0. Both stop calls must cope with a slot without buffers and a
    // null device.
    StopChannel(255);
    StopAllSounds();
    // No fixture cleans up after this test, so it must drop the sound state itself; otherwise
    // g_sound would outlive it.
    DestroySoundDevice();
    EXPECT_EQ(g_sound, nullptr);
}

}  // namespace
}  // namespace tessary
