// SPDX-License-Identifier: Zlib
// Caller values at their extremes (INT_MIN, INT_MAX, 0, -1; NaN and +-inf for
// reals) through the array, text, number and math entry points. Every call
// either gives the rule's result or ends the program with its error; none
// may overflow, which the sanitizer pass of the suite checks.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/values/values.h"
#include "tests/values/rt_string_printer.h"

using namespace tessary;

namespace {

const int kInts[] = {INT_MIN, -1, 0, 1, INT_MAX};
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kReals[] = {kNaN,    kInf,     -kInf,   0.0,          -1.0,
                         DBL_MAX, -DBL_MAX, DBL_MIN, 2147483648.0, -2147483649.0};

std::int64_t AtLeast1(int v) { return v > 1 ? v : 1; }

}  // namespace

TEST(ExtremeArrayValues, SetDimensionsAllocatesOrEndsWithError7) {
    for (int a : kInts)
        for (int b : kInts)
            for (int c : kInts)
                for (int d : kInts) {
                    // The element count in 128 bits: never wraps, whatever the extents.
                    const __int128 n = static_cast<__int128>(a > 0 ? a : 0) * AtLeast1(b) *
                                       AtLeast1(c) * AtLeast1(d);
                    // Number arrays allocate the multiple of 8 above n: INT32_MAX
                    // elements already need more than an int32 can count.
                    if (n >= INT32_MAX) {
                        // Extents of 0 or less count as 1 after the first, so the
                        // failing combinations of 1 and INT_MAX stand for the rest
                        // (each death test costs a process).
                        const auto one_or_max = [](int v) { return v == 1 || v == INT_MAX; };
                        if (!one_or_max(a) || !one_or_max(b) || !one_or_max(c) || !one_or_max(d))
                            continue;
                        EXPECT_EXIT(
                            {
                                RtRealArray array;
                                array.SetDimensions(a, b, c, d);
                            },
                            testing::ExitedWithCode(1), "")
                            << a << " " << b << " " << c << " " << d;
                        continue;
                    }
                    RtRealArray array;
                    array.SetDimensions(a, b, c, d);
                    EXPECT_EQ(array.Total(), static_cast<std::int32_t>(n));
                    EXPECT_EQ(array.Extent(0), a > 0 ? a : 0);
                    EXPECT_EQ(array.Extent(3), d);
                    EXPECT_GE(array.Capacity(), array.Total());
                }
}

TEST(ExtremeArrayValues, IndexesAreInBoundsOrEndWithTheirDiagnostic) {
    // One index at a time on a 2 x 2 x 2 x 2 array; -1 counts from the end in
    // the first position only.
    for (int position = 0; position < 4; ++position)
        for (int v : kInts) {
            int idx[4] = {0, 0, 0, 0};
            idx[position] = v;
            const bool valid = v == 0 || v == 1 || (position == 0 && v == -1);
            RtIntArray array;
            array.SetDimensions(2, 2, 2, 2);
            if (valid) {
                array.At(idx[0], idx[1], idx[2], idx[3]) = 5;
                EXPECT_EQ(array.At(idx[0], idx[1], idx[2], idx[3]), 5);
            } else {
                EXPECT_EXIT((void)array.At(idx[0], idx[1], idx[2], idx[3]),
                            testing::ExitedWithCode(1), "access: ")
                    << position << " " << v;
            }
        }
    // Wide indices are written in full: INT_MIN wraps by the extent once.
    RtIntArray list;
    list.SetDimensions(3);
    EXPECT_EXIT((void)list.At(INT_MIN), testing::ExitedWithCode(1), "access: \\[-2147483645\\]");
    EXPECT_EXIT((void)list.At(INT_MAX), testing::ExitedWithCode(1), "access: \\[2147483647\\]");
    for (int k : kInts) EXPECT_EQ(list.Extent(k), k == 0 ? 3 : 0) << k;
}

TEST(ExtremeArrayValues, RemoveAtAndResizeKeep) {
    for (int i : kInts) {
        RtStringArray list;
        for (const char* s : {"a", "b", "c"}) list.PushBack(RtString(s));
        if (i == INT_MIN || i == INT_MAX) {
            EXPECT_EXIT(list.RemoveAt(i), testing::ExitedWithCode(1), "bounds: \\[   3\\]") << i;
            continue;
        }
        list.RemoveAt(i);
        EXPECT_EQ(list.Extent(0), 2);
        EXPECT_EQ(list.At(0), i == 0 ? "b" : "a");
    }
    for (int n : kInts) {
        RtByteArray bytes;
        bytes.PushBack(7);
        if (n == INT_MAX) {
            // 64-element steps above INT32_MAX: more than the array can count.
            EXPECT_EXIT(bytes.ResizeKeep(n), testing::ExitedWithCode(1), "");
            continue;
        }
        bytes.ResizeKeep(n);
        EXPECT_EQ(bytes.Extent(0), n > 0 ? n : 0);
        if (n > 0) {
            EXPECT_EQ(bytes.At(0), 7);
        }
    }
}

