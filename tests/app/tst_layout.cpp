// The layout check (tests/common/LayoutCheck.h) over every window of the whole program against
// the simulated ECU, in the plain and the skinned look. The screenshot run's shots drive the
// windows as an installer would; each window is checked where and as large as the program shows
// it, and a window that is not a dialog once more maximised. The screen is the platform's: ctest
// runs this program on offscreen screens of 1280 x 1024, 1366 x 768 and 1024 x 768, and some of
// its rows on virtual X displays of the same sizes under a window manager, where the windows
// have real frames (title bars) and the frame rule sees them.
#include "LayoutCheck.h"
#include "Screenshots.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "app/WindowPlacement.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the check found on each window shown so far: "<window>[ maximised]: <fault>".
QStringList g_found;
// The look of the row being run.
QString g_look;

// GW_LAYOUT_PICTURES=<folder>: each window checked is also saved there as a picture, to look at
// what a fault line names.
void picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("GW_LAYOUT_PICTURES");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(g_look + QLatin1Char('-') + name + QStringLiteral(".png")));
}

QString marginsText(const QMargins &m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

// What the window system reported of each top-level window during the row (moves, resizes,
// state changes, showing and hiding, each with the window's geometry, frame and state as Qt
// read them then), and what the check itself did to it, with the milliseconds since the row
// began: printed with a fault of the frame rule, to tell in which order the reports came.
class Reports : public QObject {
public:
    void start()
    {
        m_lines.clear();
        m_since.start();
    }
    void note(const QWidget *window, const QString &what)
    {
        QStringList &lines = m_lines[window->objectName()];
        const QWindow *h = window->windowHandle();
        lines << QStringLiteral("%1 ms %2: %3, frame %4 (%5), state %6%7")
                     .arg(m_since.elapsed(), 6)
                     .arg(what, layout::rectText(window->geometry()),
                          layout::rectText(h ? h->frameGeometry() : window->frameGeometry()),
                          marginsText(h ? h->frameMargins() : QMargins()))
                     .arg(int(window->windowState()))
                     .arg(window->findChild<QObject *>(QStringLiteral("gw_frame_watch")) ? QStringLiteral(", watched")
                                                                                          : QString());
        if (lines.size() > 80)
            lines.removeFirst();
    }
    void print(const QString &window) const
    {
        for (const QString &line : m_lines.value(window))
            qInfo("  %s", qPrintable(line));
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType() || !static_cast<QWidget *>(o)->isWindow())
            return false;
        const char *what = nullptr;
        switch (e->type()) {
        case QEvent::Move: what = "moved"; break;
        case QEvent::Resize: what = "resized"; break;
        case QEvent::WindowStateChange: what = "state changed"; break;
        case QEvent::Show: what = "shown"; break;
        case QEvent::Hide: what = "hidden"; break;
        default: return false;
        }
        note(static_cast<QWidget *>(o), QLatin1String(what));
        return false;
    }

private:
    QHash<QString, QStringList> m_lines;
    QElapsedTimer m_since;
};
Reports g_reports;

// Under a window manager (the xcb runs) a window is framed only once the window system has
// mapped it, and the program places it again by that frame; moves and resizes are answered by
// the window manager a moment later. Wait, a few seconds at most, until the frame is known and
// lies on the screen (a window placed wrongly never gets there, and the frame rule reports it).
// Offscreen there is no frame to wait for.
void settle(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QVERIFY(QTest::qWaitForWindowExposed(window, 5000));
    // A dialog, shown and hidden again at once here, does not always learn its frame in time
    // (the window manager answers a transient window later); its frame is checked when known.
    if (!QTest::qWaitFor([&] { return app::frameKnown(app::frameOf(window)); }, 5000)
        && !qobject_cast<QDialog *>(window))
        g_found << window->objectName()
                + QStringLiteral(": the window manager gave no frame (%1 around %2)")
                      .arg(marginsText(app::frameOf(window)), layout::rectText(window->geometry()));
    const QRect area = window->screen()->availableGeometry();
    // Its outcome is the frame rule's to report.
    const bool onScreen = QTest::qWaitFor(
        [&] {
            return !window->findChild<QObject *>(QStringLiteral("gw_frame_watch"))
                && area.contains(layout::screenRoom(window));
        },
        3000);
    g_reports.note(window, onScreen ? QStringLiteral("settled") : QStringLiteral("not settled in 3 s"));
}

