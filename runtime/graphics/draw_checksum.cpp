// SPDX-License-Identifier: Zlib
// The draw checksum (see draw_checksum.h): 64-bit FNV-1a over each call's kind and
// arguments, so the order of the calls counts as well as their values.
#include "runtime/graphics/draw_checksum.h"

#include <cstring>

namespace tessary {

namespace {

constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ull;

void Mix(std::uint64_t& sum, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        sum ^= (value >> (8 * i)) & 0xFF;
        sum *= kFnvPrime;
    }
}

}  // namespace

void SetDrawChecksumOn(bool on) {
    g_draw_checksum.on = on;
    g_draw_checksum.sum = kFnvOffset;
}

std::uint64_t DrawChecksum() { return g_draw_checksum.sum; }

void AddDrawCall(int kind, const double* arguments, int count) {
    Mix(g_draw_checksum.sum, static_cast<std::uint64_t>(kind));
    for (int i = 0; i < count; ++i) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &arguments[i], sizeof bits);
        Mix(g_draw_checksum.sum, bits);
    }
}

}  // namespace tessary
