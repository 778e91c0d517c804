/*
 * Checks that a breakpoint axis strictly increases, and reads a breakpoint input clamped to its
 * limits.
 */
#include "config/rules/AxisRules.h"

#include "kit/controls/NumericEdit.h"

#include <algorithm>

namespace config {

int firstUnorderedPair(std::span<const double> values)
{
    // Equal neighbours fail the test: {1, 2, 2} gives 1.
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (!(values[i] < values[i + 1]))
            return int(i);
    return -1;
}

double takeBreakpoint(kit::TNumericEdit &input)
{
    const double v = std::clamp(input.GetValue(), input.MinValue(), input.MaxValue());
    input.SetValue(v);
    return input.GetValue();
}

} // namespace config
