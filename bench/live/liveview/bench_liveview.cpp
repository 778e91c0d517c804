// The live view's tick against its period, at every fit the window can take: the benchmark
// starts itself again as a child on an offscreen screen of each size (1280 x 1024, where the
// window keeps its design size, 1366 x 768 and 1024 x 768, where it is fitted smaller). In each
// child the whole program starts against the simulated ECU (stand-in libraries beside this
// program, free link, virtual time), the live view is opened through VISUALIZZA and records, and
// an engine profile runs through a simulated minute of 1200 ticks. Each tick's CPU time (the
// tick and the repaints it asks for) is taken on the thread clock; min / median / 95th
// percentile / max are printed as fractions of the 50 ms period (aim: median at most 0.02).
// Run: build/bin/bench_liveview      (sets the offscreen platform and its screens itself)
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
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <vector>

namespace {

const char *const kScreens[] = {"1280x1024", "1366x768", "1024x768"};

// One child: the live view on the screen it was started on.
int runOnScreen(int argc, char **argv, const char *screen)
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
    const double p95 = ms[ms.size() * 95 / 100];
    // The fit: the dial's size against its design size.
    const double fit = double(w->ImageGiri->width()) / 314.0;
    std::printf("screen %s, fit %.3f: live view tick CPU / 50 ms period: min %.4f, median %.4f, 95th percentile "
                "%.4f, max %.4f (aim: median <= 0.02)\n",
                screen, fit, ms.front() / 50.0, ms[ms.size() / 2] / 50.0, p95 / 50.0, ms.back() / 50.0);
    w->close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--screen") == 0)
        return runOnScreen(argc, argv, argv[2]);
    // The parent: one child per screen, each on the offscreen platform with that screen.
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    int failed = 0;
    for (const char *screen : kScreens) {
        const QStringList wh = QString::fromLatin1(screen).split(QLatin1Char('x'));
        const QString config = QStringLiteral("screen-%1.json").arg(QLatin1String(screen));
        QFile f(folder.filePath(config));
        if (!f.open(QIODevice::WriteOnly)
            || f.write(QStringLiteral("{ \"screens\": [ { \"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                      "\"height\": %2, \"logicalDpi\": 96 } ] }\n")
                           .arg(wh.value(0), wh.value(1))
                           .toUtf8())
                   < 0)
            return 1;
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Named from the child's working folder: Qt reads the platform's options as Latin-1 and
        // splits them at colons, which a temporary folder's full path may not survive.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(folder.path());
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--screen"), QLatin1String(screen)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_liveview: the run on %s failed\n", screen);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
