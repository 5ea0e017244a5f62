// The program's spine: start-up settings, the start-up sequence, the single way the
// program ends, and the optional named main loop.
#pragma once

#include "runtime/core/program_end.h"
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

// Runs the registered routine of that name as the main loop; called from inside it,
// switches routine, or ends the loop with an empty name.
void RunNamedLoop(const RtString& name);
// Calls the registered routine of that name: 1 when one was found and called, else 0
// (with a debugger line for names whose absence is worth reporting).
int CallByName(const RtString& name);

RtString CommandLineString();
void SetCommandLineString(const RtString& text);
RtString& WindowTitleRef();
// The program's folder ('/' separators, no trailing '/'), set by start-up.
const RtString& ProgramFolder();

}  // namespace tessary
