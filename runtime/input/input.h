// SPDX-License-Identifier: Zlib
// Input, as game code sees it: keys (their states, presses and releases, the key
// overlay), typed characters, mice and joysticks, and the names of the keys' scan
// codes.
#pragma once

#include "runtime/input/game_input.h"
#include "runtime/input/scan_codes.h"
