#pragma once
// The configuration editor opened for a benchmark. GUI thread only.
#include "BenchStart.h"
#include "config/editor/ConfigS.h"
#include "kit/controls/ButtonImage.h"

#include <QTimer>

namespace benchkit {

// Starts the program with the editor as its only upper window (startAndConnect()), opens the
// editor through CONFIGURA VETTURA on its MAPPA page with its own timer held back for a day (the
// benchmark runs the ticks). Null, with a line on stderr naming who, when it fails; *bench (when given)
// receives the simulated ECU's bench.
inline config::TFormConfig *openEditorOnMappa(app::Startup &program, const char *who,
                                              sim::SimControl **bench = nullptr)
{
    app::UpperWindowFactories upper;
    upper.configEditor = &config::TFormConfig::create;
    program.setUpperWindows(upper);
    sim::SimControl *simulated = startAndConnect(program, who);
    if (!simulated)
        return nullptr;
    if (bench)
        *bench = simulated;
    app::TFormMain *main = program.mainForm();
    main->ButtonConfig->click();
    QCoreApplication::processEvents();
    auto *e = dynamic_cast<config::TFormConfig *>(main->configForm());
    if (!e || !e->isVisible()) {
        std::fprintf(stderr, "%s: the editor did not open\n", who);
        return nullptr;
    }
    e->TimerDati->setInterval(24 * 3600 * 1000); // the tick starts it again at its end
    e->ButtonPageClick(e->ButtonMappa);
    QCoreApplication::processEvents();
    return e;
}

} // namespace benchkit
