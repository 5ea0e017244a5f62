// SPDX-License-Identifier: Zlib
// The title and game-over screens, start-up's reading of the high-score file
// and the game over's writing of it.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/options.h"
#include "tests/game/game_harness.h"
#include "tests/support/temp_folder.h"

using namespace tessary;
using namespace vexolids;
using namespace game_test;
namespace fs = std::filesystem;

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
    fs::path ScoreFile() const { return MediaCopy() / "hiscore.bin"; }
};

TEST_F(ScreenTest, KeySHeldOnEntryStartsTheGameAfterExactlyOneTitleFrame) {
    HoldKeys({kKeyStart});
    const std::int64_t before = PresentedFrames();
    RunTitleScreen();
    EXPECT_EQ(PresentedFrames(), before + 1);
    EXPECT_EQ(GameState.screen, ScreenState::kPlay);

    // Without S the title stays; its texts are on the frame.
    GameState.screen = ScreenState::kTitle;
    HoldKeys({});
    ArmCapture();
    EXPECT_FALSE(TitleFrame());
    EXPECT_EQ(GameState.screen, ScreenState::kTitle);
    Frame frame;
    ASSERT_TRUE(frame.ok());
    EXPECT_GT(frame.LitPixels(500, 335, 600, 80), 2000);
}

TEST_F(ScreenTest, GameOverEmptiesEveryListAndKeyCGoesBackToTheTitle) {
    for (int i = 0; i < 25; ++i) SpawnEnemyMissile(i * 10, 100, 1);
    for (int i = 0; i < 3; ++i) SpawnPlayerMissile();
    for (int i = 0; i < 4; ++i) SpawnExplosion(100, 100, 255, 0, 0);
    SpawnScorePopup(100, 100, "25", kRedFont);
    SpawnScorePopup(100, 100, "50", kYellowFont);
    SpawnEnemies();
    GameState.score = 300;
    GameState.lives = 0;
    GameState.next_extra_life = 2000;
    GameState.screen = ScreenState::kGameOver;

    EXPECT_FALSE(GameOverFrame());
    EXPECT_EQ(enemies.Extent(0), 0);
    EXPECT_EQ(enemy_missiles.Extent(0), 0);
    EXPECT_EQ(player_missiles.Extent(0), 0);
    EXPECT_EQ(explosions.Extent(0), 0);
    EXPECT_EQ(popups.Extent(0), 0);
    EXPECT_EQ(GameState.score, 0);
    EXPECT_EQ(GameState.lives, 3);
    EXPECT_EQ(GameState.next_extra_life, 1000);
    EXPECT_EQ(stars.Extent(0), 200);

    HoldKeys({kKeyContinue});
    const std::int64_t before = PresentedFrames();
    RunGameOverScreen();
    EXPECT_EQ(PresentedFrames(), before + 1);
    EXPECT_EQ(GameState.screen, ScreenState::kTitle);
}

TEST_F(ScreenTest, StartUpReadsTheHighScoreFile) {
    struct Case {
        std::vector<unsigned char> bytes;
        bool present;
        int hiscore;
    };
    const Case cases[] = {
        {{0xF4, 0x01}, true, 500},
        {{0xFF, 0xFF}, true, -1},
        {{0x10, 0x27, 0x99}, true, 10000},
        // A first run and a truncated file start from 0 instead of ending.
        {{}, false, 0},
        {{0x05}, true, 0},
        {{}, true, 0},
    };
    for (const Case& c : cases) {
        ResetGame();
        if (c.present) tessary::testing::WriteBytes(ScoreFile(), c.bytes);
        GameState.hiscore = 4321;
        ReadHighScore();
        EXPECT_EQ(GameState.hiscore, c.hiscore) << c.bytes.size();
    }

    // A negative best is replaced by the first play frame's score of 0.
    GameState.hiscore = -1;
    ASSERT_TRUE(PlayFrames(1));
    EXPECT_EQ(GameState.hiscore, 0);
}

TEST_F(ScreenTest, GameOverWritesOnlyANewBestScore) {
    struct Game {
        double score;
        std::vector<unsigned char> file_after;
        int saved_after;
    };
    // Saved best 100: 500 is written, 300 and an equal 500 are not; a score
    // beyond the file's range is kept at its top instead of wrapping.
    tessary::testing::WriteBytes(ScoreFile(), {100, 0});
    GameState.saved_hiscore = 100;
    const Game games[] = {
        {500, {0xF4, 0x01}, 500},
        {300, {0xF4, 0x01}, 500},
        {500, {0xF4, 0x01}, 500},
        {40000, {0xFF, 0x7F}, 32767},
    };
    for (const Game& g : games) {
        GameState.score = g.score;
        HoldKeys({kKeyContinue});
        RunGameOverScreen();
        EXPECT_EQ(tessary::testing::ReadBytes(ScoreFile()), g.file_after) << g.score;
        EXPECT_EQ(GameState.saved_hiscore, g.saved_after) << g.score;
    }
    ReadHighScore();
    EXPECT_EQ(GameState.hiscore, 32767);
}

TEST_F(ScreenTest, TheFirstGameOverCreatesTheFileAndAnUnwritableOneIsSkipped) {
    ASSERT_FALSE(fs::exists(ScoreFile()));
    GameState.score = 25;
    HoldKeys({kKeyContinue});
    RunGameOverScreen();
    EXPECT_EQ(tessary::testing::ReadBytes(ScoreFile()), (std::vector<unsigned char>{25, 0}));

    // A folder that does not exist cannot take the file: logged, play goes on.
    GameState.hiscore_file = "no-such-folder/hiscore.bin";
    GameState.score = 700;
    HoldKeys({kKeyContinue});
    RunGameOverScreen();
    EXPECT_EQ(GameState.saved_hiscore, 25);
    EXPECT_EQ(GameState.screen, ScreenState::kTitle);
    EXPECT_FALSE(fs::exists(MediaCopy() / "no-such-folder"));
    EXPECT_EQ(tessary::testing::ReadBytes(ScoreFile()), (std::vector<unsigned char>{25, 0}));
}

}  // namespace
