/*
 * Turns one of eight fixed resistance tables, or a list of converter codes, into a falling series
 * of 8-bit codes placed step degrees apart from t0. toDegrees and toRaw both interpolate linearly
 * between neighbouring points. Beyond the ends they extrapolate along the first or last segment,
 * so they need at least two points.
 */
#include "data/TempCurve.h"

#include <algorithm>
#include <cmath>

namespace {
const float kTable1[] = {97.578f,  67.65f,   47.538f,  33.831f,  24.359f,  17.753f,  13.067f,  9.7228f,
                         7.3006f,  5.5361f,  4.2332f,  3.266f,   2.5392f,  1.9902f,  1.5709f,  1.2492f,
                         1.0f,     0.805f,   0.65326f, 0.5329f,  0.4371f,  0.36f,    0.299f,   0.2493f,
                         0.2088f,  0.1757f,  0.148f,   0.1262f,  0.1076f,  0.09215f, 0.07922f, 0.0683f,
                         0.05924f, 0.05153f, 0.04492f, 0.0392f,  0.0343f,  0.03018f, 0.02665f, 0.023594f,
                         0.0209f,  0.0186f,  0.0166f,  0.01486f, 0.01332f, 0.01198f, 0.01079f, 0.00974f};
const float kTable2[] = {4.56f,  3.78f,  3.01f,  2.41f,  1.92f,  1.54f,  1.25f,  1.0f,   0.856f,
                         0.687f, 0.582f, 0.493f, 0.41f,  0.345f, 0.295f, 0.254f, 0.217f, 0.183f,
                         0.159f, 0.138f, 0.12f,  0.105f, 0.091f, 0.082f, 0.071f, 0.062f, 0.055f};
const float kTable3[] = {48153.f, 35763.f, 26855.f, 20376.f, 15614.f, 12078.f, 9426.f,  7419.f,  5886.7f,
                         4706.9f, 3791.1f, 3074.9f, 2510.6f, 2062.9f, 1715.4f, 1431.8f, 1199.6f, 1008.6f,
                         851.1f,  720.65f, 612.27f, 521.91f, 446.33f, 382.89f, 329.48f, 284.06f, 246.15f,
                         213.68f, 186.f,   162.35f, 142.08f, 124.66f, 109.65f, 96.68f,  85.45f};
const float kTable4[] = {24.6964f, 18.459f, 13.9228f, 10.572f, 8.096f,  6.255f,  4.868f,  3.8308f, 3.0296f,
                         2.3928f,  1.904f,  1.5268f,  1.232f,  1.0f,    0.8164f, 0.6708f, 0.5546f, 0.4598f,
                         0.3828f,  0.3214f, 0.2712f,  0.2298f, 0.1956f, 0.1668f, 0.1428f, 0.1224f, 0.1054f,
                         0.0912f,  0.0792f, 0.0692f,  0.0604f, 0.053f,  0.0464f, 0.041f};
const float kTable5[] = {60880.f, 47560.f, 37450.f, 29710.f, 23730.f, 19090.f, 15450.f, 12580.f, 10310.f, 8495.f,
                         7037.f,  5860.f,  4905.f,  4125.f,  3485.f,  2957.f,  2521.f,  2157.f,  1853.f,  1598.f,
                         1384.f,  1202.f,  1048.f,  916.4f,  804.1f,  707.7f,  624.7f,  553.1f,  491.1f};
const float kTable6[] = {31.618f, 23.006f, 16.9149f, 12.5546f, 9.4143f, 7.1172f, 5.4308f, 4.1504f, 3.2013f,
                         2.501f,  1.969f,  1.5618f,  1.2473f,  1.0f,    0.808f,  0.6569f, 0.5372f, 0.4423f,
                         0.3661f, 0.3039f, 0.2536f,  0.2128f,  0.1794f, 0.1518f, 0.129f,  0.11f,   0.0942f,
                         0.0809f, 0.0697f, 0.0604f,  0.0525f,  0.0457f, 0.04f,   0.035f,  0.0308f};
const float kTable7[] = {21.51f,  16.29f,  12.33f,  9.492f,  7.307f,  5.718f,  4.476f,  3.556f,  2.825f,
                         2.274f,  1.83f,   1.492f,  1.216f,  1.0f,    0.8265f, 0.689f,  0.574f,  0.4832f,
                         0.4067f, 0.3456f, 0.2937f, 0.2519f, 0.216f,  0.1868f, 0.1615f, 0.1409f, 0.1229f,
                         0.1089f, 0.0946f, 0.0837f, 0.074f,  0.0658f, 0.0585f, 0.0525f};
const float kTable8[] = {20.59227f, 16.22977f, 11.86727f, 9.446818f, 7.026364f, 5.648409f, 4.270455f, 3.475f,
                         2.679545f, 2.201364f, 1.723182f, 1.429545f, 1.135909f, 1.0f,      0.934545f, 0.734091f,
                         0.533636f, 0.456364f, 0.379091f, 0.324773f, 0.270455f, 0.234318f, 0.198182f, 0.1725f,
                         0.146818f, 0.128636f, 0.110455f, 0.097727f, 0.085f,    0.075227f, 0.065455f, 0.058409f,
                         0.051364f, 0.045909f, 0.040455f, 0.036364f, 0.032273f};
} // namespace

