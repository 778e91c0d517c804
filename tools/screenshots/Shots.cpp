// The list of shots and the run of one shot on a freshly started program.
#include "Screenshots.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/PersCodes.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "platform/Clock.h"
#include "platform/WinMessage.h"
#include "program/ProgramWindows.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace shots {

const QList<Shot> &allShots()
{
    static const QList<Shot> shots = {
        {"diagnosis", diagnosis}, {"oscilloscope", oscilloscope},
        {"live-view", liveView},  {"auto-calibration", autoCalibration},
        {"editor", editor},       {"dialogs", dialogs},
        {"editor-autocal", editorAutocal},
        {"editor-cad", editorCad, true},
    };
    return shots;
}

bool runShot(const Shot &shot, const QString &look, platform::VirtualClock &clock, const QDir &out,
             QStringList &written, bool asPlaced)
{
    const QByteArray simLibrary =
        QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libZadovUvi.so")));
    if (shot.cadEdition)
        qputenv(settings::EditionCodeVariable, app::storedPersCodes().value(1));
    else
        qunsetenv(settings::EditionCodeVariable);
    app::Startup program;
    program.setUpperWindows(program::programWindows());
    if (!program.start()) {
        std::fprintf(stderr, "gw-screenshots: the program did not start\n");
        return false;
    }
    sim::SimControl *bench = sim::coupleToProgram(simLibrary.constData());
    if (!bench) {
        std::fprintf(stderr, "gw-screenshots: the simulated ECU is not loaded\n");
        return false;
    }
    bench->reset("type55");
    app::TFormMain *main = program.mainForm();
    program.data()->Proto().SetNotifyWindow(platform::handleOf(main));
    main->show();
    // The main window connects at its first idle moment.
    for (int i = 0; i < 200 && !program.data()->Proto().IsConnected(); ++i) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    Session session{program, *bench, clock, look, out, {}, asPlaced};
    const bool ok = program.data()->Proto().IsConnected() && shot.take(session);
    if (!ok)
        std::fprintf(stderr, "gw-screenshots: shot %s (%s) failed\n", shot.name, qPrintable(look));
    written << session.written;
    return ok;
}

} // namespace shots
