// SPDX-License-Identifier: Zlib
// Sound and music as game code sees them: 4096 numbered sound slots loaded from WAV
// files, each with up to four buffers so a sound can overlap itself (a play returns
// a channel number, slot × 256 + buffer index), and one music piece at a time.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Sound slots are numbered 0 ... kSoundSlotCount - 1.
constexpr int kSoundSlotCount = 4096;
// Buffers (voices) a slot can have, so a sound overlaps itself that many times.
constexpr int kMaxSoundBuffers = 4;
// Channels are below this: slot 4095, buffer 255.
constexpr int kChannelLimit = 0x100000;

// Loads a WAV file into a slot with 1 … 4 buffers (other counts are clamped).
// Error 7 for a slot outside 0 … 4095; error 3 for a missing file (the slot
// keeps its sound) and for an unreadable file or no device (the slot is empty).
void LoadSoundFile(const RtString& path, int slot, int buffers);
// Plays a slot once; pan −1 (left) … 1 (right), volume 0 … 1. Returns the
// channel, −1 when no buffer can play, or 0 with error 7 for a slot out of range.
int StartSound(int slot, double pan, double volume);
// Stops one buffer, or every buffer of the slot when the buffer part names
// none of them. Negative channels and slots beyond 4095 are ignored.
void StopChannel(int channel);
// Stops every buffer of every slot.
void StopAllSounds();
// Whether that buffer plays; error 7 for a channel of 0x100000 or more.
bool IsChannelPlaying(int channel);

// Stops and closes any current piece, then plays the file from its start;
// loop ≠ 0 restarts it from the frame loop. A new piece plays at normal
// volume; a pause of the runtime stays as it is. Error 3 for a missing file
// (printed and logged once while the same file is asked for again); a file
// the mixer cannot decode sets no error, is logged once, and opens a silent
// piece whose decoding is retried at most every 500 ms.
void StartMusic(const RtString& path, int loop);
// Stops and closes the current piece.
void StopMusic();
// 1.0 = normal. Recorded even without a piece; sent only when it changes.
void SetMusicLevel(double volume);
// A piece is open and either loops or has not reached its end; a paused
// piece short of its end counts as active. A looping silent piece is active;
// a non-looping one is at its end.
bool IsMusicActive();
// Pause (≠ 0) or resume (0); a looping piece's restart moves by the time
// it spent paused.
void SetMusicPaused(int pause);

}  // namespace tessary
