// SPDX-License-Identifier: Zlib
// The game's two entry routines, asset loading and the dispatch between the
// three screens.
#include "game/game.h"
#include "game/options.h"

using namespace tessary;
using namespace vexolids;

void GamePreInit() {
    ParseGameOptions();
    RuntimeSettings& settings = Settings();
    settings.width = 640;
    settings.height = 480;
    settings.fullscreen = 0;
    settings.hide_mouse = 0;
    settings.frames_per_second = 60;
    settings.debug_mode = 0;
    settings.multisample = 0;
    settings.driver_warning = CurrentOptions().demo ? 0 : 1;
    // Without a cap every frame is late by its own measure: all are drawn.
    settings.frame_skipping = CurrentOptions().uncapped ? 0 : 1;
    // Its installed data folder and the user's folder for the high score.
    settings.game_name = "vexolids";
    WindowTitleRef() = "Vexolids 1.0";
}

int GameMain() {
    InitGameState();
    ApplySeedOption();
    EnterMediaFolder();
    LoadGameAssets();
    ApplyStartOptions();
    if (CurrentOptions().demo) SetAutoPause(0);  // the demo runs unattended
    while (GameState.running == 1) {
        if (GameState.screen == ScreenState::kTitle) RunTitleScreen();
        if (GameState.screen == ScreenState::kPlay) RunPlayScreen();
        if (GameState.screen == ScreenState::kGameOver) RunGameOverScreen();
    }
    return 0;
}

void vexolids::LoadGameAssets() {
    SetScreenSize(static_cast<int>(GameState.screen_width),
                  static_cast<int>(GameState.screen_height),
                  static_cast<int>(GameState.fullscreen));
    SetFrameRate(FrameRateCap(GameState.frame_rate), 0);
    LoadSlotImage("player.png", kPlayerSprite);
    LoadSlotImage("player_bullet.png", kPlayerMissileSprite);
    LoadSlotImage("enemy.png", kEnemySprite);
    LoadSlotImage("enemy_bullet.png", kEnemyMissileSprite);
    LoadSoundFile("laser3.wav", kFireSound, 4);
    LoadSoundFile("explosion.wav", kHitSound, 4);
    LoadSoundFile("uh_no.wav", kPlayerHitSound, 4);
    LoadSoundFile("score.wav", kExtraLifeSound, 4);
    LoadFontFile("computerfont_red.png", kRedFont);
    LoadFontFile("computerfont_yellow.png", kYellowFont);
    LoadFontFile("smalfont.png", kTitleFont);
    SpawnStars();
    SetMusicLevel(GameState.music_volume);
    ChooseHighScoreFile();
    ReadHighScore();
    // A replay starts from the best score its recorded run started from.
    GameState.hiscore = static_cast<int>(RecordedValue(GameState.hiscore));
    GameState.saved_hiscore = GameState.hiscore;
}
