// SPDX-License-Identifier: Zlib
// The program's spine: the whole run, the start-up sequence and shutdown. What game
// code sees of it is in program.h.
#pragma once

#include "runtime/frame/program.h"
#include "runtime/values/rt_string.h"

#include <vector>

namespace tessary {

// Runs the whole program: GamePreInit, RuntimeInit, GameMain, the "TSY_ON_LOOP" routine
// if one is registered, then EndProgram. Does not return.
int RuntimeMain(void* instance, int show_mode);
// Hosts the runtime without running GameMain: GamePreInit, RuntimeInit, errors cleared.
int RuntimeInitOnly(void* instance);
// The start-up sequence. When no display can be opened or the window cannot be
// created, the reason goes to stderr and the log and the program ends with status 1.
void RuntimeInit(void* instance, int show_mode, const RtString& title);
void RuntimeShutdown();

void SetCommandLineString(const RtString& text);
// What ProgramArgument returns; set at start-up from the process's argv.
void SetProgramArguments(const std::vector<RtString>& arguments);
// The program file's path ('/' separators), set by start-up.
const RtString& ProgramPathRef();

// Start-up: TESSARY_RECORD / TESSARY_REPLAY / TESSARY_REPLAY_SPEED from the environment.
void StartJournalFromEnvironment();

}  // namespace tessary
