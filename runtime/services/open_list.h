// SPDX-License-Identifier: Zlib
// OpenList: the planner's open list, a binary heap of node pointers stored in
// a FixedDeque. It takes nodes in the order of a list kept sorted by f with
// every insertion placed before the nodes of equal f: smallest f first, and
// among equal f the node that entered the list earliest.
#pragma once

#include <cstdint>

#include "runtime/services/fixed_deque.h"
#include "runtime/services/path_nodes.h"

namespace tessary {

class OpenList {
public:
    explicit OpenList(std::int32_t capacity) : heap_(capacity) {}

    std::int32_t Capacity() const noexcept { return heap_.Capacity(); }
    std::int32_t Size() const noexcept { return heap_.Size(); }
    bool Empty() const noexcept { return heap_.Empty(); }

    // Stamps the node with the next entry order; false when the list is full.
    bool Insert(PathNode* node) noexcept;
    // Removes and returns the node taken next; the list must not be empty.
    PathNode* TakeBest() noexcept;
    // Removes a node that is on the list (open_slot >= 0).
    void Remove(PathNode* node) noexcept;
    void Clear() noexcept;

private:
    static bool Before(const PathNode* a, const PathNode* b) noexcept {
        return a->f < b->f || (a->f == b->f && a->order < b->order);
    }
    void Place(std::int32_t slot, PathNode* node) noexcept;
    void SiftUp(std::int32_t slot, PathNode* node) noexcept;
    void SiftDown(std::int32_t slot, PathNode* node) noexcept;

    FixedDeque<PathNode*> heap_;
    std::uint64_t next_order_ = 0;
};

}  // namespace tessary
