// SPDX-License-Identifier: Zlib
// Byte searches the runtime's text operations and archive scans are built on.
#pragma once

#include <cstdint>

#include "runtime/values/rt_string.h"

namespace tessary {

// Boyer-Moore-Horspool search of needle in haystack: lowest offset or -1.
int SearchBytes(const char* haystack, std::uint32_t haystack_length, const char* needle,
                std::uint32_t needle_length) noexcept;

// The same search with its shift table built once, for many searches of one
// needle. The needle's bytes must outlive the object.
class ByteSearch {
public:
    ByteSearch(const char* needle, std::uint32_t needle_length) noexcept;
    int In(const char* haystack, std::uint32_t haystack_length) const noexcept;

private:
    const char* needle_;
    std::uint32_t length_;
    std::uint32_t shift_[256];
};

}  // namespace tessary
