// SPDX-License-Identifier: Zlib
// Test fixtures for sound and music: WAV files built chunk by chunk, a short
// MP3 made with lame, and a scoped choice of SDL audio
// driver (dummy, disk, or one that does not exist).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tessary::audiotest {

using testing::Bytes;
using testing::ReadBytes;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteBytes;

struct Chunk {
    std::string id;  // four characters
    Bytes body;
    // RIFF pads odd-sized bodies with one byte; some writers leave it out.
    bool pad = true;
    // Size written in the header, when it should lie about the body.
    std::optional<std::uint32_t> stated_size;
};

// "RIFF", size, "WAVE", then the chunks in order.
Bytes RiffWave(const std::vector<Chunk>& chunks);
// A "fmt " chunk for PCM; block_align < 0 means channels × bits / 8; extra
// bytes are appended after the 16 standard ones.
Chunk FmtChunk(int channels, int rate, int bits, int block_align = -1, int extra = 0);
Chunk DataChunk(Bytes samples);
Chunk OtherChunk(const std::string& id, std::size_t size);
// A square wave of `frames` frames, ±amplitude (8-bit: around 128), the same
// on every channel.
Bytes SquareWave(int channels, int bits, int frames, int amplitude, int period_frames = 50);
// A complete little WAV file of a square wave.
Bytes ToneWav(int channels, int rate, int bits, int frames, int amplitude = 8000);

// How many times `word` occurs in `text`.
int CountOf(const std::string& text, const std::string& word);

// Encodes `ms` milliseconds of a 440 Hz mono tone as an MP3 with lame;
// returns the MP3's path, or empty when lame failed.
std::string MakeMp3(const TempFolder& folder, const std::string& name, int ms);

// Sets SDL_AUDIODRIVER (and SDL_DISKAUDIOFILE for "disk") for the scope.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const std::string& driver, const std::string& disk_file = "");
    ~ScopedAudioDriver();
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

private:
    std::optional<std::string> old_driver_;
    std::optional<std::string> old_file_;
};

// Polls `done` until it holds or `limit_ms` of real time has passed.
template <typename Done>
bool WaitUntil(Done done, int limit_ms = 20000);
void SleepMs(int ms);

template <typename Done>
bool WaitUntil(Done done, int limit_ms) {
    for (int waited = 0; waited < limit_ms; waited += 10) {
        if (done()) {
            return true;
        }
        SleepMs(10);
    }
    return done();
}

}  // namespace tessary::audiotest
