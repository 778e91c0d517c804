#pragma once
// A window's title whole in the window system's title bar: the bar holds the frame's icon and
// buttons besides the title, and a window narrower than both gets its title cut ("Centri
// celle ma...").
//
// Thread: GUI thread only.
#include <QString>

class QWidget;

namespace kit {

// Room of the title bar's icon and buttons (close, maximise, minimise) and its margins.
inline constexpr int kTitleBarButtonsRoom = 120;

// The width a window needs to show `title` whole: the title in the title bar's font (taken as
// the application's font, bold) and the frame's icon and buttons.
int titleBarWidth(const QString &title);

// Widens a window that is narrower than titleBarWidth(its title); its children move right by
// half the added width, so that what it shows stays in the middle. A fixed width stays fixed.
void widenForTitle(QWidget *window);

} // namespace kit
