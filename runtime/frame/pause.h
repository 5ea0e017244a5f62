// SPDX-License-Identifier: Zlib
// Pausing, Esc, and the blocking waits for the player.
#pragma once

namespace tessary {

// Paused only while auto_pause is on; runs "TSY_ON_PAUSE" / "TSY_ON_RESUME" on change.
void SetPaused(int want);
// Whether the game pauses while its window is inactive (on by default). SetAutoPause(0)
// keeps frames running when the window loses the focus, for programs that run
// unattended such as a self-playing demo; it resumes a pause in progress at once.
// Start-up switches it on, so call it from GameMain or later, not from GamePreInit.
void SetAutoPause(int on);
// Whether Esc ends the program (on by default); returns the new value, 0 or 1.
int SetEscapeEnds(int on);
// 1 while Esc ends the program, else 0.
int EscapeEnds();

// Blocks while paused, then until a key, a mouse change or 100 rounds.
void WaitForActivity();
// Until no button is down, then until one is pressed, then until all are released.
void WaitForMouseClick();

}  // namespace tessary
