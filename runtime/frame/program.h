// The program as game code sees it: the two routines a game provides, the start-up
// settings it writes, its command line, title and folder, and named loops and calls.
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

// The command line: the arguments joined by blanks, one with blanks quoted.
RtString CommandLineString();
// The program's arguments as it received them, one by one (0 is the program itself),
// so an argument holding a blank or a quote reads back unchanged. Count is 0 before
// start-up; an index out of range gives "".
int ProgramArgumentCount();
RtString ProgramArgument(int index);
// The window's title; GamePreInit sets it before start-up.
RtString& WindowTitleRef();
// The program's folder ('/' separators, no trailing '/'), set by start-up.
const RtString& ProgramFolder();

// Runs the registered routine of that name as the main loop; called from inside it,
// switches routine, or ends the loop with an empty name.
void RunNamedLoop(const RtString& name);
// Calls the registered routine of that name: 1 when one was found and called, else 0
// (with a debugger line for names whose absence is worth reporting).
int CallByName(const RtString& name);

}  // namespace tessary
