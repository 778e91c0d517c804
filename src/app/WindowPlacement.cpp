#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

void placeOnWorkArea(QWidget *window, const QRect &workArea, QSize room)
{
    const Placement p = placeWindow(workArea, window->size() + room);
    if (p.maximise)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    else
        window->move(p.topLeft);
}

void placeOnPrimaryScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        placeOnWorkArea(window, screen->availableGeometry());
}

} // namespace app
