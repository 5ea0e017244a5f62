// The program's spine: start-up settings, the start-up sequence, the single way the
// program ends, and the optional named main loop.
#pragma once

#include "runtime/values/rt_string.h"

// Provided by the game.
void GamePreInit();
int GameMain();

namespace tessary {

// Written by GamePreInit before start-up; SetScreenSize keeps its last values here.
struct RuntimeSettings {
    int width = 0;
    int height = 0;
    int fullscreen = 0;
    int hide_mouse = 0;
    int frames_per_second = 0;
    int debug_mode = 0;
    int multisample = 0;
    // 0: the software-renderer notice goes to the log only, without the blocking box
    // (for unattended runs such as a self-playing demo).
    int driver_warning = 1;
};

RuntimeSettings& Settings();

// Runs the whole program: GamePreInit, RuntimeInit, GameMain, the "TSY_ON_LOOP" routine
// if one is registered, then EndProgram. Does not return.
int RuntimeMain(void* instance, int show_mode);
// Hosts the runtime without running GameMain: GamePreInit, RuntimeInit, errors cleared.
int RuntimeInitOnly(void* instance);
// The start-up sequence. When no display can be opened or the window cannot be
// created, the reason goes to stderr and the log and the program ends with status 1.
void RuntimeInit(void* instance, int show_mode, const RtString& title);
void RuntimeShutdown();

// Ends the process: shutdown once, "exit" on standard output, status 0. A second call
// while the first is running returns at once.
void EndProgram();
// The same end after a fatal runtime error (bad index, data exhausted, failed
// assertion, fatal file fault): the process exit status is 1, not success.
void EndProgramAfterError();

// Runs the registered routine of that name as the main loop; called from inside it,
// switches routine, or ends the loop with an empty name.
void RunNamedLoop(const RtString& name);

RtString CommandLineString();
void SetCommandLineString(const RtString& text);
RtString& WindowTitleRef();
// The program's folder ('/' separators, no trailing '/'), set by start-up.
const RtString& ProgramFolder();
// True once EndProgram has started.
bool ProgramEnding();

}  // namespace tessary
