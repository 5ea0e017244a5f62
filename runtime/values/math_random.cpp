// SPDX-License-Identifier: Zlib
// Degree trigonometry, guarded math operations and the ISAAC generator with
// the runtime's own seeding (the seed enters every state block).
#include "runtime/values/math_random.h"
#include "runtime/values/math_random_internal.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace tessary {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Shared by the seeding and drawing functions with no lock. Until SeedRandom runs it is all zeros,
// and draws then follow one fixed sequence.
RandomState g_random = {};

// Each step changes one word using a neighbour that earlier steps may already have changed, so the
// order of the lines is part of the result: moving one changes every seeded sequence.
void Mix(std::uint32_t w[8]) {
    w[0] ^= w[1] << 11;
    w[3] += w[0];
    w[1] += w[2];
    w[1] ^= w[2] >> 2;
    w[4] += w[1];
    w[2] += w[3];
    w[2] ^= w[3] << 8;
    w[5] += w[2];
    w[3] += w[4];
    w[3] ^= w[4] >> 16;
    w[6] += w[3];
    w[4] += w[5];
    w[4] ^= w[5] << 10;
    w[7] += w[4];
    w[5] += w[6];
    w[5] ^= w[6] >> 4;
    w[0] += w[5];
    w[6] += w[7];
    w[6] ^= w[7] << 8;
    w[1] += w[6];
    w[7] += w[0];
    w[7] ^= w[0] >> 9;
    w[2] += w[7];
    w[0] += w[1];
}

void GenerationPass(RandomState& r) {
    r.c += 1;
    // The pass counter feeds b, so the start of a pass depends on how many ran before.
    r.b += r.c;
    for (int i = 0; i < 256; ++i) {
        // Kept before slot i is overwritten below, because both the lookup index and the new b
        // need the old word.
        const std::uint32_t x = r.memory[i];
        switch (i & 3) {
            case 0:
                r.a ^= r.a << 13;
                break;
            case 1:
                r.a ^= r.a >> 6;
                break;
            case 2:
                r.a ^= r.a << 2;
                break;
            default:
                r.a ^= r.a >> 16;
                break;
        }
        // The word half the table away: i = 5 reads slot 133, still old, while i = 133 wraps to
        // slot 5, already replaced in this pass.
        r.a += r.memory[(i + 128) & 255];
        const std::uint32_t y = r.memory[(x >> 2) & 255] + r.a + r.b;
        r.memory[i] = y;
        r.b = r.memory[(y >> 10) & 255] + x;
        r.results[i] = r.b;
    }
}

}  // namespace

double SinDeg(double x) { return std::sin(x * kDegToRad); }
double CosDeg(double x) { return std::cos(x * kDegToRad); }
double TanDeg(double x) { return std::tan(x * kDegToRad); }
double Atan2Deg(double y, double x) { return std::atan2(y, x) * kRadToDeg; }

double AsinDeg(double x) {
    // Catches results that rounding pushed just past 1; NaN fails both tests and comes out as NaN.
    if (x >= 1) return 90;
    if (x <= -1) return -90;
    return std::asin(x) * kRadToDeg;
}

double AcosDeg(double x) {
    if (x >= 1) return 0;
    if (x <= -1) return 180;
    return std::acos(x) * kRadToDeg;
}

double Sqrt(double x) { return std::sqrt(x); }
double Pow(double x, double y) { return std::pow(x, y); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double LogE(double x) { return std::log(x); }

double RealMod(double x, double y) { return y == 0 ? 0 : std::fmod(x, y); }

int IntMod(int a, int b) {
    // INT_MIN % -1 overflows in the hardware division; its remainder is 0.
    if (b == 0 || b == -1) return 0;
    return a % b;
}

double MaxReal(double a, double b) { return a > b ? a : b; }
double MinReal(double a, double b) { return b > a ? a : b; }
int MaxInt(int a, int b) { return a > b ? a : b; }
int MinInt(int a, int b) { return a < b ? a : b; }

void SeedRandom(int seed) {
    const std::uint32_t s = static_cast<std::uint32_t>(seed);
    RandomState& r = g_random;
    // Clears a, b and c too, so nothing from earlier draws survives a reseed.
    std::memset(&r, 0, sizeof r);
    std::uint32_t w[8];
    for (auto& word : w) word = 0x9e3779b9u;
    for (int i = 0; i < 256; i += 8) {
        w[0] += s;
        Mix(w);
        std::memcpy(&r.memory[i], w, sizeof w);
    }
    for (int n = 0; n < 4; ++n) Mix(w);
    for (int i = 0; i < 256; i += 8) {
        // The results are still zero here, so this fill is driven by the w carried over from the
        // first one.
        for (int k = 0; k < 8; ++k) w[k] += r.results[i + k];
        Mix(w);
        std::memcpy(&r.memory[i], w, sizeof w);
    }
    for (int i = 0; i < 256; i += 8) {
        // Folds each block's old contents back into w before overwriting it.
        for (int k = 0; k < 8; ++k) w[k] += r.memory[i + k];
        Mix(w);
        std::memcpy(&r.memory[i], w, sizeof w);
    }
    GenerationPass(r);
    r.result_count = 256;
}

std::uint32_t DrawRandom() {
    // A whole pass per draw; the other 255 results are not handed out.
    GenerationPass(g_random);
    return g_random.results[0];
}

int RandomInt(int n) {
    if (n <= 0) return 0;
    // Adding 1 as unsigned keeps n = INT_MAX from overflowing. With n = 6, a draw of 20 gives 20 %
    // 7 = 6.
    return static_cast<int>(DrawRandom() % (static_cast<std::uint32_t>(n) + 1));
}

// Refers to the live state, so later draws show through it; copy it to compare two moments.
const RandomState& CurrentRandomState() { return g_random; }

}  // namespace tessary
