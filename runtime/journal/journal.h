// SPDX-License-Identifier: Zlib
// Recording and replaying a session: the runtime journals everything a program reads
// from outside (keyboard, typed characters, mouse, joysticks and their hot-plugging,
// focus, the close request, every clock reading, the screen it got, its arguments)
// frame by frame, and a replay feeds the program exactly those values again, so the
// same program draws the same frames. TESSARY_RECORD=FILE and TESSARY_REPLAY=FILE
// in the environment do this for any program; TESSARY_REPLAY_SPEED=1 replays in real
// time instead of as fast as the program runs.
//
// While replaying, the real keyboard, mouse and joysticks are ignored; Esc and the
// window's close button still end the program. At the end of the journal the
// program prints "replay: N frames, matched" and ends with status 0; where it draws
// something else than it did when recorded (every frame's draw calls, clear colour
// and loaded images are compared) or asks for something else, it prints "replay:
// diverged at frame N (what differed first)" and ends with status 3. A journal cut
// off by a crash replays to its last whole frame ("matched (the journal ends early:
// the recorded run stopped here)"). A journal that cannot be read ends the program
// with a one-line message and status 2 before any window opens.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Starts journaling this session to `path` (a journal file, conventionally *.tsj;
// relative to the current folder). Called before start-up (from GamePreInit) the
// journal replays the whole session; one started later can be kept but not replayed.
// The file takes the name at once (saved under the rules of every save: devices,
// FIFOs, folders and read-only files are refused) and is written in place by a
// thread of its own, reaching the disk at least about every second, so that a crash
// leaves what came before it; a disk that fills up stops the recording with one log
// line and the game plays on. 1 when recording started; 0 (with a log line) while
// recording or replaying already, or when the file cannot be created there. A
// recording that could not be written makes the program end with status 4.
int StartRecording(const RtString& path);
// Ends the recording and completes the journal; nothing when not recording.
void StopRecording();
// 1 while a recording is being written, else 0.
int IsRecording();
// 1 from the start of a replay to the program's end: a game keeps replays from
// changing what it saves (its high score, say).
int IsReplaying();
// Replays the journal at `path`; called before start-up (from GamePreInit). The
// program's arguments become the recorded ones (the game should read its options
// again). `speed` 0 runs frames as fast as they come, 1 in real time, 2 twice as
// fast. A journal that is missing, truncated, corrupt, of another format version or
// of another program ends the program with a one-line message and status 2.
void StartReplay(const RtString& path, double speed);
// A value the game read from outside the runtime (a saved file, say), passed through
// the journal: recorded and returned unchanged while recording, replaced by the
// recorded value while replaying.
double RecordedValue(double value);

}  // namespace tessary
