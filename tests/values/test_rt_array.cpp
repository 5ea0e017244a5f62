// SPDX-License-Identifier: Zlib
// RtArray: capacity rules per element kind, PushBack/RemoveAt/ResizeKeep/
// SetDimensions, element layout, copies, and the bounds diagnostics that end
// the program.
#include <gtest/gtest.h>

#include "runtime/values/values.h"
#include "tests/values/rt_string_printer.h"

using namespace tessary;

namespace {

// Shaped like a game record: numbers and a text.
struct Shot {
    double x;
    int hits;
    RtString label;
};

// Element i gets x = i, hits = 2 * i and the label "s" plus i, so a survivor can be traced to its
// first position: "s3" goes with 6 hits.
RtArray<Shot> Shots(int n) {
    RtArray<Shot> a;
    for (int i = 0; i < n; ++i) a.PushBack(Shot{static_cast<double>(i), i * 2, RtString("s") + i});
    return a;
}

}  // namespace

// Number arrays round up to the next multiple of 8 strictly above the request (7 gives 8, 8 gives
// 16). Byte and text arrays do the same with 64 but hold nothing at 0, and the exact kind takes
// the request itself. Negative requests count as 0.
TEST(RtArrayCapacity, RulesPerKind) {
    const struct {
        int request;
        std::int32_t real, integer, exact, byte, text;
    } cases[] = {
        {0, 8, 8, 0, 0, 0},         {-3, 8, 8, 0, 0, 0},
        {1, 8, 8, 1, 64, 64},       {7, 8, 8, 7, 64, 64},
        {8, 16, 16, 8, 64, 64},     {63, 64, 64, 63, 64, 64},
        {64, 72, 72, 64, 128, 128}, {100, 104, 104, 100, 128, 128},
    };
    for (const auto& c : cases) {
        // New arrays for each row: a reused one could keep storage from the row before and hide
        // the rule.
        RtRealArray r;
        RtIntArray i;
        RtIntArrayExact e;
        RtByteArray b;
        RtStringArray t;
        r.SetDimensions(c.request);
        i.SetDimensions(c.request);
        e.SetDimensions(c.request);
        b.SetDimensions(c.request);
        t.SetDimensions(c.request);
        EXPECT_EQ(r.Capacity(), c.real) << c.request;
        EXPECT_EQ(i.Capacity(), c.integer) << c.request;
        EXPECT_EQ(e.Capacity(), c.exact) << c.request;
        EXPECT_EQ(b.Capacity(), c.byte) << c.request;
        EXPECT_EQ(t.Capacity(), c.text) << c.request;
        EXPECT_EQ(r.Extent(0), c.request > 0 ? c.request : 0);
    }
}

TEST(RtArrayCapacity, EmptyNumberArraysKeepEightZeroedElements) {
    RtRealArray r;
    r.SetDimensions(0, 0, 0, 0);
    ASSERT_NE(r.Data(), nullptr);
    EXPECT_EQ(r.Capacity(), 8);
    EXPECT_EQ(r.Extent(0), 0);
    EXPECT_EQ(r.Rank(), 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(r.Data()[k], 0.0);
    RtByteArray b;
    b.SetDimensions(5);
    // Going to 0 releases the byte array's storage, where the number array above keeps eight
    // slots.
    b.SetDimensions(0);
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.Capacity(), 0);
}

// Capacity stays strictly above the count, so 63 elements are the most a block of 64 takes, and
// the 64th push moves to 128 although one slot was still free.
TEST(RtArrayPushBack, RecordListGrowsBy64AndReallocatesOnTheLastSlot) {
    RtArray<Shot> a;
    EXPECT_EQ(a.Extent(0), 0);
    a.PushBack(Shot{1.5, 1, RtString("first")});
    EXPECT_EQ(a.Capacity(), 64);
    const Shot* storage = a.Data();
    for (int i = 1; i < 63; ++i) a.PushBack(Shot{static_cast<double>(i), i, RtString()});
    EXPECT_EQ(a.Extent(0), 63);
    EXPECT_EQ(a.Data(), storage);
    EXPECT_EQ(a.Capacity(), 64);
    a.PushBack(Shot{64.0, 64, RtString("last")});
    EXPECT_EQ(a.Capacity(), 128);
    EXPECT_EQ(a.Extent(0), 64);
    EXPECT_EQ(a.Total(), 64);
    EXPECT_EQ(a.Rank(), 1);
    EXPECT_EQ(a.At(0).label, "first");
    EXPECT_EQ(a.At(0).x, 1.5);
    EXPECT_EQ(a.At(62).hits, 62);
    EXPECT_EQ(a.At(63).label, "last");
}

