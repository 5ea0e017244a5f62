// Tessary: the one header game code includes. Every game-facing operation of the
// runtime is reachable from here.
#pragma once

#include "runtime/frame/frame.h"
#include "runtime/values/values.h"
