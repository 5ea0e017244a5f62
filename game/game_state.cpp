// SPDX-License-Identifier: Zlib
// The game's global state and entity lists, and their start values.
#include "game/game.h"

using namespace tessary;

namespace vexolids {

// Until InitGameState runs, every number here is zero, and screen 0 matches none of the
// ScreenState values.
GameStateRecord GameState;
__TESSARY__::PlayerClass player;
RtArray<__TESSARY__::StarClass> stars;
RtArray<__TESSARY__::ScoreExplosionClass> popups;
RtArray<__TESSARY__::PlayerMissileClass> player_missiles;
RtArray<__TESSARY__::ExplosionClass> explosions;
RtArray<__TESSARY__::EnemyMissileClass> enemy_missiles;
RtArray<__TESSARY__::EnemyClass> enemies;

// Sets only the fields below: the player, the entity lists, the high-score fields and the fire
// latches keep what they held, so calling this again does not empty a game in progress.
void InitGameState() {
    GameState.screen_width = 1600;
    GameState.screen_height = 900;
    GameState.fullscreen = 0;
    GameState.frame_rate = 180;
    GameState.running = 1;
    GameState.screen = ScreenState::kTitle;
    GameState.score = 0;
    GameState.lives = kStartingLives;
    GameState.next_extra_life = kExtraLifeStep;
    GameState.music_volume = 1.0;
    GameState.sound_volume = 0.25;
}

}  // namespace vexolids