TEST(RtArrayPushBack, AppendingAnOwnElementAcrossReallocation) {
    RtStringArray a;
    for (int i = 0; i < 63; ++i) a.PushBack(RtString("text number ") + i);
    a.PushBack(a.At(5));  // reallocates while the value lives in the old storage
    EXPECT_EQ(a.At(63), "text number 5");
    EXPECT_EQ(a.At(5), "text number 5");
}

TEST(RtArrayRemove, NegativeIndicesCountFromTheEnd) {
    RtArray<Shot> a = Shots(5);
    a.RemoveAt(-1);
    ASSERT_EQ(a.Extent(0), 4);
    EXPECT_EQ(a.At(-1).label, "s3");
    // The lowest valid index: -4 + 4 is 0, so "s0" goes and "s1" to "s3" move down in order.
    a.RemoveAt(-a.Extent(0));
    ASSERT_EQ(a.Extent(0), 3);
    EXPECT_EQ(a.At(0).label, "s1");
    a.RemoveAt(1);
    ASSERT_EQ(a.Extent(0), 2);
    EXPECT_EQ(a.At(0).label, "s1");
    EXPECT_EQ(a.At(1).label, "s3");
    EXPECT_EQ(a.At(1).hits, 6);
    EXPECT_EQ(a.Total(), 2);
    EXPECT_EQ(a.Capacity(), 64);
}

TEST(RtArrayResize, ResizeKeepZeroKeepsStorageForLaterPushes) {
    RtArray<Shot> a = Shots(3);
    const Shot* storage = a.Data();
    // Emptying this way keeps the block, so the address taken before must still hold after the
    // next push; SetDimensions(0) on a byte array gives the block up.
    a.ResizeKeep(0);
    EXPECT_EQ(a.Extent(0), 0);
    EXPECT_EQ(a.Total(), 0);
    EXPECT_EQ(a.Rank(), 0);
    EXPECT_EQ(a.Data(), storage);
    EXPECT_EQ(a.Capacity(), 64);
    a.PushBack(Shot{9, 9, RtString("again")});
    EXPECT_EQ(a.Data(), storage);
    EXPECT_EQ(a.Extent(0), 1);
    EXPECT_EQ(a.At(0).label, "again");
}

TEST(RtArrayResize, ResizeKeepCopiesThePrefixIntoFreshStorage) {
    RtStringArray a;
    a.SetDimensions(3);
    a.At(0) = "a";
    a.At(1) = "b";
    a.At(2) = "c";
    a.ResizeKeep(100);
    EXPECT_EQ(a.Extent(0), 100);
    EXPECT_EQ(a.Capacity(), 128);
    EXPECT_EQ(a.At(2), "c");
    EXPECT_EQ(a.At(99).Length(), 0u);
    a.ResizeKeep(2);
    EXPECT_EQ(a.Extent(0), 2);
    EXPECT_EQ(a.Capacity(), 64);  // shrinking still allocates anew
    EXPECT_EQ(a.At(1), "b");

    RtIntArrayExact e;
    e.PushBack(4);
    e.PushBack(5);
    // The exact kind keeps no spare slot: two pushes give a capacity of 2.
    EXPECT_EQ(e.Capacity(), 2);
    EXPECT_EQ(e.At(1), 5);
}

TEST(RtArrayDimensions, LayoutIsFirstIndexFastest) {
    RtIntArray a;
    a.SetDimensions(3, 4);
    EXPECT_EQ(a.Rank(), 2);
    EXPECT_EQ(a.Total(), 12);
    a.At(2, 1) = 77;
    // The first index has stride 1 and the second has the first extent as its stride: 2 + 1 * 3 =
    // 5.
    EXPECT_EQ(a.Data()[5], 77);
    RtRealArray four;
    four.SetDimensions(2, 3, 4, 5);
    EXPECT_EQ(four.Rank(), 4);
    EXPECT_EQ(four.Total(), 120);
    four.At(1, 2, 3, 4) = 1.0;
    // The strides are 1, 2, 2 * 3 = 6 and 6 * 4 = 24, so this is offset 119, the last of 120
    // elements.
    EXPECT_EQ(four.Data()[1 + 2 * 2 + 3 * 6 + 4 * 24], 1.0);
    // An unused middle dimension does not make later indices alias.
    RtIntArray gap;
    // The 0 counts as 1 in the strides, so (1, 0, 2) lies at 1 + 2 * 2 = 5. Taken as 0, it would
    // give the third index stride 0 and put both reads below on one slot.
    gap.SetDimensions(2, 0, 3);
    EXPECT_EQ(gap.Rank(), 3);
    gap.At(1, 0, 2) = 5;
    EXPECT_EQ(gap.At(1, 0, 0), 0);
    EXPECT_EQ(gap.At(1, 0, 2), 5);
}

