#pragma once
// What the benchmarks that start the whole program share: the thread's CPU clock, and the
// program's surroundings (settings and data in a temporary home, the simulated ECU from its
// factory state, the standard edition, the platform's test doubles, the stand-in libraries
// beside the benchmark). GUI thread only.
#include "BenchClock.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

namespace benchkit {

// Call before the application object is made: settings and data go into home, the simulated ECU
// starts from its factory state, the standard edition is in force.
inline void prepareHome(const QTemporaryDir &home)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("GW_SIM_STATE", "none");
    qputenv("GW_EDITION", "standard");
    qunsetenv("GW_SIM_SCENARIO");
}

// The platform services the program runs on while it lives; made after the application object.
struct ProgramServices {
    explicit ProgramServices(const QTemporaryDir &home)
    {
        platform::paths::setDocumentsFolder(home.filePath(QStringLiteral("documents")));
        platform::Library::setLibraryFolder(QCoreApplication::applicationDirPath());
    }
    platform::VirtualClock clock;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::MemoryRegistry registry;
    platform::ScopedService<platform::Clock> useClock{&clock};
    platform::ScopedService<platform::MessageBoxes> useBoxes{&boxes};
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Registry> useRegistry{&registry};
};

} // namespace benchkit
