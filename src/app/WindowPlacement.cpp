#include "app/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace app {

namespace {

void place(QWidget *window, const Placement &p)
{
    if (p.maximise)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    else
        window->move(p.topLeft);
}

// Watches a window moved to its place by the frame estimate until the window system gives its
// real frame, then places it once more by that frame. One per window (a child of it); it goes
// once done.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget *window, const QRect &workArea, const QMargins &used)
        : QObject(window), m_area(workArea), m_used(used), m_size(window->size())
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    static constexpr const char *kName = "gw_frame_watch";

    void watch(QWidget *window, const QRect &workArea, const QMargins &used)
    {
        m_area = workArea;
        m_used = used;
        m_size = window->size();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::Paint: break;
        default: return false;
        }
        auto *window = static_cast<QWidget *>(o);
        const QMargins frame = frameOf(window);
        if (frame.isNull())
            return false;
        window->removeEventFilter(this);
        setObjectName(QString()); // done: a later placement watches afresh
        // Placed again after the event, not inside its delivery.
        // A window resized or maximised since (by its owner or the user) is left where it is.
        const QRect area = m_area;
        const QSize size = m_size;
        const bool again = frame != m_used;
        QPointer<QWidget> w(window);
        QMetaObject::invokeMethod(
            window,
            [w, area, size, again]() {
                if (!w || !again || w->size() != size
                    || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
                    return;
                place(w, placeWindow(area, w->size(), frameOf(w)));
            },
            Qt::QueuedConnection);
        deleteLater();
        return false;
    }

private:
    QRect m_area;
    QMargins m_used;
    QSize m_size; // the window's size when it was placed
};

} // namespace

QMargins frameOf(const QWidget *window)
{
    const QRect inside = window->geometry(), frame = window->frameGeometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

Placement placementOn(const QWidget *window, const QRect &workArea)
{
    const QMargins frame = frameOf(window);
    return placeWindow(workArea, window->size(), frame.isNull() ? kFrameEstimate : frame);
}

void placeOnWorkArea(QWidget *window, const QRect &workArea)
{
    const Placement p = placementOn(window, workArea);
    place(window, p);
    // A maximised window needs no second look; nor one whose frame is known.
    QObject *watch = window->findChild<QObject *>(QLatin1String(FrameWatch::kName), Qt::FindDirectChildrenOnly);
    if (p.maximise || !frameOf(window).isNull()) {
        delete watch;
        return;
    }
    if (watch)
        static_cast<FrameWatch *>(watch)->watch(window, workArea, kFrameEstimate);
    else
        new FrameWatch(window, workArea, kFrameEstimate);
}

void placeOnPrimaryScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        placeOnWorkArea(window, screen->availableGeometry());
}

} // namespace app
