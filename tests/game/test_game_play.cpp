// SPDX-License-Identifier: Zlib
// The play screen and the entity rules: start-up state, steering, firing, the
// order of the hit tests, scoring, extra lives, the end of a game, and what the
// frames show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/options.h"
#include "runtime/audio/sound.h"
#include "runtime/frame/gl_device.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/fake/input_fake.h"
#include "tests/game/game_harness.h"

using namespace tessary;
using namespace vexolids;
using namespace game_test;
using __TESSARY__::EnemyClass;
using __TESSARY__::EnemyMissileClass;
using __TESSARY__::PlayerMissileClass;

namespace {

// Builds an enemy for one test. The default fire_y of 1000 lies below row 900, past which an enemy
// is sent back to the top, so an enemy made with it falls without firing and leaves enemy_missiles
// to the test.
EnemyClass Enemy(int x, int y, int speed = 1, int fire_y = 1000) {
    EnemyClass e;
    e.x = x;
    e.y = y;
    e.speed = speed;
    e.fire_y = fire_y;
    return e;
}

EnemyMissileClass EnemyMissile(int x, int y, int speed = 2) {
    EnemyMissileClass m;
    m.x = x;
    m.y = y;
    m.speed = speed;
    return m;
}

// A slot can sound from several buffers, each with its own channel number: slot * 256 + buffer, so
// buffer 3 of slot 2 is channel 515. One playing buffer is enough.
bool SlotPlaying(int slot) {
    for (int buffer = 0; buffer < kMaxSoundBuffers; ++buffer) {
        if (IsChannelPlaying(slot * 256 + buffer)) return true;
    }
    return false;
}

// The game's state is global and outlasts a test, so each test starts from a reset game. The
// sounds are stopped as well, so that SlotPlaying cannot answer for a sound begun by an earlier
// test.
class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGame();
        StopAllSounds();
    }
};

TEST_F(PlayTest, StartUpStateAndTheRandomOrderOfStarsAndEnemies) {
    EXPECT_EQ(GameState.screen_width, 1600);
    EXPECT_EQ(GameState.screen_height, 900);
    EXPECT_EQ(GameState.frame_rate, 180);
    EXPECT_EQ(GameState.screen, ScreenState::kTitle);
    EXPECT_EQ(GameState.lives, 3);
    EXPECT_EQ(GameState.next_extra_life, 1000);
    EXPECT_EQ(GameState.music_volume, 1.0);
    EXPECT_EQ(GameState.sound_volume, 0.25);
    EXPECT_EQ(g_device->width, 1600);
    EXPECT_EQ(g_device->height, 900);

    // Stars: x, y, then one draw for speed and grey, for each of the 200.
    const auto& made = StartupStars();
    ASSERT_EQ(made.size(), 200u);
    // Seeding again with the start-up seed replays the same numbers, so the loop must draw in the
    // order the game did. Separate statements fix that order; as arguments of one call the draws
    // could be evaluated in another.
    SeedRandom(kSeed);
    for (const auto& s : made) {
        const int x = RandomInt(1600);
        const int y = RandomInt(900);
        // One draw serves both values: c = 2 means speed 2 and grey 160.
        const int c = RandomInt(2) + 1;
        ASSERT_EQ(s.x, x);
        ASSERT_EQ(s.y, y);
        ASSERT_EQ(s.speed, c);
        ASSERT_EQ(s.red, c * 80);
        ASSERT_EQ(s.green, c * 80);
        ASSERT_EQ(s.blue, c * 80);
    }

    SeedRandom(77);
    StartPlay();
    EXPECT_EQ(player.x, 800);
    EXPECT_EQ(player.y, 845);
    EXPECT_EQ(player.speed, 3);
    ASSERT_EQ(enemies.Extent(0), 10);
    // The same seed as before StartPlay, so these draws match only if StartPlay takes nothing from
    // the generator ahead of the enemies and takes four numbers for each. A y draw of 300 becomes
    // row -600, above the field.
    SeedRandom(77);
    for (int i = 0; i < 10; ++i) {
        const int x = RandomInt(1600);
        const int y = RandomInt(900) - 900;
        const int speed = RandomInt(2) + 1;
        const int fire_y = RandomInt(450);
        EXPECT_EQ(enemies.At(i).x, x);
        EXPECT_EQ(enemies.At(i).y, y);
        EXPECT_EQ(enemies.At(i).speed, speed);
        EXPECT_EQ(enemies.At(i).fire_y, fire_y);
    }
}

