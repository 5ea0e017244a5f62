// SPDX-License-Identifier: Zlib
// Shortest paths over a grid of cell costs, for game code.
#pragma once

#include <cstdint>

#include "runtime/values/rt_array.h"

namespace tessary {

// grid: extents (width, height), cell (x, y) at x + y * width; a value <= 0
// is a wall, a positive value the cost of entering the cell. Orthogonal moves
// only; weight (clamped to 0..1) blends cost so far (0) with distance to the
// goal (1). Returns the number of cells on the path, start and goal
// included, with path given extents (n, 2): (i, 0) = x, (i, 1) = y, start
// first. Returns 0 with path emptied when the goal cannot be reached, and 0
// with path unchanged for bad coordinates, start = goal, a grid without an
// open cell or a grid that is not two-dimensional.
int FindGridPath(const RtRealArray& grid, RtIntArray& path, double weight, int start_x, int start_y,
                 int goal_x, int goal_y);

}  // namespace tessary
