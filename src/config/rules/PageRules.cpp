/*
 * Pure choices of the settings pages: which combo item or sensor name a set of ECU values selects,
 * which sensors a list offers, whether the level thresholds are ordered, and how far a typed value
 * may go before its stored form leaves its limits. -1 or an empty name means that nothing matches.
 */
#include "config/rules/PageRules.h"

#include "data/UnitRules.h"
#include "data/dict/ParamDictionary.h"

#include <algorithm>
#include <cmath>

namespace config::pages {

namespace {
const QString Vyd101 = QStringLiteral("VYD101");
const QString Vyd102 = QStringLiteral("VYD102");
const QString Vyd103 = QStringLiteral("VYD103");
const QString Valtek = QStringLiteral("Valtek Type 97");
const QString Sensata = QStringLiteral("SENSATA");
} // namespace

int ignitionItem(int param20, int param52)
{
    // Values below 3 pass straight through as the item; 3 picks 2 or 3 by the low nibble of
    // param52, and anything above 3 gives 2.
    if (param20 < 3)
        return param20;
    if (param20 == 3)
        return (param52 & 0x0F) == 4 ? 2 : 3;
    return 2;
}

int tachometerSignalIndex(int cylinderCode) { return paramdict::pulseCountIndex(cylinderCode & 0x0F); }

int reducerItem(double bar)
{
    // The pressure is compared in hundredths, rounded up: 1.27 bar gives 127 and item 1, and 0.9
    // and 1.05 both give item 0.
    const int c = units::ceilExact(static_cast<long double>(bar) * 100.0L);
    switch (c) {
    case 90:
    case 105: return 0;
    case 127: return 1;
    case 180: return 2;
    default: return -1;
    }
}

int injectionModeItem(bool fullGroup, bool sequentialMj)
{
    if (fullGroup && sequentialMj)
        return -1;
    if (fullGroup)
        return 2;
    return sequentialMj ? 1 : 0;
}

QStringList pressureSensorList(bool edition12, bool injectorType33, bool noVyd101)
{
    // On edition12, noVyd101 has no effect on the list.
    if (edition12)
        return injectorType33 ? QStringList{Vyd103, Sensata} : QStringList{Vyd102, Valtek};
    QStringList l;
    if (!noVyd101)
        l << Vyd101;
    l << Vyd102;
    return l;
}

QString pressureSensorName(int offset, int slope, bool noVyd101)
{
    if (offset == -108 && slope == 542)
        return noVyd101 ? QString() : Vyd101;
    if (offset == 35 && slope == 826)
        return Vyd102;
    if (offset == 125 && slope == 750)
        return Valtek;
    if ((offset == -444 || offset == 556) && slope == 2222)
        return Vyd103;
    if (offset == -937 && slope == 2875)
        return Sensata;
    return QString();
}

bool levelThresholdsInOrder(const std::array<int, 4> &l, bool inverted)
{
    // Neighbours must differ strictly: {1, 2, 2, 3} fails in either direction.
    for (int i = 0; i < 3; ++i)
        if (inverted ? !(l[i] > l[i + 1]) : !(l[i] < l[i + 1]))
            return false;
    return true;
}

double valueKeptWithin(double typed, double min, double max, const std::function<double(double)> &stored)
{
    // A kept value that only differs from a limit by the binary form of its step is on it.
    const double slack = 1e-9 * std::max({1.0, std::fabs(min), std::fabs(max)});
    auto outside = [&](double x) {
        const double kept = stored(x);
        return kept > max + slack || kept < min - slack;
    };
    if (!outside(typed))
        return typed;
    // Halve the way from the limit on the other side toward typed, keeping the last value
    // whose kept value is inside.
    double in = stored(typed) > max ? min : max;
    double out = typed;
    if (outside(in))
        return typed;
    // Bisection: with min 0, max 10 and identity storing, typed 12 closes in on about 10, the last
    // value found inside.
    for (int i = 0; i < 64; ++i) {
        const double mid = in + (out - in) / 2;
        if (mid == in || mid == out)
            break;
        (outside(mid) ? out : in) = mid;
    }
    return in;
}

} // namespace config::pages
