#include "data/UnitRules.h"

#include <cmath>

namespace units {

std::int32_t truncExact(long double x)
{
    const long double nudge = std::fabs(x) * 1e-9L;
    return static_cast<std::int32_t>(std::trunc(x < 0 ? x - nudge : x + nudge));
}

std::int32_t ceilExact(long double x)
{
    return static_cast<std::int32_t>(std::ceil(x - std::fabs(x) * 1e-9L));
}

std::int32_t timeToRaw(double ms, std::uint32_t P)
{
    const long double t = msPerTick(P);
    if (t <= 0)
        return 0;
    return static_cast<std::int32_t>(std::trunc(ms / t + 0.5L));
}

std::int32_t voltToRaw(double v)
{
    return static_cast<std::int32_t>(std::trunc(static_cast<long double>(v) * 255.0L * 0.2L + 0.5L));
}

std::int32_t x002ToRaw(double v) { return static_cast<std::int32_t>(std::trunc(v * 50.0L + 0.5L)); }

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

std::int32_t minutesX20ToRaw(double v) { return static_cast<std::int32_t>(std::trunc(v / 20.0L + 0.5L)); }

} // namespace units