TEST_F(PlayTest, StarsAndEnemiesAreDrawnWhereTheyAre) {
    NoStars no_stars;
    __TESSARY__::StarClass star;
    star.x = 100;
    star.y = 600;
    star.speed = 2;
    star.red = star.green = star.blue = 160;
    stars.PushBack(star);
    enemies.PushBack(Enemy(300, 400));
    ArmCapture();
    ASSERT_TRUE(PlayFrames(1));
    Frame frame;
    ASSERT_TRUE(frame.ok());
    // The star moved 2 down before it was drawn; a 3 x 3 grey square.
    EXPECT_EQ(frame.At(100, 602), (Pixel{160, 160, 160}));
    // The square covers columns 100 to 102 and rows 602 to 604. This is its far corner; the next
    // two checks look one pixel outside it, to the right and above.
    EXPECT_EQ(frame.At(102, 604), (Pixel{160, 160, 160}));
    EXPECT_EQ(frame.At(103, 602), (Pixel{0, 0, 0}));
    EXPECT_EQ(frame.At(100, 601), (Pixel{0, 0, 0}));
    // The enemy at (300, 401): its sprite's green eye is 15..17 pixels in.
    EXPECT_EQ(frame.At(316, 417), (Pixel{90, 255, 120}));
}

TEST_F(PlayTest, SteeringStopsOneStepPastEachLimit) {
    struct Case {
        int key;
        int held_end;
        int released_end;
    };
    // With 3 pixels a frame from 800, the right end takes 251 frames (800 + 753 = 1553) and the
    // left end 267 (800 - 801 = -1), so 400 frames reach either one.
    for (const Case c : {Case{kKeyRight, 1553, 1550}, Case{kKeyLeft, -1, 2}}) {
        ResetGame();
        HoldKeys({c.key});
        ASSERT_TRUE(PlayFrames(400));
        EXPECT_EQ(player.x, c.held_end) << c.key;
        // More frames with the key still down show that the ship rests there instead of swinging
        // between the two positions. Once the key is up it comes back one step, from 1553 to 1550
        // or from -1 to 2.
        ASSERT_TRUE(PlayFrames(3));
        EXPECT_EQ(player.x, c.held_end) << c.key;
        HoldKeys({});
        ASSERT_TRUE(PlayFrames(3));
        EXPECT_EQ(player.x, c.released_end) << c.key;
        EXPECT_EQ(player.y, 845);
    }
}

TEST_F(PlayTest, KeyboardAndJoystickOneShotPerPressAndTheyAddUp) {
    const int pad0 = platform::fake::AttachJoystick("Pad zero");
    JoystickAdded(pad0);
    const int pad1 = platform::fake::AttachJoystick("Pad one");
    JoystickAdded(pad1);

    HoldKeys({kKeyFire});
    ASSERT_TRUE(PlayFrames(5));
    EXPECT_EQ(player_missiles.Extent(0), 1);
    HoldKeys({});
    // The frame with the key up has to be played: the game must see the release before the next
    // press counts as a new shot.
    ASSERT_TRUE(PlayFrames(1));
    HoldKeys({kKeyFire});
    ASSERT_TRUE(PlayFrames(1));
    EXPECT_EQ(player_missiles.Extent(0), 2);

    // Key and button in one frame: two shots; the button's starts after the
    // joystick's steering, and both steering inputs move the ship.
    HoldKeys({});
    ASSERT_TRUE(PlayFrames(1));
    platform::fake::SetJoystickAxis(pad1, 0, 32767);
    platform::fake::SetJoystickButton(pad1, 0, true);
    HoldKeys({kKeyFire, kKeyRight});
    const int x0 = player.x;
    ASSERT_TRUE(PlayFrames(1));
    // Two earlier shots and two new ones. The ship moves 3 for the key and 3 for the joystick,
    // with the key's shot made between the two moves, hence x0 + 3 and x0 + 6. Shots climb one row
    // a frame, so none has left the field yet.
    ASSERT_EQ(player_missiles.Extent(0), 4);
    EXPECT_EQ(player.x, x0 + 6);
    EXPECT_EQ(player_missiles.At(2).x, x0 + 3);
    EXPECT_EQ(player_missiles.At(3).x, x0 + 6);
    ASSERT_TRUE(PlayFrames(3));
    EXPECT_EQ(player_missiles.Extent(0), 4);

    // Joystick 0 does not steer; the default steering joystick is number 1.
    platform::fake::SetJoystickAxis(pad1, 0, 0);
    platform::fake::SetJoystickButton(pad1, 0, false);
    platform::fake::SetJoystickAxis(pad0, 0, -32768);
    HoldKeys({});
    const int x1 = player.x;
    ASSERT_TRUE(PlayFrames(2));
    EXPECT_EQ(player.x, x1);
    // The attached pads would outlast the test. The later one goes first, and each instance id is
    // read while its pad is still attached.
    for (int pad : {pad1, pad0}) {
        JoystickRemoved(platform::fake::JoystickInstanceIdAt(pad));
        platform::fake::DetachJoystick(pad);
    }
}

