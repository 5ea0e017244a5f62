// Degree trigonometry, math operations with defined results at their singular
// points, and the program's ISAAC random number generator.
#pragma once

#include <cstdint>

namespace tessary {

double SinDeg(double x);
double CosDeg(double x);
double TanDeg(double x);
double Atan2Deg(double y, double x);
// 90 / -90 outside [-1, 1] instead of NaN.
double AsinDeg(double x);
// 0 / 180 outside [-1, 1] instead of NaN.
double AcosDeg(double x);
double Sqrt(double x);
double Pow(double x, double y);
double Floor(double x);
double Ceil(double x);
double LogE(double x);
// 0 when y is 0, otherwise fmod (sign of x).
double RealMod(double x, double y);
// 0 when b is 0 (and for the one overflowing case INT_MIN % -1), otherwise a % b.
int IntMod(int a, int b);
// The second operand on equality and NaN.
double MaxReal(double a, double b);
double MinReal(double a, double b);
int MaxInt(int a, int b);
int MinInt(int a, int b);

// Reseeds: the same seed reproduces the same sequence of draws.
void SeedRandom(int seed);
// One full generation pass; its first result.
std::uint32_t DrawRandom();
// 0..n inclusive; 0 without consuming a draw when n <= 0.
int RandomInt(int n);

}  // namespace tessary
