// The oscilloscope after a 40 s recording with markers of the three kinds and the cursor on a
// sample, and its marker legend.
#include "Screenshots.h"
#include "SimHooks.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "live/scope/Chart.h"
#include "live/scope/GraficoScope.h"
#include "live/scope/HelpScope.h"
#include "live/scope/ScopePictures.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace shots {

namespace {

void record(live::TFormGraficoScope &w, Session &s, int ticks)
{
    for (int i = 0; i < ticks && w.recording(); ++i) {
        s.clock.advance(20);
        w.TimerTimer();
    }
}

} // namespace

void revvingEngine(Session &s)
{
    s.bench.setEngineProfile(
        {{0, 850, 35, 22}, {12000, 3200, 55, 28}, {20000, 1500, 62, 31}, {30000, 4100, 70, 34}, {40000, 900, 74, 36}});
}

bool oscilloscope(Session &s)
{
    app::TFormMain *main = s.program.mainForm();
    TStreamDati *data = s.program.data();
    auto *w = dynamic_cast<live::TFormGraficoScope *>(main->scopeForm());
    if (!w)
        return false;
    // The live view's poll, an engine that revs up and cools down its reducer's gas.
    data->SetPollTarget(LiveFramePacket);
    data->StopPolling();
    revvingEngine(s);
    if (!s.asPlaced) {
        w->setWindowState(Qt::WindowNoState);
        w->resize(1100, 700);
    }
    w->show();
    w->ButtonRunStopClick();
    record(*w, s, 400);
    w->AddManualMarker();
    record(*w, s, 500);
    w->AddAutoMarker(nullptr);
    record(*w, s, 450);
    w->AddEcuMarker(nullptr);
    record(*w, s, 400);
    w->AddManualMarker();
    record(*w, s, 250);
    w->ButtonRunStopClick();
    w->ChartDrtClickAxis(25.0);
    const bool scopeSaved = save(w, s, QStringLiteral("oscilloscope"));

    // The marker legend, with the window's own pictures in the skinned looks.
    live::TFormHelpScope legend(w, *data);
    const int colour = edition::interColor();
    if (colour == 11758126)
        legend.ApplySkin(*w->PanelSkinImageListBlue, *w->ButtonSkinImageListBlue,
                         live::scopeLookColour(live::ScopeLook::Blue));
    else if (colour == 4817927)
        legend.ApplySkin(*w->PanelSkinImageListGreen, *w->ButtonSkinImageListGreen,
                         live::scopeLookColour(live::ScopeLook::Green));
    legend.show();
    const bool legendSaved = save(&legend, s, QStringLiteral("marker-legend"));
    legend.hide();

    w->close();
    return scopeSaved && legendSaved;
}

} // namespace shots
