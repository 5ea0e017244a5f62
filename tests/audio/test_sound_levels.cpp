// SPDX-License-Identifier: Zlib
// Volume and pan conversions: the decibel table games rely on, and the
// mixer scales those decibels become.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/audio/sound_levels.h"

namespace tessary {
namespace {

// Fixed tables check how floating-point volume, pan and music levels become integers, and how
// those integers become mixer scales of 0 to 128 for volume and 0 to 255 for each side. Results of
// the first step return as inputs of the second: volume 0.5 gives -602, which gives 64. The tests
// share only this NaN, which must end at silence or centre.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SoundLevels, VolumeInHundredthsOfADecibel) {
    // Volume counts in whole hundredths: 0.999 gives the -8 of 0.99 (2000 * log10(0.99) = -8.73,
    // truncated), and 0.009 falls to the floor like 0.
    const struct {
        double volume;
        int hundredths_db;
    } cases[] = {
        {1.0, 0},      {0.75, -249}, {0.5, -602},    {0.25, -1204},   {0.1, -2000}, {0.01, -4000},
        {0.0, -10000}, {2.0, 0},     {-3.0, -10000}, {0.009, -10000}, {0.999, -8},  {kNaN, -10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(VolumeToHundredthsDb(c.volume), c.hundredths_db);
    }
}

TEST(SoundLevels, PanIsClampedAndTruncated) {
    const struct {
        double pan;
        int hundredths;
    } cases[] = {{0.0, 0},       {1.0, 10000},    {5.0, 10000},  {-1.0, -10000},
                 {-7.5, -10000}, {0.12345, 1234}, {-0.5, -5000}, {kNaN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pan);
        EXPECT_EQ(PanToHundredths(c.pan), c.hundredths);
    }
}

TEST(SoundLevels, DecibelsOnTheMixerScale) {
    EXPECT_EQ(MixerVolumeFromHundredthsDb(0), 128);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-602), 64);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-1204), 32);
    // Rounded to nearest, not truncated: 128 * 10^(-2000/2000) = 12.8 gives 13.
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-2000), 13);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-4000), 1);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-10000), 0);

    // A pan only attenuates the opposite side: 602 leaves right at 255 and cuts left to 255 *
    // 10^(-602/2000) = 127.5, rounded to 128.
    const struct {
        int pan;
        int left;
        int right;
    } pans[] = {
        {0, 255, 255}, {10000, 0, 255}, {-10000, 255, 0}, {602, 128, 255}, {-602, 255, 128}};
    for (const auto& p : pans) {
        SCOPED_TRACE(p.pan);
        int left = -1;
        int right = -1;
        PanGainsFromHundredths(p.pan, &left, &right);
        EXPECT_EQ(left, p.left);
        EXPECT_EQ(right, p.right);
    }
}

TEST(SoundLevels, MusicLevelOnThePlayerAndMixerScales) {
    EXPECT_EQ(MusicLevelToPlayerVolume(1.0), 1000);
    EXPECT_EQ(MusicLevelToPlayerVolume(0.5), 500);
    EXPECT_EQ(MusicLevelToPlayerVolume(0.0015), 1);
    EXPECT_EQ(MusicLevelToPlayerVolume(3.0), 1000);
    EXPECT_EQ(MusicLevelToPlayerVolume(-1.0), 0);
    // The clamp has to come before the conversion to int, which cannot hold this value.
    EXPECT_EQ(MusicLevelToPlayerVolume(1e300), 1000);
    EXPECT_EQ(MusicLevelToPlayerVolume(kNaN), 0);
    EXPECT_EQ(MixerVolumeFromPlayerVolume(1000), 128);
    EXPECT_EQ(MixerVolumeFromPlayerVolume(500), 64);
    EXPECT_EQ(MixerVolumeFromPlayerVolume(0), 0);
}

}  // namespace
}  // namespace tessary
