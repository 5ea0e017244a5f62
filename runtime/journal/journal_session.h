// SPDX-License-Identifier: Zlib
// The journal's session state, shared by the recording and replaying platform
// wrappers (journal_platform.cpp) and the session control (journal_session.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/journal/journal_format.h"
#include "runtime/platform/platform.h"

namespace tessary {

enum class JournalMode { kOff, kRecording, kReplaying, kReplayOver };

JournalMode CurrentJournalMode();

// Recording: the encoder to append one record to, then RecordDone after it.
JournalEncoder& RecordOut();
void RecordDone();

// Replaying: the next record, which must answer `tag`. Null once the replay is over
// (ended, stopped or diverged), in which case the caller answers live (clocks,
// window) or with no input at all.
const JournalRecord* ReplayTake(JournalTag tag);
// The same for a call with two kinds of answer.
const JournalRecord* ReplayTake(JournalTag tag, JournalTag other);
// True when the replay keeps to the recorded time (a speed was asked for).
bool ReplayInRealTime();
// A close request or Esc seen on the real devices while replaying.
void ReplayNoteUserStop();
// While replaying, the real platform under the journal's: the window's place on the
// screen the replay is shown on is read from it, outside the journal, since the
// program must go on seeing the recorded screen. Null when not replaying.
platform::Platform* ReplayShownPlatform();
// While replaying: whether the real display is in full screen (it took the last
// switch the replayed program asked for).
bool ReplayShownFullscreen();

// What a journal's header says of the program it journals; the frame layer, which
// owns the program's arguments, gives it and takes it back.
struct JournalProgram {
    bool started = false;  // the window exists already: the journal misses start-up
    std::string command_line;
    std::vector<std::string> arguments;
};

// Starts recording to `path` (relative to the current folder) with the program's
// facts; 1 when recording, 0 with a notice when it could not start.
int BeginRecording(const std::string& path, const JournalProgram& program);
// Starts replaying `path`; a journal that cannot be replayed ends the program with
// one line and status 2. Gives the recorded command line and arguments.
JournalProgram BeginReplay(const std::string& path, double speed, bool started);
// Ends the program on a journal that cannot be replayed: the line, then status 2.
[[noreturn]] void RefuseJournal(const std::string& line);
// End of each presented frame.
void JournalFrameEnd();
// The program's end: completes a recording, or checks a replay reached the journal's end.
void FinishJournal();
// Completes a recording, or leaves a replay, and puts the real platform back, so that
// a host running more than one session in a process (a test) can start another.
void CloseJournal();

}  // namespace tessary
