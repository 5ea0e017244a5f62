// SPDX-License-Identifier: Zlib
// RIFF/WAVE parsing for sound slots. The file is outside input: every chunk
// size is checked against the bytes that follow it before it is used, and
// nothing here allocates.
#include "runtime/audio/wav_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tessary {

namespace {

// The rates a sound buffer accepts; the bounds also cap how much a clip can
// grow when it is resampled to the device rate.
constexpr int kMinSampleRate = 100;
constexpr int kMaxSampleRate = 200000;
constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFormatSize = 16;

std::uint16_t Read16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Bytes {
    const unsigned char* data;
    std::size_t size;
};

// Four printable ASCII bytes at pos, as every chunk identifier is.
bool PlausibleChunkId(Bytes file, std::size_t pos) {
    if (pos > file.size || file.size - pos < 4) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (file.data[pos + i] < 0x20 || file.data[pos + i] > 0x7E) {
            return false;
        }
    }
    return true;
}

// Where the chunk after a body of `body_size` bytes at `body` starts. RIFF
// pads odd-sized chunks with one byte; writers that left the pad out are
// recognised by a chunk identifier at the unpadded position and none at the
// padded one.
std::size_t NextChunk(Bytes file, std::size_t body, std::size_t body_size) {
    const std::size_t end = body + body_size;
    if (body_size % 2 == 0) {
        return end;
    }
    if (!PlausibleChunkId(file, end + 1) && PlausibleChunkId(file, end)) {
        return end;
    }
    return end + 1;
}

// Walks chunk headers from *pos until one named `id`; on success *pos is its
// body and *body_size its stated size, which may still exceed the file.
bool FindChunk(Bytes file, const char* id, std::size_t* pos, std::size_t* body_size) {
    std::size_t at = *pos;
    while (at <= file.size && file.size - at >= kChunkHeaderSize) {
        const std::size_t size = Read32(file.data + at + 4);
        const std::size_t body = at + kChunkHeaderSize;
        if (std::memcmp(file.data + at, id, 4) == 0) {
            *pos = body;
            *body_size = size;
            return true;
        }
        if (size > file.size - body) {
            return false;
        }
        at = NextChunk(file, body, size);
    }
    return false;
}

// Empty when the format is one a sound buffer plays, else why not. `tag` is the
// file's format tag (1 PCM, 3 float, 0xFFFE extensible), named in the reason only.
std::string FormatProblem(const platform::PcmFormat& f, int tag, std::uint32_t file_rate) {
    char text[96];
    if (f.channels < 1) return "no channels";
    if (f.sample_rate < kMinSampleRate || f.sample_rate > kMaxSampleRate) {
        std::snprintf(text, sizeof text, "sample rate %lu Hz outside %d to %d Hz",
                      static_cast<unsigned long>(file_rate), kMinSampleRate, kMaxSampleRate);
        return text;
    }
    if (f.bits_per_sample != 8 && f.bits_per_sample != 16) {
        std::snprintf(text, sizeof text, "unsupported WAV encoding: %d-bit %s", f.bits_per_sample,
                      tag == 3 ? "float" : "PCM");
        return text;
    }
    if (f.block_align != f.channels * (f.bits_per_sample / 8)) {
        std::snprintf(text, sizeof text, "unsupported WAV layout: block align %d for %d-bit %s",
                      f.block_align, f.bits_per_sample, f.channels > 1 ? "stereo" : "mono");
        return text;
    }
    return "";
}

bool Refuse(std::string* reason, std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return false;
}

}  // namespace

bool ParseWav(const unsigned char* data, std::size_t size, WavSound* out, std::string* reason) {
    if (data == nullptr || out == nullptr || size < kRiffHeaderSize ||
        std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return Refuse(reason, "not a WAV file (no RIFF/WAVE header)");
    }
    const Bytes file{data, size};
    std::size_t pos = kRiffHeaderSize;
    std::size_t fmt_size = 0;
    if (!FindChunk(file, "fmt ", &pos, &fmt_size)) {
        return Refuse(reason, "no format chunk before the end of the file");
    }
    if (fmt_size < kFormatSize || fmt_size > size - pos) {
        return Refuse(reason, "damaged format chunk");
    }
    const unsigned char* fmt = data + pos;
    const int file_channels = Read16(fmt + 2);
    platform::PcmFormat format;
    // A file with no channels stays at 0 and is refused below.
    format.channels = file_channels > 1 ? 2 : file_channels;
    const std::uint32_t rate = Read32(fmt + 4);
    format.sample_rate =
        rate > static_cast<std::uint32_t>(kMaxSampleRate) ? 0 : static_cast<int>(rate);
    format.block_align = Read16(fmt + 12);
    format.bits_per_sample = Read16(fmt + 14);
    if (std::string problem = FormatProblem(format, Read16(fmt), rate); !problem.empty()) {
        return Refuse(reason, std::move(problem));
    }

    pos = NextChunk(file, pos, fmt_size);
    std::size_t data_size = 0;
    if (!FindChunk(file, "data", &pos, &data_size)) {
        return Refuse(reason, "no data chunk after the format chunk");
    }
    if (data_size > size - pos) {
        return Refuse(reason, "the data chunk runs past the end of the file");
    }
    // A trailing partial frame is not a sample anyone can hear.
    data_size -= data_size % static_cast<std::size_t>(format.block_align);
    if (data_size == 0) {
        return Refuse(reason, "no complete sample frame");
    }
    out->format = format;
    out->samples = data + pos;
    out->sample_bytes = data_size;
    return true;
}

}  // namespace tessary
