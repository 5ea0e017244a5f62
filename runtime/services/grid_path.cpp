// SPDX-License-Identifier: Zlib
// FindGridPath: sets up an A* planner for the grid, searches once and copies
// the path out, start first.
#include "runtime/services/grid_path.h"

#include "runtime/services/planner.h"

namespace tessary {

int FindGridPath(const RtRealArray& grid, RtIntArray& path, double weight, int start_x, int start_y,
                 int goal_x, int goal_y) {
    const std::int32_t width = grid.Extent(0), height = grid.Extent(1);
    // The planner reads width x height cells: the storage must hold exactly that.
    if (width <= 0 || height <= 0 || !grid.Data() ||
        static_cast<std::int64_t>(width) * height != grid.Total())
        return 0;

    PlannerSettings settings{};
    settings.start_x = start_x;
    settings.start_y = start_y;
    settings.goal_x = goal_x;
    settings.goal_y = goal_y;
    settings.diagonal_cost = 1;
    settings.allow_diagonals = 0;
    settings.hash_bits = 0;  // one closed-set bucket per cell: lookups stay O(1) on any grid
    settings.weight = !(weight > 0) ? 0.0f : weight > 1 ? 1.0f : static_cast<float>(weight);
    settings.width = width;
    settings.height = height;
    settings.cells = grid.Data();

    AStarPlanner planner;
    if (!planner.Setup(settings)) return 0;
    planner.Start();
    planner.Search();

    // Every cell holds at most one node, so a chain longer than the grid
    // cannot happen; the bound only guards the walk.
    std::int32_t n = 0;
    for (const PathNode* node = planner.FoundGoal(); node && n <= grid.Total(); node = node->parent)
        ++n;
    if (n == 0 || n > grid.Total()) {
        path.SetDimensions(0, 0, 0, 0);
        return 0;
    }
    path.SetDimensions(n, 2);
    std::int32_t i = n - 1;
    for (const PathNode* node = planner.FoundGoal(); node; node = node->parent, --i) {
        path.At(i, 0) = node->x;
        path.At(i, 1) = node->y;
    }
    planner.ReleaseNodes();
    return n;
}

}  // namespace tessary
