// SPDX-License-Identifier: Zlib
// A program to record and replay in the journal tests. It draws an image from the
// file PROBE_IMAGE names at (398, 300) and a small rectangle each frame, for
// PROBE_FRAMES frames (default 40). PROBE_VARIANT changes it after the recording, as
// an author's edit would: "moved" draws the image at (400, 300) from frame 32,
// "clear" clears to another colour, "order" draws the rectangle first from frame 20.
// It can also end as a recorded run does that a bug report is about: "segv" raises
// SIGSEGV after its last frame (only while not replaying), "forever" never ends, and
// writes "frame N" to standard output each 30th frame. Read from the environment,
// since a replay gives the program its recorded arguments.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/tessary.h"

using namespace tessary;

namespace {

const char* Variant() {
    const char* v = std::getenv("PROBE_VARIANT");
    return v != nullptr ? v : "";
}

bool Is(const char* name) { return std::strcmp(Variant(), name) == 0; }

}  // namespace

void GamePreInit() {
    Settings().width = 640;
    Settings().height = 480;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Journal probe";
}

int GameMain() {
    const char* image = std::getenv("PROBE_IMAGE");
    if (image != nullptr) LoadSlotImage(image, 3);
    SetClearColour(Is("clear") ? 0x302010 : 0x102030);
    const char* frames_text = std::getenv("PROBE_FRAMES");
    const long frames = frames_text != nullptr ? std::atol(frames_text) : 40;
    for (long frame = 1; Is("forever") || frame <= frames; ++frame) {
        const int x = Is("moved") && frame >= 32 ? 400 : 398;
        if (Is("order") && frame >= 20) {
            FillRectangle(10, 10, 5, 5, 0x0000FF);
            DrawSlotImage(3, x, 300);
        } else {
            DrawSlotImage(3, x, 300);
            FillRectangle(10, 10, 5, 5, 0x0000FF);
        }
        ShowFrame();
        if (frame % 30 == 0) {
            std::printf("frame %ld\n", frame);
            std::fflush(stdout);
        }
    }
    if (Is("segv") && IsReplaying() == 0) std::raise(SIGSEGV);
    return 0;
}
