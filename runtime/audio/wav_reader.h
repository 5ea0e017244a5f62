// SPDX-License-Identifier: Zlib
// RIFF/WAVE reader: finds the format and the sample data of a PCM WAV file
// held in memory, checking every size against the bytes actually present.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/platform/audio_platform.h"

namespace tessary {

struct WavSound {
    // As the sound buffer takes it: more than one channel in the file is
    // played as 2, and block_align / bits_per_sample come from the file.
    platform::PcmFormat format;
    const unsigned char* samples = nullptr;  // points into the parsed bytes
    std::size_t sample_bytes = 0;            // whole frames only
};

// Parses `size` bytes of a WAV file. False for anything that is not a
// playable 8- or 16-bit PCM WAV: a wrong header, a missing "fmt " or "data"
// chunk, a chunk that runs past the end, a zero channel count, a sample rate
// outside 100 … 200000 Hz, a block align that does not match the channels
// and bits, or no complete frame of data. On failure `reason`, when given, says
// why in a few words ("unsupported WAV encoding: 32-bit PCM").
bool ParseWav(const unsigned char* data, std::size_t size, WavSound* out,
              std::string* reason = nullptr);

}  // namespace tessary
