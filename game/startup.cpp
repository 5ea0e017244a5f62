// The game's two entry routines, asset loading, the high-score file and the
// dispatch between the three screens.
#include "game/game.h"
#include "game/options.h"

using namespace tessary;

namespace {

constexpr unsigned kScoreChannel = 1;
constexpr int kScoreBytes = 2;
constexpr int kStoredScoreMax = 32767;
constexpr int kStoredScoreMin = -32768;

}  // namespace

void GamePreInit() {
    ParseGameOptions(CommandLineString());
    RuntimeSettings& settings = Settings();
    settings.width = 640;
    settings.height = 480;
    settings.fullscreen = 0;
    settings.hide_mouse = 0;
    settings.frames_per_second = 60;
    settings.debug_mode = 0;
    settings.multisample = 0;
    settings.driver_warning = CurrentOptions().demo ? 0 : 1;
    WindowTitleRef() = "Vexolids 1.0";
}

int GameMain() {
    InitGameState();
    ApplySeedOption();
    RtString media("Media");
    SetCurrentDir(media);
    LoadGameAssets();
    ApplyStartOptions();
    while (GameState.running == 1) {
        if (GameState.screen == ScreenState::kTitle) RunTitleScreen();
        if (GameState.screen == ScreenState::kPlay) RunPlayScreen();
        if (GameState.screen == ScreenState::kGameOver) RunGameOverScreen();
    }
    return 0;
}

void LoadGameAssets() {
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
    GameState.hiscore_file = "hiscore.bin";
    ReadHighScore();
    GameState.saved_hiscore = GameState.hiscore;
}

void ReadHighScore() {
    // A missing or short file is a first run, not a fault: the best score is 0
    // and the first game over that beats it writes the file.
    GameState.hiscore = 0;
    if (OpenChannel(kScoreChannel, GameState.hiscore_file, ModeRead) == 0) {
        WriteLog("no high-score file; starting from 0\n");
        return;
    }
    SeekChannel(kScoreChannel, 0, -1);
    const std::int64_t size = ChannelPosition(kScoreChannel);
    SeekChannel(kScoreChannel, 0, 0);
    if (size >= kScoreBytes) {
        int value = 0;
        ReadInt16(kScoreChannel, value);
        GameState.hiscore = value;
    } else {
        WriteLog("high-score file too short; starting from 0\n");
    }
    CloseChannel(kScoreChannel);
}

void SaveHighScore() {
    if (!(GameState.score > GameState.saved_hiscore)) return;
    // The file holds a signed 16-bit value: larger scores are kept at its top
    // instead of wrapping into a negative number.
    int stored = static_cast<int>(GameState.score);
    if (stored > kStoredScoreMax) stored = kStoredScoreMax;
    if (stored < kStoredScoreMin) stored = kStoredScoreMin;
    if (OpenChannel(kScoreChannel, GameState.hiscore_file, ModeCreate) == 0) {
        // A read-only folder must not end the game; the best score stays unsaved.
        WriteLog("cannot write the high-score file; the best score is not saved\n");
        return;
    }
    WriteInt16(kScoreChannel, stored);
    CloseChannel(kScoreChannel);
    GameState.saved_hiscore = stored;
}
