// The diagnosis window: opened through DIAGNOSI with a gas-injector error (injectors 1 and 3)
// and a tank-valve error listed, injector B excluded and the engine running on petrol.
#include "Screenshots.h"
#include "SimHooks.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "kit/controls/ButtonImage.h"
#include "live/diagnosis/Diagnosi.h"
#include "platform/Clock.h"

#include <QCoreApplication>

namespace shots {

bool diagnosis(Session &s)
{
    s.bench.raiseError(2);
    if (!s.bench.applyScenario("injectorerror=0,0x05"))
        return false;
    s.bench.setRpm(800);
    // Some hours on both fuels.
    s.bench.poke(59, 0, 7);
    s.bench.poke(86, 0, 720);
    s.bench.poke(60, 0, 40);
    app::TFormMain *main = s.program.mainForm();
    main->ButtonDiagnosi->click();
    QCoreApplication::processEvents();
    auto *w = qobject_cast<live::TFormDiagnosi *>(main->DiagnosisForm.data());
    if (!w)
        return false;
    // The window at its design size, whatever the screen of the run.
    if (!s.asPlaced) {
        w->setWindowState(Qt::WindowNoState);
        w->resize(990, 666);
    }
    w->ImageOffClick(w->Injectors[1].ImageOff); // B
    s.clock.advance(3000);
    w->TimerTimer();
    w->TimerTempiTimer();
    const bool saved = save(w, s, QStringLiteral("diagnosis"));
    w->close();
    return saved;
}

} // namespace shots
