// SPDX-License-Identifier: Zlib
// URL escaping (ISO 8859-1 bytes go out as escaped UTF-8) and the folding of
// UTF-8 sequences back to single bytes.
#include <cstdio>

#include "runtime/values/number_text.h"

namespace tessary {

namespace {

// Turns text into URL escapes and back, byte by byte. UrlEncode lets ASCII letters and digits
// through and hands other bytes to AppendEscape, first splitting those from 128 up into two UTF-8
// bytes. UrlDecode undoes the escapes into a buffer and passes that whole buffer to
// Utf8ToSingleByte, so UTF-8 typed raw and UTF-8 that arrived escaped are folded alike.
bool IsAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Returns -1 for a non-hex character; UrlDecode also uses -1 for a digit beyond the end of the
// text, so one test covers both.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendEscape(RtString& out, unsigned value) {
    // Room for '%', two digits and the terminator; the mask below keeps the value to two digits.
    char text[4];
    std::snprintf(text, sizeof text, "%%%02x", value & 0xFF);
    out.Append(text);
}

}  // namespace

RtString UrlEncode(const RtString& text) {
    RtString out;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsAlnum(c)) {
            out.AppendChar(static_cast<char>(c));
        } else if (c >= 128) {
            // Code points 0x80 to 0xBF have lead byte 0xC2 and 0xC0 to 0xFF have 0xC3. For 0xE9
            // the lead is 0xC3 and the second byte 0x29 + 0x80 = 0xA9, giving "%c3%a9".
            AppendEscape(out, c < 0xC0 ? 0xC2 : 0xC3);
            AppendEscape(out, (c & 0x3F) + 0x80);
        } else {
            AppendEscape(out, c);
        }
    }
    return out;
}

RtString UrlDecode(const RtString& text) {
    RtString out;
    const std::uint32_t n = text.Length();
    for (std::uint32_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '+') {
            out.AppendChar(' ');
        } else if (c == '%') {
            const int high = i + 1 < n ? HexValue(static_cast<unsigned char>(text[i + 1])) : -1;
            const int low = i + 2 < n ? HexValue(static_cast<unsigned char>(text[i + 2])) : -1;
            if (high >= 0 && low >= 0) {
                out.AppendChar(static_cast<char>(high * 16 + low));
                i += 2;
            } else {
                // A broken escape is dropped with the character after it.
                ++i;
            }
        } else {
            out.AppendChar(static_cast<char>(c));
        }
    }
    return Utf8ToSingleByte(out);
}

RtString Utf8ToSingleByte(const RtString& text) {
    RtString out;
    const std::uint32_t n = text.Length();
    const auto byte = [&text](std::uint32_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[i]));
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        const unsigned c = byte(i);
        std::uint32_t follow = 0;
        if (c < 0x80) {
            out.AppendChar(static_cast<char>(c));
            continue;
        }
        if ((c & 0xE0) == 0xC0)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if ((c & 0xF8) == 0xF0)
            follow = 3;
        // Stray continuation bytes, invalid leads and sequences cut off by the
        // end of the text are skipped byte by byte.
        if (follow == 0 || i + follow >= n) continue;
        // The bounds test above makes this read valid. Only the last two bytes matter, since
        // higher bits fall outside the final mask: C3 A9 gives 0x30E9 and so 0xE9, E2 82 AC gives
        // 0x20AC and so 0xAC.
        const unsigned last = byte(i + follow);
        const unsigned before = follow == 1 ? c : byte(i + follow - 1);
        unsigned folded = (before << 6) | (last & 0x3F);
        if (follow == 3) folded -= 0x50;
        out.AppendChar(static_cast<char>(folded & 0xFF));
        i += follow;
    }
    return out;
}

}  // namespace tessary
