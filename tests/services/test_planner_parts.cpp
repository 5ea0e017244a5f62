// SPDX-License-Identifier: Zlib
// The planner's building blocks: the fixed ring buffer and the closed set.
#include <gtest/gtest.h>

#include "runtime/services/fixed_deque.h"
#include "runtime/services/path_nodes.h"

using namespace tessary;

namespace {

// Checks the planner's ring buffer, its closed set and its node pool directly, without a planner
// around them. The deque tests use capacities of four and five so that the contents soon run over
// the end of the storage, and compare them in logical order through indexed reads. The table tests
// hash coordinates to buckets and chain nodes through the nodes' own link field, so a node has to
// outlive its stay in the table.
std::vector<int> Contents(const FixedDeque<int>& d) {
    std::vector<int> out;
    for (int i = 0; i < d.Size(); ++i) out.push_back(d.At(i));
    return out;
}

}  // namespace

TEST(FixedDequeTest, BothEndsWrapAroundAndFullRefuses) {
    FixedDeque<int> d(4);
    EXPECT_TRUE(d.PushBack(1));
    EXPECT_TRUE(d.PushBack(2));
    EXPECT_TRUE(d.PushFront(0));  // wraps to the last slot
    EXPECT_TRUE(d.PushFront(-1));
    EXPECT_TRUE(d.Full());
    EXPECT_FALSE(d.PushBack(9));
    EXPECT_FALSE(d.PushFront(9));
    EXPECT_FALSE(d.Insert(1, 9));
    EXPECT_EQ(Contents(d), (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_TRUE(d.PopFront());
    EXPECT_TRUE(d.PopBack());
    EXPECT_EQ(Contents(d), (std::vector<int>{0, 1}));
    EXPECT_TRUE(d.PushBack(3));
    EXPECT_TRUE(d.PushBack(4));  // wraps at the back
    EXPECT_EQ(Contents(d), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(d.Front(), 0);
    EXPECT_EQ(d.Back(), 4);
    d.Clear();
    EXPECT_TRUE(d.Empty());
    EXPECT_FALSE(d.PopBack());
    EXPECT_FALSE(d.PopFront());
}

TEST(FixedDequeTest, InsertAndRemoveAtAnIndexAcrossTheWrap) {
    FixedDeque<int> d(5);
    d.PushBack(1);
    d.PushBack(2);
    d.PopFront();
    d.PopFront();  // the head now sits in the middle of the storage
    for (int v : {10, 20, 40}) d.PushBack(v);
    EXPECT_TRUE(d.Insert(2, 30));
    EXPECT_TRUE(d.Insert(0, 5));
    EXPECT_EQ(Contents(d), (std::vector<int>{5, 10, 20, 30, 40}));
    EXPECT_FALSE(d.Insert(6, 1));
    // Index 1 drops the 10, and index 3 of the remaining {5, 20, 30, 40} drops the 40. Three
    // elements are left, so the same index is then out of range.
    EXPECT_TRUE(d.RemoveAt(1));
    EXPECT_TRUE(d.RemoveAt(3));
    EXPECT_FALSE(d.RemoveAt(3));
    EXPECT_EQ(Contents(d), (std::vector<int>{5, 20, 30}));
    // For Insert an index equal to the size is valid and appends, while RemoveAt just refused that
    // index.
    EXPECT_TRUE(d.Insert(3, 50));
    EXPECT_EQ(Contents(d), (std::vector<int>{5, 20, 30, 50}));
}

TEST(NodeHashTableTest, BucketRuleChainingAndRemoval) {
    // Odd bit counts drop to the even number below: 7 acts as 6 and gives 64 buckets, 1 acts as 0
    // and gives one.
    const struct { int bits, buckets; } sizes[] = {{8, 256}, {7, 64}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto& s : sizes) EXPECT_EQ(NodeHashTable(s.bits).BucketCount(), s.buckets) << s.bits;
    EXPECT_EQ(NodeHashTable::AdjustBits(25), 24);
    EXPECT_EQ(NodeHashTable::AdjustBits(99), 24);
    EXPECT_EQ(NodeHashTable::AdjustBits(23), 22);

    NodeHashTable table(8);  // s = 4, m = 15
    EXPECT_EQ(table.BucketOf(3, 5), 3 | (5 << 4));
    // 19 & 15 is 3 and 21 & 15 is 5, so both cells land in bucket 3 + 80 = 83.
    EXPECT_EQ(table.BucketOf(19, 21), table.BucketOf(3, 5));
    PathNode a{}, b{}, c{};
    a.x = 3, a.y = 5;
    b.x = 19, b.y = 21;
    c.x = 4, c.y = 5;
    table.Insert(&a);
    table.Insert(&b);
    // Linking the chain's head in again would make it its own successor, and a lookup could loop
    // forever.
    table.Insert(&b);
    table.Insert(&c);
    EXPECT_EQ(b.next, &a);  // newest first, the repeated insert ignored
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(table.Find(3, 5), &a);
    EXPECT_EQ(table.Find(19, 21), &b);
    // 35 & 15 is 3, so this cell shares bucket 83 too; the lookup must compare the coordinates
    // themselves.
    EXPECT_EQ(table.Find(35, 5), nullptr);
    table.Remove(&b);
    EXPECT_EQ(table.Find(19, 21), nullptr);
    EXPECT_EQ(table.Find(3, 5), &a);
    table.Clear();
    EXPECT_EQ(table.Find(3, 5), nullptr);
    EXPECT_EQ(table.Find(4, 5), nullptr);
}

TEST(NodeHashTableTest, OneBucketPerCellIsADirectIndex) {
    NodeHashTable table(NodeHashTable::OnePerCell{5, 3});
    ASSERT_TRUE(table.Valid());
    EXPECT_EQ(table.BucketCount(), 15);
    EXPECT_EQ(table.BucketOf(4, 2), 14);
    PathNode a{}, b{};
    a.x = 1, a.y = 2;
    b.x = 2, b.y = 1;
    table.Insert(&a);
    table.Insert(&b);
    EXPECT_EQ(a.next, nullptr);  // no two cells share a bucket
    EXPECT_EQ(table.Find(1, 2), &a);
    table.Remove(&a);
    EXPECT_EQ(table.Find(1, 2), nullptr);
    EXPECT_EQ(table.Find(2, 1), &b);
    // 65536 x 65536 is 2^32 cells, more than a 32-bit count can hold.
    const NodeHashTable::OnePerCell bad[] = {{0, 3}, {3, -1}, {65536, 65536}};
    for (const auto& grid : bad)
        EXPECT_FALSE(NodeHashTable(grid).Valid()) << grid.width << " x " << grid.height;
}

TEST(NodeFactoryTest, HandsOutInOrderUntilExhausted) {
    NodeFactory pool(2);
    PathNode* first = pool.Take();
    PathNode* second = pool.Take();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(pool.Take(), nullptr);
    // Releasing starts again at the first node, so pointers taken earlier now alias new ones.
    pool.ReleaseAll();
    EXPECT_EQ(pool.Take(), first);
}
