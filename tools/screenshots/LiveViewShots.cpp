// The live view: opened through VISUALIZZA with the engine running on gas, and through
// AUTOCALIBRAZIONE with a standard calibration under way.
#include "Screenshots.h"
#include "SimHooks.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "kit/controls/ButtonImage.h"
#include "live/liveview/visualizza.h"
#include "platform/Clock.h"

#include <QCoreApplication>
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

} // namespace shots
