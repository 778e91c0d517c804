#pragma once
// The windows above the shell that the program makes: the configuration editor, the diagnosis,
// the oscilloscope and the live view. With the program's entry (app/main.cpp) this is the
// composition root, the one library that sees the shell, the editor and the live windows; the
// entry and what starts the program the same way (the start-up benchmark, the screenshot tool)
// link gw_program.
#include "app/UpperWindows.h"

namespace program {

app::UpperWindowFactories programWindows();

} // namespace program
