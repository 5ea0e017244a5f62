// SPDX-License-Identifier: Zlib
// Tessary: the one header game code includes. Every game-facing operation of the
// runtime is reachable from here, and nothing internal: each folder's public header.
#pragma once

#include "runtime/audio/audio.h"
#include "runtime/core/core.h"
#include "runtime/files/files.h"
#include "runtime/frame/frame.h"
#include "runtime/graphics/graphics.h"
#include "runtime/input/input.h"
#include "runtime/journal/journal.h"
#include "runtime/services/services.h"
#include "runtime/values/values.h"
