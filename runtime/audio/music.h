// SPDX-License-Identifier: Zlib
// Music: one piece at a time, streamed by the mixer. Looping is ours: a
// looping piece is restarted from the frame loop once its length has passed
// on the runtime clock, so it follows pauses of the game rather than the
// position the decoder reports.
#pragma once

#include "runtime/audio/audio.h"
#include "runtime/platform/audio_platform.h"
#include "runtime/values/rt_string.h"

namespace tessary {

struct MusicState {
    platform::MusicPiece* window = nullptr;  // the decoded piece; null = none, or not decodable
    // 1 from a StartMusic that found its file until the next start or stop,
    // even when the file could not be decoded: such a piece plays silence,
    // as a player that opened no media, and still follows the loop rules.
    int open = 0;
    // When a looping piece restarts (ms of ElapsedMs); 0 = not
    // looping; negated while a looping piece is paused.
    double restart_time = 0;
    double pause_time = 0;       // the clock when the piece was paused
    double volume_cache = -1.0;  // the last level sent; −1 = none sent
    RtString music_path;
    // The file whose fault (missing or undecodable) was last reported: a game
    // that asks for it again every frame is told once, not every frame.
    RtString fault_path;
    // An undecodable file is decoded again no sooner than this (ms of ElapsedMs).
    double retry_time = 0;
};

extern MusicState g_music;

// The shutdown step: the same as StopMusic.
void ShutdownMusic();
// The music repeat check run by the frame loop, the pumps and the pause loop.
void RestartLoopedMusic();

// What music takes from the frame layer above it, which installs it while static
// objects are built: the runtime clock (ElapsedMs) that loop restarts and decode
// retries are timed on. Until then the clock reads 0.
struct MusicFrameLinks {
    double (*elapsed_ms)() = nullptr;
};
void SetMusicFrameLinks(const MusicFrameLinks& links);

}  // namespace tessary
