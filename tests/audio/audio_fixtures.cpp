// SPDX-License-Identifier: Zlib
// Builders for WAV and MP3 test files and the audio driver switch used by the
// audio tests.
#include "audio_fixtures.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tessary::audiotest {

namespace {

// Builds audio test data in memory and switches SDL's audio driver through the environment.
// Samples from SquareWave go into a data chunk, RiffWave joins it to a format chunk, and MakeMp3
// writes the resulting WAV to disk for lame to encode. Numbers are written low byte first through
// Put16 and Put32, as RIFF requires. ScopedAudioDriver saves the old environment before changing
// it and puts it back when it is destroyed.
void Put16(Bytes& out, int value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
    }
}

// Copies the value, because a later setenv may invalidate the pointer from getenv. An unset
// variable stays distinct from an empty one, so RestoreEnv can unset it again.
std::optional<std::string> GetEnvText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

Bytes RiffWave(const std::vector<Chunk>& chunks) {
    Bytes body;
    for (const Chunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        // A stated size changes only this field; the bytes that follow and the outer RIFF size
        // still reflect the real body. The pad byte is not counted here either.
        Put32(body, chunk.stated_size.value_or(static_cast<std::uint32_t>(chunk.body.size())));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.pad && chunk.body.size() % 2 == 1) {
            body.push_back(0);
        }
    }
    Bytes out = {'R', 'I', 'F', 'F'};
    // The extra 4 is the "WAVE" tag. With a 16-byte format body and 200 bytes of samples this is
    // 24 + 208 + 4 = 236.
    Put32(out, static_cast<std::uint32_t>(body.size() + 4));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Chunk FmtChunk(int channels, int rate, int bits, int block_align, int extra) {
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes per frame, and the byte rate below follows from
    // it, also when the caller overrides the alignment.
    const int align = block_align >= 0 ? block_align : channels * bits / 8;
    Chunk chunk{"fmt ", {}, true, std::nullopt};
    Put16(chunk.body, 1);
    Put16(chunk.body, channels);
    Put32(chunk.body, static_cast<std::uint32_t>(rate));
    Put32(chunk.body, static_cast<std::uint32_t>(rate * align));
    Put16(chunk.body, align);
    Put16(chunk.body, bits);
    chunk.body.insert(chunk.body.end(), static_cast<std::size_t>(extra), 0);
    return chunk;
}

Chunk DataChunk(Bytes samples) { return Chunk{"data", std::move(samples), true, std::nullopt}; }

Chunk OtherChunk(const std::string& id, std::size_t size) {
    Chunk chunk{id, Bytes(size), true, std::nullopt};
    for (std::size_t i = 0; i < size; ++i) {
        chunk.body[i] = static_cast<unsigned char>('a' + i % 26);
    }
    return chunk;
}

Bytes SquareWave(int channels, int bits, int frames, int amplitude, int period_frames) {
    Bytes out;
    for (int f = 0; f < frames; ++f) {
        // period_frames must be at least 2, or the half period becomes a zero divisor. With 50,
        // frames 0 to 24 are high and 25 to 49 low.
        const bool high = (f / (period_frames / 2)) % 2 == 0;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                // 8-bit WAV samples are unsigned around 128, so amplitude 100 alternates between
                // 228 and 28; 16-bit samples are signed.
                out.push_back(static_cast<unsigned char>(128 + (high ? amplitude : -amplitude)));
            } else {
                Put16(out, high ? amplitude : -amplitude);
            }
        }
    }
    return out;
}

Bytes ToneWav(int channels, int rate, int bits, int frames, int amplitude) {
    // The default of 8000 suits 16 bits but would wrap in a byte.
    if (bits == 8 && amplitude > 127) {
        amplitude = 100;
    }
    return RiffWave(
        {FmtChunk(channels, rate, bits), DataChunk(SquareWave(channels, bits, frames, amplitude))});
}

int CountOf(const std::string& text, const std::string& word) {
    int count = 0;
    // Advancing by one character counts overlapping matches too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

std::string MakeMp3(const TempFolder& folder, const std::string& name, int ms) {
    const int rate = 44100;
    const std::string wav = (folder / (name + ".source.wav")).string();
    const std::string mp3 = (folder / name).string();
    // rate * ms is an int product, so ms must stay at or below 48695. The default period of 50
    // frames repeats 882 times a second at this rate.
    WriteBytes(wav, ToneWav(1, rate, 16, rate * ms / 1000, 6000));
    const std::string command = "lame --quiet -b 64 '" + wav + "' '" + mp3 + "'";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(mp3)) {
        return "";
    }
    return mp3;
}

// The initialisers read both variables before the body changes either. With no disk file given,
// SDL_DISKAUDIOFILE keeps its current value.
ScopedAudioDriver::ScopedAudioDriver(const std::string& driver, const std::string& disk_file)
    : old_driver_(GetEnvText("SDL_AUDIODRIVER")), old_file_(GetEnvText("SDL_DISKAUDIOFILE")) {
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    if (!disk_file.empty()) {
        setenv("SDL_DISKAUDIOFILE", disk_file.c_str(), 1);
    }
}

ScopedAudioDriver::~ScopedAudioDriver() {
    RestoreEnv("SDL_AUDIODRIVER", old_driver_);
    RestoreEnv("SDL_DISKAUDIOFILE", old_file_);
}

// Sleeps in real time, which the mixer needs to make progress; a fake runtime clock is not moved
// by it.
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace tessary::audiotest
