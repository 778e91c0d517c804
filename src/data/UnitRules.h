#pragma once
// The unit rules that convert between the raw values of the ECU and physical units.
// Pure functions; P is the ECU timer tick period in nanoseconds.
//
// The truncating rules (x0.1, x0.01, x0.001, factor and the few typed rules that truncate a
// product) first nudge the product away from zero by a relative 1e-9, so that an exact
// decimal such as 0.29 x 100 gives its own raw value (29) instead of the one below it.
#include <cstdint>

namespace units {

// trunc(x) as a 32-bit integer, saturated at the type's limits (NaN gives 0).
std::int32_t toInt32(long double x);
// trunc(x) after nudging x away from zero by |x| x 1e-9.
std::int32_t truncExact(long double x);
// ceil(x) after nudging x down by |x| x 1e-9 (an exact decimal stays itself).
std::int32_t ceilExact(long double x);

// Milliseconds per tick: P x 0.00025 x 0.004.
inline long double msPerTick(std::uint32_t P) { return static_cast<long double>(P) * 0.00025L * 0.004L; }
inline double timeFromRaw(std::uint32_t raw, std::uint32_t P) { return double(raw * msPerTick(P)); }
std::int32_t timeToRaw(double ms, std::uint32_t P);

inline double voltFromRaw(std::int32_t raw) { return double(raw * 5.0L * (1.0L / 255.0L)); }
std::int32_t voltToRaw(double v);

inline double x002FromRaw(std::int32_t raw) { return double(raw * 0.02L); }
std::int32_t x002ToRaw(double v);

// x0.1, x0.01, x0.001: scale is 10, 100 or 1000.
inline double scaledFromRaw(std::int32_t raw, int scale) { return double(static_cast<long double>(raw) / scale); }
std::int32_t scaledToRaw(double v, int scale);

// 128 / raw, 1.0 when raw is 0.
double factorFromRaw(std::int32_t raw);
// 12800 / trunc(v x 100); false (and *raw untouched) when trunc(v x 100) is 0 or below.
bool factorToRaw(double v, std::int32_t *raw);

inline double minutesX20FromRaw(std::int32_t raw) { return double(raw) * 20.0; }
std::int32_t minutesX20ToRaw(double v);

} // namespace units
