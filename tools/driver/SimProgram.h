#pragma once
// The whole program started against the simulated ECU of the stand-in library, for what drives
// it from outside (the whole-program tests, the benchmarks, the screenshots): see startProgram()
// and waitForConnect(). GUI thread only.
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "platform/WinMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>
#include <functional>

namespace sim {

// The stand-in library's file in a folder (the program's own, or the build's bin folder).
inline QString libraryIn(const QString &folder) { return QDir(folder).filePath(QStringLiteral("libZadovUvi.so")); }

struct ProgramStart {
    SimControl *bench = nullptr;   // null when the start failed
    const char *failure = nullptr; // then why
};

// Starts the program (with the windows set on it), couples to the simulated ECU of the library at
// `library`, which the start has loaded, resets it to the type-55 factory state, lets `prepare`
// set it up further, and shows the main window, whose first idle moment then connects.
inline ProgramStart startProgram(app::Startup &program, const QString &library,
                                 const std::function<void(SimControl &)> &prepare = {})
{
    if (!program.start())
        return {nullptr, "the program did not start"};
    SimControl *bench = coupleToProgram(QFile::encodeName(library).constData());
    if (!bench)
        return {nullptr, "the simulated ECU is not loaded"};
    bench->reset("type55");
    if (prepare)
        prepare(*bench);
    // The reset forgets the notification window that the main window's construction gave.
    app::TFormMain *main = program.mainForm();
    program.data()->Proto().SetNotifyWindow(platform::handleOf(main));
    main->show();
    return {bench, nullptr};
}

// Handles events, 1 ms apart, until the main window's first idle moment has opened the link or
// `rounds` have passed; true when the link is open.
inline bool waitForConnect(app::Startup &program, int rounds = 200)
{
    for (int i = 0; i < rounds && !program.data()->Proto().IsConnected(); ++i) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    return program.data()->Proto().IsConnected();
}

} // namespace sim
