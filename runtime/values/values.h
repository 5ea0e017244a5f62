// SPDX-License-Identifier: Zlib
// The runtime's value types and arithmetic services, as game code sees them.
#pragma once

#include "runtime/values/math_random.h"
#include "runtime/values/number_text.h"
#include "runtime/values/rt_array.h"
#include "runtime/values/rt_string.h"
