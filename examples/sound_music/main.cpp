// SPDX-License-Identifier: Zlib
// Sound effects and looping music: the music plays from the start, the space
// bar fires a laser and Return an explosion, panned by where the marker is;
// M pauses and resumes the music. Esc ends the program.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kLaser = 0, kExplosion = 1;

}  // namespace

void GamePreInit() {
    Settings().width = 640;
    Settings().height = 480;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Sounds and music";
}

int GameMain() {
    // Four voices each, so that a sound can overlap itself.
    LoadSoundFile("laser3.wav", kLaser, 4);
    LoadSoundFile("explosion.wav", kExplosion, 4);
    StartMusic("Marvolant_Pirra.mp3", 1);
    SetMusicLevel(0.5);
    // The tests run every example with `--frames N` (end after N frames, firing
    // both sounds every second) and `--screenshot FILE` (save the last frame);
    // ProgramOption reads such options.
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc
    const RtString screenshot = ProgramOption("--screenshot");
    bool space_held = false, return_held = false, m_held = false, paused = false;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        // The marker sweeps across the window; its place is the pan, -1 ... 1.
        const double pan = SinDeg(frame * 2.0);
        const bool timed = limit != 0 && frame % 60 == 0;
        const bool space = KeyDown(kScanSpace) != 0, enter = KeyDown(kScanEnter) != 0;
        const bool m = KeyDown(kScanM) != 0;
        if ((space && !space_held) || timed) StartSound(kLaser, pan, 1.0);
        if ((enter && !return_held) || timed) StartSound(kExplosion, pan, 0.8);
        if (m && !m_held) {
            paused = !paused;
            SetMusicPaused(paused ? 1 : 0);
        }
        space_held = space;
        return_held = enter;
        m_held = m;
        FillRectangle(0, 236, 640, 8, 0x404040);
        FillRectangle(static_cast<int>(312 + pan * 300), 224, 16, 32,
                      IsMusicActive() ? 0x40FF40 : 0x4040FF);
        RenderText(paused ? "Music paused" : "Music playing", 10, 10, 1);
        RenderText("Space: laser    Return: explosion    M: pause music    Esc: quit", 10, 460, 1);
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    StopMusic();
    return 0;
}
