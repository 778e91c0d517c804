#pragma once
// Placing a built top-level window on the screen by placeWindow's rule (MainLogic.h).
#include "app/MainLogic.h"

#include <QRect>
#include <QSize>

class QWidget;

namespace app {

// Places `window` on `workArea` by placeWindow for its present size plus `room` (room it will
// take that its size does not show yet, say a title bar): maximised, or moved to the centred
// top-left.
void placeOnWorkArea(QWidget *window, const QRect &workArea, QSize room = QSize(0, 0));

// The same on the primary screen's work area; nothing when there is no screen.
void placeOnPrimaryScreen(QWidget *window);

} // namespace app
