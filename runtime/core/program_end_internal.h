// SPDX-License-Identifier: Zlib
// The runtime's side of the program end. The frame layer installs the runtime's
// orderly shutdown; a program that never started the runtime just ends.
#pragma once

#include "runtime/core/program_end.h"

namespace tessary {

// The same end as EndProgram after a fatal runtime error (bad index, data
// exhausted, failed assertion, fatal file fault): the process exit status is 1,
// not success.
void EndProgramAfterError();
// The status the end exits with from now on, in place of 0 and of a fatal error's 1
// (a replay that diverged ends with 3 whatever the program does next).
void SetProgramEndStatus(int status);
// Status of an end after a recording or screenshot the program was asked for could
// not be written (wholly): 4 in place of 0; a fatal error's 1 and a status set with
// SetProgramEndStatus come first.
inline constexpr int kUnwrittenSaveStatus = 4;
void NoteUnwrittenSave();
// The work EndProgram does before the process ends; returns the one it replaces.
using ProgramShutdown = void (*)();
ProgramShutdown SetProgramShutdown(ProgramShutdown shutdown);

// Runs as the end's last step, given the exit status, just before the process ends
// (none by default). A test installs one that throws, so that control goes back to
// the test instead. Returns the one it replaces.
using ProcessExit = void (*)(int status);
ProcessExit SetProcessExit(ProcessExit exit);
// Forgets an end that was started and left by such a throw, so that the program can
// end again.
void ResetProgramEnd();

}  // namespace tessary
