// The live view's tick against its period: the whole program starts against the simulated ECU
// (stand-in libraries beside this program, free link, virtual time), the live view is opened
// through VISUALIZZA and records, and an engine profile runs through a simulated minute of
// 1200 ticks. Each tick's CPU time is taken on the thread clock; the median and the 95th
// percentile (the tick and the repaints it asks for) are printed as fractions of the 50 ms period (the aim is at most
// 0.04).
#include "BenchProgram.h"
#include "BenchStart.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "live/liveview/visualizza.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    benchkit::prepareHome(home);
    QApplication application(argc, argv);
    benchkit::ProgramServices services(home);
    platform::VirtualClock &clock = services.clock;
    platform::ScriptedFileDialogs &dialogs = services.dialogs;

    app::Startup program;
    app::UpperWindowFactories upper;
    upper.liveView = live::liveViewFactory();
    program.setUpperWindows(upper);
    sim::SimControl *bench = benchkit::startAndConnect(program, "bench_liveview");
    if (!bench)
        return 1;
    app::TFormMain *main = program.mainForm();
    main->ButtonVisualizza->click();
    QCoreApplication::processEvents();
    auto *w = qobject_cast<live::TFormVisualizza *>(main->LiveViewForm.data());
    if (!w) {
        std::fprintf(stderr, "bench_liveview: the live view did not open\n");
        return 1;
    }
    w->Timer->setInterval(24 * 3600 * 1000);
    // A minute of driving: idle, pulls to 4500 rpm and back, warming up.
    bench->setEngineProfile({{0, 800, 20, 18},
                             {10000, 3000, 40, 25},
                             {20000, 4500, 60, 30},
                             {30000, 1500, 70, 35},
                             {40000, 5200, 80, 40},
                             {60000, 900, 85, 40}});
    w->MenuCominciaDrt->trigger();
    std::vector<double> ms;
    ms.reserve(1200);
    for (int i = 0; i < 1200; ++i) {
        clock.advance(50);
        const double t0 = benchkit::threadCpuMs();
        w->TimerTimer();
        QCoreApplication::processEvents(); // the repaints the tick asked for
        ms.push_back(benchkit::threadCpuMs() - t0);
    }
    dialogs.answer(QString()); // the recording is not kept
    w->MenuTerminaDrtClick();
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], p95 = ms[ms.size() * 95 / 100];
    std::printf("live view tick, CPU time / 50 ms period: median %.4f, 95th percentile %.4f (aim <= 0.04)\n",
                median / 50.0, p95 / 50.0);
    w->close();
    return 0;
}
