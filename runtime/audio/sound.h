// SPDX-License-Identifier: Zlib
// Sound effects behind the operations of audio.h: the sound device and the slot
// table, each slot's voices (buffers) sharing one copy of the samples.
#pragma once

#include <vector>

#include "runtime/audio/audio.h"
#include "runtime/platform/audio_platform.h"
#include "runtime/values/rt_string.h"

namespace tessary {

// A buffer handle that names no voice: never created, or released.
constexpr int kNoVoice = -1;

struct SoundSystem;

struct SoundSlot {
    int count = 0;    // buffers in use, 0 … 4; 0 = empty
    int current = 0;  // the buffer used by the last play
    RtString path;
    SoundSystem* system = nullptr;  // null = the slot cannot play
    // The mixer voice of each buffer; buffer 0 holds the sound, the others
    // play the same samples independently.
    int buffers[kMaxSoundBuffers] = {kNoVoice, kNoVoice, kNoVoice, kNoVoice};
    platform::AudioClip* clip = nullptr;  // the samples all buffers share
};

struct SoundSystem {
    platform::AudioDevice* device = nullptr;  // null when sound failed to start
    platform::AudioDeviceCaps caps;
    std::vector<SoundSlot> slots;
    // Voices handed out so far, and those given back by emptied slots.
    int voices_created = 0;
    std::vector<int> free_voices;
};

// The runtime's sound system; null before start-up and after shutdown.
extern SoundSystem* g_sound;

// Start-up: the slot table and the device (22050 Hz, 16-bit stereo). Without
// an audio output the system exists with a null device and every load fails
// with error 3; start-up goes on silently. True when a device opened.
bool CreateSoundDevice();
// Shutdown: closes any music piece, stops and frees every slot, then
// closes the device.
void DestroySoundDevice();

}  // namespace tessary