TEST_F(PlayTest, AShotIsDrawnAtItsStartAndMovedOneUpInTheSameFrame) {
    NoStars no_stars;
    HoldKeys({kKeyFire});
    ArmCapture();
    ASSERT_TRUE(PlayFrames(1));
    ASSERT_EQ(player_missiles.Extent(0), 1);
    // The shot starts 20 rows above the ship's 845, at 825, and has moved to 824 by the end of the
    // frame. The picture must still show it at 825; a move before the drawing would light row 824.
    EXPECT_EQ(player_missiles.At(0).y, 845 - 21);
    Frame frame;
    ASSERT_TRUE(frame.ok());
    // The bolt's top row is yellow; nothing is drawn above the start row.
    EXPECT_EQ(frame.At(800 + 22, 845 - 20), (Pixel{255, 235, 90}));
    EXPECT_EQ(frame.At(800 + 22, 845 - 21), (Pixel{0, 0, 0}));
}

TEST_F(PlayTest, RamAndMissileHitsEachCostALifeWithTwoSounds) {
    struct Case {
        bool ram;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        ResetGame();
        // Silence is restored for each case, since sounds left from the ram would satisfy the
        // missile case's checks.
        StopAllSounds();
        if (c.ram) {
            enemies.PushBack(Enemy(player.x, player.y - 10));
        } else {
            enemy_missiles.PushBack(EnemyMissile(player.x, player.y - 40));
        }
        ASSERT_TRUE(PlayFrames(1)) << c.ram;
        EXPECT_EQ(GameState.lives, 2) << c.ram;
        EXPECT_TRUE(SlotPlaying(kPlayerHitSound)) << c.ram;
        EXPECT_TRUE(SlotPlaying(kHitSound)) << c.ram;
        ASSERT_EQ(explosions.Extent(0), 1);
        EXPECT_EQ(explosions.At(0).green, 162);
        EXPECT_EQ(explosions.At(0).blue, 232);
        ASSERT_EQ(popups.Extent(0), 1);
        EXPECT_TRUE(popups.At(0).text == "Uh No!");
        EXPECT_EQ(popups.At(0).x, 800);
        EXPECT_EQ(popups.At(0).y, 450);
        // The two hits clean up differently: a ramming enemy stays in the array and is put back
        // above the field, while a missile that hits is removed.
        if (c.ram) {
            EXPECT_EQ(enemies.At(0).y, -100);
        } else {
            EXPECT_EQ(enemy_missiles.Extent(0), 0);
        }
    }
}

TEST_F(PlayTest, AMissileOverlappingAnEnemyMissileAndAnEnemyScoresOnly50) {
    // Everything at rest where the player missile will be after its move.
    PlayerMissileClass shot;
    shot.x = 500;
    shot.y = 401;
    player_missiles.PushBack(shot);
    // After the frame's moves the shot is at 400, this missile at 365 + 2 = 367 and the enemy at
    // 379 + 1 = 380, so the shot touches both and the order of the hit tests decides which one
    // counts.
    enemy_missiles.PushBack(EnemyMissile(500, 400 - 2 - 33, 2));
    enemies.PushBack(Enemy(500, 380 - 1, 1));
    ASSERT_TRUE(PlayFrames(1));
    EXPECT_EQ(GameState.score, 50);
    EXPECT_EQ(player_missiles.Extent(0), 0);
    ASSERT_EQ(enemy_missiles.Extent(0), 1);
    // A missile that was shot down is parked at row 1000, beyond the field, and stays in the array
    // until the next frame's move drops it. That is why the count is 1 here and 0 after the second
    // frame.
    EXPECT_EQ(enemy_missiles.At(0).y, 1000);
    EXPECT_EQ(enemies.At(0).y, 380);
    ASSERT_EQ(popups.Extent(0), 1);
    EXPECT_TRUE(popups.At(0).text == "50");

    // A second missile now hits the enemy: 25 more, the enemy goes back up.
    shot.y = 391;
    player_missiles.PushBack(shot);
    ASSERT_TRUE(PlayFrames(1));
    EXPECT_EQ(GameState.score, 75);
    EXPECT_EQ(enemies.At(0).y, -100);
    EXPECT_EQ(enemy_missiles.Extent(0), 0);
}

