// SPDX-License-Identifier: Zlib
// Number <-> text: the general real format, integer and width formats,
// parsing, URL escaping and the inline data lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "runtime/core/errors.h"
#include "runtime/values/values.h"
#include "tests/values/rt_string_printer.h"

using namespace tessary;

// General format as the rows show it: ten significant digits with trailing zeros dropped, fixed
// form from 0.1 to just below 1e10, exponent form outside that range. The exponent form keeps its
// point even with no digits after it and pads the exponent to three digits, so 0.05 gives
// "5.e-002". Zero is a plain "0".
TEST(FormatRealTest, GeneralFormat) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-2.5, "-2.5"},
        {1500.0, "1500"},
        {3.0, "3"},
        {125.0, "125"},
        {9999999999.0, "9999999999"},
        {10000000000.0, "1.e+010"},
        {12345678901.0, "1.23456789e+010"},
        {0.1, "0.1"},
        {0.25, "0.25"},
        {0.5, "0.5"},
        {12.5, "12.5"},
        {0.099, "9.9e-002"},
        {0.05, "5.e-002"},
        {1.5e-5, "1.5e-005"},
        {1e-300, "1.e-300"},
        {-1e300, "-1.e+300"},
        {1.0 / 3.0, "0.3333333333"},
        {2.0 / 3.0, "0.6666666667"},
        {123456.789, "123456.789"},
        {-0.75, "-0.75"},
        {1e9, "1000000000"},
        // Rounds up across a power of ten in the fixed form.
        {9999999999.7, "10000000000"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
    EXPECT_EQ(FormatReal(static_cast<double>(0.1f)), "0.1000000015");
}

