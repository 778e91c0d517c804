#pragma once
// Pieces shared by the connect and reprogram roads (internal to them): the screen cursor, the
// wait window of one operation and the edition's getters with neutral answers.
#include "app/ConnectRoad.h"

#include <QByteArray>
#include <Qt>

namespace app::roads {

// The screen cursor of one road: set() changes it, reset() returns to the default; the
// destructor resets a cursor still set.
class RoadCursor {
public:
    RoadCursor() = default;
    ~RoadCursor() { reset(); }
    RoadCursor(const RoadCursor &) = delete;
    RoadCursor &operator=(const RoadCursor &) = delete;
    void set(Qt::CursorShape shape);
    void reset();

private:
    bool m_set = false;
};

// The wait window of one operation: created by open(), closed and freed (which enables the
// forms again) by close() or the destructor.
class RoadWait {
public:
    explicit RoadWait(const RoadContext &c) : m_c(c) {}
    ~RoadWait() { close(); }
    RoadWait(const RoadWait &) = delete;
    RoadWait &operator=(const RoadWait &) = delete;
    // Creates the window with the clip, the label text and the suffix, places it, shows it
    // and paints it at once.
    TFormAttesa *open(int clip, const QString &label, const QString &suffix);
    void close();
    TFormAttesa *window() const { return m_window; }
    // Sets the label's text and paints the window at once (nothing without a window).
    void setLabel(const QString &label);

private:
    const RoadContext &m_c;
    TFormAttesa *m_window = nullptr;
};

// One whole-configuration run of every group without a file: through the context's transfer,
// else the data module's.
bool transferRun(const RoadContext &c, unsigned flags, int resource, bool progress);

// The main window to the front.
void bringToFront(const RoadContext &c);

} // namespace app::roads
