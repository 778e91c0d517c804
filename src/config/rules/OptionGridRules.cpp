/*
 * Applies the cell-change dialog's value and mode to a one-row grid cell; enrichment results are
 * also truncated and clamped.
 */
#include "config/rules/OptionGridRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace config::optiongrids {

namespace {
double applyMode(double old, double value, int mode)
{
    switch (mode) {
    case 0: return std::fabs(value);
    case 1: return old + value;
    // Any mode other than 0 or 1 acts as percent: old 50 with value 10 gives 55.
    default: return old * (1.0 + value / 100.0);
    }
}
} // namespace

int advanceResult(int old, int value, int mode, bool limited)
{
    const double v = std::trunc(applyMode(old, value, mode));
    int result = int(std::clamp(v, 0.0, double(std::numeric_limits<int>::max())));
    if (limited && result > 99)
        result = 100;
    return result;
}

double levelDiffResult(double old, double value, int mode) { return applyMode(old, value, mode); }

} // namespace config::optiongrids
