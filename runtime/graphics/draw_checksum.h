// SPDX-License-Identifier: Zlib
// A checksum of the draw calls' arguments over one frame, which a session replay
// compares with the recorded one to find where a program starts drawing something
// else. Off unless a journal asks for it, so drawing pays one test per call.
#pragma once

#include <cstdint>

namespace tessary {

struct DrawChecksumState {
    bool on = false;
    std::uint64_t sum = 0;
};

inline DrawChecksumState g_draw_checksum;

// Starts a fresh sum (on) or stops summing (off).
void SetDrawChecksumOn(bool on);
// The sum of the calls noted since it was turned on.
std::uint64_t DrawChecksum();
// Adds one call: its kind and its arguments, in order.
void AddDrawCall(int kind, const double* arguments, int count);

inline void NoteDrawCall(int kind, double a = 0, double b = 0, double c = 0, double d = 0,
                         double e = 0) {
    if (!g_draw_checksum.on) return;
    const double arguments[5] = {a, b, c, d, e};
    AddDrawCall(kind, arguments, 5);
}

}  // namespace tessary
