// SPDX-License-Identifier: Zlib
// Audio platform seam: the mixer device, PCM clips played on numbered voices,
// and one streamed music piece. The SDL2_mixer build lives in
// runtime/platform/sdl/audio_*.cpp; the sound-slot and music logic above it
// (runtime/audio/) sees only these operations.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessary::platform {

// Linear PCM as a WAV file describes it (little-endian; 8-bit unsigned or
// 16-bit signed samples, interleaved frames of block_align bytes).
struct PcmFormat {
    int channels = 0;
    int sample_rate = 0;
    int bits_per_sample = 0;
    int block_align = 0;
};

// What the opened device actually mixes at.
struct AudioDeviceCaps {
    int frequency = 0;
    int channels = 0;
    int bits_per_sample = 0;
};

struct AudioDevice;  // the open mixer output
struct AudioClip;    // samples converted to the device format, shared by voices
struct MusicPiece;   // one opened music file or memory block

// Loudest volume a voice or the music takes (the mixer's scale is 0 … 128).
constexpr int kMixerFullVolume = 128;
// Pan gains run 0 (silent) … 255 (unchanged) per side.
constexpr int kMixerFullGain = 255;

// Where the audio libraries' own diagnostics go (one line each, without a
// newline), instead of the terminal; null drops them. Set before OpenAudio.
using AudioLibraryMessageSink = void (*)(const char* line);
void SetAudioLibraryMessageSink(AudioLibraryMessageSink sink);

// Opens the default output at exactly this format (the platform converts to
// the hardware's), trying the system's audio drivers in their usual order
// unless the environment names one; null when there is no usable audio
// output, with the audio library's reason in `failure`.
AudioDevice* OpenAudio(int frequency, int channels, int bits_per_sample, std::string& failure);
// An output that plays nothing but keeps time like a device (the audio library's
// silent driver), for a replay of a session that had sound on a machine without;
// null with the reason when even that cannot be had.
AudioDevice* OpenSilentAudio(int frequency, int channels, int bits_per_sample,
                             std::string& failure);
// Halts everything, frees the device; null is ignored.
void CloseAudio(AudioDevice* device);
AudioDeviceCaps QueryAudio(const AudioDevice* device);

// Makes voices 0 … count − 1 exist; false when the mixer cannot grow.
bool AllocateVoices(AudioDevice* device, int count);

// Converts PCM in `format` to the device format; null when the platform
// cannot convert that format or runs out of memory, with the reason in
// `failure` (left empty without a device).
AudioClip* LoadClip(AudioDevice* device, const PcmFormat& format, const unsigned char* samples,
                    std::size_t size, std::string& failure);
// Stops every voice still playing the clip, then frees it; null is ignored.
void FreeClip(AudioClip* clip);

// Stops the voice, sets its volume (0 … kMixerFullVolume) and side gains
// (0 … kMixerFullGain), and plays the clip once from its start.
bool PlayVoice(int voice, AudioClip* clip, int volume, int left_gain, int right_gain);
// Stops the voice; a later PlayVoice starts from the beginning again.
void HaltVoice(int voice);
bool VoicePlaying(int voice);
// Volume last given to the voice (0 … kMixerFullVolume).
int VoiceVolume(int voice);

// Opens a music file from disk; null when it cannot be opened or decoded, with
// the audio library's reason in `failure`.
MusicPiece* LoadMusicFile(const char* path, std::string& failure);
// Opens music held in memory; the piece keeps the bytes for as long as it plays.
MusicPiece* LoadMusicMemory(std::vector<unsigned char> bytes, std::string& failure);
// Halts the piece if it plays and frees it; null is ignored.
void FreeMusic(MusicPiece* piece);
// Length in ms; 0 when the decoder cannot tell.
double MusicDurationMs(MusicPiece* piece);
// Position and end in ms, as a media player reports them: while the piece
// plays or is paused its position stays below its end; once the mixer has
// played it out (or before it was started) the position equals the end.
double MusicPositionMs(MusicPiece* piece);
double MusicEndMs(MusicPiece* piece);
// Starts the piece from its beginning, once.
bool PlayMusic(MusicPiece* piece);
void PauseMusic();
void ResumeMusic();
void HaltMusic();
// Music volume 0 … kMixerFullVolume; MusicVolume reads it back.
void SetMusicVolume(int volume);
int MusicVolume();

}  // namespace tessary::platform
