// SPDX-License-Identifier: Zlib
// Hosts the whole runtime and the game once per test process: a real window and
// GL context on the display, the dummy audio driver, the fake clock (frames
// advance without waiting) and scripted key states. The game's assets are
// copied into a temporary folder that becomes the current directory, so the
// high-score file a test writes never touches the source tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/game.h"
#include "runtime/platform/fake/fake_platform.h"

namespace game_test {

inline constexpr int kSeed = 1234;

// The fake platform under the runtime (clock, display modes).
tessary::platform::FakePlatform& Fake();

// The folder holding the copied assets (the game's current directory).
const std::filesystem::path& MediaCopy();
// The stars exactly as start-up made them, before any test moved them.
const std::vector<__TESSARY__::StarClass>& StartupStars();

// Back to the state of a program that has just loaded its assets: start values,
// empty lists, the player reset, no key down, random numbers from `seed`, and
// no high-score file.
void ResetGame(int seed = kSeed);

// Exactly these keys are down from now on (the keyboard is read at once).
void HoldKeys(std::initializer_list<int> codes);

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p);

// The next presented frame is kept for Frame to read.
void ArmCapture();

// The last frame presented after ArmCapture.
class Frame {
public:
    Frame();
    bool ok() const { return ok_; }
    Pixel At(int x, int y) const;
    // True when the two frames match in every pixel of the rectangle.
    bool SameArea(const Frame& other, int x, int y, int w, int h) const;
    // Pixels of the rectangle that are not black.
    int LitPixels(int x, int y, int w, int h) const;

private:
    bool ok_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> rgba_;
};

// Keeps the star list empty for the scope, so frames hold only what a test draws.
class NoStars {
public:
    NoStars();
    ~NoStars();

private:
    tessary::RtArray<__TESSARY__::StarClass> saved_;
};

// Runs `frames` play frames; stops early and returns false when the game ends.
bool PlayFrames(int frames);

}  // namespace game_test
