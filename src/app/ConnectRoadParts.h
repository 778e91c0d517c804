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

// One whole-configuration run of every group without a file: through the context's transfer,
// else the data module's.
bool transferRun(const RoadContext &c, const transfer::TransferRequest &request);

// The main window to the front.
void bringToFront(const RoadContext &c);

} // namespace app::roads
