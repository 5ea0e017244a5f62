// SPDX-License-Identifier: Zlib
// The search nodes of the grid planner, the preallocated pool that hands
// them out, and the hashed closed set.
#pragma once

#include <cstdint>
#include <memory>

namespace tessary {

struct PathNode {
    PathNode* parent;
    std::int32_t x;
    std::int32_t y;
    float f;                 // ordering key
    float g;                 // cost from the start
    PathNode* next;          // next node in the same closed-set bucket
    std::uint64_t order;     // when it last entered the open list: breaks ties of f
    std::int32_t open_slot;  // its place in the open list; -1 when not on it
};

// Nodes allocated once and handed out in order; nothing is allocated during
// a search.
class NodeFactory {
public:
    explicit NodeFactory(std::int32_t capacity);
    virtual ~NodeFactory() = default;
    NodeFactory(const NodeFactory&) = delete;
    NodeFactory& operator=(const NodeFactory&) = delete;

    // The next unused node, cleared and off the open list, or null when the
    // pool is exhausted (or could not be allocated).
    PathNode* Take() noexcept;
    // Takes every node back.
    void ReleaseAll() noexcept { used_ = 0; }
    std::int32_t Capacity() const noexcept { return capacity_; }
    std::int32_t Used() const noexcept { return used_; }

private:
    std::unique_ptr<PathNode[]> nodes_;
    std::int32_t capacity_;
    std::int32_t used_ = 0;
};

// 2^bits buckets, where a node's bucket mixes the low bits of x and y, or one
// bucket per cell of a grid (a direct index). Buckets chain through
// PathNode::next, newest first.
class NodeHashTable {
public:
    struct OnePerCell {
        std::int32_t width;
        std::int32_t height;
    };

    // bits above 24 become 24, odd values round down to even.
    explicit NodeHashTable(std::int32_t bits);
    // Bucket x + y * width. Not Valid unless both extents are positive and
    // the cells fit in an int32.
    explicit NodeHashTable(OnePerCell grid);
    virtual ~NodeHashTable() = default;
    NodeHashTable(const NodeHashTable&) = delete;
    NodeHashTable& operator=(const NodeHashTable&) = delete;

    // The bucket bits actually used for a requested count.
    static std::int32_t AdjustBits(std::int32_t bits) noexcept;
    bool Valid() const noexcept { return buckets_ != nullptr; }
    std::int32_t BucketCount() const noexcept { return bucket_count_; }
    std::int32_t BucketOf(std::int32_t x, std::int32_t y) const noexcept;
    // Does nothing when the node is already in its bucket.
    void Insert(PathNode* node) noexcept;
    PathNode* Find(std::int32_t x, std::int32_t y) const noexcept;
    // Unlinks the node from its bucket; nothing when it is not there.
    void Remove(PathNode* node) noexcept;
    void Clear() noexcept;

private:
    std::int32_t bucket_count_;
    std::int32_t half_bits_ = 0;
    std::int32_t mask_ = 0;
    std::int32_t width_ = 0;  // 0: bucket from the low bits
    std::unique_ptr<PathNode*[]> buckets_;
};

}  // namespace tessary
