// SPDX-License-Identifier: Zlib
// Number to text and text to number: the general real format, integer,
// fixed-width and hexadecimal formats, and the three parse rules.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/values/number_text.h"

namespace tessary {

namespace {

// Width and decimal counts arrive as doubles; NaN and out-of-range values
// would make the conversion undefined, so they are pinned first.
int TruncateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// Prints into a string with room for 128 characters and, when the result is
// longer, prints again into a buffer of the full size: the text is never cut.
template <typename... Args>
RtString PrintFormatted(const char* format, Args... args) {
    RtString out;
    char* buffer = out.WritableBuffer(128);
    int n = std::snprintf(buffer, out.Capacity(), format, args...);
    if (n < 0) return RtString();
    if (static_cast<std::uint32_t>(n) >= out.Capacity()) {
        buffer = out.WritableBuffer(static_cast<std::uint32_t>(n));
        std::snprintf(buffer, out.Capacity(), format, args...);
    }
    out.RecountLength();
    return out;
}

bool WithinFormatLimit(int v) { return v >= -kMaxFormatWidth && v <= kMaxFormatWidth; }

RtString RefuseFormat() {
    RaiseError(kErrOutOfMemory);
    return RtString();
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlankOrControl(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

RtString FormatInt(int value) {
    RtString out;
    char* buffer = out.WritableBuffer(15);
    std::snprintf(buffer, out.Capacity(), "%d", value);
    out.RecountLength();
    return out;
}

RtString FormatInt64(std::int64_t value) {
    // Unsigned magnitude so the most negative value prints correctly.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[24];
    int pos = sizeof digits;
    digits[--pos] = 0;
    do {
        digits[--pos] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--pos] = '-';
    RtString out;
    out.Reserve(63, false);
    out.Append(digits + pos);
    return out;
}

RtString FormatReal(double value) {
    if (std::isnan(value)) return RtString("nan");
    if (std::isinf(value)) return RtString(value < 0 ? "-inf" : "inf");
    // The decimal exponent as the value shows it at 17 significant digits.
    char probe[40];
    std::snprintf(probe, sizeof probe, "%.16e", value);
    const int exponent = value == 0.0 ? 0 : std::atoi(std::strchr(probe, 'e') + 1);

    char text[400];
    if (exponent < -1 || exponent > 9) {
        char mantissa[40];
        std::snprintf(mantissa, sizeof mantissa, "%.9e", value);
        char* e = std::strchr(mantissa, 'e');
        const int shown_exponent = std::atoi(e + 1);
        *e = 0;
        std::size_t end = std::strlen(mantissa);
        while (mantissa[end - 1] == '0') mantissa[--end] = 0;
        std::snprintf(text, sizeof text, "%se%c%03d", mantissa, shown_exponent < 0 ? '-' : '+',
                      std::abs(shown_exponent));
    } else {
        // "#" keeps the point even with no decimals, so only fraction zeros are trimmed.
        std::snprintf(text, sizeof text, "%#.*f", 9 - exponent, value);
        std::size_t end = std::strlen(text);
        while (text[end - 1] == '0') text[--end] = 0;
        if (text[end - 1] == '.') text[--end] = 0;
    }
    RtString out;
    out.Reserve(63, false);
    out.Append(text);
    return out;
}

RtString FormatHex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return RtString(text);
}

RtString BytesToHex(const unsigned char* bytes, std::size_t count, bool upper) {
    static const char kUpper[] = "0123456789ABCDEF";
    static const char kLower[] = "0123456789abcdef";
    const char* digits = upper ? kUpper : kLower;
    RtString out;
    if (count == 0 || !bytes) return out;
    out.Reserve(static_cast<std::uint32_t>(count * 2), false);
    for (std::size_t i = 0; i < count; ++i) {
        out.AppendChar(digits[bytes[i] >> 4]);
        out.AppendChar(digits[bytes[i] & 15]);
    }
    return out;
}

// Width and precision go in as '*' arguments: the same text as a format
// string built from the numbers, without ever handing printf a malformed
// conversion (a negative precision counts as none given).
RtString FormatFixed(double width, double decimals, double value) {
    const int w = TruncateToInt(width), d = TruncateToInt(decimals);
    if (!WithinFormatLimit(w) || !WithinFormatLimit(d)) return RefuseFormat();
    return PrintFormatted("%*.*f", w, d, value);
}

RtString FormatPadded(double width, int value) {
    const int w = TruncateToInt(width);
    if (!WithinFormatLimit(w)) return RefuseFormat();
    return PrintFormatted("%*d", w, value);
}

RtString FormatPadded64(double width, std::int64_t value) {
    const int w = TruncateToInt(width);
    if (!WithinFormatLimit(w)) return RefuseFormat();
    return PrintFormatted("%*lld", w, static_cast<long long>(value));
}

int ParseInt(const RtString& text) {
    const long v = std::strtol(text.CStr(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double ParseReal(const RtString& text) {
    // Only the decimal form is a number here (no hexadecimal, "inf" or "nan"),
    // so the span is found first and then converted.
    const char* s = text.CStr();
    const char* start = s;
    while (IsBlankOrControl(*start)) ++start;
    const char* p = start;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    while (IsAsciiDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (IsAsciiDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsAsciiDigit(*q)) {
            while (IsAsciiDigit(*q)) ++q;
            p = q;
        }
    }
    RtString span;
    span.Reserve(static_cast<std::uint32_t>(p - start), false);
    for (const char* c = start; c < p; ++c) span.AppendChar(*c);
    return std::strtod(span.CStr(), nullptr);
}

std::int64_t ParseInt64(const RtString& text) {
    const char* p = text.CStr();
    while (IsBlankOrControl(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::uint64_t value = 0;
    while (IsAsciiDigit(*p)) value = value * 10 + static_cast<std::uint64_t>(*p++ - '0');
    if (negative) value = 0 - value;
    return static_cast<std::int64_t>(value);
}

}  // namespace tessary
