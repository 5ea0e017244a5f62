// Number <-> text conversion: the general real format every printed double
// uses, integer, fixed-width and hexadecimal formats, parsing, URL escaping
// and the inline data lists game code reads constants from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/values/rt_string.h"

namespace tessary {

RtString FormatInt(int value);
RtString FormatInt64(std::int64_t value);
// 10 significant digits; fixed form for decimal exponents -1..9, otherwise
// d.ddde+XXX; trailing fraction zeros and a trailing point removed.
RtString FormatReal(double value);
RtString FormatHex(int value);
RtString BytesToHex(const unsigned char* bytes, std::size_t count, bool upper);
// The largest field width (either sign) and number of decimals the width
// formatters accept. Beyond it they raise error 7 and return the empty
// text: a hostile width must not cost gigabytes of blanks.
inline constexpr int kMaxFormatWidth = 1024;

// printf "%<width>.<decimals>f"; width and decimals truncate toward zero (a
// negative width left-aligns, negative decimals count as none given).
RtString FormatFixed(double width, double decimals, double value);
// printf "%<width>d" / "%<width>lld".
RtString FormatPadded(double width, int value);
RtString FormatPadded64(double width, std::int64_t value);

// atoi: blanks, sign, digits; no digits gives 0. Out-of-range values saturate.
int ParseInt(const RtString& text);
// atof: no number gives 0.0.
double ParseReal(const RtString& text);
// Blanks and bytes 9..13 skipped, optional sign, digits accumulated modulo 2^64.
std::int64_t ParseInt64(const RtString& text);

RtString UrlEncode(const RtString& text);
RtString UrlDecode(const RtString& text);
RtString Utf8ToSingleByte(const RtString& text);

// One constant of an inline data list: a number (text null) or a text.
struct DataItem {
    double value;
    const char* text;
};

struct DataList {
    const DataItem* items;
    int count;
    int next;
};

// Makes the list current and rewinds it.
void SelectDataList(DataList* list);
// Read the next item of the current list. Reading past the end, or with no
// list selected, raises error 20 and ends the program.
void ReadDataInt(int& out);
void ReadDataReal(double& out);
void ReadDataText(RtString& out);

}  // namespace tessary
