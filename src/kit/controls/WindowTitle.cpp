/*
 * Measures a title in the bold application font, plus fixed room for the frame's buttons, and
 * widens a window that is too narrow for it.
 */
#include "kit/controls/WindowTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace kit {

int titleBarWidth(const QString &title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtonsRoom;
}

void widenForTitle(QWidget *window)
{
    const int need = titleBarWidth(window->windowTitle());
    // Children move by half the shortfall: a 300-wide window that needs 360 moves each direct
    // child 30 to the right.
    const int extra = need - window->width();
    if (extra <= 0)
        return;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->x() + extra / 2, child->y());
    // Equal minimum and maximum widths mean the width is fixed, so it is fixed again at the new
    // width.
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(need);
    else
        window->resize(need, window->height());
}

} // namespace kit