// The faults found on `window` (shot `name`). With a fault of the frame rule, the reports of
// the window system are printed, and with GW_LAYOUT_PICTURES a picture of the whole screen (the
// window manager's frames included) is saved, to see whether the window stood off the screen or
// only Qt's reading of it.
void report(QWidget *window, const QString &name, const QStringList &faults)
{
    for (const QString &f : faults)
        g_found << name + QStringLiteral(": ") + f;
    if (faults.filter(QStringLiteral(": outside the screen (")).isEmpty())
        return;
    qInfo("%s: what the window system reported of %s:", qPrintable(name), qPrintable(window->objectName()));
    g_reports.print(window->objectName());
    const QString folder = qEnvironmentVariable("GW_LAYOUT_PICTURES");
    if (!folder.isEmpty() && window->screen())
        window->screen()->grabWindow(0).save(
            QDir(folder).filePath(g_look + QLatin1Char('-') + name + QStringLiteral("-screen.png")));
}

// Under a window manager the test's own maximising and restoring are answered a moment later,
// in several reports (the state, the new size, the frame's place and margins, each read by Qt
// when it handles the report). Until all have come, Qt's reading mixes the two: a window
// restored already but reported maximised late reads as the maximised size at the restored
// place, partly off the screen. So each is waited for, a few seconds at most, until the window
// system gives the state asked for and the frame expected: maximised, the frame filling the
// work area; restored, the frame back where it stood. Offscreen both are immediate.
void awaitAnswer(QWidget *window, Qt::WindowStates state, const QRect &frame, const QString &what)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const bool answered = QTest::qWaitFor(
        [&] {
            const QWindow *h = window->windowHandle();
            return h && (window->windowState() & ~Qt::WindowActive) == (state & ~Qt::WindowActive)
                && h->frameGeometry() == frame;
        },
        5000);
    g_reports.note(window, answered ? what : what + QStringLiteral(", not answered in 5 s"));
}

void check(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents();
    settle(window);
    // A first rendering polishes what the window has not shown yet; the layouts it moves are
    // settled before the check measures them.
    window->grab();
    QCoreApplication::processEvents();
    picture(window, name);
    report(window, name, layout::faults(window));
    if (qobject_cast<QDialog *>(window) || (window->windowState() & Qt::WindowMaximized))
        return;
    const Qt::WindowStates before = window->windowState();
    const QRect placed = window->windowHandle() ? window->windowHandle()->frameGeometry() : QRect();
    g_reports.note(window, QStringLiteral("checked; the test maximises it"));
    window->setWindowState(before | Qt::WindowMaximized);
    awaitAnswer(window, before | Qt::WindowMaximized, window->screen()->availableGeometry(),
                QStringLiteral("maximised by the test"));
    settle(window);
    picture(window, name + QStringLiteral("-maximised"));
    // Maximised by the test, the window lies where the window manager puts it, so the frame rule
    // is for the windows the program places; a window the window manager would not maximise
    // (one of a fixed size) keeps its frame where it was.
    const bool wm = QGuiApplication::platformName() == QLatin1String("xcb");
    for (const QString &f : layout::faults(window))
        if (!wm || !f.contains(QLatin1String(": outside the screen (")))
            g_found << name + QStringLiteral(" maximised: ") + f;
    window->setWindowState(before);
    awaitAnswer(window, before, placed, QStringLiteral("restored by the test"));
    QCoreApplication::processEvents();
}

// The main window as it stands after connecting.
bool mainWindow(shots::Session &s) { return shots::save(s.program.mainForm(), s, QStringLiteral("main-window")); }

const shots::Shot kOwnShots[] = {{"main-window", mainWindow}, {"map-dialogs", shots::mapDialogs}};

QString screenName()
{
    const QSize s = QGuiApplication::primaryScreen()->availableGeometry().size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

} // namespace

namespace shots {
bool save(QWidget *window, Session &, const QString &name)
{
    check(window, name);
    return true;
}
} // namespace shots

class TstLayout : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    platform::VirtualClock m_clock;
    platform::ScriptedMessageBoxes m_boxes;
    platform::ScriptedFileDialogs m_files;
    platform::MemoryRegistry m_registry;
    platform::ScopedService<platform::Clock> m_useClock{&m_clock};
    platform::ScopedService<platform::MessageBoxes> m_useBoxes{&m_boxes};
    platform::ScopedService<platform::FileDialogs> m_useFiles{&m_files};
    platform::ScopedService<platform::Registry> m_useRegistry{&m_registry};

