// SPDX-License-Identifier: Zlib
// One game: the per-frame order of input, movement, drawing, hit tests, scoring,
// the score line, extra lives and the high score.
//
#include "game/game.h"
#include "game/options.h"

using namespace tessary;

namespace vexolids {

namespace {

// One pass over a list that may remove what it visits: `step(i)` does element i's
// work and says whether it goes. The extent is read again before each step, so
// elements appended during the pass are visited; a removal leaves the index where it
// is, so the element that moves into it is visited next.
template <typename List, typename Step>
void PassRemoving(List& list, Step step) {
    for (int i = 0; i <= list.Extent(0) - 1;) {
        if (step(i)) {
            list.RemoveAt(i);
        } else {
            ++i;
        }
    }
}

void HitSound() { StartSound(kHitSound, 0, GameState.sound_volume); }

void PlayerHit() {
    HitSound();
    SpawnExplosion(player.x, player.y, 0, 162, 232);
    GameState.lives -= 1;
}

void MoveAndDrawMissiles() {
    PassRemoving(player_missiles, [](int i) {
        DrawPlayerMissile(player_missiles.At(i));
        return MovePlayerMissile(player_missiles.At(i));
    });
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        UpdateEnemy(enemies.At(i));
        DrawEnemy(enemies.At(i));
    }
    PassRemoving(enemy_missiles, [](int i) {
        DrawEnemyMissile(enemy_missiles.At(i));
        return MoveEnemyMissile(enemy_missiles.At(i));
    });
}

void HitsOnPlayer() {
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        if (EnemyHitsPlayer(enemies.At(i), player.x, player.y)) PlayerHit();
    }
    PassRemoving(enemy_missiles, [](int i) {
        if (!EnemyMissileHitsPlayer(enemy_missiles.At(i), player.x, player.y)) return false;
        PlayerHit();
        return true;
    });
}

// A player missile that hits is removed at once, so a missile overlapping an
// enemy missile and an enemy scores only for the enemy missile, tested first.
void HitsByPlayerMissiles() {
    for (int i = 0; i <= enemy_missiles.Extent(0) - 1; ++i) {
        PassRemoving(player_missiles, [i](int j) {
            const __TESSARY__::PlayerMissileClass m = player_missiles.At(j);
            if (!EnemyMissileHitByMissile(enemy_missiles.At(i), m.x, m.y)) return false;
            HitSound();
            SpawnExplosion(m.x, m.y, 255, 255, 0);
            GameState.score += kEnemyMissileScore;
            return true;
        });
    }
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        PassRemoving(player_missiles, [i](int j) {
            const __TESSARY__::PlayerMissileClass m = player_missiles.At(j);
            if (!EnemyHitByMissile(enemies.At(i), m.x, m.y)) return false;
            HitSound();
            SpawnExplosion(m.x, m.y, 255, 0, 0);
            GameState.score += kEnemyScore;
            return true;
        });
    }
}

void UpdateEffects() {
    PassRemoving(explosions, [](int i) {
        GrowExplosion(explosions.At(i));
        DrawExplosion(explosions.At(i));
        return ExplosionFinished(explosions.At(i));
    });
    PassRemoving(popups, [](int i) {
        GrowPopup(popups.At(i));
        DrawPopup(popups.At(i));
        return PopupFinished(popups.At(i));
    });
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