TEST(ExtremeTextValues, PositionsAndCountsFollowTheRules) {
    const RtString hello("hello"), abcabc("abcabc");
    for (int start : kInts) {
        for (int count : kInts) {
            // The rule in 64 bits.
            const std::int64_t length = 5;
            std::int64_t n = count < 0 ? length : count;
            if (start + n > length) n = length - start;
            const std::string expected =
                n < 1 || start >= length || start < 0 ? "" : std::string("hello").substr(start, n);
            EXPECT_EQ(Substring(hello, start, count), expected.c_str()) << start << " " << count;
        }
        EXPECT_EQ(Find(abcabc, RtString("c"), start), start >= 6 ? -1 : start > 2 ? 5 : 2) << start;
        EXPECT_EQ(FindLast(abcabc, RtString("c"), start), start < 0    ? 5
                                                          : start >= 5 ? 5
                                                          : start >= 2 ? 2
                                                                       : -1)
            << start;
        EXPECT_EQ(CharCodeAt(hello, start), start == 0 ? 'h' : start == 1 ? 'e' : 0) << start;
        RtString cut("hello");
        cut.Truncate(start);
        EXPECT_EQ(cut.Length(), start == 0 || start == 1 ? static_cast<std::uint32_t>(start) : 5u)
            << start;
        EXPECT_EQ(FromCharCode(start).Length(), 1u);
        EXPECT_EQ(CharCodeAt(FromCharCode(start), 0), start & 0xFF);
        EXPECT_EQ(FormatInt(start), std::to_string(start).c_str());
        EXPECT_EQ(RtString("n=") + start, ("n=" + std::to_string(start)).c_str());
        EXPECT_EQ(RtString(std::to_string(start).c_str()) == start, true);
        EXPECT_EQ(CompareText(RtString("0"), start), start > 0 ? -1 : start < 0 ? 1 : 0);
    }
    EXPECT_EQ(FormatHex(INT_MIN), "80000000");
    EXPECT_EQ(ParseInt(RtString("99999999999")), INT_MAX);
    EXPECT_EQ(ParseInt(RtString("-99999999999")), INT_MIN);
    EXPECT_EQ(ParseInt64(RtString("18446744073709551617")), 1);  // wraps modulo 2^64
    EXPECT_EQ(ParseReal(RtString("1e999")), kInf);
}

TEST(ExtremeNumberValues, IntegerMathAndRandomRanges) {
    for (int a : kInts) {
        for (int b : kInts) {
            const std::int64_t remainder = b == 0 ? 0 : static_cast<std::int64_t>(a) % b;
            EXPECT_EQ(IntMod(a, b), remainder) << a << " % " << b;
            EXPECT_EQ(MaxInt(a, b), a > b ? a : b);
            EXPECT_EQ(MinInt(a, b), a < b ? a : b);
        }
        SeedRandom(a);
        for (int draw = 0; draw < 4; ++draw) {
            const int r = RandomInt(a);
            EXPECT_GE(r, 0);
            EXPECT_LE(r, a > 0 ? a : 0);
        }
    }
}

TEST(ExtremeNumberValues, RealsFormatCompareAndConvertWithoutOverflow) {
    for (double r : kReals) {
        const RtString text = FormatReal(r);
        EXPECT_GT(text.Length(), 0u) << r;
        EXPECT_EQ(RtString(r), text);
        EXPECT_EQ((RtString("x:") + r).Length(), text.Length() + 2);
        // A NaN is unordered against any text; other values equal their own text
        // when the text reads back as the same number.
        EXPECT_EQ(RtString("1") == r, r == 1.0);
        EXPECT_EQ(CompareText(RtString("0"), r), 0 < r ? -1 : 0 > r ? 1 : 0) << r;
        for (double width : kReals) {
            ClearError();
            const RtString fixed = FormatFixed(width, 2, r);
            const RtString padded = FormatPadded(width, INT_MIN);
            // Width NaN counts as 0; anything beyond the limit is refused.
            const bool refused = std::fabs(width) > kMaxFormatWidth;
            EXPECT_EQ(LastError(), refused ? 7 : 0) << width;
            if (!refused) {
                EXPECT_GE(padded.Length(), 11u);
            }
            EXPECT_LE(fixed.Length(), 2u + 309u + 3u) << width << " " << r;
        }
        EXPECT_EQ(MaxReal(r, 1.0), r > 1.0 ? r : 1.0);
        EXPECT_EQ(MinReal(r, 1.0), r < 1.0 ? r : 1.0);
        EXPECT_EQ(RealMod(r, 0.0), 0.0);
        EXPECT_TRUE(std::isnan(AsinDeg(r)) == std::isnan(r));
    }
    ClearError();
    const float floats[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), FLT_MAX};
    for (float f : floats) EXPECT_EQ(RtString(f), FormatReal(static_cast<double>(f)));
}

TEST(ExtremeNumberValues, DataListNumbersPinToTheIntRange) {
    static const DataItem items[] = {{kNaN, nullptr},    {kInf, nullptr},          {-kInf, nullptr},
                                     {DBL_MAX, nullptr}, {-2147483649.0, nullptr}, {-1.9, nullptr},
                                     {0, "99999999999"}};
    DataList list{items, 7, 0};
    SelectDataList(&list);
    const int expected[] = {0, INT_MAX, INT_MIN, INT_MAX, INT_MIN, -1, INT_MAX};
    for (int e : expected) {
        int v = 42;
        ReadDataInt(v);
        EXPECT_EQ(v, e);
    }
}
