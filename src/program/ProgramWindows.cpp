/*
 * Fills the shell's table of upper-window factories: the configuration editor's create function,
 * and the diagnosis, oscilloscope and live-view factories of the live module.
 */
#include "program/ProgramWindows.h"
#include "config/editor/ConfigS.h"
#include "live/diagnosis/Diagnosi.h"
#include "live/liveview/visualizza.h"
#include "live/scope/GraficoScope.h"

namespace program {

app::UpperWindowFactories programWindows()
{
    app::UpperWindowFactories upper;
    upper.configEditor = &config::TFormConfig::create;
    upper.diagnosis = live::diagnosisFactory();
    upper.oscilloscope = live::makeOscilloscope;
    upper.liveView = live::liveViewFactory();
    return upper;
}

} // namespace program
