// SPDX-License-Identifier: Zlib
// The game's command-line options and the per-frame work they add: the frame
// limit with its closing summary and screenshot, the self-playing demo, the
// steering joystick, and the Alt+Enter full-screen toggle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/tessary.h"

namespace vexolids {

struct GameOptions {
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    bool demo = false;
    bool uncapped = false;
    bool seed_given = false;
    int seed = 0;
    int joystick = 1;         // the second joystick attached, counted from 0
    std::int64_t frames = 0;  // 0: no limit
    std::string screenshot;
    std::string score_file;     // empty: the usual place (the demo: memory only)
    std::string record;         // journal to record the session to
    std::string replay;         // journal to replay
    double replay_speed = 0.0;  // 0: as fast as frames come; 1: real time
};

// Parses the program's arguments (the program itself first). False with a
// message in `error` for an unknown option or a missing or malformed value.
bool ParseOptionList(const std::vector<std::string>& arguments, GameOptions& options,
                     std::string& error);

// Parses the program's arguments into the options in use. --help and --version
// print their text and end the program with status 0; a bad option is reported
// on stderr and ends it with status 2.
void ParseGameOptions();
const GameOptions& CurrentOptions();
void SetCurrentOptions(const GameOptions& options);

int SteeringJoystick();
// The frame-rate cap to set: the game's own, or none at all with --uncapped.
double FrameRateCap(double game_rate);
// Reseeds the random numbers when --seed was given.
void ApplySeedOption();
// After the assets are loaded: --fullscreen and --demo.
void ApplyStartOptions();
void ToggleFullscreen();

// The game's ShowFrame: presents the frame, then does the options' frame work.
void PresentGameFrame();
// Records a finished game's score for the closing summary.
void NoteGameOver(double score);
// Presented game frames so far.
std::int64_t PresentedFrames();

}  // namespace vexolids
