// Music: one piece at a time, streamed by the mixer. Looping is ours: a
// looping piece is restarted from the frame loop once its length has passed
// on the runtime clock, so it follows pauses of the game rather than the
// position the decoder reports.
#pragma once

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

// Stops and closes any current piece, then plays the file from its start;
// loop ≠ 0 restarts it from the frame loop. A new piece plays at normal
// volume and clears the runtime's paused state. Error 3 for a missing file
// (printed and logged once while the same file is asked for again); a file
// the mixer cannot decode sets no error, is logged once, and opens a silent
// piece whose decoding is retried at most every 500 ms.
void StartMusic(const RtString& path, int loop);
// Stops and closes the current piece.
void StopMusic();
// The shutdown step: the same as StopMusic.
void ShutdownMusic();
// 1.0 = normal. Recorded even without a piece; sent only when it changes.
void SetMusicLevel(double volume);
// A piece is open and either loops or has not reached its end; a paused
// piece short of its end counts as active. A looping silent piece is active;
// a non-looping one is at its end.
bool IsMusicActive();
// Pause (≠ 0) or resume (0); a looping piece's restart moves by the time
// it spent paused.
void SetMusicPaused(int pause);
// The music repeat check run by the frame loop, the pumps and the pause loop.
void RestartLoopedMusic();

}  // namespace tessary
