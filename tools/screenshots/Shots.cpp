// The list of shots and the run of one shot on a freshly started program.
#include "Screenshots.h"
#include "SimProgram.h"
#include "app/FormMain.h"
#include "app/PersCodes.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "platform/Clock.h"
#include "platform/WinMessage.h"
#include "program/ProgramWindows.h"

#include <QCoreApplication>
#include <QScopeGuard>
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
        {"viewer", viewer, false, true},
    };
    return shots;
}

bool runShot(const Shot &shot, const QString &look, platform::VirtualClock &clock, const QDir &out,
             QStringList &written, bool asPlaced)
{
    if (shot.cadEdition)
        qputenv(settings::EditionCodeVariable, app::storedPersCodes().value(1));
    else
        qunsetenv(settings::EditionCodeVariable);
    // The edition of the run, or the look's one without the oscilloscope for the shot's run.
    const QByteArray runEdition = qgetenv("GW_EDITION");
    if (shot.withoutOscilloscope)
        qputenv("GW_EDITION", kNoScopeEditions[look == QLatin1String("plain") ? 0 : 1]);
    const auto restoreEdition = qScopeGuard([&runEdition] { qputenv("GW_EDITION", runEdition); });
    app::Startup program;
    program.setUpperWindows(program::programWindows());
    const sim::ProgramStart started =
        sim::startProgram(program, sim::libraryIn(QCoreApplication::applicationDirPath()));
    if (!started.bench) {
        std::fprintf(stderr, "gw-screenshots: %s\n", started.failure);
        return false;
    }
    Session session{program, *started.bench, clock, look, out, {}, asPlaced};
    // The main window connects at its first idle moment.
    const bool ok = sim::waitForConnect(program) && shot.take(session);
    if (!ok)
        std::fprintf(stderr, "gw-screenshots: shot %s (%s) failed\n", shot.name, qPrintable(look));
    written << session.written;
    return ok;
}

} // namespace shots
