// SPDX-License-Identifier: Zlib
// The developer diagnostics a game calls: the last error as text, assertions, lines
// and breaks for an attached debugger.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// "%.4d %s": the last error's number and text, e.g. "0009 out of bounds".
RtString ErrorText();
// Sends "TX" + text to an attached debugger; nothing when none is attached.
void DebugOutput(const RtString& text);
// A zero value reports the assertion, raises error 21 and ends the program.
void AssertValue(int value);
// With a debugger attached: "BP<hex>" to it, and the input and pause state reset so
// that the game resumes cleanly after the break.
void DebugBreak(int value);
// Standard input and output are already the terminal's on this platform.
void OpenConsole();

}  // namespace tessary
