// SPDX-License-Identifier: Zlib
// The planner against the straightforward search (reference_planner.h): on
// random grids, with every weight, neighbour rule and closed-set form, both
// expand the same nodes in the same order with the same g and f, and find the
// same path.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "runtime/services/planner.h"
#include "runtime/services/services.h"
#include "runtime/values/values.h"
#include "tests/services/reference_planner.h"

using namespace tessary;

namespace {

// Runs the same PlannerSettings through reference::Search and AStarPlanner and demands identical
// results. RunPlanner brings the planner's answer into the reference's Outcome form, with Record
// collecting the expansions as they happen; ExpectSameSearch compares the two and adds to Totals,
// which the tests read at the end to make sure that the cases they are about did occur. The grid
// has to outlive each search, because the settings carry a bare pointer to its cells. A fatal
// mismatch ends only the helper, so the tests that call it ask HasFatalFailure after each
// comparison.
struct RandomGrid {
    RtRealArray cells;
    int width, height;
};

// Walls at the given percentage; open cells cost 1 .. levels, so few levels
// give many equal f values and exercise the tie rule.
RandomGrid MakeGrid(std::mt19937& rng, int width, int height, int wall_percent, int levels) {
    RandomGrid g{RtRealArray(), width, height};
    g.cells.SetDimensions(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            g.cells.At(x, y) =
                static_cast<int>(rng() % 100) < wall_percent ? 0.0 : 1.0 + rng() % levels;
    return g;
}

// context is the address of the vector handed to ObserveExpansions. The values are copied at once,
// since a node's g and f change if it is reopened.
void Record(const PathNode& node, void* context) {
    static_cast<std::vector<reference::Expansion>*>(context)->push_back(
        {node.x, node.y, node.g, node.f});
}

reference::Outcome RunPlanner(const PlannerSettings& s) {
    reference::Outcome out;
    AStarPlanner planner;
    if (!planner.Setup(s)) return out;
    planner.ObserveExpansions(Record, &out.expansions);
    planner.Start();
    EXPECT_TRUE(planner.Search());
    out.nodes_used = planner.NodesUsed();
    // The path is copied before the planner goes out of scope. reopened stays 0 here; the totals
    // take that count from the reference.
    if (const PathNode* goal = planner.FoundGoal()) {
        out.goal_g = goal->g;
        for (const PathNode* n = goal; n; n = n->parent)
            out.path.insert(out.path.begin(), {n->x, n->y});
    }
    return out;
}

struct Totals {
    // ties counts successive expansions with equal f: 2, 2, 2, 3 adds 2. unreachable counts
    // searches without a path, also those stopped by a capacity.
    int searches = 0, reopened = 0, ties = 0, unreachable = 0;
};

void ExpectSameSearch(const PlannerSettings& s, Totals& totals, const char* what) {
    const reference::Outcome expected = reference::Search(s);
    const reference::Outcome got = RunPlanner(s);
    // The sizes come first and are fatal, so the loop cannot index past the shorter log.
    ASSERT_EQ(got.expansions.size(), expected.expansions.size()) << what;
    for (std::size_t i = 0; i < expected.expansions.size(); ++i)
        ASSERT_EQ(got.expansions[i], expected.expansions[i]) << what << ": expansion " << i;
    EXPECT_EQ(got.path, expected.path) << what;
    EXPECT_EQ(got.goal_g, expected.goal_g) << what;
    EXPECT_EQ(got.nodes_used, expected.nodes_used) << what;
    ++totals.searches;
    totals.reopened += expected.reopened;
    totals.unreachable += expected.path.empty();
    for (std::size_t i = 1; i < expected.expansions.size(); ++i)
        totals.ties += expected.expansions[i].f == expected.expansions[i - 1].f;
}

}  // namespace

TEST(PlannerEquivalence, SameExpansionOrderPathsAndCostsAsTheSortedList) {
    struct Shape {
        int min_side, max_side, wall_percent, levels, rounds;
    };
    // The random grids of the FindGridPath tests, then larger and flatter
    // ones where ties of f are the rule.
    const Shape shapes[] = {
        {6, 20, 30, 9, 30}, {30, 60, 30, 2, 6}, {30, 60, 10, 1, 6}, {20, 40, 45, 9, 6}};
    // Straight steps only; diagonals at 1.4142137 times the cell cost; diagonals at the plain cell
    // cost.
    const struct {
        std::uint8_t allow_diagonals, diagonal_cost;
    } moves[] = {{0, 1}, {1, 1}, {1, 0}};
    const float weights[] = {0.0f, 0.25f, 0.5f, 0.8f, 1.0f};
    std::mt19937 rng(2024);
    Totals totals;
    for (const Shape& shape : shapes)
        for (int round = 0; round < shape.rounds; ++round) {
            // Both limits are included: 6 to 20 gives a span of 15, and rng() % 15 adds 0 to 14.
            const int span = shape.max_side - shape.min_side + 1;
            const int w = shape.min_side + static_cast<int>(rng() % span),
                      h = shape.min_side + static_cast<int>(rng() % span);
            RandomGrid grid = MakeGrid(rng, w, h, shape.wall_percent, shape.levels);
            // Opened after filling, so the corner-to-corner search is not stopped by a wall at its
            // own goal.
            grid.cells.At(0, 0) = 1;
            grid.cells.At(w - 1, h - 1) = 1;
            // Corner to corner, and between two random cells (either may be a wall).
            const int ends[2][4] = {{0, 0, w - 1, h - 1},
                                    {static_cast<int>(rng() % w), static_cast<int>(rng() % h),
                                     static_cast<int>(rng() % w), static_cast<int>(rng() % h)}};
            // Each grid is searched up to 2 x 3 x 5 x 2 = 60 times. The reference does not read
            // hash_bits, so both values are held to one and the same result.
            for (const auto& e : ends)
                for (const auto& m : moves)
                    for (float weight : weights)
                        for (int hash_bits : {0, 8}) {
                            PlannerSettings s{};
                            s.start_x = e[0], s.start_y = e[1], s.goal_x = e[2], s.goal_y = e[3];
                            s.allow_diagonals = m.allow_diagonals;
                            s.diagonal_cost = m.diagonal_cost;
                            s.hash_bits = hash_bits;
                            s.weight = weight;
                            s.width = w, s.height = h;
                            s.cells = grid.cells.Data();
                            if (s.start_x == s.goal_x && s.start_y == s.goal_y) continue;
                            ExpectSameSearch(s, totals, "random grid");
                            if (HasFatalFailure()) return;
                        }
        }
    // The comparison means something only if the table met every rule.
    EXPECT_GT(totals.reopened, 0);
    EXPECT_GT(totals.ties, 1000);
    EXPECT_GT(totals.unreachable, 0);
}

TEST(PlannerEquivalence, SmallPoolsAndOpenListsRunOutAtTheSameStep) {
    std::mt19937 rng(99);
    Totals totals;
    for (int round = 0; round < 10; ++round) {
        RandomGrid grid = MakeGrid(rng, 12, 10, 20, 3);
        // The grid has 120 cells. A path to the far corner needs at least 12 nodes even with
        // diagonals, so pools of 3 and 10 must end without one.
        for (int capacity : {3, 10, 25})
            for (int which = 0; which < 2; ++which) {
                PlannerSettings s{};
                s.goal_x = 11, s.goal_y = 9;
                s.allow_diagonals = static_cast<std::uint8_t>(round % 2);
                s.diagonal_cost = 1;
                s.weight = 0.5f;
                s.width = 12, s.height = 10;
                s.cells = grid.cells.Data();
                (which == 0 ? s.node_capacity : s.open_capacity) = capacity;
                ExpectSameSearch(s, totals, "limited");
                if (HasFatalFailure()) return;
            }
    }
    EXPECT_GT(totals.unreachable, 0);
}

TEST(PlannerEquivalence, FindGridPathReturnsTheReferencePath) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        const int w = 10 + static_cast<int>(rng() % 40), h = 10 + static_cast<int>(rng() % 40);
        // Odd rounds mix costs 1 to 9; even rounds have a single cost and so many equal f values.
        RandomGrid grid = MakeGrid(rng, w, h, 30, round % 2 ? 9 : 1);
        // Only the start is opened. The goal may be a wall, in which case both searches must give
        // no points.
        grid.cells.At(0, 0) = 1;
        for (double weight : {0.0, 0.5, 1.0}) {
            // Diagonals stay off and the capacities stay 0, which the reference takes as one node
            // per cell; FindGridPath has to act as if set up the same way.
            PlannerSettings s{};
            s.goal_x = w - 1, s.goal_y = h - 1;
            s.diagonal_cost = 1;
            s.weight = static_cast<float>(weight);
            s.width = w, s.height = h;
            s.cells = grid.cells.Data();
            const reference::Outcome expected = reference::Search(s);
            RtIntArray path;
            const int n = FindGridPath(grid.cells, path, weight, 0, 0, w - 1, h - 1);
            ASSERT_EQ(n, static_cast<int>(expected.path.size())) << round << " " << weight;
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(std::make_pair(path.At(i, 0), path.At(i, 1)),
                          expected.path[static_cast<std::size_t>(i)]);
        }
    }
}
