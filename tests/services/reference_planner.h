// SPDX-License-Identifier: Zlib
// The planner's search written the straightforward way, for comparison: the
// open list kept sorted by f in a FixedDeque (binary search, insertion
// before equal f, smallest f taken from the back), found by scanning it from
// the back, and a closed set of 2^8 buckets. It records every expansion.
#pragma once

#include <cfloat>
#include <cstdlib>
#include <vector>

#include "runtime/services/fixed_deque.h"
#include "runtime/services/path_nodes.h"
#include "runtime/services/planner.h"

namespace reference {

// Gives the tests a yardstick for AStarPlanner. Search turns the raw grid into entry costs, then
// repeatedly takes the best open node, logs it as an Expansion and offers its passable neighbours
// to the list, until the goal comes off the list, the list is empty, or a pool or list limit is
// hit. Nodes live in a pool local to the call, so the Outcome holds copies of coordinates and
// costs and no node pointers. The log keeps the order of expansion, which lets a test name the
// first step where two searches part.
struct Expansion {
    int x, y;
    float g, f;
    // Compares g and f exactly, so a rounding difference between two searches counts as a
    // mismatch.
    bool operator==(const Expansion&) const = default;
};

struct Outcome {
    std::vector<Expansion> expansions;
    std::vector<std::pair<int, int>> path;  // start first; empty when not reached
    float goal_g = 0;
    int nodes_used = 0;
    int reopened = 0;  // closed nodes put back on the open list
};

inline Outcome Search(const tessary::PlannerSettings& s) {
    using namespace tessary;
    Outcome out;
    const int cells = s.width * s.height;
    std::vector<float> cost(static_cast<std::size_t>(cells));
    float maximum = 0;
    for (int i = 0; i < cells; ++i) {
        const float v = s.cells[i] > FLT_MAX ? FLT_MAX : static_cast<float>(s.cells[i]);
        cost[i] = v > 0 ? v : -1.0f;
        if (v > maximum) maximum = v;
    }
    // Open cells end up between 1 and 2 and walls stay at -1: with a maximum of 9, cost 9 becomes
    // 2 and cost 3 becomes 1.33.
    for (float& c : cost)
        if (c > 0) c = c / maximum + 1.0f;
    // The negated test also sends NaN to 0.
    const float weight = !(s.weight > 0) ? 0.0f : s.weight > 1 ? 1.0f : s.weight;

    NodeFactory pool(s.node_capacity > 0 ? s.node_capacity : cells);
    FixedDeque<PathNode*> open(s.open_capacity > 0 ? s.open_capacity : cells);
    NodeHashTable closed(8);
    // Finds the first index whose f is not larger: a new 3 goes into 5, 3, 1 at index 1, so the
    // older 3 is nearer the back and leaves first.
    auto insert_sorted = [&](PathNode* node) {
        int lo = 0, hi = open.Size();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (open.At(mid)->f > node->f)
                lo = mid + 1;
            else
                hi = mid;
        }
        return open.Insert(lo, node);
    };

    PathNode* start = pool.Take();
    start->x = s.start_x;
    start->y = s.start_y;
    open.PushBack(start);
    const int dxs[] = {-1, 0, 1, 1, -1, -1, 0, 1}, dys[] = {-1, -1, -1, 0, 0, 1, 1, 1};
    PathNode* goal = nullptr;
    bool exhausted = false;
    while (!open.Empty() && !goal && !exhausted) {
        PathNode* current = open.Back();
        open.PopBack();
        out.expansions.push_back({current->x, current->y, current->g, current->f});
        // The goal counts only when taken off the list, since a cheaper way to it may turn up
        // while it is still open.
        if (current->x == s.goal_x && current->y == s.goal_y) {
            goal = current;
            break;
        }
        for (int k = 0; k < 8 && !exhausted; ++k) {
            const bool diagonal = dxs[k] != 0 && dys[k] != 0;
            if (diagonal && !s.allow_diagonals) continue;
            const int nx = current->x + dxs[k], ny = current->y + dys[k];
            if (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height || cost[nx + ny * s.width] < 0)
                continue;
            const float c = cost[nx + ny * s.width];
            const float g = current->g + (diagonal && s.diagonal_cost ? c * 1.4142137f : c);
            const int h = std::abs(s.goal_x - nx) + std::abs(s.goal_y - ny);
            // Weight 0 leaves f = g, 0.5 gives (g + h) / 2 and 1 leaves h alone.
            const float f = g + weight * (static_cast<float>(h) - g);
            if (PathNode* node = closed.Find(nx, ny)) {
                if (node->g > g) {
                    closed.Remove(node);
                    node->parent = current, node->g = g, node->f = f;
                    ++out.reopened;
                    exhausted = !insert_sorted(node);
                }
                continue;
            }
            int i = open.Size() - 1;
            while (i >= 0 && (open.At(i)->x != nx || open.At(i)->y != ny)) --i;
            if (i < 0) {
                PathNode* fresh = pool.Take();
                if (!fresh) {
                    exhausted = true;
                    break;
                }
                fresh->parent = current, fresh->x = nx, fresh->y = ny, fresh->g = g, fresh->f = f;
                exhausted = !insert_sorted(fresh);
            } else if (open.At(i)->g > g) {
                PathNode* node = open.At(i);
                // f is the sort key, so the node leaves the list before it changes and is inserted
                // anew.
                open.RemoveAt(i);
                node->parent = current, node->g = g, node->f = f;
                exhausted = !insert_sorted(node);
            }
        }
        closed.Insert(current);
    }
    out.nodes_used = pool.Used();
    if (goal && !exhausted) {
        out.goal_g = goal->g;
        for (const PathNode* n = goal; n; n = n->parent)
            out.path.insert(out.path.begin(), {n->x, n->y});
    }
    return out;
}

}  // namespace reference
