// SPDX-License-Identifier: Zlib
// Degree trigonometry, the guarded math operations and the ISAAC generator's
// exact sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runtime/values/math_random_internal.h"
#include "runtime/values/values.h"

using namespace tessary;

// Pins exact results where the value is fixed and allows a tolerance where rounding may differ.
// The arithmetic checks stand alone, but the generator tests work on one current state: SeedRandom
// resets it, DrawRandom and RandomInt advance it, and CurrentRandomState exposes it. Each
// generator test therefore seeds first, and the order of its draws is part of what it checks.
TEST(MathDegrees, TrigonometryInDegrees) {
    EXPECT_DOUBLE_EQ(SinDeg(90), 1.0);
    EXPECT_DOUBLE_EQ(CosDeg(180), -1.0);
    EXPECT_DOUBLE_EQ(Atan2Deg(1, 1), 45.0);
    EXPECT_NEAR(TanDeg(45), 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(AsinDeg(0.5), 30.000000000000004);
    EXPECT_NEAR(AcosDeg(0.5), 60.0, 1e-12);
    const struct {
        double x, asin_deg, acos_deg;
    } limits[] = {{2, 90, 0}, {1, 90, 0}, {-1, -90, 180}, {-3, -90, 180}};
    // Outside [-1, 1] the result is that of the nearer end, not NaN: 2 gives 90 and 0, as 1 does.
    for (const auto& c : limits) {
        EXPECT_EQ(AsinDeg(c.x), c.asin_deg) << c.x;
        EXPECT_EQ(AcosDeg(c.x), c.acos_deg) << c.x;
    }
}

TEST(MathOps, SingularPointsAndOperandOrder) {
    EXPECT_EQ(RealMod(5, 0), 0.0);
    // A remainder takes the sign of the dividend, for reals and ints alike: -7.5 is -3 * 2 - 1.5,
    // and 7 is -2 * -3 + 1.
    EXPECT_EQ(RealMod(-7.5, 2), -1.5);
    EXPECT_TRUE(std::isnan(RealMod(5, std::nan(""))));
    EXPECT_EQ(IntMod(5, 0), 0);
    EXPECT_EQ(IntMod(-7, 3), -1);
    EXPECT_EQ(IntMod(7, -3), 1);
    // The quotient of INT_MIN and -1 does not fit an int, so a bare % would be undefined here.
    EXPECT_EQ(IntMod(-2147483647 - 1, -1), 0);
    EXPECT_TRUE(std::isnan(Sqrt(-1)));
    EXPECT_EQ(Sqrt(9), 3.0);
    EXPECT_EQ(Pow(2, 10), 1024.0);
    EXPECT_EQ(Floor(-1.5), -2.0);
    EXPECT_EQ(Ceil(-1.5), -1.0);
    EXPECT_DOUBLE_EQ(LogE(std::exp(2.0)), 2.0);
    // Equality and NaN give the second operand.
    EXPECT_EQ(MaxReal(3, 2), 3.0);
    EXPECT_TRUE(std::isnan(MaxReal(1, std::nan(""))));
    EXPECT_EQ(MaxReal(std::nan(""), 1), 1.0);
    EXPECT_EQ(MinReal(std::nan(""), 1), 1.0);
    EXPECT_EQ(MinReal(2, 3), 2.0);
    // The two zeros compare equal, so only the sign bit tells which operand came back.
    EXPECT_TRUE(std::signbit(MaxReal(0.0, -0.0)));
    EXPECT_EQ(MaxInt(-1, 4), 4);
    EXPECT_EQ(MinInt(-1, 4), -1);
}

TEST(RandomGenerator, SeedingProducesTheKnownSequences) {
    SeedRandom(12345);
    const RandomState& r = CurrentRandomState();
    EXPECT_EQ(r.results[0], 0x02bbc5c4u);
    EXPECT_EQ(r.a, 0xa32214b6u);
    EXPECT_EQ(r.b, 0x469f0544u);
    EXPECT_EQ(r.c, 1u);
    EXPECT_EQ(r.result_count, 256u);
    EXPECT_EQ(DrawRandom(), 3348444910u);
    EXPECT_EQ(DrawRandom(), 4056185149u);
    EXPECT_EQ(DrawRandom(), 3233608359u);

    SeedRandom(0);
    EXPECT_EQ(DrawRandom(), 0x52f1b2dau);
    EXPECT_EQ(DrawRandom(), 0x2bdd209eu);
    EXPECT_EQ(DrawRandom(), 0x688c57f1u);

    // The same seed repeats the raw draws above, and each result matches the draw modulo 10:
    // 3348444910 gives 0, 4056185149 gives 9. The bound itself can be returned.
    SeedRandom(12345);
    EXPECT_EQ(RandomInt(9), 0);
    EXPECT_EQ(RandomInt(9), 9);
    EXPECT_EQ(RandomInt(9), 9);
}

TEST(RandomGenerator, RandomIntStaysInRangeAndEmptyRangesDrawNothing) {
    SeedRandom(777);
    RandomState before;
    // Comparing the whole state byte for byte reveals a draw that the returned 0 would hide.
    std::memcpy(&before, &CurrentRandomState(), sizeof before);
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-5), 0);
    EXPECT_EQ(std::memcmp(&before, &CurrentRandomState(), sizeof before), 0);

    // One counter for each value from 0 to 6, as the bound is inclusive.
    int seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        const int v = RandomInt(6);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 6);
        ++seen[v];
    }
    for (int v = 0; v < 7; ++v) EXPECT_GT(seen[v], 0) << v;
    bool saw_one = false;
    for (int i = 0; i < 64; ++i) {
        const int v = RandomInt(1);
        ASSERT_TRUE(v == 0 || v == 1);
        saw_one |= v == 1;
    }
    EXPECT_TRUE(saw_one);
    // The largest range: n + 1 wraps to 2^31 as an unsigned word.
    EXPECT_GE(RandomInt(2147483647), 0);
}