TEST(RtArrayDimensions, SetDimensionsResetsContentsAndReusesStorage) {
    RtStringArray a;
    a.SetDimensions(10);
    a.At(3) = "x";
    const RtString* storage = a.Data();
    // Both shapes need 10 elements, so the block fits again. (3, 0) is the same slot 3 that held
    // "x", and it must come back empty.
    a.SetDimensions(5, 2);
    EXPECT_EQ(a.Data(), storage);
    EXPECT_EQ(a.At(3, 0).Length(), 0u);
}

TEST(RtArrayCopy, AssignmentMakesAnIndependentCopy) {
    RtArray<Shot> a = Shots(4);
    RtArray<Shot> b;
    b = a;
    b.At(1).label = "changed";
    b.RemoveAt(0);
    EXPECT_EQ(a.Extent(0), 4);
    EXPECT_EQ(a.At(1).label, "s1");
    EXPECT_EQ(b.At(0).label, "changed");
    RtIntArray grid;
    grid.SetDimensions(2, 2);
    grid.At(1, 1) = 4;
    const RtIntArray copy(grid);
    EXPECT_EQ(copy.Extent(1), 2);
    EXPECT_EQ(copy.At(1, 1), 4);
}

namespace {

void ReadPastTen() {
    RtArray<Shot> a = Shots(10);
    (void)a.At(12);
}
// On an empty array -1 + 0 is still -1, so counting from the end finds nothing.
void ReadLastOfEmpty() {
    RtArray<Shot> a;
    (void)a.At(-1);
}
// -4 + 3 is -1: the message shows the index after the extent is added, not the one passed.
void RemoveBeforeFirst() {
    RtArray<Shot> a = Shots(3);
    a.RemoveAt(-4);
}
void ReadOutsideGrid() {
    RtIntArray a;
    a.SetDimensions(3, 4);
    (void)a.At(1, 4);
}
// The second index is out because that extent is unused. The message prints one position per used
// dimension, so it shows only the first index, which is itself in range.
void ReadUnusedDimension() {
    RtIntArray a;
    a.SetDimensions(3);
    (void)a.At(1, 1);
}
void ReadWide() {
    RtByteArray a;
    a.SetDimensions(123456);
    (void)a.At(1234567);
}
void PushOntoGrid() {
    RtIntArray a;
    a.SetDimensions(3, 4);
    a.PushBack(1);
}

}  // namespace

TEST(RtArrayDeathTest, BadIndexPrintsBothLinesAndEndsWithFailure) {
    const struct {
        void (*run)();
        const char* lines;
    } cases[] = {
        {ReadPastTen, "bounds: \\[  10\\]\naccess: \\[  12\\]\n$"},
        {ReadLastOfEmpty, "bounds: \\[   0\\]\naccess: \\[  -1\\]\n$"},
        {RemoveBeforeFirst, "bounds: \\[   3\\]\naccess: \\[  -1\\]\n$"},
        {ReadOutsideGrid, "bounds: \\[   3\\]\\[   4\\]\naccess: \\[   1\\]\\[   4\\]\n$"},
        {ReadUnusedDimension, "bounds: \\[   3\\]\naccess: \\[   1\\]\n$"},
        {ReadWide, "bounds: \\[123456\\]\naccess: \\[1234567\\]\n$"},
    };
    // Standard error ends with the line that says where the log is.
    const std::string end = "tessary: the program ends on error 9; [^\n]*\n$";
    for (const auto& c : cases) {
        std::string lines = c.lines;
        // Moves the end-of-text anchor behind the error line, which comes after the bounds and
        // access lines.
        lines.pop_back();  // the '$'
        EXPECT_EXIT(c.run(), testing::ExitedWithCode(1), lines + end);
    }
}

TEST(RtArrayDeathTest, PushBackOnAGridEnds) {
    // Error 8 and the leading ^ tell this from a bad index: no bounds or access line comes first.
    EXPECT_EXIT(PushOntoGrid(), testing::ExitedWithCode(1),
                "^tessary: the program ends on error 8; [^\n]*\n$");
}
