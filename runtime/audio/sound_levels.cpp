// SPDX-License-Identifier: Zlib
// Volume and pan conversions between game values, decibels and mixer scales.
#include "runtime/audio/sound_levels.h"

#include <algorithm>
#include <cmath>

#include "runtime/platform/audio_platform.h"

namespace tessary {

namespace {

// Linear gain of an attenuation in hundredths of a decibel (0 or below).
double GainOfHundredthsDb(int hundredths_db) {
    // Dividing by 2000 turns hundredths of a decibel into an amplitude exponent: −2000 gives 10^−1
    // = 0.1. Capping at 0 keeps the gain from exceeding 1.
    return std::pow(10.0, std::min(hundredths_db, 0) / 2000.0);
}

}  // namespace

int VolumeToHundredthsDb(double volume) {
    if (std::isnan(volume)) {
        return kSilentHundredthsDb;
    }
    // Truncation leaves whole percent steps, so 0.509 becomes 50 and anything below 0.01 becomes
    // silence.
    const double v = std::max(0.0, std::trunc(std::min(volume * 100.0, 100.0)));
    // Zero must leave here: log10(0) is minus infinity, which has no valid conversion to int.
    if (v <= 0) {
        return kSilentHundredthsDb;
    }
    // A volume of 0.5 gives v = 50 and −602; the quietest audible step, v = 1, gives −4000.
    return static_cast<int>(std::trunc(std::log10(v / 100.0) * 2000.0));
}

int PanToHundredths(double pan) {
    // std::clamp passes NaN through, and converting NaN to int is undefined.
    if (std::isnan(pan)) {
        return 0;
    }
    return static_cast<int>(std::trunc(std::clamp(pan, -1.0, 1.0) * 10000.0));
}

int MixerVolumeFromHundredthsDb(int hundredths_db) {
    // Rounding takes −10000 to 0, since 10^−5 of full volume is far below half a step.
    return static_cast<int>(
        std::lround(GainOfHundredthsDb(hundredths_db) * platform::kMixerFullVolume));
}

void PanGainsFromHundredths(int pan, int* left_gain, int* right_gain) {
    *left_gain = static_cast<int>(
        std::lround(GainOfHundredthsDb(-std::max(pan, 0)) * platform::kMixerFullGain));
    *right_gain = static_cast<int>(
        std::lround(GainOfHundredthsDb(std::min(pan, 0)) * platform::kMixerFullGain));
}

int MusicLevelToPlayerVolume(double level) {
    if (std::isnan(level)) {
        return 0;
    }
    return static_cast<int>(std::trunc(std::clamp(level * 1000.0, 0.0, 1000.0)));
}

int MixerVolumeFromPlayerVolume(int player_volume) {
    // Dividing by 1000.0 keeps the fraction for lround; integer division would drop it first.
    return static_cast<int>(
        std::lround(std::clamp(player_volume, 0, 1000) * platform::kMixerFullVolume / 1000.0));
}

}  // namespace tessary
