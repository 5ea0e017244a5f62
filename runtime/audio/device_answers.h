// SPDX-License-Identifier: Zlib
// Answers of the audio device that depend on how far playback has got (is a voice
// still playing, has the music come to its end): outside values like a key or the
// clock, which a session replay must give as they were recorded. The frame layer
// installs the filter that journals them; until then answers pass unchanged.
#pragma once

namespace tessary {

using DeviceAnswerFilter = bool (*)(bool answer);
void SetDeviceAnswerFilter(DeviceAnswerFilter filter);
// The answer, through the filter when one is installed.
bool DeviceAnswer(bool answer);
// Whether the program has a sound device is an outside answer too: the filter gives
// the one a replayed run had, so that a session recorded without sound replays on a
// machine with it, and the reverse. Passes `opened` unchanged when none is installed.
void SetDeviceOpenFilter(DeviceAnswerFilter filter);
bool DeviceOpenAnswer(bool opened);

}  // namespace tessary
