// SPDX-License-Identifier: Zlib
// The title and game-over screens: the star field with centred texts, waiting
// for key S or key C; and the screen helpers every screen shares.
#include "game/game.h"
#include "game/options.h"

using namespace tessary;

namespace vexolids {

void KeepMusicPlaying() {
    // The piece is started without looping, so it repeats only because the screens call this every
    // frame.
    if (!IsMusicActive()) StartMusic(kMusicFile, 0);
}

void DrawCentredText(const RtString& text, double y) {
    const int w = MeasureText(text, 0);
    // The halved width is a whole number: a text 101 wide starts 50 left of the middle.
    RenderText(text, GameState.screen_width * 0.5 - w / 2, y, 0);
}

bool TitleFrame() {
    KeepMusicPlaying();
    UpdateAndDrawStars();
    UseFont(kYellowFont, 0.75);
    DrawCentredText("CODING NY KUVO", 300);
    UseFont(kTitleFont, 2.0);
    DrawCentredText("VEXOLIDS", 335);
    UseFont(kYellowFont, 1.0);
    DrawCentredText("PRESS 'S' TO START", 425);
    PresentGameFrame();
    // Read after the frame is presented, so the title is shown at least once even if the key is
    // already down.
    if (KeyDown(kKeyStart) != 0) {
        GameState.screen = ScreenState::kPlay;
        return true;
    }
    return false;
}

void RunTitleScreen() {
    while (GameState.running == 1) {
        if (TitleFrame()) return;
    }
}

namespace {

template <typename List>
void EmptyList(List& list) {
    // The index stays at 0: each removal shortens the list until the extent is 0 and the loop
    // ends.
    for (int i = 0; i <= list.Extent(0) - 1;) list.RemoveAt(i);
}

}  // namespace

bool GameOverFrame() {
    KeepMusicPlaying();
    // The reset is repeated every frame, which does no harm as it always sets the same starting
    // values.
    GameState.score = 0;
    GameState.lives = kStartingLives;
    GameState.next_extra_life = kExtraLifeStep;
    EmptyList(enemies);
    EmptyList(enemy_missiles);
    EmptyList(player_missiles);
    EmptyList(explosions);
    EmptyList(popups);
    UpdateAndDrawStars();
    UseFont(kTitleFont, 2.0);
    DrawCentredText("GAME OVER", 335);
    UseFont(kYellowFont, 1.0);
    DrawCentredText("PRESS 'C' TO CONTINUE", 425);
    PresentGameFrame();
    if (KeyDown(kKeyContinue) != 0) {
        GameState.screen = ScreenState::kTitle;
        return true;
    }
    return false;
}

void RunGameOverScreen() {
    // Must come before the loop, whose first frame clears the score.
    NoteGameOver(GameState.score);
    SaveHighScore();
    while (GameState.running == 1) {
        if (GameOverFrame()) return;
    }
}

}  // namespace vexolids
