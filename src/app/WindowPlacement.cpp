#include "app/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace app {

namespace {

// States in which the window system, not the placement, sets where the window stands.
constexpr Qt::WindowStates kPlacedElsewhere = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

void place(QWidget *window, const Placement &p)
{
    if (p.maximise)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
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
        case QEvent::Paint: break;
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

std::optional<Placement> FrameReplacement::report(QSize size, QMargins frame, Qt::WindowStates state)
{
    if (m_done || frame.isNull())
        return std::nullopt;
    m_done = true;
    if (frame == m_used || size != m_size || (state & kPlacedElsewhere))
        return std::nullopt;
    return placeWindow(m_area, size, frame);
}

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