TEST_F(PlayTest, ExtraLifeAtExactlyTheThresholdAndOnePerFrame) {
    struct Case {
        double score;
        double next;
        double lives_after;
        double next_after;
    };
    // One below the threshold, exactly on it, and far past it. A score of 2500 is beyond both 1000
    // and 2000, yet one frame gives one life and moves the threshold one stage, to 2000.
    const Case cases[] = {
        {999, 1000, 3, 1000},
        {1000, 1000, 4, 2000},
        {2500, 1000, 4, 2000},
    };
    for (const Case& c : cases) {
        ResetGame();
        GameState.score = c.score;
        GameState.next_extra_life = c.next;
        ASSERT_TRUE(PlayFrames(1));
        EXPECT_EQ(GameState.lives, c.lives_after) << c.score;
        EXPECT_EQ(GameState.next_extra_life, c.next_after) << c.score;
        EXPECT_EQ(GameState.hiscore, static_cast<int>(c.score)) << c.score;
    }
    EXPECT_TRUE(popups.At(0).text == "Extra Life!");
}

TEST_F(PlayTest, TheScoreLineShowsScoreLivesAndTheCentredHighScore) {
    NoStars no_stars;
    // Draws the expected line with the game's own text functions and captures it, so the test
    // compares pictures without knowing the font's pixels. The high score is centred on column
    // 800: a text 300 wide starts at 650.
    const auto render_expected = [](const char* score, const char* lives, const char* best) {
        UseFont(kTitleFont, 0.75);
        RenderText(score, 25, 25, 0);
        RenderText(lives, 1345, 25, 0);
        const RtString centred(best);
        RenderText(centred, 800 - MeasureText(centred, 0) / 2, 25, 0);
        ArmCapture();
        ShowFrame();
        return Frame();
    };
    GameState.score = 1500;
    // Above the score of 1500, or the frame would grant an extra life and the line would no longer
    // read LIVES:3.
    GameState.next_extra_life = 2000;
    GameState.hiscore = 1200;
    // The line is drawn before the high score catches up with the score, so
    // the rise shows from the next frame on.
    ArmCapture();
    ASSERT_TRUE(PlayFrames(1));
    EXPECT_EQ(GameState.hiscore, 1500);
    const Frame first;
    ArmCapture();
    ASSERT_TRUE(PlayFrames(1));
    const Frame second;
    ASSERT_TRUE(first.ok() && second.ok());

    const Frame before = render_expected("SCORE:1500", "LIVES:3", "HISCORE :1200");
    const Frame after = render_expected("SCORE:1500", "LIVES:3", "HISCORE :1500");
    ASSERT_TRUE(before.ok() && after.ok());
    // Guards the comparisons below, which two blank strips would also pass.
    EXPECT_GT(after.LitPixels(0, 20, 1600, 40), 1000);
    EXPECT_TRUE(first.SameArea(before, 0, 0, 1600, 70));
    EXPECT_TRUE(second.SameArea(after, 0, 0, 1600, 70));
    // Shows that the comparison can tell 1200 from 1500 at all.
    EXPECT_FALSE(second.SameArea(before, 0, 0, 1600, 70));
}

