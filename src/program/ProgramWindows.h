#pragma once
// The windows above the shell that the program makes: the configuration editor, the diagnosis,
// the oscilloscope and the live view. For the program's entry (and what starts the program the
// same way); the caller links the editor's and the live windows' libraries.
#include "app/UpperWindows.h"
#include "config/editor/ConfigS.h"
#include "live/diagnosis/Diagnosi.h"
#include "live/liveview/visualizza.h"
#include "live/scope/GraficoScope.h"

namespace app {

inline UpperWindowFactories programWindows()
{
    UpperWindowFactories upper;
    upper.configEditor = &config::TFormConfig::create;
    upper.diagnosis = live::diagnosisFactory();
    upper.oscilloscope = live::makeOscilloscope;
    upper.liveView = live::liveViewFactory();
    return upper;
}

} // namespace app
