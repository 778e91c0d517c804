/*
 * Turns reload choices and reducer settings into plain values: how a default reload runs and which
 * resource it loads, the 15-point pressure-correction table derived from the reducer pressure or
 * taken from a matching kRows entry, and the split-fuel loads and cell edits. No state is kept
 * between calls; the tables are constants.
 */
#include "config/rules/ReloadRules.h"

#include "data/UnitRules.h"
#include "transfer/TransferTypes.h"

#include <cmath>

namespace config::reload {

Steps stepsOf(Kind kind)
{
    // Fuel and Injector run every step; InjectionMode and MultiAir only sleep and reload the K-map
    // group; ZeroMap waits in the window and notifies without sleeping.
    switch (kind) {
    case Kind::Fuel:
        return {true, true, transfer::XFER_GROUP_FUEL | transfer::XFER_GROUP_INJECTOR, true, true, true, true, true};
    case Kind::InjectionMode: return {true, false, transfer::XFER_GROUP_KMAP, false, false, false, false, false};
    case Kind::Injector: return {true, true, transfer::XFER_GROUP_INJECTOR, true, true, true, true, true};
    case Kind::MultiAir: return {true, false, transfer::XFER_GROUP_KMAP, false, false, false, false, false};
    case Kind::ZeroMap: return {false, true, transfer::XFER_GROUP_KMAP, true, false, false, false, false};
    }
    return {};
}

namespace {
// The MultiAir replacement needs the edition, the option on and an injector type other than 33.
bool multiAirSet(const OverrideFacts &f) { return f.has12 && f.multiAir && f.injectorType != 33; }
} // namespace

int resourceNumber(Kind kind, int computed, const OverrideFacts &f)
{
    switch (kind) {
    case Kind::InjectionMode:
    case Kind::MultiAir: return multiAirSet(f) ? 769 : computed;
    case Kind::ZeroMap:
        // With has14, ZeroMap never reaches the MultiAir test: only injector type 32 at 160
        // hundredths gives 9, anything else keeps computed.
        if (f.has14)
            return f.injectorType == 32 && f.reducerHundredths == 160 ? 9 : computed;
        return multiAirSet(f) ? 769 : computed;
    case Kind::Fuel:
    case Kind::Injector: break;
    }
    return computed;
}

int hundredths(double bar) { return units::truncExact(static_cast<long double>(bar) * 100.0L); }

// For p = 1.40 the low end is 0.4 x 0.8 + 0.5 = 0.82 bar.
PressureTable computedTable(double p) { return lowPressureTable((p - 1.0) * 0.8 + 0.5, p); }

PressureTable lowPressureTable(double low, double p)
{
    PressureTable t;
    // For p = 1.40 the top breakpoint is 0.45 x 20 / 17 + 1.1, about 1.629 bar.
    const double high = (p - 0.95) * 20.0 / 17.0 + 1.1;
    t.bar[0] = low;
    t.bar[11] = p;
    t.bar[14] = high;
    // Eleven even steps go from low to p, then three from p to high; low 0.82 and p 1.40 give
    // lower steps of about 0.053 bar.
    for (int i = 1; i <= 10; ++i)
        t.bar[std::size_t(i)] = low + (p - low) * i / 11.0;
    for (int i = 12; i <= 13; ++i)
        t.bar[std::size_t(i)] = p + (high - p) * (i - 11) / 3.0;
    for (std::size_t i = 0; i < 15; ++i)
        t.percent[i] = p > 0 && t.bar[i] >= 0 ? (1.0 - std::sqrt(t.bar[i] / p)) * 125.0 : 0.0;
    t.percent[11] = 0.0;
    return t;
}

namespace {

// The first edition's three reducer tables, as the reducer types use them.
const PressureTable kFirst90 = {
    {0.5, 0.54, 0.57, 0.61, 0.65, 0.68, 0.72, 0.75, 0.79, 0.83, 0.86, 0.9, 0.95, 0.99, 1.04},
    {31.8, 28.5, 25.3, 22.2, 19.1, 16.2, 13.3, 10.5, 7.82, 5.15, 2.55, 0, -3.22, -6.37, -9.44}};
const PressureTable kFirst127 = {
    {0.66, 0.72, 0.77, 0.83, 0.88, 0.94, 0.99, 1.05, 1.1, 1.16, 1.21, 1.27, 1.34, 1.41, 1.48},
    {34.9, 31.2, 27.6, 24.2, 20.8, 17.6, 14.5, 11.4, 8.47, 5.58, 2.75, 0, -3.34, -6.59, -9.77}};
const PressureTable kFirst180 = {
    {1.06, 1.13, 1.19, 1.26, 1.33, 1.4, 1.46, 1.53, 1.6, 1.67, 1.73, 1.8, 1.9, 2, 2.1},
    {29.1, 26.1, 23.2, 20.3, 17.6, 14.9, 12.3, 9.72, 7.21, 4.76, 2.35, 0, -3.42, -6.76, -10}};

// The 1.05 bar tables: 1.00 bar at breakpoint 10 carries the zero.
PressureTable table105()
{
    PressureTable t = computedTable(1.05);
    // The zero moves to breakpoint 10: coefficients are recomputed against 1.0 instead of p, so
    // breakpoint 11 (1.05 bar) gets (1 - sqrt(1.05)) x 125, about -3.09.
    t.bar[10] = 1.0;
    for (std::size_t i = 0; i < 15; ++i)
        t.percent[i] = (1.0 - std::sqrt(t.bar[i] / 1.0)) * 125.0;
    t.percent[10] = 0.0;
    return t;
}

enum class Fuel { Any, Lpg, Cng };
struct Row {
    ReducerEdition edition;
    int h;
    Fuel fuel;
    const PressureTable *table; // null: the shape of the computed table for h / 100
};

// Rows are searched in order and the first match wins; Seventh 160 appears twice, and the fuel
// picks the row.
const Row kRows[] = {
    {ReducerEdition::First, 90, Fuel::Any, &kFirst90},   {ReducerEdition::First, 127, Fuel::Any, &kFirst127},
    {ReducerEdition::First, 180, Fuel::Any, &kFirst180}, {ReducerEdition::Second, 110, Fuel::Any, nullptr},
    {ReducerEdition::Second, 140, Fuel::Any, nullptr},   {ReducerEdition::Third, 105, Fuel::Any, nullptr},
    {ReducerEdition::Third, 150, Fuel::Any, nullptr},    {ReducerEdition::Fourth, 105, Fuel::Any, nullptr},
    {ReducerEdition::Fourth, 120, Fuel::Any, nullptr},   {ReducerEdition::Fourth, 160, Fuel::Any, nullptr},
    {ReducerEdition::Fifth, 105, Fuel::Any, nullptr},    {ReducerEdition::Fifth, 140, Fuel::Any, nullptr},
    {ReducerEdition::Sixth, 95, Fuel::Any, nullptr},     {ReducerEdition::Sixth, 120, Fuel::Any, nullptr},
    {ReducerEdition::Seventh, 160, Fuel::Cng, nullptr},  {ReducerEdition::Seventh, 200, Fuel::Cng, nullptr},
    {ReducerEdition::Seventh, 100, Fuel::Lpg, nullptr},  {ReducerEdition::Seventh, 120, Fuel::Lpg, nullptr},
    {ReducerEdition::Seventh, 160, Fuel::Lpg, nullptr},
};

} // namespace

bool fixedTable(ReducerEdition e, int h, bool cng, PressureTable &out)
{
    for (const Row &r : kRows) {
        if (r.edition != e || r.h != h)
            continue;
        if ((r.fuel == Fuel::Cng && !cng) || (r.fuel == Fuel::Lpg && cng))
            continue;
        // Any row with h 105 takes table105() whatever its edition; other rows without a table
        // build from h / 100, so 110 builds from 1.10 bar.
        if (r.table)
            out = *r.table;
        else if (h == 105)
            out = table105();
        else
            out = computedTable(h / 100.0);
        return true;
    }
    return false;
}

// Any type other than 1 or 2, -1 included, gives the 0.90 bar table.
PressureTable reducerTypeTable(int type) { return type == 2 ? kFirst180 : type == 1 ? kFirst127 : kFirst90; }

QString allowedPressures(ReducerEdition e, bool cng, int injectorType)
{
    switch (e) {
    case ReducerEdition::First: return cng ? QStringLiteral("[1,80]") : QStringLiteral("[0,90 | 1,27]");
    case ReducerEdition::Second: return QStringLiteral("[1,10 | 1,40]");
    case ReducerEdition::Third: return QStringLiteral("[1,00 | 1,50]");
    case ReducerEdition::Fourth: return QStringLiteral("[1,00 | 1,20 | 1,60]");
    case ReducerEdition::Fifth:
        if (!cng)
            return QStringLiteral("[1,00 | 1,40]");
        return injectorType == 33 ? QStringLiteral("[7,25]") : QStringLiteral("[2,00]");
    case ReducerEdition::Sixth: return cng ? QStringLiteral("[1,80 | 2,00]") : QStringLiteral("[0,95 | 1,20 | 1,50]");
    case ReducerEdition::Seventh: return cng ? QStringLiteral("[1,60 | 2,00]") : QStringLiteral("[1,00 | 1,20 | 1,60]");
    case ReducerEdition::None: break;
    }
    return {};
}

std::array<double, 10> splitFuelLoads(double point11, double step)
{
    std::array<double, 10> loads{};
    // With point11 1.20 and step 0.1, base is 1.705 and load 3 is 1.705 - 0.1 + 0.005 = 1.61. Load
    // 5 is 1.81, load 0 is 1.31 and load 9 is 2.21; only load 4 lacks the extra 0.005.
    const double base = point11 + 0.5 + 0.005;
    for (int i = 0; i < 10; ++i)
        loads[std::size_t(i)] = i == 4 ? base : base + (i - 4) * step + 0.005;
    return loads;
}

double editedValue(double old, double value, int mode, bool truncate)
{
    switch (mode) {
    case 1: return old + value;
    // Old 30 and value -12.5 give 26.25, or 26 with truncate; truncate has no effect in other
    // modes.
    case 2: {
        const double v = old * (1.0 + value / 100.0);
        return truncate ? std::trunc(v) : v;
    }
    default: return value;
    }
}

bool loadKeepsOrder(const std::array<double, 10> &loads, int i, double v)
{
    if (i < 0 || i > 9)
        return false;
    // Strict comparisons refuse a v equal to a neighbour, and the negated form also refuses NaN;
    // the end loads are checked on their inner side only.
    if (i > 0 && !(v > loads[std::size_t(i - 1)]))
        return false;
    if (i < 9 && !(v < loads[std::size_t(i + 1)]))
        return false;
    return true;
}

} // namespace config::reload
