// SPDX-License-Identifier: Zlib
// The runtime's core as game code sees it: error codes and the last error, the
// log, named routines (event hooks, call by name) and the program's end.
#pragma once

#include "runtime/core/errors.h"
#include "runtime/core/log.h"
#include "runtime/core/named_routines.h"
#include "runtime/core/program_end.h"
