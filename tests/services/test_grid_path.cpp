// SPDX-License-Identifier: Zlib
// Grid path-finding: FindGridPath on small grids written as text, checked
// against the search order rules and, for path cost, against Dijkstra.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "runtime/services/planner.h"
#include "runtime/services/services.h"
#include "runtime/values/values.h"

using namespace tessary;

namespace {

// '#' wall (0), '.' cost 1, '1'..'9' that cost, 'S' / 'G' start / goal on cost 1,
// 's' / 'g' start / goal on a wall.
struct Grid {
    // Indexed (x, y); the first extent is the width.
    RtRealArray cells;
    int sx = -1, sy = -1, gx = -1, gy = -1;
};

// Takes the width from the first row, so there must be at least one row and all must be equally
// long.
Grid Parse(const std::vector<std::string>& rows) {
    Grid g;
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    g.cells.SetDimensions(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            double v = 1;
            if (c == '#' || c == 's' || c == 'g')
                v = 0;
            else if (c >= '1' && c <= '9')
                v = c - '0';
            if (c == 'S' || c == 's') g.sx = x, g.sy = y;
            if (c == 'G' || c == 'g') g.gx = x, g.gy = y;
            g.cells.At(x, y) = v;
        }
    return g;
}

// n is the count FindGridPath returned; with 0 the array is not read, which matters because a
// search without a path leaves it with no elements.
std::vector<std::pair<int, int>> Cells(RtIntArray& path, int n) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(path.At(i, 0), path.At(i, 1));
    return out;
}

// Repeats the planner's cost scale for the checks: with a maximum of 9, a cell of 1 gives 1.11 and
// a cell of 9 gives 2.
float Normalised(const RtRealArray& grid, int x, int y, float maximum) {
    const float v = static_cast<float>(grid.At(x, y));
    return v > 0 ? v / maximum + 1.0f : -1.0f;
}

// A grid of walls gives 0, which Normalised never divides by because no cell there is above 0.
float MaxCell(const RtRealArray& grid) {
    float m = 0;
    for (int i = 0; i < grid.Total(); ++i) m = std::max(m, static_cast<float>(grid.Data()[i]));
    return m;
}

// Cost of entering every cell after the start, and a check that each step is
// one orthogonal move onto an open cell.
double PathCost(const RtRealArray& grid, const std::vector<std::pair<int, int>>& cells) {
    const float m = MaxCell(grid);
    double cost = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const int dx = std::abs(cells[i].first - cells[i - 1].first),
                  dy = std::abs(cells[i].second - cells[i - 1].second);
        EXPECT_EQ(dx + dy, 1) << "step " << i;
        const float c = Normalised(grid, cells[i].first, cells[i].second, m);
        EXPECT_GT(c, 0.0f) << "wall at step " << i;
        cost += c;
    }
    return cost;
}

// Plain Dijkstra over the same normalised costs; -1 when unreachable.
double Dijkstra(const RtRealArray& grid, int sx, int sy, int gx, int gy) {
    const int w = grid.Extent(0), h = grid.Extent(1);
    const float m = MaxCell(grid);
    // 1e300 stands for not reached yet, far above any sum of costs of at most 2 per cell.
    std::vector<double> dist(static_cast<std::size_t>(w * h), 1e300);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    dist[sx + sy * w] = 0;
    queue.emplace(0, sx + sy * w);
    const int dxs[] = {1, -1, 0, 0}, dys[] = {0, 0, 1, -1};
    while (!queue.empty()) {
        const auto [d, at] = queue.top();
        queue.pop();
        // A cell is queued again whenever its distance drops, so its older, dearer entries are
        // skipped here.
        if (d > dist[at]) continue;
        const int x = at % w, y = at / w;
        // Entries leave the queue cheapest first and costs are positive, so the first goal entry
        // taken is final.
        if (x == gx && y == gy) return d;
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dxs[k], ny = y + dys[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const float c = Normalised(grid, nx, ny, m);
            // Only the cell being entered is tested for a wall, so a blocked start can still be
            // left, as in the planner.
            if (c < 0 || d + c >= dist[nx + ny * w]) continue;
            dist[nx + ny * w] = d + c;
            queue.emplace(d + c, nx + ny * w);
        }
    }
    return -1;
}

}  // namespace

