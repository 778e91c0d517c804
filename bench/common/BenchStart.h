#pragma once
// Starting the whole program for a benchmark that drives one of its windows: see
// startAndConnect(). GUI thread only; include after BenchProgram.h's surroundings are set.
#include "BenchProgram.h"
#include "SimProgram.h"

#include <QCoreApplication>
#include <cstdio>

namespace benchkit {

// Starts the program (with the windows set on it) against the simulated ECU of the stand-in
// library beside the benchmark (type 55 from its factory state, free link), shows the main
// window and waits for the connect. Null, with a line on stderr naming who, when it fails.
inline sim::SimControl *startAndConnect(app::Startup &program, const char *who)
{
    const sim::ProgramStart started =
        sim::startProgram(program, sim::libraryIn(QCoreApplication::applicationDirPath()),
                          [](sim::SimControl &bench) { bench.setLinkSpeed(0, 0); });
    if (!started.bench) {
        std::fprintf(stderr, "%s: %s\n", who, started.failure);
        return nullptr;
    }
    sim::waitForConnect(program);
    return started.bench;
}

} // namespace benchkit
