/*
 * Scans adjacent pairs once and stops at the first that breaks strict order.
 */
#include "config/AxisRules.h"

namespace config {

int firstUnorderedPair(std::span<const double> values)
{
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (!(values[i] < values[i + 1]))
            return int(i);
    return -1;
}

} // namespace config