TEST_F(PlayTest, TheGameEndsWhenLivesRunOutWhateverHitThePlayer) {
    struct Case {
        double lives;
        bool ram;
        bool missile;
    };
    // The last life lost to a ram with no enemy missile in play; two hits that
    // take one life more than is left; a count already below zero.
    const Case cases[] = {{1, true, false}, {1, true, true}, {0, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        ResetGame();
        GameState.lives = c.lives;
        if (c.ram) enemies.PushBack(Enemy(player.x, player.y - 10));
        if (c.missile) enemy_missiles.PushBack(EnemyMissile(player.x, player.y - 40));
        const std::int64_t before = PresentedFrames();
        EXPECT_TRUE(PlayFrame()) << c.lives;
        EXPECT_EQ(GameState.screen, ScreenState::kGameOver);
        // The frame that ends the game is not shown.
        EXPECT_EQ(PresentedFrames(), before);
    }
}

TEST_F(PlayTest, AltEnterTogglesDesktopFullScreenWithTheFieldFillingIt) {
    constexpr int kAlt = 0x38;
    constexpr int kEnter = 0x1C;
    double dw = 0.0;
    double dh = 0.0;
    DesktopSize(&dw, &dh);
    ASSERT_GE(dw, 1600);
    ASSERT_GE(dh, 900);
    Fake().SetFullscreenModes({platform::Rect{0, 0, static_cast<int>(dw), static_cast<int>(dh)}});
    NoStars no_stars;
    __TESSARY__::StarClass star;
    star.x = 100;
    star.y = 600;
    star.speed = 2;
    star.red = star.green = star.blue = 240;
    stars.PushBack(star);

    HoldKeys({kAlt, kEnter});
    // Two frames with the keys held: a toggle on every frame instead of every press would be back
    // in the window by now.
    ASSERT_TRUE(PlayFrames(2));
    EXPECT_TRUE(IsFullscreen());
    EXPECT_EQ(g_device->width, static_cast<int>(dw));
    EXPECT_EQ(g_device->height, static_cast<int>(dh));
    EXPECT_EQ(GameState.screen_width, 1600);
    HoldKeys({});
    ArmCapture();
    ASSERT_TRUE(PlayFrames(1));
    const Frame frame;
    ASSERT_TRUE(frame.ok());
    // The field fills the screen at the largest scale that fits, centred; the
    // star (3 x 3 at 100, 606 after moving 6) is drawn at that scale.
    const double scale = std::min(dw / 1600, dh / 900);
    const int ox = static_cast<int>((dw - 1600 * scale) / 2);
    const int oy = static_cast<int>((dh - 900 * scale) / 2);
    EXPECT_EQ(frame.At(ox + static_cast<int>(101.5 * scale), oy + static_cast<int>(607.5 * scale)),
              (Pixel{240, 240, 240}));

    HoldKeys({kAlt, kEnter});
    ASSERT_TRUE(PlayFrames(1));
    HoldKeys({});
    EXPECT_FALSE(IsFullscreen());
    EXPECT_EQ(g_device->width, 1600);
    EXPECT_EQ(g_device->height, 900);
}

TEST_F(PlayTest, EnemiesFallFireOnceAndComeBackFromTheTop) {
    // The return to the top is decided on the row before the move: 900 is not yet past the end, so
    // the enemy goes on to 902, and the next call puts it at -100.
    EnemyClass e = Enemy(40, 900, 2, 1000);
    UpdateEnemy(e);
    EXPECT_EQ(e.y, 902);
    UpdateEnemy(e);
    EXPECT_EQ(e.y, -100);
    EXPECT_EQ(enemy_missiles.Extent(0), 0);

    // Moving from 99 to 102 crosses the firing row of 100. The missile starts at the enemy's new
    // row, and fire_y is then set to 1000, out of reach, which keeps the next update from firing
    // again.
    e = Enemy(40, 99, 3, 100);
    UpdateEnemy(e);
    ASSERT_EQ(enemy_missiles.Extent(0), 1);
    EXPECT_EQ(enemy_missiles.At(0).x, 40);
    EXPECT_EQ(enemy_missiles.At(0).y, 102);
    EXPECT_EQ(enemy_missiles.At(0).speed, 4);
    EXPECT_EQ(e.fire_y, 1000);
    UpdateEnemy(e);
    EXPECT_EQ(enemy_missiles.Extent(0), 1);

    // True means the missile is done. Row 900 still counts as in play, so the first call moves it
    // to 904 and the second reports the end.
    EnemyMissileClass m = EnemyMissile(0, 900, 4);
    EXPECT_FALSE(MoveEnemyMissile(m));
    EXPECT_TRUE(MoveEnemyMissile(m));
}

TEST_F(PlayTest, ExplosionsAndPopupsLiveTheirCountedFrames) {
    SpawnExplosion(10, 10, 255, 0, 0);
    int frames = 0;
    // The loop grows a copy, and tests for the end before each step, so frames counts the growth
    // steps. The explosion in the array stays as spawned and is used again below.
    for (auto e = explosions.At(0); !ExplosionFinished(e); ++frames) GrowExplosion(e);
    EXPECT_EQ(frames, 91);

    SpawnScorePopup(10, 10, "25", kRedFont);
    frames = 0;
    for (auto p = popups.At(0); !PopupFinished(p); ++frames) GrowPopup(p);
    EXPECT_EQ(frames, 150);

    auto e = explosions.At(0);
    // Drawing changes the explosion it is given: a single call leaves its angle at 360.
    DrawExplosion(e);
    EXPECT_EQ(e.angle, 360);
}

}  // namespace
