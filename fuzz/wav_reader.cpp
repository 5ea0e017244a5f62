// SPDX-License-Identifier: Zlib
// Fuzz target: random bytes as a WAV file, through the reader and, when it
// accepts them, through conversion to a clip on the dummy audio device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/audio/wav_reader.h"
#include "runtime/platform/audio_platform.h"

namespace {

tessary::platform::AudioDevice* g_device = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string failure;
    g_device = tessary::platform::OpenAudio(22050, 2, 16, failure);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessary::WavSound wav;
    if (!tessary::ParseWav(data, size, &wav)) {
        return 0;
    }
    // Touch every accepted sample byte, so a range past the input is caught.
    unsigned sum = 0;
    for (std::size_t i = 0; i < wav.sample_bytes; ++i) {
        sum += wav.samples[i];
    }
    std::string failure;
    tessary::platform::AudioClip* clip =
        tessary::platform::LoadClip(g_device, wav.format, wav.samples, wav.sample_bytes, failure);
    tessary::platform::FreeClip(clip);
    return static_cast<int>(sum & 0);
}