private slots:
    void initTestCase()
    {
        qputenv("GW_SIM_STATE", "none");
        qunsetenv("GW_SIM_SCENARIO");
        platform::paths::setDocumentsFolder(m_home.filePath(QStringLiteral("documents")));
        qInfo("screen %s", qPrintable(screenName()));
        qApp->installEventFilter(&g_reports);
    }

    // The check itself: a text in the colour of what stands behind it and a dialog narrower than
    // its title are each reported by their rule; a readable text is not.
    void rulesSeeTheirFaults()
    {
        QDialog d;
        d.setObjectName(QStringLiteral("Probe"));
        d.setWindowTitle(QStringLiteral("A title far wider than the little probe dialog it names"));
        d.setFixedSize(160, 80);
        auto label = [&d](const char *name, const QColor &ink, int y) {
            auto *l = new QLabel(QStringLiteral("Lambda 2"), &d);
            l->setObjectName(QLatin1String(name));
            l->setGeometry(10, y, 100, 24);
            QPalette p = l->palette();
            p.setColor(QPalette::Window, Qt::white);
            p.setColor(QPalette::WindowText, ink);
            l->setPalette(p);
            l->setAutoFillBackground(true);
        };
        label("Unreadable", QColor(0xF4, 0xF4, 0xF4), 10);
        label("Readable", Qt::black, 44);
        d.show();
        QCoreApplication::processEvents();
        const QStringList found = layout::faults(&d);
        const QString all = found.join(QLatin1Char('\n'));
        QVERIFY2(found.filter(QStringLiteral("Unreadable")).filter(QStringLiteral("contrast")).size() == 1,
                 qPrintable(all));
        QVERIFY2(found.filter(QStringLiteral("title")).size() == 1, qPrintable(all));
        QVERIFY2(found.filter(QStringLiteral("Readable:")).isEmpty(), qPrintable(all));
    }

    // A window that stands partly off the screen is reported by the frame rule once the check
    // has waited for what the window system gives (under a window manager, maximised and
    // restored by the check as every window is).
    void offScreenWindowReported()
    {
        QWidget w;
        w.setObjectName(QStringLiteral("OffScreenProbe"));
        w.setWindowTitle(QStringLiteral("Probe"));
        w.resize(400, 300);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        w.move(area.right() - 200, area.top() + 100);
        w.show();
        g_found.clear();
        g_reports.start();
        check(&w, QStringLiteral("probe"));
        const QStringList found = g_found;
        g_found.clear();
        QVERIFY2(found.filter(QStringLiteral("probe: OffScreenProbe: outside the screen (")).size() == 1,
                 qPrintable(found.join(QLatin1Char('\n'))));
        // Restored where it stood, off the screen still.
        QVERIFY(!area.contains(layout::screenRoom(&w)));
    }

    void window_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("shot");
        for (const char *look : {"plain", "skinned"}) {
            for (const shots::Shot &shot : kOwnShots)
                QTest::addRow("%s %s", look, shot.name) << QString::fromLatin1(look) << QString::fromLatin1(shot.name);
            for (const shots::Shot &shot : shots::allShots())
                QTest::addRow("%s %s", look, shot.name) << QString::fromLatin1(look) << QString::fromLatin1(shot.name);
        }
    }
    void window()
    {
        QFETCH(QString, look);
        QFETCH(QString, shot);
        qputenv("GW_EDITION", look == QLatin1String("plain") ? "standard" : "skinned");
        QList<shots::Shot> all(std::begin(kOwnShots), std::end(kOwnShots));
        all << shots::allShots();
        const auto it =
            std::find_if(all.cbegin(), all.cend(), [&](const shots::Shot &s) { return shot == QLatin1String(s.name); });
        QVERIFY(it != all.cend());
        g_found.clear();
        g_look = look;
        g_reports.start();
        QStringList written;
        QVERIFY(shots::runShot(*it, look, m_clock, QDir(m_home.path()), written, true));

        const QStringList own = g_found;
        for (const QString &f : std::as_const(own))
            qInfo("%s", qPrintable(f));
        QVERIFY2(own.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(own.size())));
    }
};

QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
