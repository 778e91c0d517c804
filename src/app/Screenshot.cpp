/*
 * Takes the output file from the program arguments and, once the main window emits firstIdleDone,
 * waits one more event-loop turn before grabbing the whole primary screen and saving it as PNG.
 * The outcome goes to done, which by default ends the event loop with 0 or 1.
 */
#include "app/Screenshot.h"

#include "app/FormMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QtDebug>

namespace app::screenshot {

QString fileFromArguments(const QStringList &arguments)
{
    const qsizetype i = arguments.indexOf(QStringLiteral("--screenshot"));
    // Only the argument right after the flag counts; a "--screenshot" at the end gives an empty
    // text.
    return i >= 0 && i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
}

void takeWhenIdle(TFormMain &main, const QString &file, std::function<void(bool saved)> done)
{
    if (!done)
        done = [](bool saved) { QCoreApplication::exit(saved ? 0 : 1); };
    QObject::connect(&main, &TFormMain::firstIdleDone, &main, [file, done] {
        // Queued behind the paints the connect left pending.
        QTimer::singleShot(0, qApp, [file, done] {
            QCoreApplication::processEvents();
            QScreen *screen = QGuiApplication::primaryScreen();
            // A missing primary screen counts as a failed save.
            const bool saved = screen && screen->grabWindow(0).save(file, "PNG");
            if (!saved)
                qWarning().noquote() << "screenshot not saved:" << file;
            done(saved);
        });
    });
}

} // namespace app::screenshot
