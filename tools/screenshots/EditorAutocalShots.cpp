// The configuration editor's AUTOCALIBRAZIONE page following an advanced calibration started
// in the simulated ECU: the sample counts half-way through the sampling, the same page with the
// area overlays shown, and the K map that the ECU builds afterwards.
#include "Screenshots.h"
#include "SimHooks.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "config/editor/ConfigS.h"
#include "data/iodata.h"
#include "platform/Clock.h"

#include <QCoreApplication>

namespace shots {

bool editorAutocal(Session &s)
{
    s.bench.setRpm(1800);
    app::TFormMain *main = s.program.mainForm();
    // Started as the live view starts it, then the editor opened on its page.
    s.program.data()->SetArrayValue(217, 0, 1);
    main->OpenConfigurationForm();
    QCoreApplication::processEvents();
    config::TFormConfig *e = shownEditor(*main, s.asPlaced);
    if (!e)
        return false;
    e->showPage(e->control("TabAutocalibrazione"));
    // One 50 ms tick of the editor, on the virtual clock.
    const auto tick = [&s, e] {
        s.clock.advance(25);
        e->TimerDatiTimer();
    };
    // Two and a half seconds in: the low loads sampled, their areas complete.
    for (int t = 0; t < 100; ++t)
        tick();
    bool ok = save(e, s, QStringLiteral("editor-autocal-samples"));
    e->ButtonAutocalOverlayClick();
    ok = save(e, s, QStringLiteral("editor-autocal-overlays")) && ok;
    // Five seconds on: the ECU builds the K map, which the page shows in place of the counts.
    e->ButtonAutocalOverlayClick();
    for (int t = 0; t < 200; ++t)
        tick();
    // The tick that shows the K map places its working point only from the next tick on.
    const QWidget *kMap = e->control("PanelMappaKAutocal");
    for (int t = 0; t < 200 && kMap && kMap->isHidden(); ++t)
        tick();
    tick();
    tick();
    ok = save(e, s, QStringLiteral("editor-autocal-kmap")) && ok;
    e->close();
    return ok;
}

} // namespace shots
