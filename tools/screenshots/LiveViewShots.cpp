// The live view: opened through VISUALIZZA with the engine running on gas, and through
// AUTOCALIBRAZIONE with a standard calibration under way. The recorded-data viewer on a
// recording that the live view made, and its trace dialog.
#include "Screenshots.h"
#include "SimHooks.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "kit/controls/ButtonImage.h"
#include "live/liveview/visualizza.h"
#include "live/viewer/GraficoDrt.h"
#include "live/viewer/Tracce.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace shots {

namespace {
live::TFormVisualizza *openLiveView(Session &s, kit::TButtonImage *button)
{
    button->click();
    QCoreApplication::processEvents();
    auto *w = qobject_cast<live::TFormVisualizza *>(s.program.mainForm()->LiveViewForm.data());
    if (!w)
        return nullptr;
    // The window at its design size, its ticks run here on virtual time.
    if (!s.asPlaced) {
        w->setWindowState(Qt::WindowNoState);
        w->resize(820, 810);
    }
    w->Timer->setInterval(24 * 3600 * 1000);
    return w;
}

void run(Session &s, live::TFormVisualizza *w, int ms)
{
    for (int t = 0; t < ms; t += 50) {
        s.clock.advance(50);
        w->TimerTimer();
    }
}
} // namespace

bool liveView(Session &s)
{
    s.bench.setRpm(2400);
    s.bench.setOnGas(true);
    live::TFormVisualizza *w = openLiveView(s, s.program.mainForm()->ButtonVisualizza);
    if (!w)
        return false;
    run(s, w, 90000);
    // The OBD state "link to the car, no data yet" blinks: the picture is taken while it shows.
    for (int t = 0; t < 6 && !w->ImageObdInfo->isVisibleTo(w); ++t)
        run(s, w, 50);
    const bool saved = save(w, s, QStringLiteral("live-view"));
    w->close();
    return saved;
}

bool autoCalibration(Session &s)
{
    s.bench.setRpm(-1);
    live::TFormVisualizza *w = openLiveView(s, s.program.mainForm()->ButtonTara);
    if (!w)
        return false;
    run(s, w, 20000);
    w->ButtonAvvia->click();
    run(s, w, 2200);
    const bool saved = w->calibrationState() == 1 && save(w, s, QStringLiteral("auto-calibration"));
    w->close();
    return saved;
}

bool viewer(Session &s)
{
    // 40 s recorded through the live view's Acquisizioni menu, kept under a name of ours.
    revvingEngine(s);
    live::TFormVisualizza *w = openLiveView(s, s.program.mainForm()->ButtonVisualizza);
    if (!w || !w->MenuCominciaDrt)
        return false;
    // A new name each run: the program asks before it replaces a file.
    const QString file = QDir(w->acquisitionFolder()).filePath(QStringLiteral("recording-%1.txt").arg(s.look));
    QFile::remove(file);
    platform::ScriptedFileDialogs dialogs;
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    dialogs.answer(file);
    w->MenuCominciaDrtClick();
    run(s, w, 40000);
    w->MenuTerminaDrtClick();
    w->close();
    if (dialogs.dialogs().size() != 1 || dialogs.unexpected() != 0)
        return false;

    live::TFormGraficoDrt viewer(nullptr, *s.program.data(), file);
    if (!viewer.readOk())
        return false;
    if (!s.asPlaced) {
        viewer.setWindowState(Qt::WindowNoState);
        viewer.resize(1000, 640);
    }
    viewer.show();
    const bool viewerSaved = save(&viewer, s, QStringLiteral("viewer"));
    live::TFormGestioneTracce *dialog = viewer.buildTrackDialog();
    dialog->show();
    const bool dialogSaved = save(dialog, s, QStringLiteral("trace-dialog"));
    delete dialog;
    viewer.close();
    return viewerSaved && dialogSaved;
}

} // namespace shots
