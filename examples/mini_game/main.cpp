// SPDX-License-Identifier: Zlib
// A complete small game: a title screen, play and a game-over screen. Enemies fall;
// shoot them before they reach the ground or your ship. Pixel-exact collision
// with SlotsCollide, a sound on each hit, and the best score kept in the user's
// data folder (UserDataFolder: $XDG_DATA_HOME/tessary-mini_game/best.txt, by
// default below ~/.local/share), saved at game over and, through the quit hook,
// however the program ends. Keys, mouse or joystick: the cursor keys, the pointer
// or the stick steer; Up, Space, the left mouse button or the first joystick
// button fire; Esc leaves a game, and quits from the title screen. With --demo, or
// --frames N (end after N frames), the game plays itself; --seed N picks its luck.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kShip = 0, kEnemy = 1, kShot = 2;  // image slots
constexpr int kHitSound = 0;
constexpr int kShipW = 48, kShipY = kHeight - 70, kEnemyW = 48;
constexpr int kMaxEnemies = 6, kMaxShots = 4, kStartLives = 3;

enum class Screen { kTitle, kPlay, kOver };

struct Thing {
    bool alive = false;
    double x = 0, y = 0;
};

struct Game {
    Screen screen = Screen::kTitle;
    int frames_on_screen = 0;
    double ship_x = (kWidth - kShipW) / 2.0;
    Thing enemies[kMaxEnemies];
    Thing shots[kMaxShots];
    int score = 0, lives = kStartLives, best = 0, saved_best = 0;
    bool fire_held = false;
    int last_mouse_x = -1;
};

Game g_game;

// The best score's file in the user's data folder; "" without a home folder.
RtString BestScoreFile() {
    const RtString folder = UserDataFolder();
    return folder.Empty() ? RtString() : folder + "/best.txt";
}

// A missing or damaged file is a first run. The value goes through the journal,
// so that a replay shows the best score its recording started with.
int ReadBest() {
    RtString text;
    const int best = LoadTextFile(BestScoreFile(), text) ? MaxInt(ParseInt(text), 0) : 0;
    return static_cast<int>(RecordedValue(best));
}

// Writes the best score when it beat the one saved; a replay saves nothing.
void SaveBest(Game& game) {
    if (game.best <= game.saved_best || IsReplaying() || BestScoreFile().Empty()) return;
    if (SaveTextFile(BestScoreFile(), FormatInt(game.best))) game.saved_best = game.best;
}

// The window's close button, Alt+F4 and SIGTERM end the program inside
// ShowFrame: the quit hook saves a new best score then.
void SaveBestAtQuit() {
    if (g_game.best > g_game.saved_best)
        WriteLogF("mini_game: saving the best score %d at the end\n", g_game.best);
    SaveBest(g_game);
}
TESSARY_NAMED_ROUTINE(SaveBestAtQuit, "TSY_ON_QUIT");

void Switch(Game& game, Screen screen) {
    game.screen = screen;
    game.frames_on_screen = 0;
    if (screen == Screen::kPlay) {
        game.score = 0;
        game.lives = kStartLives;
        for (Thing& e : game.enemies) e.alive = false;
        for (Thing& s : game.shots) s.alive = false;
    }
    if (screen == Screen::kOver) SaveBest(game);
}

// MeasureText gives the width at the font's scale already.
void CentredText(const RtString& text, int y, double scale) {
    UseFont(0, scale);
    RenderText(text, (kWidth - MeasureText(text, 1)) / 2, y, 1);
    UseFont(0, 1.0);
}

