// SPDX-License-Identifier: Zlib
// The copy of the last frame shown, kept for a screenshot saved at the program's
// end (KeepShownFrames, SaveShownFrame in screen.h).
#pragma once

namespace tessary {

// Called with the frame finished and about to be shown (drawn, not skipped):
// reads it back into the kept copy while keeping is on.
void KeepFrameBeingShown();

}  // namespace tessary
