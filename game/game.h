// SPDX-License-Identifier: Zlib
// Vexolids: the game's state, its entity records and lists, its tuning
// constants, and every routine the screens, start-up and the tests share.
#pragma once

#include <cstdint>

#include "runtime/tessary.h"

namespace __TESSARY__ {

struct EnemyClass {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t speed = 0;
    std::int32_t fire_y = 0;
};

struct PlayerClass {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t speed = 0;
};

struct PlayerMissileClass {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct EnemyMissileClass {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t speed = 0;
};

struct ExplosionClass {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::int32_t radius = 0;
    std::int32_t angle = 0;
};

struct ScoreExplosionClass {
    double x = 0.0;
    std::int32_t y = 0;
    tessary::RtString text;
    double scale = 0.0;
    std::int32_t font = 0;
    std::int32_t offset = 0;
};

struct StarClass {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t speed = 0;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

}  // namespace __TESSARY__

namespace vexolids {

// Screen numbers held in GameState.screen.
struct ScreenState {
    static constexpr double kTitle = 1;
    static constexpr double kPlay = 2;
    static constexpr double kGameOver = 3;
};

struct GameStateRecord {
    double screen_width = 0.0;
    double screen_height = 0.0;
    double fullscreen = 0.0;
    double frame_rate = 0.0;
    double running = 0.0;
    double screen = 0.0;
    double score = 0.0;
    double lives = 0.0;
    double next_extra_life = 0.0;
    std::int32_t hiscore = 0;
    std::int32_t saved_hiscore = 0;
    tessary::RtString hiscore_file;
    double music_volume = 0.0;
    double sound_volume = 0.0;
    double fire_key_latch = 0.0;
    double fire_button_latch = 0.0;
};

extern GameStateRecord GameState;
extern __TESSARY__::PlayerClass player;
extern tessary::RtArray<__TESSARY__::StarClass> stars;
extern tessary::RtArray<__TESSARY__::ScoreExplosionClass> popups;
extern tessary::RtArray<__TESSARY__::PlayerMissileClass> player_missiles;
extern tessary::RtArray<__TESSARY__::ExplosionClass> explosions;
extern tessary::RtArray<__TESSARY__::EnemyMissileClass> enemy_missiles;
extern tessary::RtArray<__TESSARY__::EnemyClass> enemies;

// Asset slots.
inline constexpr int kPlayerSprite = 0;
inline constexpr int kPlayerMissileSprite = 1;
inline constexpr int kEnemySprite = 2;
inline constexpr int kEnemyMissileSprite = 3;
inline constexpr int kFireSound = 0;
inline constexpr int kHitSound = 1;
inline constexpr int kPlayerHitSound = 2;
inline constexpr int kExtraLifeSound = 3;
inline constexpr int kRedFont = 1;
inline constexpr int kYellowFont = 2;
inline constexpr int kTitleFont = 3;
inline constexpr const char* kMusicFile = "Marvolant_Pirra.mp3";

// Tuning constants.
inline constexpr int kEnemiesPerGame = 10;
inline constexpr int kStarCount = 200;
inline constexpr int kEnemyPutBackY = -100;
inline constexpr int kFiredMarkY = 1000;
inline constexpr int kEnemyMissileLimitY = 900;
inline constexpr int kPlayerSpeed = 3;
inline constexpr int kPlayerBottomGap = 55;
inline constexpr int kPlayerRightGap = 50;
inline constexpr int kPlayerMissileLift = 20;
inline constexpr double kJoystickDeadZone = 0.5;
inline constexpr int kJoystickFirePressed = 128;
inline constexpr int kExplosionStartRadius = 50;
inline constexpr int kExplosionGrowth = 5;
inline constexpr int kExplosionEndRadius = 500;
inline constexpr int kExplosionSquare = 5;
inline constexpr int kExplosionStepDegrees = 10;
inline constexpr int kStarSize = 3;
inline constexpr double kPopupGrowth = 0.01;
inline constexpr double kPopupEndScale = 1.5;
inline constexpr double kPopupOffsetDivisor = 1.3;
inline constexpr int kEnemyScore = 25;
inline constexpr int kEnemyMissileScore = 50;
inline constexpr int kExtraLifeStep = 1000;
inline constexpr int kStartingLives = 3;
inline constexpr int kKeyLeft = tessary::kScanLeft;
inline constexpr int kKeyRight = tessary::kScanRight;
inline constexpr int kKeyFire = tessary::kScanUp;
inline constexpr int kKeyStart = tessary::kScanS;
inline constexpr int kKeyContinue = tessary::kScanC;

// State and start-up.
void InitGameState();
void LoadGameAssets();
// Makes the assets' folder current: Media beside the program, else the installed
// one (the configured prefix's, then the one relative to the program); a packed
// game stays in the program's folder and reads its archive.
void EnterMediaFolder();
// The user's own high-score file in the runtime's UserDataFolder (made when
// missing): under $XDG_DATA_HOME, else ~/.local/share; empty when neither gives
// an absolute folder.
tessary::RtString UserHighScoreFile();
// hiscore_file: "hiscore.bin" in a writable Media folder beside the program,
// else (installed assets, a packed game, a read-only folder) the user's file.
void ChooseHighScoreFile();
// A missing file starts from 0. One that is there but cannot be read is logged,
// never replaced, and the user's file takes its place.
void ReadHighScore();
// Writes a new best score; a save that fails is logged and leaves saved_hiscore.
void SaveHighScore();

// Screens: each Run* loops over its frame routine, which shows one frame and
// returns true when the screen hands over to the next one.
void RunTitleScreen();
bool TitleFrame();
void RunPlayScreen();
void StartPlay();
bool PlayFrame();
void RunGameOverScreen();
bool GameOverFrame();
// Texts centred on the play field at the current font and scale.
void DrawCentredText(const tessary::RtString& text, double y);
// Starts the music again whenever none is playing.
void KeepMusicPlaying();

// Player and its missiles.
void ResetPlayer();
void UpdatePlayer(__TESSARY__::PlayerClass& p);
void DrawPlayer(const __TESSARY__::PlayerClass& p);
void SpawnPlayerMissile();
void DrawPlayerMissile(const __TESSARY__::PlayerMissileClass& m);
bool MovePlayerMissile(__TESSARY__::PlayerMissileClass& m);

// Enemies and their missiles.
void SpawnEnemies();
void RespawnEnemy(__TESSARY__::EnemyClass& e);
void UpdateEnemy(__TESSARY__::EnemyClass& e);
void DrawEnemy(const __TESSARY__::EnemyClass& e);
bool EnemyHitsPlayer(__TESSARY__::EnemyClass& e, double px, double py);
bool EnemyHitByMissile(__TESSARY__::EnemyClass& e, double mx, double my);
void SpawnEnemyMissile(double x, double y, double speed);
void DrawEnemyMissile(const __TESSARY__::EnemyMissileClass& m);
bool MoveEnemyMissile(__TESSARY__::EnemyMissileClass& m);
bool EnemyMissileHitsPlayer(__TESSARY__::EnemyMissileClass& m, double px, double py);
bool EnemyMissileHitByMissile(__TESSARY__::EnemyMissileClass& m, double mx, double my);

// Explosions, score popups and stars.
void SpawnExplosion(double x, double y, double red, double green, double blue);
void GrowExplosion(__TESSARY__::ExplosionClass& e);
void DrawExplosion(__TESSARY__::ExplosionClass& e);
bool ExplosionFinished(const __TESSARY__::ExplosionClass& e);
void SpawnScorePopup(double x, double y, const tessary::RtString& text, double font);
void GrowPopup(__TESSARY__::ScoreExplosionClass& p);
void DrawPopup(__TESSARY__::ScoreExplosionClass& p);
bool PopupFinished(const __TESSARY__::ScoreExplosionClass& p);
void SpawnStars();
void UpdateStar(__TESSARY__::StarClass& s);
void DrawStar(const __TESSARY__::StarClass& s);
void UpdateAndDrawStars();

// The build texts the runtime's platform-information query reports: "COMPILED",
// "VERSION" and "HOSTID"; empty for any other name.
tessary::RtString GameBuildText(const tessary::RtString& name);

}  // namespace vexolids
