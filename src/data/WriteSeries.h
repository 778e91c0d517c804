#pragma once
// A series of the data module's writes whose parts belong together: the breakpoints of an OK,
// the clearing of the errors, the self-diagnosis flag with its masks and actions.
//
// With the port closed a write goes to the image only and reports success: that is offline
// editing, and a series that starts with the port closed stays so. A series that started with
// the port open and finds it closed has not reached the ECU whole: the write that found it
// closed counts as failed, what that write changed in the image goes back (the ECU did not take
// it), and the series writes nothing more (the writes would reach the image only).
//
// Thread: GUI thread only, like the data module; the data module outlives the series.
#include <functional>
#include <string_view>

class TStreamDati;

namespace writeseries {

class WriteSeries {
public:
    // Notes whether the port is open now, at the series' start.
    explicit WriteSeries(TStreamDati &data);

    // Runs one write of the series, which changes at most the image's slot group `group`, and
    // gives its answer; false without running it once the link was lost, and false when the
    // port, open at the start, is found closed after it (the group then holds what it held
    // before the write).
    bool write(std::string_view group, const std::function<bool()> &write);
    // Whether a write found the port closed: the ECU may hold part of the series, and nothing
    // can be taken back until it answers again.
    bool linkLost() const { return m_lost; }

private:
    TStreamDati &m_data;
    bool m_openAtStart = false;
    bool m_lost = false;
};

} // namespace writeseries
