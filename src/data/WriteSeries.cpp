/*
 * Runs a series of group writes. If the connection drops during one, that group's image slots get
 * their earlier values back and every later write is refused.
 */
#include "data/WriteSeries.h"

#include "data/iodata.h"

#include <algorithm>
#include <vector>

namespace writeseries {

WriteSeries::WriteSeries(TStreamDati &data) : m_data(data), m_openAtStart(data.Proto().IsConnected()) {}

bool WriteSeries::write(std::string_view group, const std::function<bool()> &write)
{
    if (m_lost)
        return false;
    // Offline from the start: the image is all there is to write.
    if (!m_openAtStart)
        return write();
    std::int32_t *values = m_data.Slot(group);
    const std::vector<std::int32_t> held(values, values + m_data.Image.capacity(group));
    const bool taken = write();
    // A write that returned false while the link is still up is passed through without restoring
    // the slots.
    if (m_data.Proto().IsConnected())
        return taken;
    std::copy(held.begin(), held.end(), values);
    m_lost = true;
    return false;
}

} // namespace writeseries
