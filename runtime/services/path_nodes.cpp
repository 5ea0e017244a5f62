// SPDX-License-Identifier: Zlib
// Node pool and closed set of the grid planner.
#include "runtime/services/path_nodes.h"

#include <cstdint>
#include <new>

namespace tessary {

// Left uninitialised: Take clears each node as it hands it out, so a search
// that touches few cells of a large grid touches few pages of the pool.
NodeFactory::NodeFactory(std::int32_t capacity)
    : nodes_(capacity > 0 ? new (std::nothrow) PathNode[static_cast<std::size_t>(capacity)]
                          : nullptr),
      capacity_(nodes_ ? capacity : 0) {}

// The pointers lead into nodes_ itself; after ReleaseAll the same nodes are handed out again.
PathNode* NodeFactory::Take() noexcept {
    if (used_ >= capacity_) return nullptr;
    PathNode* node = &nodes_[used_++];
    *node = PathNode{};
    // Slot 0 is the top of the open list, so the zero left by clearing would read as being on it.
    node->open_slot = -1;
    return node;
}

// An even count splits equally between x and y: 7 becomes 6, three bits each.
std::int32_t NodeHashTable::AdjustBits(std::int32_t bits) noexcept {
    if (bits > 24) bits = 24;
    if (bits < 0) bits = 0;
    return bits & ~1;
}

NodeHashTable::NodeHashTable(std::int32_t bits)
    : bucket_count_(std::int32_t{1} << AdjustBits(bits)) {
    half_bits_ = AdjustBits(bits) / 2;
    mask_ = (std::int32_t{1} << half_bits_) - 1;
    buckets_.reset(new (std::nothrow) PathNode*[static_cast<std::size_t>(bucket_count_)]());
}

NodeHashTable::NodeHashTable(OnePerCell grid) : bucket_count_(0), width_(grid.width) {
    // Multiplied in 64 bits so that the product cannot wrap before it is tested.
    const std::int64_t cells = static_cast<std::int64_t>(grid.width) * grid.height;
    if (grid.width <= 0 || grid.height <= 0 || cells > INT32_MAX) return;  // not Valid
    bucket_count_ = static_cast<std::int32_t>(cells);
    buckets_.reset(new (std::nothrow) PathNode*[static_cast<std::size_t>(bucket_count_)]());
}

// With 8 bits the mask is 15, so (18, 3) gives 2 | (3 << 4) = 50, the same bucket as (2, 3). The
// direct index masks nothing: x and y must lie inside the grid.
std::int32_t NodeHashTable::BucketOf(std::int32_t x, std::int32_t y) const noexcept {
    if (width_ != 0) return x + y * width_;
    return (x & mask_) | ((y & mask_) << half_bits_);
}

void NodeHashTable::Insert(PathNode* node) noexcept {
    PathNode*& head = buckets_[BucketOf(node->x, node->y)];
    // Linking a node twice would make the chain loop back on itself, and Find might never end.
    for (PathNode* n = head; n; n = n->next)
        if (n == node) return;
    node->next = head;
    head = node;
}

PathNode* NodeHashTable::Find(std::int32_t x, std::int32_t y) const noexcept {
    for (PathNode* n = buckets_[BucketOf(x, y)]; n; n = n->next)
        if (n->x == x && n->y == y) return n;
    return nullptr;
}

void NodeHashTable::Remove(PathNode* node) noexcept {
    // link is the address of the pointer that leads to the node, so the head and later nodes are
    // unlinked alike.
    for (PathNode** link = &buckets_[BucketOf(node->x, node->y)]; *link; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            node->next = nullptr;
            return;
        }
    }
}

// The nodes keep their old next; Insert overwrites it.
void NodeHashTable::Clear() noexcept {
    for (std::int32_t i = 0; i < BucketCount(); ++i) buckets_[i] = nullptr;
}

}  // namespace tessary
