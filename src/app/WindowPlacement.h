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

// The frame of `window` as the window system gives it now (its native window's frame margins,
// measured afresh once the window system has moved or framed it; not the frame the widget
// noted at its last move); null while it has given none (before the window is mapped, or on a
// platform without frames).
QMargins frameOf(const QWidget *window);

// Whether `frame` (frameOf) is a frame the window system has drawn: not null, and no side
// negative. Qt measures the frame from the window system's frame window, which may still have
// an older size than the window (a window grown since, or a frame window not yet sized, as
// small as 1 x 1): its right and bottom margins then come out negative, and a window placed by
// them lands off centre, as far as its top-left at the screen's centre.
bool frameKnown(QMargins frame);

// Where `window` goes on `workArea`: placeWindow for its present size and its frame (frameOf,
// or kFrameEstimate while that is not known).
Placement placementOn(const QWidget *window, const QRect &workArea);

// The second look at a window placed by the frame estimate, apart from the widget: fed with
// what the window system reports of the window (its size, its frame as frameOf gives it, its
// state) in whatever order that comes, it says when and where to place the window again: once,
// by the first known frame (frameKnown) reported at the size the window was placed with,
// unless that frame is the one it was placed by; never once the window was maximised,
// minimised or made full-screen. A window resized since is left where it is.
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
// gives the real one (FrameReplacement), so that the frame found is the one inside the work
// area.
void placeOnWorkArea(QWidget *window, const QRect &workArea);

// The same on the primary screen's work area; nothing when there is no screen.
void placeOnPrimaryScreen(QWidget *window);

} // namespace app
