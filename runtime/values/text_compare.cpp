// SPDX-License-Identifier: Zlib
// Comparisons of texts with texts (bytes) and of texts with numbers (the text
// is parsed as the number's kind first).
#include <cstring>

#include "runtime/values/number_text.h"
#include "runtime/values/rt_string.h"

namespace tessary {

namespace {

// Supplies the comparison operators for RtString, from which C++20 also derives !=, <, <=, > and
// >=. Equality of two texts uses lengths and memcmp, while ordering goes through CompareText and
// its strcmp result, turned into an ordering here. Comparisons with a number parse the text first,
// so differently written texts can equal the same number.
std::strong_ordering FromSign(int c) noexcept {
    return c < 0   ? std::strong_ordering::less
           : c > 0 ? std::strong_ordering::greater
                   : std::strong_ordering::equal;
}

}  // namespace

bool operator==(const RtString& a, const RtString& b) noexcept {
    return a.Length() == b.Length() && std::memcmp(a.CStr(), b.CStr(), a.Length()) == 0;
}

bool operator==(const RtString& a, const char* b) noexcept {
    if (!b) b = "";
    const std::size_t n = std::strlen(b);
    // The length test comes first, so memcmp stays within both buffers.
    return n == a.Length() && std::memcmp(a.CStr(), b, n) == 0;
}

std::strong_ordering operator<=>(const RtString& a, const RtString& b) noexcept {
    return FromSign(CompareText(a.CStr(), b.CStr()));
}

std::strong_ordering operator<=>(const RtString& a, const char* b) noexcept {
    return FromSign(CompareText(a.CStr(), b));
}

bool operator==(const RtString& a, int b) noexcept { return ParseInt(a) == b; }
bool operator==(const RtString& a, std::int64_t b) noexcept { return ParseInt64(a) == b; }
bool operator==(const RtString& a, double b) noexcept { return ParseReal(a) == b; }
bool operator==(const RtString& a, float b) noexcept {
    return ParseReal(a) == static_cast<double>(b);
}

std::strong_ordering operator<=>(const RtString& a, int b) noexcept { return ParseInt(a) <=> b; }
std::strong_ordering operator<=>(const RtString& a, std::int64_t b) noexcept {
    return ParseInt64(a) <=> b;
}
// The ordering is partial because a NaN is unordered against every number.
std::partial_ordering operator<=>(const RtString& a, double b) noexcept {
    return ParseReal(a) <=> b;
}
std::partial_ordering operator<=>(const RtString& a, float b) noexcept {
    // Widening keeps the float's exact value: 0.1f becomes about 0.10000000149, not the double
    // 0.1.
    return ParseReal(a) <=> static_cast<double>(b);
}

int CompareText(const char* a, const char* b) noexcept {
    // strcmp compares as unsigned bytes; a null text is the empty text.
    return std::strcmp(a ? a : "", b ? b : "");
}

int CompareText(const RtString& a, int b) noexcept {
    const int v = ParseInt(a);
    // Two comparisons replace v - b, which could overflow for values far apart.
    return v < b ? -1 : v > b ? 1 : 0;
}

int CompareText(const RtString& a, double b) noexcept {
    const double v = ParseReal(a);
    // With a NaN neither test holds, so the result is 0.
    return v < b ? -1 : v > b ? 1 : 0;
}

}  // namespace tessary