// One frame of play: steering, firing, falling enemies and every collision.
void Play(Game& game, bool autopilot) {
    int mx = 0, my = 0, left = 0, right = 0;
    MouseState(&mx, &my, &left, &right);
    int stick_x = 0, stick_y = 0, button = 0, button2 = 0;  // the first joystick, if any
    JoystickDigital(&stick_x, &stick_y, &button, &button2);
    double steer = KeyDown(kScanRight) - KeyDown(kScanLeft) + stick_x;
    bool fire = KeyDown(kScanUp) || KeyDown(kScanSpace) || left != 0 || button != 0;
    if (autopilot) {
        // Head for the lowest enemy and keep firing.
        const Thing* target = nullptr;
        for (const Thing& e : game.enemies) {
            if (e.alive && (target == nullptr || e.y > target->y)) target = &e;
        }
        steer = target == nullptr             ? 0
                : target->x > game.ship_x + 4 ? 1
                : target->x < game.ship_x - 4 ? -1
                                              : 0;
        fire = game.frames_on_screen % 8 < 4;
    }
    if (mx != game.last_mouse_x && game.last_mouse_x >= 0 && !autopilot) {
        game.ship_x = mx - kShipW / 2.0;  // the pointer moved: the ship follows it
    }
    game.last_mouse_x = mx;
    steer = MinReal(MaxReal(steer, -1), 1);
    game.ship_x = MinReal(MaxReal(game.ship_x + 5 * steer, 0), kWidth - kShipW);

    if (fire && !game.fire_held) {
        for (Thing& s : game.shots) {
            if (s.alive) continue;
            s = {true, game.ship_x, kShipY - 20.0};
            break;
        }
    }
    game.fire_held = fire;

    // A new enemy now and then, faster as the score grows.
    if (RandomInt(40) == 0) {
        for (Thing& e : game.enemies) {
            if (e.alive) continue;
            e = {true, static_cast<double>(RandomInt(kWidth - kEnemyW)), -42.0};
            break;
        }
    }
    const double speed = 1.5 + game.score / 200.0;
    for (Thing& s : game.shots) {
        if (s.alive && (s.y -= 8) < -24) s.alive = false;
    }
    for (Thing& e : game.enemies) {
        if (!e.alive) continue;
        e.y += speed;
        for (Thing& s : game.shots) {
            if (s.alive && SlotsCollide(kShot, static_cast<int>(s.x), static_cast<int>(s.y), kEnemy,
                                        static_cast<int>(e.x), static_cast<int>(e.y))) {
                s.alive = e.alive = false;
                game.score += 10;
                StartSound(kHitSound, (e.x / kWidth) * 2 - 1, 0.8);
            }
        }
        const bool rams =
            e.alive && SlotsCollide(kShip, static_cast<int>(game.ship_x), kShipY, kEnemy,
                                    static_cast<int>(e.x), static_cast<int>(e.y));
        if (rams || (e.alive && e.y > kHeight)) {
            e.alive = false;
            --game.lives;
        }
    }
    if (game.score > game.best && game.best == game.saved_best) {
        WriteLogF("mini_game: a new best score in play\n");
    }
    game.best = MaxInt(game.best, game.score);
    if (game.lives <= 0) Switch(game, Screen::kOver);
}

void DrawPlay(const Game& game) {
    for (const Thing& e : game.enemies) {
        if (e.alive) DrawSlotImage(kEnemy, static_cast<int>(e.x), static_cast<int>(e.y));
    }
    for (const Thing& s : game.shots) {
        if (s.alive) DrawSlotImage(kShot, static_cast<int>(s.x), static_cast<int>(s.y));
    }
    DrawSlotImage(kShip, static_cast<int>(game.ship_x), kShipY);
    RenderText("SCORE "_rt + game.score + "    LIVES " + game.lives + "    BEST " + game.best, 10,
               10, 1);
    RenderText("Arrows/mouse/stick: steer   Up/Space/click/button: fire   Esc: title", 10, 460, 1);
}

}  // namespace

void GamePreInit() {
    Settings().width = kWidth;
    Settings().height = kHeight;
    Settings().frames_per_second = 60;
    // The user's data folder is $XDG_DATA_HOME/tessary-mini_game.
    Settings().game_name = "tessary-mini_game";
    WindowTitleRef() = "Mini game";
}

int GameMain() {
    LoadSlotImage("player.png", kShip);
    LoadSlotImage("enemy.png", kEnemy);
    LoadSlotImage("player_bullet.png", kShot);
    LoadSoundFile("score.wav", kHitSound, 4);
    SetClearColour(0x200808);
    SetEscapeEnds(0);  // Esc leaves a game first; the loop below ends the program
    SeedRandom(ParseInt(ProgramOption("--seed")) + 1);
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc on the title screen
    // --demo or a timed run: the game plays itself.
    bool demo = limit > 0;
    for (int i = 1; i < ProgramArgumentCount(); ++i) demo = demo || ProgramArgument(i) == "--demo";
    const RtString screenshot = ProgramOption("--screenshot");
    Game& game = g_game;
    game.best = game.saved_best = ReadBest();
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        const bool esc_pressed = KeyPressed(kScanEscape) != 0;
        int mx = 0, my = 0, click = 0, right = 0;
        if (game.screen != Screen::kPlay) MouseState(&mx, &my, &click, &right);
        const bool start = KeyDown(kScanS) || click != 0 || (demo && game.frames_on_screen > 30);
        ++game.frames_on_screen;
        switch (game.screen) {
            case Screen::kTitle:
                if (esc_pressed) return 0;
                if (start) Switch(game, Screen::kPlay);
                CentredText("MINI GAME", 120, 4);
                CentredText("BEST "_rt + game.best, 220, 2);
                CentredText("S or click: start    Esc: quit", 300, 1);
                break;
            case Screen::kPlay:
                if (esc_pressed) {
                    Switch(game, Screen::kOver);
                    break;
                }
                Play(game, demo);
                DrawPlay(game);
                break;
            case Screen::kOver:
                if (esc_pressed || KeyDown(kScanC) || game.frames_on_screen > 300 ||
                    (start && game.frames_on_screen > 60)) {
                    Switch(game, Screen::kTitle);
                }
                CentredText("GAME OVER", 140, 4);
                CentredText("SCORE "_rt + game.score + "    BEST " + game.best, 240, 2);
                CentredText("C, S or click: back to the title    Esc: title", 320, 1);
                break;
        }
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    return 0;  // the quit hook saves a best score made in the middle of a game
}