TEST(FormatIntegers, IntInt64HexAndBytes) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FormatInt(2147483647), "2147483647");
    EXPECT_EQ(FormatInt64(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatInt64(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(FormatInt64(0), "0");
    EXPECT_EQ(FormatHex(-1), "ffffffff");
    EXPECT_EQ(FormatHex(255), "ff");
    EXPECT_EQ(FormatHex(0), "0");
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
    // Unlike FormatHex, which drops leading zeros, BytesToHex writes two digits per byte in memory
    // order, so 0x00 still gives "00". The last argument selects upper or lower case.
    EXPECT_EQ(BytesToHex(bytes, 3, true), "00AB7F");
    EXPECT_EQ(BytesToHex(bytes, 3, false), "00ab7f");
    EXPECT_EQ(BytesToHex(bytes, 0, true).Length(), 0u);
}

TEST(FormatWidths, FixedAndPadded) {
    EXPECT_EQ(FormatFixed(8, 2, 3.14159), "    3.14");
    // The sign of the width picks the side: 8 pads "3.14" with four spaces on the left, -8 with
    // four on the right.
    EXPECT_EQ(FormatFixed(-8, 2, 3.14159), "3.14    ");
    EXPECT_EQ(FormatFixed(8.9, 2.7, 3.14159), "    3.14");  // truncated toward zero
    // 2.5 is exact in binary, so this is a true tie, and it goes to the even digit.
    EXPECT_EQ(FormatFixed(0, 0, 2.5), "2");
    EXPECT_EQ(FormatPadded(5, 42), "   42");
    EXPECT_EQ(FormatPadded(1, 12345), "12345");
    EXPECT_EQ(FormatPadded64(22, std::int64_t{-9000000000}), "           -9000000000");
}

TEST(FormatWidths, ResultsLongerThanTheSlotAreComplete) {
    const RtString wide = FormatFixed(300, 2, 1.5);
    ASSERT_EQ(wide.Length(), 300u);
    EXPECT_EQ(Substring(wide, 296, -1), "1.50");
    EXPECT_EQ(CharCodeAt(wide, 0), ' ');
    // Width 0 adds no padding, so the 202 characters are the number itself: 200 digits, the point
    // and one decimal.
    const RtString huge = FormatFixed(0, 1, 1e200);
    EXPECT_EQ(huge.Length(), 202u);  // 1e200 is 9.99...e199: 200 digits
    EXPECT_EQ(Substring(huge, 0, 2), "99");
    const RtString padded = FormatPadded64(-200, 7);
    ASSERT_EQ(padded.Length(), 200u);
    EXPECT_EQ(CharCodeAt(padded, 0), '7');
    EXPECT_EQ(CharCodeAt(padded, 199), ' ');
}

// Width and decimals are accepted up to a magnitude of 1024 inclusive. Beyond that the call
// returns empty text and sets error 7, and the program goes on. The rows at 1024 and 1025 pin that
// edge.
TEST(FormatWidths, HostileWidthsAndDecimalsAreRefusedWithError7) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // kind 0: FormatFixed(width, decimals, value); 1: FormatPadded; 2: FormatPadded64.
    const struct {
        int kind;
        double width, decimals, value;
        // Expected length; 0 also marks a refused row, for which the loop expects error 7, so an
        // accepted row needs a length above 0.
        std::uint32_t length;
    } cases[] = {
        {0, 2, 1e10, 1, 0},  // ten thousand million decimals
        {0, inf, -inf, inf, 0},
        {0, -inf, 2, 1, 0},
        {0, 2147483648.0, 2, 1, 0},
        {0, 1025, 0, 1, 0},
        {0, -1025, 0, 1, 0},
        {0, 0, 1025, 1, 0},
        {0, 0, -1025, 1, 0},
        {1, -1e300, 0, 5, 0},
        {1, 1e300, 0, 5, 0},
        {2, -2147483648.0, 0, 5, 0},
        // At the limit, and NaN counted as 0: accepted, with error 0.
        {0, 1024, 0, 1, 1024},
        {0, -1024, 1024, 1, 1026},         // "1." and 1024 zeros
        {0, 0, 1024, -1e308, 1024 + 311},  // sign, 309 digits, point, decimals
        {0, nan, nan, 2.5, 1},             // width and decimals 0: "2"
        {0, 0, -1024, 2.5, 8},             // decimals as none given: "2.500000"
        {1, 1024, 0, -5, 1024},
        {2, -1024, 0, INT64_MIN, 1024},
    };
    for (const auto& c : cases) {
        ClearError();
        const RtString text = c.kind == 0 ? FormatFixed(c.width, c.decimals, c.value)
                              : c.kind == 1
                                  ? FormatPadded(c.width, static_cast<int>(c.value))
                                  : FormatPadded64(c.width, static_cast<std::int64_t>(c.value));
        EXPECT_EQ(text.Length(), c.length) << c.kind << ": " << c.width << ", " << c.decimals;
        EXPECT_EQ(LastError(), c.length == 0 ? 7 : 0)
            << c.kind << ": " << c.width << ", " << c.decimals;
    }
    ClearError();
}

// The parsers skip leading white space, read the longest prefix that is a number and ignore the
// rest; without such a prefix the result is 0. The integer parsers stop at a point or an exponent,
// so "1e3" is 1 for them and 1000 for ParseReal. An exponent without digits is left out, and "inf"
// is not read as a number.
TEST(ParseText, IntRealAndInt64) {
    const struct {
        const char* text;
        int i;
        double r;
        std::int64_t i64;
    } cases[] = {
        {" 12abc", 12, 12.0, 12},
        {"1e3", 1, 1000.0, 1},
        {"-9", -9, -9.0, -9},
        {"x9", 0, 0.0, 0},
        {"", 0, 0.0, 0},
        {"\t+7.5", 7, 7.5, 7},
        {"  -.5e1x", 0, -5.0, 0},
        {"1e", 1, 1.0, 1},
        {".", 0, 0.0, 0},
        {"0x10", 0, 0.0, 0},
        {"inf", 0, 0.0, 0},
        {"99999999999", 2147483647, 99999999999.0, 99999999999},
        {"-99999999999", -2147483647 - 1, -99999999999.0, -99999999999},
    };
    for (const auto& c : cases) {
        const RtString text(c.text);
        // Out of range, ParseInt pins to the nearest int limit: 99999999999 gives 2147483647,
        // while ParseInt64 still holds it exactly.
        EXPECT_EQ(ParseInt(text), c.i) << c.text;
        EXPECT_DOUBLE_EQ(ParseReal(text), c.r) << c.text;
        EXPECT_EQ(ParseInt64(text), c.i64) << c.text;
    }
    // 2^64 + 5 wraps to 5.
    EXPECT_EQ(ParseInt64(RtString("18446744073709551621")), 5);
}

TEST(UrlText, EncodeDecodeAndFolding) {
    EXPECT_EQ(UrlEncode(RtString("a b-c")), "a%20b%2dc");
    // The byte 0xE9 stands for U+00E9 and is escaped as its two UTF-8 bytes, c3 a9. UrlDecode
    // reverses this by folding the UTF-8 back to one byte.
    EXPECT_EQ(UrlEncode(RtString("\xe9\xa0")), "%c3%a9%c2%a0");
    EXPECT_EQ(UrlDecode(RtString("a%20b+c")), "a b c");
    // A malformed escape loses the percent sign and the character after it: "%z" goes, "b" stays.
    EXPECT_EQ(UrlDecode(RtString("a%zb")), "ab");
    EXPECT_EQ(UrlDecode(RtString("%C3%A9")), "\xe9");
    EXPECT_EQ(UrlDecode(RtString("ab%4")), "ab");
    EXPECT_EQ(UrlDecode(RtString("ab%")), "ab");
    EXPECT_EQ(UrlDecode(UrlEncode(RtString("Caf\xe9 & co"))), "Caf\xe9 & co");

    EXPECT_EQ(Utf8ToSingleByte(RtString("a\xc3\xa9z")), "a\xe9z");
    EXPECT_EQ(Utf8ToSingleByte(RtString("\xe2\x82\xac")), "\xac");      // U+20AC keeps its low byte
    EXPECT_EQ(Utf8ToSingleByte(RtString("\xf0\x9f\x98\x80")), "\xb0");  // four bytes: minus 0x50
    // The literal is split because a hex escape takes in the hex digits that follow it, so an
    // unsplit "b" would become part of the escape.
    EXPECT_EQ(Utf8ToSingleByte(RtString("a\x80\xff"
                                        "b")),
              "ab");                                          // stray bytes skipped
    EXPECT_EQ(Utf8ToSingleByte(RtString("a\xe2\x82")), "a");  // cut-off sequence
}

TEST(DataLists, ReadsItemsInOrderWithConversions) {
    static const DataItem items[] = {{7.9, nullptr}, {0, "12x"},      {-2.5, nullptr},
                                     {0, "4.5"},     {1500, nullptr}, {0, "word"}};
    // The third field starts at 3, yet the first read below gives item 0: selecting a list starts
    // it from the beginning.
    DataList list{items, 6, 3};
    SelectDataList(&list);
    int i = 0;
    double r = 0;
    RtString t;
    // A number read as an int drops its fraction (7.9 gives 7); a text item is parsed by prefix
    // ("12x" gives 12).
    ReadDataInt(i);
    EXPECT_EQ(i, 7);
    ReadDataInt(i);
    EXPECT_EQ(i, 12);
    ReadDataReal(r);
    EXPECT_EQ(r, -2.5);
    ReadDataReal(r);
    EXPECT_EQ(r, 4.5);
    ReadDataText(t);
    EXPECT_EQ(t, "1500");
    ReadDataText(t);
    EXPECT_EQ(t, "word");
    SelectDataList(&list);
    ReadDataInt(i);
    EXPECT_EQ(i, 7);
}

namespace {

const DataItem kTwoItems[] = {{1, nullptr}, {2, nullptr}};

void ReadThreeFromTwo() {
    DataList list{kTwoItems, 2, 0};
    SelectDataList(&list);
    int v = 0;
    ReadDataInt(v);
    ReadDataInt(v);
    // Shows that two reads returned. The test expects the error line directly after this one, so
    // an end on an earlier read does not match.
    std::fprintf(stderr, "two read\n");
    ReadDataInt(v);
    std::fprintf(stderr, "third read returned\n");
}

void ReadWithoutList() {
    SelectDataList(nullptr);
    double v = 0;
    ReadDataReal(v);
    std::fprintf(stderr, "read returned\n");
}

}  // namespace

// Standard error ends with the line that says where the log is.
TEST(DataListsDeathTest, ReadingPastTheEndOrWithoutListEndsTheProgram) {
    const std::string end = "tessary: the program ends on error 14; [^\n]*\n$";
    EXPECT_EXIT(ReadThreeFromTwo(), testing::ExitedWithCode(1), "two read\n" + end);
    // The leading ^ demands that nothing is printed before the error line, so a read that returned
    // would not match.
    EXPECT_EXIT(ReadWithoutList(), testing::ExitedWithCode(1), "^" + end);
}
