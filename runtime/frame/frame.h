// SPDX-License-Identifier: Zlib
// Runtime frame, as game code sees it: the program and its settings, the screen,
// the frame clock, pausing and waits, and the developer diagnostics.
#pragma once

#include "runtime/frame/debugging.h"
#include "runtime/frame/frame_clock.h"
#include "runtime/frame/pause.h"
#include "runtime/frame/program.h"
#include "runtime/frame/screen.h"
