#pragma once
// Starting the whole program for a benchmark that drives one of its windows: see
// startAndConnect(). GUI thread only; include after BenchProgram.h's surroundings are set.
#include "BenchProgram.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "platform/WinMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace benchkit {

// Starts the program (with the windows set on it), couples to the simulated ECU of the stand-in
// library beside the benchmark (type 55 from its factory state, free link), shows the main
// window and waits for the connect. Null, with a line on stderr naming who, when it fails.
inline sim::SimControl *startAndConnect(app::Startup &program, const char *who)
{
    if (!program.start()) {
        std::fprintf(stderr, "%s: the program did not start\n", who);
        return nullptr;
    }
    const QString library = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libZadovUvi.so"));
    sim::SimControl *bench = sim::coupleToProgram(QFile::encodeName(library).constData());
    if (!bench) {
        std::fprintf(stderr, "%s: the simulated ECU is not loaded\n", who);
        return nullptr;
    }
    bench->reset("type55");
    bench->setLinkSpeed(0, 0);
    app::TFormMain *main = program.mainForm();
    program.data()->Proto().SetNotifyWindow(platform::handleOf(main));
    main->show();
    for (int i = 0; i < 200 && !program.data()->Proto().IsConnected(); ++i) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    return bench;
}

} // namespace benchkit
