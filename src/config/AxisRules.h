#pragma once
// The order rule of a breakpoint axis: each value strictly below the next.
#include <span>

namespace config {

// The index of the first value that is not below the next one, or -1 when the axis is strictly
// increasing (also for fewer than two values).
int firstUnorderedPair(std::span<const double> values);

} // namespace config
