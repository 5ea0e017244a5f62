// SPDX-License-Identifier: Zlib
// The game test host: one runtime per process, started through the runtime's own
// start-up with the game's GamePreInit, then the game's asset loading.
#include "tests/game/game_harness.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>

#include "game/options.h"
#include "runtime/frame/gl_device.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/fake/fake_platform.h"
#include "runtime/platform/fake/input_fake.h"
#include "tests/game/frame_capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace tessary;
using namespace vexolids;

namespace game_test {

namespace {

// Held by pointer so that SetUp decides when the folder is created and TearDown when it goes,
// rather than static construction and destruction.
std::unique_ptr<tessary::testing::TempFolder> g_media_folder;
fs::path g_media;
std::vector<__TESSARY__::StarClass> g_startup_stars;
platform::FakePlatform* g_fake = nullptr;
CapturingPlatform* g_capture = nullptr;

// Removes from the front until the first dimension has extent 0, so an already empty list is left
// alone.
template <typename List>
void Empty(List& list) {
    while (list.Extent(0) > 0) list.RemoveAt(0);
}

class GameRuntime : public ::testing::Environment {
public:
    // A failed ASSERT returns from here at once, so the later steps can rely on the folder and the
    // device.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TESSARY_NO_DRIVER_WARNING", "1", 1);
        g_media_folder = std::make_unique<tessary::testing::TempFolder>("media");
        g_media = g_media_folder->path();
        ASSERT_FALSE(g_media.empty());
        for (const auto& entry : fs::directory_iterator(fs::path(TESSARY_SOURCE_DIR) / "Media")) {
            // A high score file in the source tree must not reach the tests, so the copy starts
            // without one.
            if (entry.path().filename() == "hiscore.bin") continue;
            fs::copy_file(entry.path(), g_media / entry.path().filename());
        }

        g_fake = new platform::FakePlatform();
        // Time moves only as the runtime reads the clock: the pacing loop ends
        // without any real waiting.
        g_fake->SetStepPerReadingMs(0.5);
        // The capturing platform is built on the fake one, so the fake must exist first and be
        // deleted last.
        g_capture = new CapturingPlatform(*g_fake);
        platform::fake::UseFakeInput();
        SetCommandLineString("vexolids");
        RuntimeInitOnly(nullptr);
        ASSERT_NE(g_device, nullptr);
        RtString folder(g_media.c_str());
        ASSERT_EQ(SetCurrentDir(folder), 1.0);
        InitGameState();
        // Seeded before loading, so that random draws made while loading start from the same seed
        // in each run.
        SeedRandom(kSeed);
        LoadGameAssets();
        // Recorded here because tests can later change or empty the global list.
        for (int i = 0; i < stars.Extent(0); ++i) g_startup_stars.push_back(stars.At(i));
    }

    // The runtime shuts down while the platform objects still exist; they then go in reverse order
    // of creation.
    void TearDown() override {
        RuntimeShutdown();
        platform::fake::UseRealInput();
        delete g_capture;
        g_capture = nullptr;
        delete g_fake;
        g_fake = nullptr;
        g_media_folder.reset();
    }
};

// Registered during static initialisation, before the tests run. GoogleTest owns the object, so it
// must not be deleted here.
const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new GameRuntime);

}  // namespace

// Valid only between SetUp and TearDown; outside that the pointer is null.
platform::FakePlatform& Fake() { return *g_fake; }

const fs::path& MediaCopy() { return g_media; }

const std::vector<__TESSARY__::StarClass>& StartupStars() { return g_startup_stars; }

// Leaves the stars as they are. Seeding comes last, so nothing the reset itself draws can shift
// the sequence a test sees.
void ResetGame(int seed) {
    InitGameState();
    Empty(enemies);
    Empty(enemy_missiles);
    Empty(player_missiles);
    Empty(explosions);
    Empty(popups);
    ResetPlayer();
    GameState.hiscore = 0;
    GameState.saved_hiscore = 0;
    GameState.hiscore_file = "hiscore.bin";
    GameState.fire_key_latch = 0;
    GameState.fire_button_latch = 0;
    SetCurrentOptions(GameOptions());
    std::error_code ignored;
    fs::remove(g_media / "hiscore.bin", ignored);
    HoldKeys({});
    SeedRandom(seed);
}

// Replaces the whole set of held keys rather than adding to it; an empty list releases them all.
// The poll then passes the new state to g_input.
void HoldKeys(std::initializer_list<int> codes) {
    platform::fake::ReleaseAllKeys();
    for (int code : codes) platform::fake::PressKey(code);
    PollKeyboard(g_input, true);
}

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

void ArmCapture() { g_capture->ArmCapture(); }

Frame::Frame() {
    if (!g_capture->HasCapture()) return;
    width_ = g_capture->width();
    height_ = g_capture->height();
    rgba_ = g_capture->pixels();
    ok_ = true;
}

Pixel Frame::At(int x, int y) const {
    // Outside the frame, or without a capture, the result is -1 in each channel, which no real
    // pixel can equal. Inside, y is flipped: in a 640 x 480 frame, (2, 0) reads row 479, at byte
    // (479 * 640 + 2) * 4 = 1226248.
    if (!ok_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Pixel{-1, -1, -1};
    // GL rows run bottom to top.
    const unsigned char* p = &rgba_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4];
    return Pixel{p[0], p[1], p[2]};
}

// Points outside both frames compare equal, so two frames without a capture match everywhere.
bool Frame::SameArea(const Frame& other, int x, int y, int w, int h) const {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (!(At(i, j) == other.At(i, j))) return false;
        }
    }
    return true;
}

// Points outside the frame count as lit, since -1 differs from black.
int Frame::LitPixels(int x, int y, int w, int h) const {
    int lit = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (!(At(i, j) == Pixel{0, 0, 0})) ++lit;
        }
    }
    return lit;
}

NoStars::NoStars() {
    saved_ = stars;
    Empty(stars);
}

NoStars::~NoStars() { stars = saved_; }

// Stops at the first frame for which PlayFrame returns true and leaves the rest unplayed; a count
// of zero gives true.
bool PlayFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (PlayFrame()) return false;
    }
    return true;
}

}  // namespace game_test
