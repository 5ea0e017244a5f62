// SPDX-License-Identifier: Zlib
// The open list's heap: O(log n) insertion and removal, the same taking
// order as the sorted list.
#include "runtime/services/open_list.h"

namespace tessary {

// The order is stamped only after the push succeeds, so a refused node stays unchanged. A node
// entered again goes behind waiting nodes of equal f.
bool OpenList::Insert(PathNode* node) noexcept {
    if (!heap_.PushBack(node)) return false;
    node->order = next_order_++;
    SiftUp(heap_.Size() - 1, node);
    return true;
}

// last is popped first so that SiftDown sees the reduced size; a single node is both best and last
// and needs no sift.
PathNode* OpenList::TakeBest() noexcept {
    PathNode* best = heap_.Front();
    PathNode* last = heap_.Back();
    heap_.PopBack();
    if (last != best) SiftDown(0, last);
    best->open_slot = -1;
    return best;
}

// With f values 1, 10, 2, 11, 12, 3, 4 in slots 0 to 6, removing slot 3 puts the 4 under the 10,
// so it has to rise to slot 1.
void OpenList::Remove(PathNode* node) noexcept {
    const std::int32_t slot = node->open_slot;
    PathNode* last = heap_.Back();
    heap_.PopBack();
    node->open_slot = -1;
    if (last == node) return;
    // The last node fills the hole and moves whichever way its key asks.
    if (slot > 0 && Before(last, heap_.At((slot - 1) / 2)))
        SiftUp(slot, last);
    else
        SiftDown(slot, last);
}

void OpenList::Clear() noexcept {
    for (std::int32_t i = 0; i < heap_.Size(); ++i) heap_.At(i)->open_slot = -1;
    heap_.Clear();
    next_order_ = 0;
}

// Remove finds a node through open_slot, so a move within the heap must update it too.
void OpenList::Place(std::int32_t slot, PathNode* node) noexcept {
    heap_.At(slot) = node;
    node->open_slot = slot;
}

void OpenList::SiftUp(std::int32_t slot, PathNode* node) noexcept {
    while (slot > 0) {
        const std::int32_t parent = (slot - 1) / 2;
        if (!Before(node, heap_.At(parent))) break;
        Place(slot, heap_.At(parent));
        slot = parent;
    }
    Place(slot, node);
}

void OpenList::SiftDown(std::int32_t slot, PathNode* node) noexcept {
    const std::int32_t size = heap_.Size();
    for (;;) {
        // Widened because 2 * slot + 1 leaves the int32 range once slot reaches 2^30.
        const std::int64_t left = 2 * static_cast<std::int64_t>(slot) + 1;
        if (left >= size) break;
        std::int32_t child = static_cast<std::int32_t>(left);
        if (child + 1 < size && Before(heap_.At(child + 1), heap_.At(child))) ++child;
        if (!Before(heap_.At(child), node)) break;
        Place(slot, heap_.At(child));
        slot = child;
    }
    Place(slot, node);
}

}  // namespace tessary