const float *sensorTable(int number, int *n)
{
    struct T {
        const float *v;
        int n;
    };
    static const T tables[] = {{kTable1, int(std::size(kTable1))}, {kTable2, int(std::size(kTable2))},
                               {kTable3, int(std::size(kTable3))}, {kTable4, int(std::size(kTable4))},
                               {kTable5, int(std::size(kTable5))}, {kTable6, int(std::size(kTable6))},
                               {kTable7, int(std::size(kTable7))}, {kTable8, int(std::size(kTable8))}};
    // Numbers outside 1 to 8 give a null table with n set to 0; passed on to buildFromTable, that
    // leaves an unbuilt curve.
    if (number < 1 || number > 8) {
        *n = 0;
        return nullptr;
    }
    *n = tables[number - 1].n;
    return tables[number - 1].v;
}

void TempCurve::buildFromTable(const float *table, int n, int t0Deg, int stepDeg, int pullUpOhm, int kFactor)
{
    // Entries past Capacity are dropped. With fewer than two entries, or a step of 0 or below,
    // built() stays false and both conversions return 0.
    n = std::clamp(n, 0, Capacity);
    count = n;
    t0 = t0Deg;
    step = stepDeg;
    pullUp = pullUpOhm;
    k = kFactor;
    raw.fill(0);
    for (int i = 0; i < n; ++i) {
        // The divider code is computed in long double: with kFactor 1000, entry 1.0 and pullUp
        // 1000, r is 1000 and 255 x 1000 / 2000 = 127.5, which truncates to 127.
        const long double r = static_cast<long double>(kFactor) * table[i];
        raw[i] = static_cast<int>(std::trunc(255.0L * r / (r + pullUpOhm)));
    }
}

bool TempCurve::buildFromPoints(const int *codes, int n, int t0Deg, int stepDeg, int pullUpOhm)
{
    // On refusal no field changes. Accepted codes are copied as given, without checks on order or
    // range, and k is set to 1.
    if (n < 2 || n > 30 || stepDeg <= 0)
        return false;
    count = n;
    t0 = t0Deg;
    step = stepDeg;
    pullUp = pullUpOhm;
    k = 1;
    raw.fill(0);
    for (int i = 0; i < n; ++i)
        raw[i] = codes[i];
    return true;
}

double TempCurve::toDegrees(int code) const
{
    if (!built())
        return 0.0;
    // Finds the first point whose code is at or below the input. Since codes fall with
    // temperature, point i ends the segment holding the code, and a code below every point is
    // moved onto the last segment.
    int i = 0;
    while (i < count && code < raw[i])
        ++i;
    if (i == count)
        i = count - 1;
    const long double c = code;
    // A code at or above raw[0] uses the first segment: raw[0] 200, raw[1] 180, t0 -20, step 5 and
    // code 210 give -20 - 5 x 10 / 20 = -22.5.
    if (i == 0) {
        // A flat segment would divide by zero, so it gives the segment's midpoint instead.
        if (raw[0] == raw[1])
            return double(t0 + step * (0 - 0.5L));
        return double(t0 - step * (c - raw[0]) / (raw[0] - raw[1]));
    }
    if (raw[i - 1] == raw[i])
        return double(t0 + step * (i - 0.5L));
    // Worked case: raw[2] 150, raw[3] 130, t0 -20, step 5 and code 140 stop at i 3 and give -20 +
    // 5 x (3 - 10 / 20) = -7.5.
    return double(t0 + step * (i - (c - raw[i]) / (raw[i - 1] - raw[i])));
}

int TempCurve::toRaw(float degrees) const
{
    // No temperature gives 0, as the other saturating conversions do.
    if (!built() || std::isnan(degrees))
        return 0;
    // Far outside any sensor's range the result is limited anyway; keep the index finite.
    const float f = std::clamp((degrees - float(t0)) / float(step), -1000.0f, 1000.0f);
    // j truncates toward zero, so an f between -1 and 0 lands in the middle branch with a negative
    // fraction. That extrapolates the same first segment as the j < 0 branch.
    const int j = static_cast<int>(std::trunc(f));
    float c;
    if (j < 0)
        c = raw[0] + f * (raw[1] - raw[0]);
    else if (j < count - 1)
        c = raw[j] + (f - j) * (raw[j + 1] - raw[j]);
    else
        c = raw[count - 1] + (f - (count - 1)) * (raw[count - 1] - raw[count - 2]);
    // Codes are truncated, then limited to 0..255: an extrapolated 300.7 gives 255, and -4.2 gives
    // 0.
    const long t = static_cast<long>(std::trunc(c));
    return int(std::clamp<long>(t, 0, 255));
}
