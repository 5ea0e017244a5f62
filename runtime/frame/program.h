// SPDX-License-Identifier: Zlib
// The program as game code sees it: the two routines a game provides, the start-up
// settings it writes, its command line, title and folder, and named loops and calls.
#pragma once

#include "runtime/values/rt_string.h"

// Provided by the game: runs before start-up and fills Settings() and the title.
void GamePreInit();
// Provided by the game: the game itself, run after start-up; the program ends when
// it returns.
int GameMain();

namespace tessary {

// Written by GamePreInit before start-up; SetScreenSize keeps its last values here.
struct RuntimeSettings {
    int width = 0;              // the window's width in pixels
    int height = 0;             // the window's height in pixels
    int fullscreen = 0;         // 1: full screen at that size
    int hide_mouse = 0;         // 1: the pointer is hidden and the mouse reads relative movement
    int frames_per_second = 0;  // the frame-rate cap
    int debug_mode = 0;         // 1: the end of the program logs the source position
    int multisample = 0;        // samples per pixel for antialiasing; 0: none
    // 0: the software-renderer notice goes to the log only, without the blocking box
    // (for unattended runs such as a self-playing demo).
    int driver_warning = 1;
    // 1: when a frame ends more than a frame interval late, the drawing of the next
    // frames (at most 5 in a row) is skipped, while their logic, input and messages
    // run, so the game keeps its speed where drawing cannot keep up; 0: every frame
    // is drawn.
    int frame_skipping = 1;
    // The name of the folder that holds the game's read-only files (AssetFolder).
    RtString asset_folder = RtString("Media");
    // The game's name in shared places: its installed data folder and the user's
    // data folder (UserDataFolder). Empty: the program's file name.
    RtString game_name;
};

// The settings start-up reads; GamePreInit writes them.
RuntimeSettings& Settings();

// The command line: the arguments joined by blanks, one with blanks quoted.
RtString CommandLineString();
// The program's arguments as it received them, one by one (0 is the program itself),
// so an argument holding a blank or a quote reads back unchanged. They are there
// from the program's start, GamePreInit included; a replay started in GamePreInit
// puts the recorded ones in their place. An index out of range gives "".
int ProgramArgumentCount();
// The argument at that index, as the program received it; "" out of range.
RtString ProgramArgument(int index);
// The value of a `--name value` option: the argument after the first one equal to
// `name` (ParseInt(ProgramOption("--frames")) for "--frames 90"), or `otherwise`
// when no argument is `name` or none follows it.
RtString ProgramOption(const RtString& name, const RtString& otherwise = RtString());
// The window's title; GamePreInit sets it before start-up.
RtString& WindowTitleRef();
// The program's folder ('/' separators, no trailing '/'), set by start-up.
const RtString& ProgramFolder();

// The game's folders, each absolute with '/' separators and no trailing '/':
//
// The current folder when the program started, before start-up made the program's
// folder current: a relative path from the command line is relative to it.
RtString LaunchFolder();
// Where the game's read-only files are: the first folder named asset_folder that
// exists beside the program, in the installed data folder (the data folder the
// runtime was configured with, then game_name), or in that installed folder found
// relative to the program (an install moved to another prefix). Empty when there is
// none (a packed game reads its files from the archive appended to the program).
// Valid from GameMain on.
RtString AssetFolder();
// The user's own folder for saves: game_name in $XDG_DATA_HOME, or in
// $HOME/.local/share when XDG_DATA_HOME is unset or not absolute. Made,
// with any missing parents, when it does not exist yet; when that fails the path is
// still given and writing there fails. Empty when neither variable holds an
// absolute path.
RtString UserDataFolder();

// Runs the registered routine of that name as the main loop; called from inside it,
// switches routine, or ends the loop with an empty name.
void RunNamedLoop(const RtString& name);
// Calls the registered routine of that name: 1 when one was found and called, else 0
// (with a debugger line for names whose absence is worth reporting).
int CallByName(const RtString& name);

}  // namespace tessary
