// SPDX-License-Identifier: Zlib
// Number <-> text conversion: the general real format every printed double
// uses, integer, fixed-width and hexadecimal formats, parsing, URL escaping
// and the inline data lists game code reads constants from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/values/rt_string.h"

namespace tessary {

// Decimal digits with a leading '-' for negatives.
RtString FormatInt(int value);
// Decimal digits with a leading '-' for negatives (the most negative value too).
RtString FormatInt64(std::int64_t value);
// 10 significant digits; fixed form for decimal exponents -1..9, otherwise
// d.ddde+XXX; trailing fraction zeros and a trailing point removed.
RtString FormatReal(double value);
// Lowercase hexadecimal of the 32-bit pattern, no prefix (-1 gives "ffffffff").
RtString FormatHex(int value);
// Two hexadecimal digits per byte, high nibble first, capitals when `upper`.
RtString BytesToHex(const unsigned char* bytes, std::size_t count, bool upper);
// The largest field width (either sign) and number of decimals the width
// formatters accept. Beyond it they raise error 7 and return the empty
// text: a hostile width must not cost gigabytes of blanks.
inline constexpr int kMaxFormatWidth = 1024;

// printf "%<width>.<decimals>f"; width and decimals truncate toward zero (a
// negative width left-aligns, negative decimals count as none given).
RtString FormatFixed(double width, double decimals, double value);
// The integer right-aligned in a field of `width` characters (truncated toward
// zero; negative left-aligns), as printf's "%*d".
RtString FormatPadded(double width, int value);
// The 64-bit integer in a field of `width` characters, as FormatPadded.
RtString FormatPadded64(double width, std::int64_t value);

// atoi: blanks, sign, digits; no digits gives 0. Out-of-range values saturate.
int ParseInt(const RtString& text);
// atof: no number gives 0.0.
double ParseReal(const RtString& text);
// Blanks and bytes 9..13 skipped, optional sign, digits accumulated modulo 2^64.
std::int64_t ParseInt64(const RtString& text);

// Letters and digits kept, every other byte as "%xx" (lowercase hexadecimal); bytes
// of 128 and more are taken as Latin-1 and written as their two UTF-8 bytes.
RtString UrlEncode(const RtString& text);
// '+' becomes a blank and "%xx" that byte; a '%' without two hexadecimal digits is
// dropped with the character after it. The result goes through Utf8ToSingleByte.
RtString UrlDecode(const RtString& text);
// UTF-8 sequences of two or three bytes become one byte (the code point's low 8
// bits); bytes below 128 are kept and stray bytes of 128 and more dropped.
RtString Utf8ToSingleByte(const RtString& text);

// One constant of an inline data list: a number (text null) or a text.
struct DataItem {
    double value;      // the number, when text is null
    const char* text;  // the text, or null for a number
};

// An inline data list: its items and the index of the next one to read.
struct DataList {
    const DataItem* items;  // the items, in reading order
    int count;              // how many items there are
    int next;               // the index of the next item to read
};

// Makes the list current and rewinds it.
void SelectDataList(DataList* list);
// Read the next item of the current list. Reading past the end, or with no
// list selected, raises error 20 and ends the program.
// The next item as an integer: a text parsed with ParseInt, a number truncated.
void ReadDataInt(int& out);
// The next item as a real: a text parsed with ParseReal, a number as it is.
void ReadDataReal(double& out);
// The next item as a text: a text copied, a number formatted with FormatReal.
void ReadDataText(RtString& out);

}  // namespace tessary
