// Grid path-finding cost: corner to corner on a 256 x 256 grid with 30 %
// walls, at heuristic weights 0, 0.5 and 1. Reports the time per search and
// the nodes the planner expanded and created.
#include <benchmark/benchmark.h>

#include <random>

#include "runtime/services/planner.h"
#include "runtime/services/services.h"
#include "runtime/values/values.h"

using namespace tessary;

namespace {

constexpr int kSide = 256;

// The first seed whose walls leave the corners connected.
const RtRealArray& BenchGrid() {
    static RtRealArray grid = [] {
        RtRealArray g;
        g.SetDimensions(kSide, kSide);
        for (unsigned seed = 1;; ++seed) {
            std::mt19937 rng(seed);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) g.At(x, y) = rng() % 100 < 30 ? 0.0 : 1.0 + rng() % 9;
            g.At(0, 0) = 1;
            g.At(kSide - 1, kSide - 1) = 1;
            RtIntArray path;
            if (FindGridPath(g, path, 0.5, 0, 0, kSide - 1, kSide - 1) > 0) return g;
        }
    }();
    return grid;
}

void BM_FindGridPath(benchmark::State& state) {
    const RtRealArray& grid = BenchGrid();
    const double weight = static_cast<double>(state.range(0)) / 100.0;
    RtIntArray path;
    int cells = 0;
    for (auto _ : state) {
        cells = FindGridPath(grid, path, weight, 0, 0, kSide - 1, kSide - 1);
        benchmark::DoNotOptimize(path.Data());
    }

    // One more search through the planner itself, for its node counts.
    PlannerSettings s{};
    s.goal_x = kSide - 1;
    s.goal_y = kSide - 1;
    s.diagonal_cost = 1;
    s.hash_bits = 8;
    s.weight = static_cast<float>(weight);
    s.width = kSide;
    s.height = kSide;
    s.cells = grid.Data();
    AStarPlanner planner;
    planner.Setup(s);
    planner.Start();
    planner.Search();
    state.counters["path_cells"] = cells;
    state.counters["nodes_expanded"] = planner.NodesExpanded();
    state.counters["nodes_created"] = planner.NodesUsed();
}
BENCHMARK(BM_FindGridPath)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The same search at weight 0.5 with other closed-set sizes: FindGridPath
// uses 2^8 buckets, so the bucket chains grow with the grid.
void BM_PlannerHashBits(benchmark::State& state) {
    PlannerSettings s{};
    s.goal_x = kSide - 1;
    s.goal_y = kSide - 1;
    s.diagonal_cost = 1;
    s.hash_bits = static_cast<std::int32_t>(state.range(0));
    s.weight = 0.5f;
    s.width = kSide;
    s.height = kSide;
    s.cells = BenchGrid().Data();
    AStarPlanner planner;
    planner.Setup(s);
    for (auto _ : state) {
        planner.Start();
        planner.Search();
        benchmark::DoNotOptimize(planner.FoundGoal());
        planner.ReleaseNodes();
    }
}
BENCHMARK(BM_PlannerHashBits)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
