#pragma once
// The order rule of a breakpoint axis: each value strictly below the next; and the value a
// breakpoint input gives at OK.
#include <span>

namespace kit {
class TNumericEdit;
}

namespace config {

// The index of the first value that is not below the next one, or -1 when the axis is strictly
// increasing (also for fewer than two values).
int firstUnorderedPair(std::span<const double> values);

// The number of a breakpoint input as OK takes it, however the text got there (Enter, or the
// focus leaving it, or not confirmed at all): the text rounded to the input's step and limited
// to its limits (the last confirmed number when the text is no number). The input then shows it.
double takeBreakpoint(kit::TNumericEdit &input);

} // namespace config
