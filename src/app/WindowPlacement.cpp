#include "app/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QWidget>

namespace app {

namespace {

// States in which the window system, not the placement, sets where the window stands.
constexpr Qt::WindowStates kPlacedElsewhere = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

void place(QWidget *window, const Placement &p)
{
    if (p.maximise) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        return;
    }
    // With its frame known, the window goes where that frame puts it: QWidget::move goes by the
    // widget's own note of its frame, which is refreshed only when the window system next moves
    // it and may still be one measured before the window was framed.
    const QMargins frame = frameOf(window);
    if (frameKnown(frame))
        window->setGeometry(QRect(p.topLeft + QPoint(frame.left(), frame.top()), window->size()));
    else
        window->move(p.topLeft);
}

// Watches a window moved to its place by the frame estimate until the window system gives its
// real frame, then places it once more by that frame (FrameReplacement). One per window (a
// child of it); it goes once done.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget *window, const QRect &workArea, const QMargins &used)
        : QObject(window), m_rule(workArea, window->size(), used)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    static constexpr const char *kName = "gw_frame_watch";

    void watch(QWidget *window, const QRect &workArea, const QMargins &used)
    {
        m_rule = FrameReplacement(workArea, window->size(), used);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::Paint:
        case QEvent::WindowActivate: break; // the window manager has taken the window
        default: return false;
        }
        auto *window = static_cast<QWidget *>(o);
        const QSize size = window->size();
        const std::optional<Placement> again = m_rule.report(size, frameOf(window), window->windowState());
        if (again) {
            // Placed again after the event, not inside its delivery; a window resized or
            // maximised since (by its owner or the user) is left where it is.
            QPointer<QWidget> w(window);
            const Placement p = *again;
            QMetaObject::invokeMethod(
                window,
                [w, size, p]() {
                    if (w && w->size() == size && !(w->windowState() & kPlacedElsewhere))
                        place(w, p);
                },
                Qt::QueuedConnection);
        }
        if (m_rule.done()) {
            window->removeEventFilter(this);
            setObjectName(QString()); // done: a later placement watches afresh
            deleteLater();
        }
        return false;
    }

private:
    FrameReplacement m_rule;
};

} // namespace

bool frameKnown(QMargins frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
}

std::optional<Placement> FrameReplacement::report(QSize size, QMargins frame, Qt::WindowStates state)
{
    if (m_done)
        return std::nullopt;
    // Maximised (or the like) meanwhile: the window system places it.
    if (state & kPlacedElsewhere) {
        m_done = true;
        return std::nullopt;
    }
    // A report of another size is one from before the window's last resize or of a window
    // resized since; the window is placed by its frame only at the size it was placed with.
    if (size != m_size || !frameKnown(frame))
        return std::nullopt;
    m_done = true;
    if (frame == m_used)
        return std::nullopt;
    return placeWindow(m_area, size, frame);
}

QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

Placement placementOn(const QWidget *window, const QRect &workArea)
{
    const QMargins frame = frameOf(window);
    return placeWindow(workArea, window->size(), frameKnown(frame) ? frame : kFrameEstimate);
}

void placeOnWorkArea(QWidget *window, const QRect &workArea)
{
    const Placement p = placementOn(window, workArea);
    place(window, p);
    // A maximised window needs no second look; nor one whose frame is known.
    QObject *watch = window->findChild<QObject *>(QLatin1String(FrameWatch::kName), Qt::FindDirectChildrenOnly);
    if (p.maximise || frameKnown(frameOf(window))) {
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
