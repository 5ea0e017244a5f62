// SPDX-License-Identifier: Zlib
// Lets GoogleTest show RtString values as quoted text in failure messages.
#pragma once

#include <ostream>

#include "runtime/values/rt_string.h"

namespace tessary {

inline void PrintTo(const RtString& s, std::ostream* os) {
    *os << '"';
    os->write(s.CStr(), s.Length());
    *os << '"';
}

}  // namespace tessary
