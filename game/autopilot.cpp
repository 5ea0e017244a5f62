// SPDX-License-Identifier: Zlib
// The demo autopilot. On the title screen it presses S; in play it dodges enemy
// missiles and enemies coming down onto the ship, otherwise lines up under the
// lowest enemy and fires with one press per shot; after a game over it waits a
// moment and presses C. Its keys go to the runtime's key overlay, which merges
// them into every keyboard sample, the path real key presses take.
#include "game/autopilot.h"

#include <array>
#include <cstdlib>

#include "game/game.h"

using namespace tessary;

namespace vexolids {

namespace {

constexpr int kGameOverPauseFrames = 90;
constexpr int kShipHalf = 24;
constexpr int kDangerHeight = 260;
constexpr int kAimTolerance = 12;

// The keys the demo presses; only these are ever handed to the key overlay.
constexpr int kDemoKeys[] = {kKeyLeft, kKeyRight, kKeyFire, kKeyStart, kKeyContinue};

std::array<bool, 256> g_keys{};
int g_game_over_frames = 0;
bool g_fired_last_frame = false;

// The horizontal move (-1, 0, 1) that takes the ship out of the column of the
// nearest thing about to land on it, or 0 when nothing threatens.
int DodgeDirection() {
    const int ship = player.x + kShipHalf;
    int nearest_y = -1;
    int threat_x = 0;
    auto consider = [&](int x, int y, int reach) {
        if (y < player.y - kDangerHeight || y > player.y + kShipHalf) return;
        if (std::abs(x + kShipHalf - ship) > reach) return;
        if (y > nearest_y) {
            nearest_y = y;
            threat_x = x + kShipHalf;
        }
    };
    for (int i = 0; i <= enemy_missiles.Extent(0) - 1; ++i) {
        consider(enemy_missiles.At(i).x, enemy_missiles.At(i).y, 2 * kShipHalf);
    }
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        consider(enemies.At(i).x, enemies.At(i).y, 3 * kShipHalf);
    }
    if (nearest_y < 0) return 0;
    const bool room_left = player.x > 3 * kShipHalf;
    const bool room_right = player.x < GameState.screen_width - 5 * kShipHalf;
    if (threat_x >= ship) return room_left ? -1 : 1;
    return room_right ? 1 : -1;
}

// The on-screen enemy lowest above the ship, or -1.
int TargetEnemy() {
    int best = -1;
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        const auto& e = enemies.At(i);
        if (e.y < 0 || e.y > player.y - 2 * kShipHalf ||
            e.x > GameState.screen_width - 2 * kShipHalf) {
            continue;
        }
        if (best < 0 || e.y > enemies.At(best).y) best = i;
    }
    return best;
}

void PlanPlay() {
    int move = DodgeDirection();
    bool fire = false;
    if (move == 0) {
        const int target = TargetEnemy();
        if (target >= 0) {
            const int dx = enemies.At(target).x - player.x;
            if (dx > kAimTolerance) move = 1;
            if (dx < -kAimTolerance) move = -1;
            fire = std::abs(dx) <= 2 * kAimTolerance;
        }
    }
    g_keys[kKeyLeft] = move < 0;
    g_keys[kKeyRight] = move > 0;
    // Releasing between shots: the fire latch wants one press per shot.
    g_keys[kKeyFire] = fire && !g_fired_last_frame;
    g_fired_last_frame = g_keys[kKeyFire];
}

// Hands the planned keys to the runtime's key overlay for the next keyboard sample.
void PressPlannedKeys() {
    for (const int code : kDemoKeys) SetOverlayKey(code, g_keys[code]);
}

}  // namespace

void StartAutopilot() { PressPlannedKeys(); }

void PlanAutopilotKeys() {
    g_keys.fill(false);
    if (GameState.screen == ScreenState::kTitle) {
        g_keys[kKeyStart] = true;
    } else if (GameState.screen == ScreenState::kPlay) {
        g_game_over_frames = 0;
        PlanPlay();
    } else if (GameState.screen == ScreenState::kGameOver) {
        g_keys[kKeyContinue] = ++g_game_over_frames > kGameOverPauseFrames;
    }
    PressPlannedKeys();
}

}  // namespace vexolids
