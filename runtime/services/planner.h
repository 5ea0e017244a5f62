// SPDX-License-Identifier: Zlib
// The grid planner family: Planner holds the settings, the normalised cost
// grid, the node pool, the open list, the closed set and an index of each
// cell's node; AStarPlanner runs the best-first search over them.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/services/open_list.h"
#include "runtime/services/path_nodes.h"

namespace tessary {

struct PlannerSettings {
    std::int32_t start_x;
    std::int32_t start_y;
    std::int32_t goal_x;
    std::int32_t goal_y;
    std::uint8_t diagonal_cost;    // 1: a diagonal step costs the cell cost x sqrt(2)
    std::uint8_t allow_diagonals;  // 1: the four diagonal neighbours are searched
    std::int32_t node_capacity;    // 0: width x height
    std::int32_t open_capacity;    // 0: width x height
    std::int32_t hash_bits;        // 2^hash_bits closed-set buckets; 0: one per cell
    float weight;                  // heuristic weight, 0 (uniform cost) .. 1 (greedy)
    std::int32_t width;
    std::int32_t height;
    const double* cells;  // width x height values, x fastest; <= 0 is blocked
};

// Called with each node the search takes off the open list, before it is expanded.
using ExpansionObserver = void (*)(const PathNode& node, void* context);

class Planner {
public:
    Planner() = default;
    virtual ~Planner() = default;
    Planner(const Planner&) = delete;
    Planner& operator=(const Planner&) = delete;

    // Validates the settings, builds the cost grid and allocates the search
    // structures. False for bad coordinates, start = goal, no open cell, or
    // storage that cannot be allocated.
    bool Setup(const PlannerSettings& settings);
    virtual void Start();
    // True once finished, whether or not the goal was reached (FoundGoal).
    virtual bool Search() = 0;
    virtual void ReleaseNodes();

    // Reports every expansion of later searches; null stops it.
    void ObserveExpansions(ExpansionObserver observer, void* context) noexcept {
        observer_ = observer;
        observer_context_ = context;
    }

    const PathNode* FoundGoal() const noexcept { return found_goal_; }
    std::int32_t SearchCount() const noexcept { return search_count_; }
    // Nodes taken off the open list and expanded since Start.
    std::int32_t NodesExpanded() const noexcept { return expanded_; }
    // Nodes taken from the pool by the current search.
    std::int32_t NodesUsed() const noexcept { return pool_ ? pool_->Used() : 0; }
    // -1 for a blocked cell, otherwise in (1, 2].
    float CellCost(std::int32_t x, std::int32_t y) const noexcept {
        return costs_[x + y * settings_.width];
    }

protected:
    PlannerSettings settings_{};
    std::unique_ptr<float[]> costs_;
    std::unique_ptr<NodeFactory> pool_;
    std::unique_ptr<OpenList> open_;
    std::unique_ptr<NodeHashTable> closed_;
    // The node each cell has been given, if any: at most one per cell, so the
    // open list needs no scan to find a cell's node.
    std::unique_ptr<PathNode*[]> cell_nodes_;
    ExpansionObserver observer_ = nullptr;
    void* observer_context_ = nullptr;
    PathNode* found_goal_ = nullptr;
    std::int32_t search_count_ = 0;
    std::int32_t expanded_ = 0;
};

class AStarPlanner : public Planner {
public:
    void Start() override;
    bool Search() override;

private:
    // Relaxes one neighbour of the current node; false when the pool or the
    // open list has run out.
    bool Visit(PathNode* current, std::int32_t nx, std::int32_t ny, bool diagonal);
};

}  // namespace tessary
