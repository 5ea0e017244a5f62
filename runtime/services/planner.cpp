// SPDX-License-Identifier: Zlib
// Setup, start and search of the grid planner. Costs, g and f are single
// precision; the open list hands out the smallest f, earliest entry first.
#include "runtime/services/planner.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <new>

namespace tessary {

namespace {

constexpr float kDiagonalFactor = 1.4142137f;

float ClampWeight(float w) {
    if (!(w > 0.0f)) return 0.0f;  // NaN included
    return w > 1.0f ? 1.0f : w;
}

bool Inside(std::int32_t v, std::int32_t extent) { return v >= 0 && v < extent; }

}  // namespace

// Bad coordinates, missing cells or too large a grid fail before anything is reset, so an earlier
// setup survives them; later failures leave the planner empty.
bool Planner::Setup(const PlannerSettings& s) {
    if (!Inside(s.start_x, s.width) || !Inside(s.goal_x, s.width) || !Inside(s.start_y, s.height) ||
        !Inside(s.goal_y, s.height) || (s.start_x == s.goal_x && s.start_y == s.goal_y) || !s.cells)
        return false;
    const std::int64_t cell_count = static_cast<std::int64_t>(s.width) * s.height;
    if (cell_count > INT32_MAX) return false;
    // From here on a failure leaves no half-built planner behind.
    costs_.reset();
    pool_.reset();
    open_.reset();
    closed_.reset();
    cell_nodes_.reset();
    found_goal_ = nullptr;

    std::unique_ptr<float[]> costs(new (std::nothrow) float[static_cast<std::size_t>(cell_count)]);
    if (!costs) return false;
    float maximum = 0.0f;
    for (std::int64_t i = 0; i < cell_count; ++i) {
        // Values beyond the float range stay the largest float, so that no
        // cost becomes infinite (and inf / inf NaN) after normalising.
        const double value = s.cells[i];
        const float v = value > FLT_MAX ? FLT_MAX : static_cast<float>(value);
        // Anything not positive (NaN included) is a wall.
        if (!(v > 0.0f)) {
            costs[i] = -1.0f;
        } else {
            costs[i] = v;
            if (v > maximum) maximum = v;
        }
    }
    if (maximum == 0.0f) return false;
    // Open cells end up between 1 and 2: costs 2, 4 and 8 become 1.25, 1.5 and 2. As no cell costs
    // less than 1, the count of orthogonal steps left never exceeds the cost of an orthogonal
    // route.
    for (std::int64_t i = 0; i < cell_count; ++i)
        if (costs[i] > 0.0f) costs[i] = costs[i] / maximum + 1.0f;

    const std::int32_t cells = static_cast<std::int32_t>(cell_count);
    // One node and one open slot per cell are enough, as Visit reuses a cell's node instead of
    // taking a second.
    pool_ = std::make_unique<NodeFactory>(s.node_capacity > 0 ? s.node_capacity : cells);
    open_ = std::make_unique<OpenList>(s.open_capacity > 0 ? s.open_capacity : cells);
    closed_ = s.hash_bits == 0
                  ? std::make_unique<NodeHashTable>(NodeHashTable::OnePerCell{s.width, s.height})
                  : std::make_unique<NodeHashTable>(s.hash_bits);
    cell_nodes_.reset(new (std::nothrow) PathNode*[static_cast<std::size_t>(cells)]());
    if (pool_->Capacity() == 0 || open_->Capacity() == 0 || !closed_->Valid() || !cell_nodes_) {
        pool_.reset();
        open_.reset();
        closed_.reset();
        cell_nodes_.reset();
        return false;
    }
    costs_ = std::move(costs);
    settings_ = s;
    settings_.weight = ClampWeight(s.weight);
    return true;
}

// Resets the counters and the result only. Nodes of an earlier search stay on the lists, so
// ReleaseNodes belongs between two searches on one setup.
void Planner::Start() {
    search_count_ = 0;
    expanded_ = 0;
    found_goal_ = nullptr;
}

// The found path is a chain of parent pointers into the pool, so it has to be copied out first.
// The null checks allow a call without a successful Setup.
void Planner::ReleaseNodes() {
    if (open_) open_->Clear();
    if (closed_) closed_->Clear();
    if (pool_) pool_->ReleaseAll();
    if (cell_nodes_)
        std::fill_n(cell_nodes_.get(), static_cast<std::size_t>(settings_.width) * settings_.height,
                    nullptr);
    found_goal_ = nullptr;
}

void AStarPlanner::Start() {
    Planner::Start();
    if (!pool_) return;
    // Take leaves g and f at 0 and parent null; the null parent is what ends the walk back from
    // the goal.
    PathNode* node = pool_->Take();
    if (!node) return;
    node->x = settings_.start_x;
    node->y = settings_.start_y;
    cell_nodes_[node->x + node->y * settings_.width] = node;
    open_->Insert(node);
}

// Returns false only when the pool or the open list is full; a route no cheaper than the known one
// is dropped and counts as success.
bool AStarPlanner::Visit(PathNode* current, std::int32_t nx, std::int32_t ny, bool diagonal) {
    const float cost = CellCost(nx, ny);
    const float step = diagonal && settings_.diagonal_cost ? cost * kDiagonalFactor : cost;
    const float g = current->g + step;
    const std::int32_t h = std::abs(settings_.goal_x - nx) + std::abs(settings_.goal_y - ny);
    // Equals (1 - weight) * g + weight * h: g = 3, h = 5 and weight 0.25 give 3.5. Weight 0 orders
    // by cost alone, weight 1 by distance alone.
    const float f = g + settings_.weight * (static_cast<float>(h) - g);

    if (PathNode* closed = closed_->Find(nx, ny)) {
        // A cheaper route reopens the cell. The node must leave the closed set, which is looked up
        // first, or a later visit could put it on the heap twice. Nodes reached through it keep
        // their old g until it is expanded again.
        if (closed->g > g) {
            closed_->Remove(closed);
            closed->parent = current;
            closed->g = g;
            closed->f = f;
            return open_->Insert(closed);
        }
        return true;
    }
    PathNode*& cell_node = cell_nodes_[nx + ny * settings_.width];
    // cell_nodes_ keeps its pointer after a node leaves the open list, so open_slot decides.
    if (PathNode* open = cell_node; open && open->open_slot >= 0) {
        if (open->g > g) {
            open_->Remove(open);
            open->parent = current;
            open->g = g;
            open->f = f;
            return open_->Insert(open);
        }
        return true;
    }
    PathNode* fresh = pool_->Take();
    if (!fresh) return false;
    fresh->parent = current;
    fresh->x = nx;
    fresh->y = ny;
    fresh->g = g;
    fresh->f = f;
    cell_node = fresh;
    return open_->Insert(fresh);
}

bool AStarPlanner::Search() {
    // The row order settles ties: neighbours of equal f are taken in the order they entered, so
    // reordering the rows can change which of several equal paths is found.
    static const struct {
        std::int8_t dx, dy;
        bool diagonal;
    } kNeighbours[] = {
        {-1, -1, true}, {0, -1, false}, {1, -1, true}, {1, 0, false},
        {-1, 0, false}, {-1, 1, true},  {0, 1, false}, {1, 1, true},
    };
    ++search_count_;
    if (!open_) return true;
    while (!open_->Empty()) {
        PathNode* current = open_->TakeBest();
        ++expanded_;
        if (observer_) observer_(*current, observer_context_);
        // Tested when the goal is taken, not when it is first reached, so a cheaper route found
        // meanwhile can still replace its parent.
        if (current->x == settings_.goal_x && current->y == settings_.goal_y) {
            closed_->Insert(current);
            found_goal_ = current;
            return true;
        }
        for (const auto& n : kNeighbours) {
            if (n.diagonal && !settings_.allow_diagonals) continue;
            const std::int32_t nx = current->x + n.dx, ny = current->y + n.dy;
            if (!Inside(nx, settings_.width) || !Inside(ny, settings_.height) ||
                CellCost(nx, ny) < 0.0f)
                continue;
            // A pool or open list too small for the grid ends the search
            // as unreachable rather than writing past its end.
            if (!Visit(current, nx, ny, n.diagonal)) {
                found_goal_ = nullptr;
                return true;
            }
        }
        closed_->Insert(current);
    }
    // The open list ran dry without the goal. The return value is true here as well; a null
    // found_goal_ is what tells the caller.
    return true;
}

}  // namespace tessary
