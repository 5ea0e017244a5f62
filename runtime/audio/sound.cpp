// SPDX-License-Identifier: Zlib
// Sound slots: loading WAV files into slots, choosing the buffer for each
// play, channel numbers, and stopping and polling buffers. Each buffer is one
// mixer voice; a slot's buffers share one converted clip.
#include "runtime/audio/sound.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "runtime/audio/device_answers.h"
#include "runtime/audio/music.h"
#include "runtime/audio/sound_levels.h"
#include "runtime/audio/wav_reader.h"
#include "runtime/core/errors_internal.h"
#include "runtime/core/log_internal.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"

namespace tessary {

SoundSystem* g_sound = nullptr;

namespace {

// The device's own format, which every clip is converted to once.
constexpr int kDeviceFrequency = 22050;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceBits = 16;

int AcquireVoice(SoundSystem& system) {
    if (!system.free_voices.empty()) {
        const int voice = system.free_voices.back();
        system.free_voices.pop_back();
        return voice;
    }
    if (!platform::AllocateVoices(system.device, system.voices_created + 1)) {
        return kNoVoice;
    }
    return system.voices_created++;
}

// Stops and rewinds one buffer; a missing buffer counts as a failure.
bool StopBuffer(const SoundSlot& slot, int index) {
    if (slot.buffers[index] == kNoVoice) {
        return false;
    }
    platform::HaltVoice(slot.buffers[index]);
    return true;
}

// Stops every buffer of the slot, up to the first that cannot be stopped.
void StopSlot(const SoundSlot& slot) {
    for (int i = 0; i < slot.count; ++i) {
        if (!StopBuffer(slot, i)) {
            return;
        }
    }
}

// Stops, then releases the buffers and the shared samples.
void EmptySlot(SoundSystem& system, SoundSlot& slot) {
    StopSlot(slot);
    for (int& voice : slot.buffers) {
        if (voice != kNoVoice) {
            system.free_voices.push_back(voice);
            voice = kNoVoice;
        }
    }
    platform::FreeClip(slot.clip);
    slot.clip = nullptr;
    slot.count = 0;
    slot.current = 0;
}

// Reads the whole file and parses it as WAV; `wav` points into `bytes`. A file
// that will not load says why in one log line, under the name the game gave.
bool ReadWav(const RtString& path, const RtString& resolved, std::vector<unsigned char>& bytes,
             WavSound& wav) {
    std::string reason = "cannot read the file";
    if (ReadResolvedFile(resolved, bytes) && ParseWav(bytes.data(), bytes.size(), &wav, &reason)) {
        return true;
    }
    WriteLogF("sound: cannot load %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// Reads and converts the file into buffer 0.
bool FillFirstBuffer(SoundSystem& system, SoundSlot& slot, const RtString& resolved) {
    std::vector<unsigned char> bytes;
    WavSound wav;
    if (!ReadWav(slot.path, resolved, bytes, wav)) {
        return false;
    }
    std::string failure;
    slot.clip =
        platform::LoadClip(system.device, wav.format, wav.samples, wav.sample_bytes, failure);
    if (slot.clip == nullptr) {
        if (!failure.empty()) {
            WriteLogF("sound: cannot convert %s (%s)\n", resolved.c_str(), failure.c_str());
        }
        slot.system = nullptr;
        return false;
    }
    slot.buffers[0] = AcquireVoice(system);
    return slot.buffers[0] != kNoVoice;
}

bool SlotCanPlay(const SoundSlot& slot) {
    return slot.system != nullptr && slot.count > 0 && slot.system->device != nullptr;
}

// The buffer for the next play, advancing `current` past one still playing;
// kNoVoice when none can play.
int PickBuffer(SoundSlot& slot) {
    int voice = slot.buffers[slot.current];
    if (voice == kNoVoice || !DeviceAnswer(platform::VoicePlaying(voice))) {
        return voice;
    }
    // A single-buffer sound does not restart while it plays.
    if (slot.count < 2) {
        return kNoVoice;
    }
    slot.current = (slot.current + 1) % slot.count;
    voice = slot.buffers[slot.current];
    // The oldest voice of a busy slot is cut off and reused from its start.
    if (voice != kNoVoice && DeviceAnswer(platform::VoicePlaying(voice))) {
        platform::HaltVoice(voice);
    }
    return voice;
}

}  // namespace

bool CreateSoundDevice() {
    platform::SetAudioLibraryMessageSink([](const char* line) { WriteLogF("sound: %s\n", line); });
    auto* system = new (std::nothrow) SoundSystem;
    if (system == nullptr) {
        return false;
    }
    system->slots.resize(kSoundSlotCount);
    g_sound = system;
    std::string failure;
    system->device = platform::OpenAudio(kDeviceFrequency, kDeviceChannels, kDeviceBits, failure);
    // A replay takes the recorded run's answer: without a device where it had none,
    // with a silent one where it had one and this machine has none.
    const bool wanted = DeviceOpenAnswer(system->device != nullptr);
    if (wanted && system->device == nullptr) {
        system->device =
            platform::OpenSilentAudio(kDeviceFrequency, kDeviceChannels, kDeviceBits, failure);
    } else if (!wanted && system->device != nullptr) {
        platform::CloseAudio(system->device);
        system->device = nullptr;
        failure = "the recorded run had none";
    }
    system->caps = platform::QueryAudio(system->device);
    if (system->device == nullptr) {
        // Said once, here: the loads that follow fail quietly.
        WriteNotice("sound: no audio device (" +
                    (failure.empty() ? std::string("no reason given") : failure) +
                    "); playing without sound\n");
    }
    return system->device != nullptr;
}

void DestroySoundDevice() {
    if (g_sound == nullptr) {
        return;
    }
    // Music plays on this device too; it must not outlive it.
    StopMusic();
    for (SoundSlot& slot : g_sound->slots) {
        EmptySlot(*g_sound, slot);
    }
    platform::CloseAudio(g_sound->device);
    delete g_sound;
    g_sound = nullptr;
}

void LoadSoundFile(const RtString& path, int slot_number, int buffers) {
    ClearError();
    if (slot_number < 0 || slot_number >= kSoundSlotCount) {
        RaiseError(kErrOutOfMemory);
        return;
    }
    RtString resolved = path;
    if (!ResolveFile(resolved) || !FileExists(resolved)) {
        WriteLogF("sound: cannot load %s: no such file\n", path.c_str());
        RaiseError(kErrNoFile);
        return;
    }
    if (g_sound == nullptr) {
        RaiseError(kErrNoFile);
        return;
    }
    SoundSystem& system = *g_sound;
    SoundSlot& slot = system.slots[slot_number];
    EmptySlot(system, slot);
    const int count = std::clamp(buffers, 1, kMaxSoundBuffers);
    slot.system = &system;
    if (system.device == nullptr) {
        // The file is still read and checked, so a broken one is reported as
        // ever; a good one fails only for want of a device, which start-up
        // has already said once.
        std::vector<unsigned char> bytes;
        WavSound wav;
        ReadWav(path, resolved, bytes, wav) ? RecordError(kErrNoFile) : RaiseError(kErrNoFile);
        return;
    }
    slot.count = count;
    slot.path = path;
    if (!FillFirstBuffer(system, slot, resolved)) {
        EmptySlot(system, slot);
        slot.path.Reset();
        RaiseError(kErrNoFile);
        return;
    }
    // A duplicate that cannot get a voice stays missing and cannot play.
    for (int i = 1; i < count; ++i) {
        slot.buffers[i] = AcquireVoice(system);
    }
}

int StartSound(int slot_number, double pan, double volume) {
    if (slot_number < 0 || slot_number >= kSoundSlotCount) {
        RaiseError(kErrOutOfMemory);
        return 0;
    }
    const int hundredths_pan = PanToHundredths(pan);
    const int hundredths_db = VolumeToHundredthsDb(volume);
    if (g_sound == nullptr) {
        return -1;
    }
    SoundSlot& slot = g_sound->slots[slot_number];
    if (!SlotCanPlay(slot)) {
        return -1;
    }
    const int voice = PickBuffer(slot);
    if (voice == kNoVoice) {
        return -1;
    }
    int left = 0;
    int right = 0;
    PanGainsFromHundredths(hundredths_pan, &left, &right);
    if (!platform::PlayVoice(voice, slot.clip, MixerVolumeFromHundredthsDb(hundredths_db), left,
                             right)) {
        return -1;
    }
    return slot_number * 256 + slot.current;
}

void StopChannel(int channel) {
    if (channel < 0 || channel >= kChannelLimit || g_sound == nullptr) {
        return;
    }
    const SoundSlot& slot = g_sound->slots[channel / 256];
    if (!SlotCanPlay(slot)) {
        return;
    }
    const int index = channel % 256;
    if (index < slot.count) {
        StopBuffer(slot, index);
    } else {
        StopSlot(slot);
    }
}

void StopAllSounds() {
    if (g_sound == nullptr) {
        return;
    }
    for (const SoundSlot& slot : g_sound->slots) {
        StopSlot(slot);
    }
}

bool IsChannelPlaying(int channel) {
    if (static_cast<unsigned>(channel) >= static_cast<unsigned>(kChannelLimit)) {
        RaiseError(kErrOutOfMemory);
        return false;
    }
    if (g_sound == nullptr) {
        return false;
    }
    const SoundSlot& slot = g_sound->slots[channel / 256];
    const int index = channel % 256;
    if (index >= slot.count) {
        return false;
    }
    return DeviceAnswer(platform::VoicePlaying(slot.buffers[index]));
}

}  // namespace tessary
