// Path-finding on a grid drawn on screen: walls in grey, the cheapest path from
// the top-left corner to the cell under the mouse in yellow. Esc ends the
// program; `--frames N` ends it after N frames with the goal in the far corner.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kColumns = 32, kRows = 24, kCell = 20;

int FrameLimit() {
    const RtString line = CommandLineString();
    const int at = Find(line, "--frames ");
    return at < 0 ? 0 : ParseInt(Substring(line, at + 9, -1));
}

// Walls: a few long bars with gaps, plus scattered blocks; every other cell
// costs 1, and a band of rough ground in the middle costs 5.
void BuildGrid(RtRealArray& grid) {
    grid.SetDimensions(kColumns, kRows);
    SeedRandom(7);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            double cost = (y >= 10 && y <= 13) ? 5 : 1;
            if ((x % 8 == 4 && y % 12 != 6) || RandomInt(10) == 0) cost = 0;
            grid.At(x, y) = cost;
        }
    }
    grid.At(0, 0) = 1;
}

}  // namespace

void GamePreInit() {
    Settings().width = kColumns * kCell;
    Settings().height = kRows * kCell;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Grid path-finding";
}

int GameMain() {
    RtRealArray grid;
    BuildGrid(grid);
    RtIntArray path;
    const int limit = FrameLimit();
    int goal_x = kColumns - 1, goal_y = kRows - 1;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        if (limit == 0) {
            int mx = 0, my = 0, left = 0, right = 0;
            MouseState(&mx, &my, &left, &right);
            goal_x = MinInt(MaxInt(mx / kCell, 0), kColumns - 1);
            goal_y = MinInt(MaxInt(my / kCell, 0), kRows - 1);
        }
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) {
                const double cost = grid.At(x, y);
                const int colour = cost <= 0 ? 0x808080 : cost > 1 ? 0x204060 : 0x302010;
                FillRectangle(x * kCell, y * kCell, kCell - 1, kCell - 1, colour);
            }
        }
        // 0 cells: the goal is a wall or cut off.
        const int cells = FindGridPath(grid, path, 0.5, 0, 0, goal_x, goal_y);
        for (int i = 0; i < cells; ++i) {
            FillRectangle(path.At(i, 0) * kCell + 4, path.At(i, 1) * kCell + 4, kCell - 9,
                          kCell - 9, 0x20E0FF);
        }
        ShowFrame();
    }
    return 0;
}
