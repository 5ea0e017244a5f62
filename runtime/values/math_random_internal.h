// SPDX-License-Identifier: Zlib
// The random generator's whole state, for diagnostics and tests.
#pragma once

#include <cstdint>

#include "runtime/values/math_random.h"

namespace tessary {

// The generator's whole state; all arithmetic modulo 2^32.
struct RandomState {
    std::uint32_t result_count;
    std::uint32_t results[256];
    std::uint32_t memory[256];
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t c;
};

// Read access for diagnostics and tests.
const RandomState& CurrentRandomState();

}  // namespace tessary
