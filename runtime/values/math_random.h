// SPDX-License-Identifier: Zlib
// Degree trigonometry, math operations with defined results at their singular
// points, and the program's ISAAC random number generator.
#pragma once

#include <cstdint>

namespace tessary {

// The sine of an angle in degrees.
double SinDeg(double x);
// The cosine of an angle in degrees.
double CosDeg(double x);
// The tangent of an angle in degrees.
double TanDeg(double x);
// The angle in degrees (-180 ... 180) of the point (x, y), as atan2.
double Atan2Deg(double y, double x);
// 90 / -90 outside [-1, 1] instead of NaN.
double AsinDeg(double x);
// 0 / 180 outside [-1, 1] instead of NaN.
double AcosDeg(double x);
// The square root; NaN for a negative x.
double Sqrt(double x);
// x to the power y.
double Pow(double x, double y);
// The largest whole number not above x.
double Floor(double x);
// The smallest whole number not below x.
double Ceil(double x);
// The natural logarithm.
double LogE(double x);
// 0 when y is 0, otherwise fmod (sign of x).
double RealMod(double x, double y);
// 0 when b is 0 (and for the one overflowing case INT_MIN % -1), otherwise a % b.
int IntMod(int a, int b);
// The larger of the two; the second operand on equality and NaN.
double MaxReal(double a, double b);
// The smaller of the two; the second operand on equality and NaN.
double MinReal(double a, double b);
// The larger of the two integers.
int MaxInt(int a, int b);
// The smaller of the two integers.
int MinInt(int a, int b);

// Reseeds: the same seed reproduces the same sequence of draws.
void SeedRandom(int seed);
// One full generation pass; its first result.
std::uint32_t DrawRandom();
// 0..n inclusive; 0 without consuming a draw when n <= 0.
int RandomInt(int n);

}  // namespace tessary