TEST(FindGridPathTest, NeighboursGiveTwoPointsStartFirst) {
    Grid g = Parse({"....", ".SG.", "...."});
    RtIntArray path;
    // The result counts points with both ends, not steps.
    ASSERT_EQ(FindGridPath(g.cells, path, 0.5, g.sx, g.sy, g.gx, g.gy), 2);
    EXPECT_EQ(path.Extent(0), 2);
    EXPECT_EQ(path.Extent(1), 2);
    EXPECT_EQ(Cells(path, 2), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
}

TEST(FindGridPathTest, BlockedOrWalledOffGoalEmptiesThePath) {
    const std::vector<std::vector<std::string>> grids = {
        {"S...", "..#.", ".#g#", "..#."},  // goal is a wall
        {"S..#.", "...#G", "...#."},       // goal behind a wall
    };
    for (const auto& rows : grids) {
        Grid g = Parse(rows);
        RtIntArray path;
        // Given a size beforehand, so the zero extents below show that a search without success
        // clears the array, unlike a rejected request, which leaves it as it was.
        path.SetDimensions(3, 2);
        EXPECT_EQ(FindGridPath(g.cells, path, 0.5, g.sx, g.sy, g.gx, g.gy), 0);
        EXPECT_EQ(path.Extent(0), 0);
        EXPECT_EQ(path.Extent(1), 0);
        EXPECT_EQ(path.Total(), 0);
    }
}

TEST(FindGridPathTest, BlockedStartIsStillSearchedFrom) {
    Grid g = Parse({"#s.G", "####"});
    RtIntArray path;
    // Costs are charged on entering a cell, so the wall under the start does not matter.
    ASSERT_EQ(FindGridPath(g.cells, path, 0, g.sx, g.sy, g.gx, g.gy), 3);
    EXPECT_EQ(Cells(path, 3), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}}));
}

TEST(FindGridPathTest, EqualCostsNormaliseToTwo) {
    Grid g = Parse({"555", "5#5", "555"});
    PlannerSettings s{};
    s.goal_x = 2;
    s.goal_y = 2;
    s.hash_bits = 8;
    s.width = 3;
    s.height = 3;
    s.cells = g.cells.Data();
    AStarPlanner planner;
    ASSERT_TRUE(planner.Setup(s));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(planner.CellCost(x, y), x == 1 && y == 1 ? -1.0f : 2.0f);
    planner.Start();
    EXPECT_TRUE(planner.Search());
    ASSERT_NE(planner.FoundGoal(), nullptr);
    // Four straight steps round the wall at 2 each; the start is free.
    EXPECT_EQ(planner.FoundGoal()->g, 8.0f);
    EXPECT_EQ(planner.SearchCount(), 1);
}

TEST(FindGridPathTest, CellsBeyondTheFloatRangeStayFinite) {
    // 1e300 is infinite in single precision; normalising by it would give
    // NaN for that cell and 1 for every other.
    Grid g = Parse({"S..G"});
    g.cells.At(1, 0) = 1e300;
    PlannerSettings s{};
    s.goal_x = 3;
    s.width = 4;
    s.height = 1;
    s.cells = g.cells.Data();
    AStarPlanner planner;
    ASSERT_TRUE(planner.Setup(s));
    // Held at FLT_MAX, the cell is itself the maximum, so it gives 1 + 1.
    EXPECT_EQ(planner.CellCost(1, 0), 2.0f);
    EXPECT_EQ(planner.CellCost(2, 0), 1.0f);  // 1 + 1 / FLT_MAX rounds to 1
    planner.Start();
    planner.Search();
    ASSERT_NE(planner.FoundGoal(), nullptr);
    EXPECT_TRUE(std::isfinite(planner.FoundGoal()->g));
}

