// SPDX-License-Identifier: Zlib
// Volume and pan conversions: game values (volume 0 … 1, pan −1 … 1) to
// hundredths of a decibel, and those to the mixer's linear scales.
#pragma once

namespace tessary {

// Silence, in hundredths of a decibel.
constexpr int kSilentHundredthsDb = -10000;

// v = max(0, trunc(min(volume × 100, 100))); −10000 for v = 0, else
// trunc(log10(v / 100) × 2000). NaN counts as silence.
int VolumeToHundredthsDb(double volume);
// trunc(clamp(pan, −1, 1) × 10000); NaN counts as centred.
int PanToHundredths(double pan);
// 10^(db / 2000) of full volume on the mixer's 0 … 128 scale, rounded.
int MixerVolumeFromHundredthsDb(int hundredths_db);
// A positive pan lowers the left side by pan hundredths of a decibel, a
// negative one the right side; gains on the mixer's 0 … 255 scale.
void PanGainsFromHundredths(int pan, int* left_gain, int* right_gain);
// The music level as a media player takes it: trunc(level × 1000), where
// 1000 is normal volume, limited to 0 … 1000. NaN counts as silence.
int MusicLevelToPlayerVolume(double level);
// A player volume 0 … 1000 on the mixer's 0 … 128 scale, rounded.
int MixerVolumeFromPlayerVolume(int player_volume);

}  // namespace tessary
