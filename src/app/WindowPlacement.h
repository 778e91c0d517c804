#pragma once
// Placing a built top-level window on the screen by placeWindow's rule (MainLogic.h), by its
// frame: the title bar and borders the window system draws around it are inside the work area
// too.
//
// Thread: GUI thread only.
#include "app/MainLogic.h"

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

namespace app {

// The frame of `window` as the window system gives it; null while it has given none (before
// the window is mapped, or on a platform without frames).
QMargins frameOf(const QWidget *window);

// Where `window` goes on `workArea`: placeWindow for its present size and its frame (frameOf,
// or kFrameEstimate while that is null).
Placement placementOn(const QWidget *window, const QRect &workArea);

// The second look at a window placed by the frame estimate, apart from the widget: fed with
// what the window system reports of the window (its size, its frame as frameOf gives it, its
// state) in whatever order that comes, it says when and where to place the window again.
class FrameReplacement {
public:
    FrameReplacement(const QRect &workArea, QSize size, QMargins used)
        : m_area(workArea), m_size(size), m_used(used)
    {
    }
    // One report. Returns the placement to make now; none while there is nothing to do.
    std::optional<Placement> report(QSize size, QMargins frame, Qt::WindowStates state);
    // Nothing more will be placed.
    bool done() const { return m_done; }

private:
    QRect m_area;
    QSize m_size;    // the window's size when it was placed
    QMargins m_used; // the frame it was placed by
    bool m_done = false;
};

// Places `window` on `workArea` by placementOn: maximised, or its frame moved to the centred
// top-left. While the frame is an estimate, the window is placed again once the window system
// gives the real one (unless it was maximised meanwhile), so that the frame found is the one
// inside the work area.
void placeOnWorkArea(QWidget *window, const QRect &workArea);

// The same on the primary screen's work area; nothing when there is no screen.
void placeOnPrimaryScreen(QWidget *window);

} // namespace app
