// SPDX-License-Identifier: Zlib
// One game: the per-frame order of input, movement, drawing, hit tests, scoring,
// the score line, extra lives and the high score.
//
// Every pass over a list re-reads the extent before each step, so elements
// appended during the pass are visited; a removal leaves the index where it is,
// so the element that moves into it is visited next.
#include "game/game.h"
#include "game/options.h"

using namespace tessary;

namespace vexolids {

namespace {

void HitSound() { StartSound(kHitSound, 0, GameState.sound_volume); }

void PlayerHit() {
    HitSound();
    SpawnExplosion(player.x, player.y, 0, 162, 232);
    GameState.lives -= 1;
}

void MoveAndDrawMissiles() {
    for (int i = 0; i <= player_missiles.Extent(0) - 1;) {
        DrawPlayerMissile(player_missiles.At(i));
        if (MovePlayerMissile(player_missiles.At(i))) {
            player_missiles.RemoveAt(i);
        } else {
            ++i;
        }
    }
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        UpdateEnemy(enemies.At(i));
        DrawEnemy(enemies.At(i));
    }
    for (int i = 0; i <= enemy_missiles.Extent(0) - 1;) {
        DrawEnemyMissile(enemy_missiles.At(i));
        if (MoveEnemyMissile(enemy_missiles.At(i))) {
            enemy_missiles.RemoveAt(i);
        } else {
            ++i;
        }
    }
}

void HitsOnPlayer() {
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        if (EnemyHitsPlayer(enemies.At(i), player.x, player.y)) PlayerHit();
    }
    for (int i = 0; i <= enemy_missiles.Extent(0) - 1;) {
        if (EnemyMissileHitsPlayer(enemy_missiles.At(i), player.x, player.y)) {
            PlayerHit();
            enemy_missiles.RemoveAt(i);
        } else {
            ++i;
        }
    }
}

// A player missile that hits is removed at once, so a missile overlapping an
// enemy missile and an enemy scores only for the enemy missile, tested first.
void HitsByPlayerMissiles() {
    for (int i = 0; i <= enemy_missiles.Extent(0) - 1; ++i) {
        for (int j = 0; j <= player_missiles.Extent(0) - 1;) {
            const __TESSARY__::PlayerMissileClass m = player_missiles.At(j);
            if (EnemyMissileHitByMissile(enemy_missiles.At(i), m.x, m.y)) {
                HitSound();
                SpawnExplosion(m.x, m.y, 255, 255, 0);
                player_missiles.RemoveAt(j);
                GameState.score += kEnemyMissileScore;
            } else {
                ++j;
            }
        }
    }
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        for (int j = 0; j <= player_missiles.Extent(0) - 1;) {
            const __TESSARY__::PlayerMissileClass m = player_missiles.At(j);
            if (EnemyHitByMissile(enemies.At(i), m.x, m.y)) {
                HitSound();
                SpawnExplosion(m.x, m.y, 255, 0, 0);
                player_missiles.RemoveAt(j);
                GameState.score += kEnemyScore;
            } else {
                ++j;
            }
        }
    }
}

void UpdateEffects() {
    for (int i = 0; i <= explosions.Extent(0) - 1;) {
        GrowExplosion(explosions.At(i));
        DrawExplosion(explosions.At(i));
        if (ExplosionFinished(explosions.At(i))) {
            explosions.RemoveAt(i);
        } else {
            ++i;
        }
    }
    for (int i = 0; i <= popups.Extent(0) - 1;) {
        GrowPopup(popups.At(i));
        DrawPopup(popups.At(i));
        if (PopupFinished(popups.At(i))) {
            popups.RemoveAt(i);
        } else {
            ++i;
        }
    }
}

void DrawScoreLine() {
    UseFont(kTitleFont, 0.75);
    RenderText(RtString("SCORE:") + FormatReal(GameState.score), 25, 25, 0);
    RenderText(RtString("LIVES:") + FormatReal(GameState.lives), 1345, 25, 0);
    DrawCentredText(RtString("HISCORE :") + FormatInt(GameState.hiscore), 25);
}

void ExtraLifeAndHighScore() {
    if (GameState.score >= GameState.next_extra_life) {
        GameState.next_extra_life += kExtraLifeStep;
        GameState.lives += 1;
        StartSound(kExtraLifeSound, 0, GameState.sound_volume);
        SpawnScorePopup(player.x, GameState.screen_height * 0.5, "Extra Life!", kYellowFont);
    }
    if (GameState.score > GameState.hiscore) {
        GameState.hiscore = static_cast<std::int32_t>(GameState.score);
    }
}

}  // namespace

void StartPlay() {
    ResetPlayer();
    SpawnEnemies();
}

bool PlayFrame() {
    KeepMusicPlaying();
    UpdateAndDrawStars();
    UpdatePlayer(player);
    DrawPlayer(player);
    MoveAndDrawMissiles();
    HitsOnPlayer();
    // Tested every frame, whatever hit the player: play never goes on without
    // lives. The frame that ends the game is not shown.
    if (GameState.lives <= 0) {
        GameState.screen = ScreenState::kGameOver;
        return true;
    }
    HitsByPlayerMissiles();
    UpdateEffects();
    DrawScoreLine();
    ExtraLifeAndHighScore();
    PresentGameFrame();
    return false;
}

void RunPlayScreen() {
    StartPlay();
    while (GameState.running == 1) {
        if (PlayFrame()) return;
    }
}

}  // namespace vexolids
