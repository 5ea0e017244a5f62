// Music: one piece at a time, streamed by the mixer. Looping is ours: a
// looping piece is restarted from the frame loop once its length has passed
// on the runtime clock, so it follows pauses of the game rather than the
// position the decoder reports.
#pragma once

#include "runtime/platform/audio_platform.h"
#include "runtime/values/rt_string.h"

namespace tessary {

struct MusicState {
    MusicPiece* window = nullptr;  // the open piece; null = none
    // When a looping piece restarts (ms of ElapsedMs); 0 = not
    // looping; negated while a looping piece is paused.
    double restart_time = 0;
    double pause_time = 0;       // the clock when the piece was paused
    double volume_cache = -1.0;  // the last level sent; −1 = none sent
    RtString music_path;
};

extern MusicState g_music;

// Stops and closes any current piece, then plays the file from its start;
// loop ≠ 0 restarts it from the frame loop. A new piece plays at normal
// volume and clears the runtime's paused state. Error 3 for a missing file;
// a file the mixer cannot decode sets no error and plays nothing.
void StartMusic(const RtString& path, int loop);
// Stops and closes the current piece.
void StopMusic();
// The shutdown step: the same as StopMusic.
void ShutdownMusic();
// 1.0 = normal. Recorded even without a piece; sent only when it changes.
void SetMusicLevel(double volume);
// A piece is open and either loops or has not reached its end; a paused
// piece short of its end counts as active.
bool IsMusicActive();
// Pause (≠ 0) or resume (0); a looping piece's restart moves by the time
// it spent paused.
void SetMusicPaused(int pause);
// The music repeat check run by the frame loop, the pumps and the pause loop.
void RestartLoopedMusic();

}  // namespace tessary
