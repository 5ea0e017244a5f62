// Runtime frame: lifecycle, log, errors and hooks, the window and its OpenGL context,
// frame presentation and timing, the message pump, and input devices.
#pragma once

#include "runtime/core/errors.h"
#include "runtime/core/log.h"
#include "runtime/core/named_routines.h"
#include "runtime/core/program_end.h"
#include "runtime/frame/debugging.h"
#include "runtime/frame/gl_device.h"
#include "runtime/frame/input.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
