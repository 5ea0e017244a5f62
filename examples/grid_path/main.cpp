// SPDX-License-Identifier: Zlib
// Path-finding on a grid drawn on screen: walls in grey, rough ground in blue, and
// the cheapest path from the top-left corner to the cell under the mouse in yellow.
// Esc ends the program.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kColumns = 32, kRows = 24, kCell = 20;

// Walls: a few long bars with gaps, plus scattered blocks; every other cell
// costs 1, and a band of rough ground in the middle costs 5. The rows through the
// gaps stay clear, so no bar cuts the grid in two.
void BuildGrid(RtRealArray& grid) {
    grid.SetDimensions(kColumns, kRows);
    SeedRandom(7);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            double cost = (y >= 10 && y <= 13) ? 5 : 1;
            const bool gap_row = y % 12 == 6;
            if ((x % 8 == 4 && !gap_row) || (RandomInt(10) == 0 && !gap_row)) cost = 0;
            grid.At(x, y) = cost;
        }
    }
    grid.At(0, 0) = 1;
}

// Walls in every open cell the top-left corner cannot reach (a pocket closed in by
// blocks), so that any open cell has a path; gives the reachable cell furthest
// along the diagonal.
void WallOffUnreachable(RtRealArray& grid, int& far_x, int& far_y) {
    static int queue[kColumns * kRows];
    static bool seen[kColumns * kRows];
    int head = 0, tail = 0;
    queue[tail++] = 0;
    seen[0] = true;
    far_x = far_y = 0;
    while (head < tail) {
        const int x = queue[head] % kColumns, y = queue[head] / kColumns;
        ++head;
        if (x + y > far_x + far_y) far_x = x, far_y = y;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= kColumns || ny >= kRows) continue;
            if (seen[nx + ny * kColumns] || grid.At(nx, ny) <= 0) continue;
            seen[nx + ny * kColumns] = true;
            queue[tail++] = nx + ny * kColumns;
        }
    }
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        if (!seen[cell]) grid.At(cell % kColumns, cell / kColumns) = 0;
    }
}

}  // namespace

void GamePreInit() {
    Settings().width = kColumns * kCell;
    Settings().height = kRows * kCell + 20;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Grid path-finding";
}

int GameMain() {
    RtRealArray grid;
    BuildGrid(grid);
    int goal_x = 0, goal_y = 0;  // until the mouse points at a cell: the furthest one
    WallOffUnreachable(grid, goal_x, goal_y);
    RtIntArray path;
    // The tests run every example with `--frames N` (end after N frames) and
    // `--screenshot FILE` (save the last frame); ProgramOption reads such options.
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc
    const RtString screenshot = ProgramOption("--screenshot");
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        int mx = 0, my = 0, left = 0, right = 0;
        MouseState(&mx, &my, &left, &right);
        const int cx = mx / kCell, cy = my / kCell;
        // A wall or the start keeps the last goal, so there is always a path to draw.
        // (A timed run keeps the furthest cell, wherever the pointer is.)
        const bool open = cx < kColumns && cy < kRows && grid.At(cx, cy) > 0;
        if (limit == 0 && open && cx + cy > 0) goal_x = cx, goal_y = cy;
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) {
                const double cost = grid.At(x, y);
                const int colour = cost <= 0 ? 0x808080 : cost > 1 ? 0x604020 : 0x102030;
                FillRectangle(x * kCell, y * kCell, kCell - 1, kCell - 1, colour);
            }
        }
        const int cells = FindGridPath(grid, path, 0.5, 0, 0, goal_x, goal_y);
        for (int i = 0; i < cells; ++i) {
            FillRectangle(path.At(i, 0) * kCell + 4, path.At(i, 1) * kCell + 4, kCell - 9,
                          kCell - 9, 0x20E0FF);
        }
        RenderText("Mouse: choose the goal ("_rt + cells + " cells)    Esc: quit", 10,
                   kRows * kCell + 2, 1);
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    return 0;
}
