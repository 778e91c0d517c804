/*
 * Every to-raw rule ends in toInt32, so results saturate at the int32 limits and NaN becomes 0.
 * The rounding rules add 0.5 before that truncation.
 */
#include "data/UnitRules.h"

#include <cmath>

namespace units {

std::int32_t toInt32(long double x)
{
    if (std::isnan(x))
        return 0;
    const long double t = std::trunc(x);
    if (t >= 2147483647.0L)
        return 2147483647;
    if (t <= -2147483648.0L)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(t);
}

std::int32_t truncExact(long double x)
{
    const long double nudge = std::fabs(x) * 1e-9L;
    return toInt32(x < 0 ? x - nudge : x + nudge);
}

std::int32_t ceilExact(long double x) { return toInt32(std::ceil(x - std::fabs(x) * 1e-9L)); }

std::int32_t timeToRaw(double ms, std::uint32_t P)
{
    const long double t = msPerTick(P);
    // A tick period of 0 makes msPerTick 0, so this returns 0 rather than divide by it.
    if (t <= 0)
        return 0;
    // Adding 0.5 rounds a non-negative tick count to the nearest integer. A negative count is only
    // shifted up: -1.4 ticks becomes -0.9 and truncates to 0.
    return toInt32(ms / t + 0.5L);
}

std::int32_t voltToRaw(double v) { return toInt32(static_cast<long double>(v) * 255.0L * 0.2L + 0.5L); }

std::int32_t x002ToRaw(double v) { return toInt32(v * 50.0L + 0.5L); }

std::int32_t scaledToRaw(double v, int scale) { return truncExact(static_cast<long double>(v) * scale); }

double factorFromRaw(std::int32_t raw) { return raw == 0 ? 1.0 : double(128.0L / raw); }

bool factorToRaw(double v, std::int32_t *raw)
{
    const std::int32_t d = truncExact(static_cast<long double>(v) * 100);
    if (d <= 0)
        return false;
    *raw = 12800 / d;
    return true;
}

std::int32_t minutesX20ToRaw(double v) { return toInt32(v / 20.0L + 0.5L); }

} // namespace units
