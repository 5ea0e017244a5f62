// SPDX-License-Identifier: Zlib
// SDL2_mixer output device, PCM clips and voices (one mixer channel per
// voice). Clips are converted once to the device format with SDL's audio
// converter, so playing costs no conversion or allocation.
#include "runtime/platform/audio_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace tessary::platform {

struct AudioDevice {
    AudioDeviceCaps caps;
    SDL_AudioFormat format = 0;
};

struct AudioClip {
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> samples;  // the chunk points into this
};

namespace {

// Samples per mixing pass: about 46 ms at 22050 Hz, short enough for effects.
constexpr int kChunkFrames = 1024;

SDL_AudioFormat SourceFormat(int bits_per_sample) {
    return bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

AudioLibraryMessageSink g_message_sink = nullptr;

// ALSA's error handler type: file, line, function, error number, printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void ForwardAlsaMessage(const char* file, int line, const char* function, int error,
                        const char* format, ...) {
    if (g_message_sink == nullptr || format == nullptr) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char message[768];
    std::snprintf(message, sizeof message, "ALSA: %s:%d:(%s) %s%s%s", file ? file : "?", line,
                  function ? function : "?", text, error != 0 ? ": " : "",
                  error != 0 ? std::strerror(error < 0 ? -error : error) : "");
    g_message_sink(message);
}

// ALSA's library writes its errors to the terminal (nine lines of them when there
// is no sound card). SDL loads that library itself when it tries its ALSA driver;
// loading it first, only when it is on the system, lets its messages go to the
// log without linking it. The library stays loaded with the handler in it.
void RouteAlsaMessages() {
    static bool done = false;
    if (done) return;
    done = true;
    // A driver named in the environment that is not ALSA never loads it.
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (driver != nullptr && *driver != 0 && SDL_strcasestr(driver, "alsa") == nullptr) return;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    auto set_handler =
        reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set_handler != nullptr) set_handler(&ForwardAlsaMessage);
}

}  // namespace

void SetAudioLibraryMessageSink(AudioLibraryMessageSink sink) { g_message_sink = sink; }

AudioDevice* OpenAudio(int frequency, int channels, int bits_per_sample, std::string& failure) {
    RouteAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
        return nullptr;
    }
    const SDL_AudioFormat format = bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    // No format changes allowed: SDL converts to the hardware, and clips are
    // converted to exactly this format.
    if (Mix_OpenAudioDevice(frequency, format, channels, kChunkFrames, nullptr, 0) != 0) {
        failure = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto* device = new (std::nothrow) AudioDevice;
    int got_frequency = 0;
    Uint16 got_format = 0;
    int got_channels = 0;
    if (device == nullptr || Mix_QuerySpec(&got_frequency, &got_format, &got_channels) == 0) {
        failure = device == nullptr ? "out of memory" : Mix_GetError();
        delete device;
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->format = got_format;
    device->caps.frequency = got_frequency;
    device->caps.channels = got_channels;
    device->caps.bits_per_sample = SDL_AUDIO_BITSIZE(got_format);
    return device;
}

AudioDevice* OpenSilentAudio(int frequency, int channels, int bits_per_sample,
                             std::string& failure) {
    const char* given = SDL_getenv("SDL_AUDIODRIVER");
    const std::string before = given != nullptr ? given : "";
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice* device = OpenAudio(frequency, channels, bits_per_sample, failure);
    if (given != nullptr) {
        SDL_setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    return device;
}

void CloseAudio(AudioDevice* device) {
    if (device == nullptr) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete device;
}

AudioDeviceCaps QueryAudio(const AudioDevice* device) {
    return device != nullptr ? device->caps : AudioDeviceCaps{};
}

bool AllocateVoices(AudioDevice* device, int count) {
    if (device == nullptr) {
        return false;
    }
    if (Mix_AllocateChannels(-1) >= count) {
        return true;
    }
    return Mix_AllocateChannels(count) >= count;
}

AudioClip* LoadClip(AudioDevice* device, const PcmFormat& format, const unsigned char* samples,
                    std::size_t size, std::string& failure) {
    if (device == nullptr) {
        return nullptr;
    }
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        failure = size == 0 ? "no samples" : "too many samples";
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, SourceFormat(format.bits_per_sample),
                          static_cast<Uint8>(format.channels), format.sample_rate, device->format,
                          static_cast<Uint8>(device->caps.channels), device->caps.frequency) < 0) {
        failure = SDL_GetError();
        return nullptr;
    }
    // The converter works in place in a buffer len_mult times the input.
    const std::size_t room = size * static_cast<std::size_t>(cvt.len_mult);
    if (cvt.len_mult <= 0 || room / static_cast<std::size_t>(cvt.len_mult) != size ||
        room > static_cast<std::size_t>(INT_MAX)) {
        failure = "too many samples";
        return nullptr;
    }
    auto* clip = new (std::nothrow) AudioClip;
    if (clip == nullptr) {
        failure = "out of memory";
        return nullptr;
    }
    try {
        clip->samples.resize(room);
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
        delete clip;
        return nullptr;
    }
    std::memcpy(clip->samples.data(), samples, size);
    cvt.buf = clip->samples.data();
    cvt.len = static_cast<int>(size);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        failure = SDL_GetError();
        delete clip;
        return nullptr;
    }
    const int converted = cvt.needed != 0 ? cvt.len_cvt : cvt.len;
    clip->samples.resize(static_cast<std::size_t>(converted));
    clip->chunk = converted > 0
                      ? Mix_QuickLoad_RAW(clip->samples.data(), static_cast<Uint32>(converted))
                      : nullptr;
    if (clip->chunk == nullptr) {
        failure = converted > 0 ? Mix_GetError() : "no samples";
        delete clip;
        return nullptr;
    }
    return clip;
}

void FreeClip(AudioClip* clip) {
    if (clip == nullptr) {
        return;
    }
    // Mix_FreeChunk halts every channel still playing the chunk first; the
    // chunk does not own its samples (QuickLoad), the vector does.
    Mix_FreeChunk(clip->chunk);
    delete clip;
}

bool PlayVoice(int voice, AudioClip* clip, int volume, int left_gain, int right_gain) {
    if (clip == nullptr || voice < 0 || voice >= Mix_AllocateChannels(-1)) {
        return false;
    }
    // Halting drops the channel's effects, so the panning is set afresh
    // between the halt and the start, while the channel is idle; equal full
    // gains need no effect at all.
    Mix_HaltChannel(voice);
    Mix_Volume(voice, volume);
    if ((left_gain != kMixerFullGain || right_gain != kMixerFullGain) &&
        Mix_SetPanning(voice, static_cast<Uint8>(left_gain), static_cast<Uint8>(right_gain)) == 0) {
        return false;
    }
    return Mix_PlayChannel(voice, clip->chunk, 0) == voice;
}

void HaltVoice(int voice) {
    if (voice >= 0 && voice < Mix_AllocateChannels(-1)) {
        Mix_HaltChannel(voice);
    }
}

bool VoicePlaying(int voice) {
    return voice >= 0 && voice < Mix_AllocateChannels(-1) && Mix_Playing(voice) != 0;
}

int VoiceVolume(int voice) {
    if (voice < 0 || voice >= Mix_AllocateChannels(-1)) {
        return 0;
    }
    return Mix_Volume(voice, -1);
}

}  // namespace tessary::platform
