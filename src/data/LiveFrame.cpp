/*
 * Converts the raw manifold-pressure reading to bar under either the fixed or the calibrated
 * scale.
 */
#include "data/LiveFrame.h"

namespace liveframe {

double mapBar(int raw, bool fixedScale, int cal2, int cal3)
{
    if (fixedScale)
        return (raw * 1000.0 / 1020.0 + 10.0) * 0.01;
    return (cal2 * 0.1 + cal3 * 2.0 * raw / 1020.0) * 0.01;
}

} // namespace liveframe
