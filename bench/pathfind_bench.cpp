// SPDX-License-Identifier: Zlib
// Grid path-finding cost: corner to corner on 256 x 256 and 1000 x 1000
// grids with 30 % walls, at heuristic weights 0, 0.5 and 1. Reports the time
// per search and the nodes the planner expanded and created.
#include <benchmark/benchmark.h>

#include <random>

#include "runtime/services/planner.h"
#include "runtime/services/services.h"
#include "runtime/values/values.h"

using namespace tessary;

namespace {

// The first seed whose walls leave the corners connected.
RtRealArray MakeGrid(int side) {
    RtRealArray g;
    g.SetDimensions(side, side);
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 rng(seed);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) g.At(x, y) = rng() % 100 < 30 ? 0.0 : 1.0 + rng() % 9;
        g.At(0, 0) = 1;
        g.At(side - 1, side - 1) = 1;
        RtIntArray path;
        if (FindGridPath(g, path, 0.5, 0, 0, side - 1, side - 1) > 0) return g;
    }
}

// Built on first use, so a filtered run makes only the grids it needs.
const RtRealArray& BenchGrid(int side) {
    if (side == 1000) {
        static const RtRealArray large = MakeGrid(1000);
        return large;
    }
    static const RtRealArray small = MakeGrid(256);
    return small;
}

// Arguments: the grid's side, then the weight in hundredths.
void BM_FindGridPath(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const RtRealArray& grid = BenchGrid(side);
    const double weight = static_cast<double>(state.range(1)) / 100.0;
    RtIntArray path;
    int cells = 0;
    for (auto _ : state) {
        cells = FindGridPath(grid, path, weight, 0, 0, side - 1, side - 1);
        benchmark::DoNotOptimize(path.Data());
    }

    // One more search through the planner itself, for its node counts.
    PlannerSettings s{};
    s.goal_x = side - 1;
    s.goal_y = side - 1;
    s.diagonal_cost = 1;
    s.weight = static_cast<float>(weight);
    s.width = side;
    s.height = side;
    s.cells = grid.Data();
    AStarPlanner planner;
    planner.Setup(s);
    planner.Start();
    planner.Search();
    state.counters["path_cells"] = cells;
    state.counters["nodes_expanded"] = planner.NodesExpanded();
    state.counters["nodes_created"] = planner.NodesUsed();
}
BENCHMARK(BM_FindGridPath)
    ->Args({256, 0})
    ->Args({256, 50})
    ->Args({256, 100})
    ->Args({1000, 0})
    ->Args({1000, 50})
    ->Args({1000, 100})
    ->Unit(benchmark::kMillisecond);

// The 256 x 256 search at weight 0.5 with other closed-set sizes: 0 is
// FindGridPath's one bucket per cell; with 2^8 buckets the chains grow with
// the grid.
void BM_PlannerHashBits(benchmark::State& state) {
    PlannerSettings s{};
    s.goal_x = 255;
    s.goal_y = 255;
    s.diagonal_cost = 1;
    s.hash_bits = static_cast<std::int32_t>(state.range(0));
    s.weight = 0.5f;
    s.width = 256;
    s.height = 256;
    s.cells = BenchGrid(256).Data();
    AStarPlanner planner;
    planner.Setup(s);
    for (auto _ : state) {
        planner.Start();
        planner.Search();
        benchmark::DoNotOptimize(planner.FoundGoal());
        planner.ReleaseNodes();
    }
}
BENCHMARK(BM_PlannerHashBits)->Arg(0)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
