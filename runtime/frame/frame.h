// Runtime frame: lifecycle, log, errors and hooks, window, frame timing and input.
#pragma once

#include "runtime/frame/errors.h"
#include "runtime/frame/hooks.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/log.h"