TEST(FindGridPathTest, GreedyWeightHeadsAlongXFirstInNeighbourOrder) {
    Grid g = Parse({"S....", ".....", "...G.", "....."});
    RtIntArray path;
    // At weight 1 only the distance left counts. From (0, 0) both (1, 0) and (0, 1) are 4 away
    // from the goal; the right-hand neighbour is tried before the lower one, so it is the older
    // entry and wins the tie.
    ASSERT_EQ(FindGridPath(g.cells, path, 1.0, g.sx, g.sy, g.gx, g.gy), 6);
    EXPECT_EQ(Cells(path, 6),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
    // Going up and left, (x, y - 1) comes before (x - 1, y) in the order.
    ASSERT_EQ(FindGridPath(g.cells, path, 1.0, 3, 2, 0, 0), 6);
    EXPECT_EQ(Cells(path, 6),
              (std::vector<std::pair<int, int>>{{3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}));
}

TEST(FindGridPathTest, WeightsZeroAndHalfFindMinimalCostPaths) {
    // Cells cost 1.11 or 2 after normalisation: the detour over five cheap
    // cells (6.67) beats the straight line over three expensive ones (7.11).
    Grid g = Parse({"S999G", "11111"});
    // At 0.5 nodes are ordered by g plus distance. Each step costs more than 1, so the distance
    // never exceeds the true remaining cost and the cheapest path is still found.
    for (double weight : {0.0, 0.5}) {
        RtIntArray path;
        const int n = FindGridPath(g.cells, path, weight, g.sx, g.sy, g.gx, g.gy);
        ASSERT_EQ(n, 7) << weight;
        EXPECT_NEAR(PathCost(g.cells, Cells(path, n)), Dijkstra(g.cells, g.sx, g.sy, g.gx, g.gy),
                    1e-4);
    }
    RtIntArray greedy;
    const int n = FindGridPath(g.cells, greedy, 1.0, g.sx, g.sy, g.gx, g.gy);
    EXPECT_EQ(n, 5);  // straight along the top, whatever it costs
    // Called for its checks on each step; the cost is not needed.
    PathCost(g.cells, Cells(greedy, n));
}

TEST(FindGridPathTest, RandomGridsMatchDijkstraAtWeightZero) {
    // The seed is fixed and the generator's sequence is set by the standard, so a failing round
    // can be repeated.
    std::mt19937 rng(2024);
    for (int round = 0; round < 30; ++round) {
        const int w = 6 + static_cast<int>(rng() % 15), h = 6 + static_cast<int>(rng() % 15);
        RtRealArray grid;
        grid.SetDimensions(w, h);
        for (int i = 0; i < w * h; ++i)
            grid.At(i % w, i / w) = rng() % 10 < 3 ? 0.0 : 1.0 + rng() % 9;
        // Open corners leave only the walls between them to decide whether a path exists.
        grid.At(0, 0) = 1;
        grid.At(w - 1, h - 1) = 1;
        const double best = Dijkstra(grid, 0, 0, w - 1, h - 1);
        for (double weight : {0.0, 0.5, 1.0}) {
            RtIntArray path;
            const int n = FindGridPath(grid, path, weight, 0, 0, w - 1, h - 1);
            if (best < 0) {
                EXPECT_EQ(n, 0);
                continue;
            }
            ASSERT_GT(n, 0) << "round " << round << " weight " << weight;
            const auto cells = Cells(path, n);
            EXPECT_EQ(cells.front(), std::make_pair(0, 0));
            EXPECT_EQ(cells.back(), std::make_pair(w - 1, h - 1));
            const double cost = PathCost(grid, cells);
            // The distance alone may lead over dearer cells, so at weight 1 the optimum is just a
            // lower bound. The margin allows for the planner adding up in single precision while
            // Dijkstra uses double.
            if (weight < 1.0)
                EXPECT_NEAR(cost, best, 1e-3) << "round " << round << " weight " << weight;
            else
                EXPECT_GE(cost, best - 1e-3);
        }
    }
}

TEST(FindGridPathTest, RejectedRequestsLeaveThePathUnchanged) {
    Grid g = Parse({"S..", "...", "..G"});
    Grid walls = Parse({"###", "###"});
    RtRealArray flat;
    // Nine open cells in one dimension: both ends lie inside, so it is the missing second
    // dimension that has the request refused.
    flat.SetDimensions(9);
    for (int i = 0; i < 9; ++i) flat.At(i) = 1;
    // In order: start left of the grid, start below it, goal right of it, goal above it, start
    // equal to goal, a grid of walls only, and the one-dimensional array.
    const struct {
        const RtRealArray* grid;
        int sx, sy, gx, gy;
    } cases[] = {
        {&g.cells, -1, 0, 2, 2}, {&g.cells, 0, 3, 2, 2}, {&g.cells, 0, 0, 3, 2},
        {&g.cells, 0, 0, 2, -1}, {&g.cells, 1, 1, 1, 1}, {&walls.cells, 0, 0, 2, 1},
        {&flat, 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        RtIntArray path;
        path.SetDimensions(1, 2);
        // A marker that would be lost if the call resized or wrote the array.
        path.At(0, 0) = 42;
        EXPECT_EQ(FindGridPath(*c.grid, path, 0.5, c.sx, c.sy, c.gx, c.gy), 0);
        EXPECT_EQ(path.Extent(0), 1);
        EXPECT_EQ(path.Extent(1), 2);
        EXPECT_EQ(path.At(0, 0), 42);
    }
}

TEST(FindGridPathTest, ExtremeCoordinatesAndWeights) {
    Grid g = Parse({"S..", "...", "..G"});
    // 3 is the first coordinate past the 3 x 3 grid.
    const int coords[] = {INT_MIN, -1, 3, INT_MAX};
    for (int v : coords)
        for (int which = 0; which < 4; ++which) {
            // A valid request from corner to corner, of which one coordinate at a time is spoiled.
            int c[4] = {0, 0, 2, 2};
            c[which] = v;
            RtIntArray path;
            path.SetDimensions(1, 2);
            EXPECT_EQ(FindGridPath(g.cells, path, 0.5, c[0], c[1], c[2], c[3]), 0)
                << which << " " << v;
            EXPECT_EQ(path.Extent(0), 1);
        }
    // NaN counts as 0; the infinities clamp to 0 and 1.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double weight, same_as;
    } weights[] = {{std::nan(""), 0}, {-inf, 0}, {inf, 1}, {1e300, 1}};
    for (const auto& w : weights) {
        RtIntArray got, expected;
        const int n = FindGridPath(g.cells, got, w.weight, 0, 0, 2, 2);
        ASSERT_EQ(n, FindGridPath(g.cells, expected, w.same_as, 0, 0, 2, 2)) << w.weight;
        // Coordinates stay within 0 to 2, so x * 10 + y is unique: (1, 2) gives 12.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(got.At(i, 0) * 10 + got.At(i, 1), expected.At(i, 0) * 10 + expected.At(i, 1));
    }
}

TEST(PlannerLimits, ExhaustedPoolOrFullOpenListEndsAsNoPath) {
    Grid g = Parse({"S....", ".....", "....G"});
    // Round 0 limits the pool to two nodes, round 1 the open list to two entries. With diagonals
    // on, the start corner has three neighbours, so the first expansion already asks for more: the
    // start leaves one node for them, and the list has no room for the third.
    for (int which = 0; which < 2; ++which) {
        PlannerSettings s{};
        s.goal_x = 4;
        s.goal_y = 2;
        s.hash_bits = 8;
        s.width = 5;
        s.height = 3;
        s.cells = g.cells.Data();
        s.allow_diagonals = 1;
        (which == 0 ? s.node_capacity : s.open_capacity) = 2;
        AStarPlanner planner;
        ASSERT_TRUE(planner.Setup(s));
        planner.Start();
        // Search reports true here as well, so only the missing goal tells a caller that there is
        // no path.
        EXPECT_TRUE(planner.Search());
        EXPECT_EQ(planner.FoundGoal(), nullptr) << which;
        EXPECT_LE(planner.NodesUsed(), which == 0 ? 2 : 15);
        planner.ReleaseNodes();
        EXPECT_EQ(planner.NodesUsed(), 0);
    }
}

TEST(PlannerLimits, DiagonalsUseTheirOwnStepCost) {
    Grid g = Parse({"S..", "...", "..G"});
    PlannerSettings s{};
    s.goal_x = 2;
    s.goal_y = 2;
    s.hash_bits = 8;
    s.width = 3;
    s.height = 3;
    s.cells = g.cells.Data();
    s.allow_diagonals = 1;
    s.diagonal_cost = 1;
    AStarPlanner planner;
    ASSERT_TRUE(planner.Setup(s));
    planner.Start();
    planner.Search();
    ASSERT_NE(planner.FoundGoal(), nullptr);
    // Each cell normalises to 2, so two diagonal steps come to about 5.66 against 8 for four
    // straight ones.
    EXPECT_EQ(planner.FoundGoal()->g, 2.0f * 1.4142137f + 2.0f * 1.4142137f);
    EXPECT_EQ(planner.FoundGoal()->parent->x, 1);
    EXPECT_EQ(planner.FoundGoal()->parent->y, 1);
}

TEST(PlannerLimits, FailedSetupLeavesNothingToSearch) {
    Grid open = Parse({"S.G"});
    Grid walls = Parse({"###"});
    PlannerSettings s{};
    s.goal_x = 2;
    s.hash_bits = 8;
    s.width = 3;
    s.height = 1;
    s.cells = open.cells.Data();
    AStarPlanner planner;
    // Succeeds first, so that the planner has a grid which the failed Setup after it must drop.
    ASSERT_TRUE(planner.Setup(s));
    s.cells = walls.cells.Data();
    EXPECT_FALSE(planner.Setup(s));
    // Start and Search may still be called after the failure; they finish with no goal and no
    // nodes taken.
    planner.Start();
    EXPECT_TRUE(planner.Search());
    EXPECT_EQ(planner.FoundGoal(), nullptr);
    EXPECT_EQ(planner.NodesUsed(), 0);
}
