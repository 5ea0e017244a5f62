// SPDX-License-Identifier: Zlib
// Enemy ships and their missiles: falling, firing once per descent, being put
// back above the top edge, and the pixel hit tests against the player and the
// player's missiles.
#include "game/game.h"

using namespace tessary;
using __TESSARY__::EnemyClass;
using __TESSARY__::EnemyMissileClass;

namespace vexolids {

namespace {

int Width() { return static_cast<int>(GameState.screen_width); }
int Height() { return static_cast<int>(GameState.screen_height); }

// Gives sound and text only; the hit tests' return value is what tells the caller about the hit.
// The text appears in the player's column at half the screen height, not at the point of contact.
void PlayerHitFeedback() {
    StartSound(kPlayerHitSound, 0, GameState.music_volume);
    SpawnScorePopup(player.x, GameState.screen_height * 0.5, "Uh No!", kYellowFont);
}

}  // namespace

void SpawnEnemies() {
    for (int i = 0; i < kEnemiesPerGame; ++i) {
        // Each value is its own statement: the order of the random draws is part
        // of what a seed reproduces.
        EnemyClass e;
        e.x = RandomInt(Width());
        // Places the enemy above the top edge, so arrivals are staggered: with height 480, a draw
        // of 100 gives -380.
        e.y = RandomInt(Height()) - Height();
        e.speed = RandomInt(2) + 1;
        e.fire_y = RandomInt(450);
        enemies.PushBack(e);
    }
}

// Reuses the entry instead of removing it, so the number of enemies stays constant. The new fire_y
// also rearms it for one more shot.
void RespawnEnemy(EnemyClass& e) {
    e.x = RandomInt(Width());
    e.y = kEnemyPutBackY;
    e.speed = RandomInt(2) + 1;
    e.fire_y = RandomInt(450);
}

void UpdateEnemy(EnemyClass& e) {
    if (e.y > GameState.screen_height) {
        RespawnEnemy(e);
    } else {
        e.y += e.speed;
    }
    // Tested after the move: with fire_y 100, an enemy going from 99 to 101 fires at 101.
    // kFiredMarkY must lie below any y an enemy reaches, or it would fire again in the same
    // descent.
    if (e.y > e.fire_y) {
        SpawnEnemyMissile(e.x, e.y, e.speed);
        e.fire_y = kFiredMarkY;
    }
}

void DrawEnemy(const EnemyClass& e) { DrawSlotImage(kEnemySprite, e.x, e.y); }

bool EnemyHitsPlayer(EnemyClass& e, double px, double py) {
    const bool hit = SlotsCollide(kEnemySprite, e.x, e.y, kPlayerSprite, static_cast<int>(px),
                                  static_cast<int>(py));
    if (hit) {
        PlayerHitFeedback();
        // Moving the enemy away keeps one contact from counting again on the next test.
        RespawnEnemy(e);
    }
    return hit;
}

bool EnemyHitByMissile(EnemyClass& e, double mx, double my) {
    const bool hit = SlotsCollide(kEnemySprite, e.x, e.y, kPlayerMissileSprite,
                                  static_cast<int>(mx), static_cast<int>(my));
    if (hit) {
        // The popup must come first, because RespawnEnemy overwrites the position it uses.
        SpawnScorePopup(e.x, e.y, "25", kRedFont);
        RespawnEnemy(e);
    }
    return hit;
}

void SpawnEnemyMissile(double x, double y, double speed) {
    EnemyMissileClass m;
    m.x = static_cast<std::int32_t>(x);
    m.y = static_cast<std::int32_t>(y);
    // One faster than the given speed, so a missile pulls ahead of the enemy that fired it: speed
    // 2 gives 3.
    m.speed = static_cast<std::int32_t>(speed) + 1;
    enemy_missiles.PushBack(m);
}

void DrawEnemyMissile(const EnemyMissileClass& m) { DrawSlotImage(kEnemyMissileSprite, m.x, m.y); }

// Returns true once the missile is past the limit and should be removed; the removal itself is
// left to the caller.
bool MoveEnemyMissile(EnemyMissileClass& m) {
    if (m.y > kEnemyMissileLimitY) return true;
    m.y += m.speed;
    return false;
}

// Unlike EnemyHitsPlayer, this leaves the missile where it is, so the caller has to act on a true
// result.
bool EnemyMissileHitsPlayer(EnemyMissileClass& m, double px, double py) {
    const bool hit = SlotsCollide(kEnemyMissileSprite, m.x, m.y, kPlayerSprite,
                                  static_cast<int>(px), static_cast<int>(py));
    if (hit) PlayerHitFeedback();
    return hit;
}

bool EnemyMissileHitByMissile(EnemyMissileClass& m, double mx, double my) {
    const bool hit = SlotsCollide(kEnemyMissileSprite, m.x, m.y, kPlayerMissileSprite,
                                  static_cast<int>(mx), static_cast<int>(my));
    // The popup takes the old position before m.y changes. kFiredMarkY has to exceed
    // kEnemyMissileLimitY for MoveEnemyMissile to report the missile as finished.
    if (hit) {
        SpawnScorePopup(m.x, m.y, "50", kYellowFont);
        // Out of play: the next move removes it.
        m.y = kFiredMarkY;
    }
    return hit;
}

}  // namespace vexolids
