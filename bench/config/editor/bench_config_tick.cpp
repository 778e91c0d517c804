// The configuration editor's tick against its period: the whole program starts against the
// simulated ECU (stand-in libraries beside this program, free link, virtual time), the editor is
// opened through CONFIGURA VETTURA on its MAPPA page, and an engine profile runs through a
// simulated minute of 1200 ticks. Each tick's CPU time (the tick and the repaints it asks for)
// is taken on the thread clock; the minimum, median, 95th percentile and maximum are printed in
// milliseconds and as fractions of the 50 ms period (the aim: median at most 1 ms, 0.02), with
// the paint events each tick caused (a tick that repaints the whole window shows as dozens).
#include "BenchProgram.h"
#include "BenchEditor.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "config/editor/ConfigS.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// Counts the paint events delivered to any widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    benchkit::prepareHome(home);
    QApplication application(argc, argv);
    benchkit::ProgramServices services(home);
    platform::VirtualClock &clock = services.clock;

    app::Startup program;
    sim::SimControl *bench = nullptr;
    config::TFormConfig *e = benchkit::openEditorOnMappa(program, "bench_config_tick", &bench);
    if (!e)
        return 1;
    bench->setEngineProfile({{0, 800, 20, 18},
                             {10000, 3000, 40, 25},
                             {20000, 4500, 60, 30},
                             {30000, 1500, 70, 35},
                             {40000, 5200, 80, 40},
                             {60000, 900, 85, 40}});
    QCoreApplication::processEvents(); // the page change's own repaint is no tick's
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    std::vector<double> ms;
    std::vector<int> paints;
    ms.reserve(1200);
    paints.reserve(1200);
    for (int i = 0; i < 1200; ++i) {
        clock.advance(50);
        counter.paints = 0;
        const double t0 = benchkit::threadCpuMs();
        e->TimerDatiTimer();
        QCoreApplication::processEvents(); // the repaints the tick asked for
        ms.push_back(benchkit::threadCpuMs() - t0);
        paints.push_back(counter.paints);
    }
    qApp->removeEventFilter(&counter);
    std::sort(ms.begin(), ms.end());
    std::sort(paints.begin(), paints.end());
    const double median = ms[ms.size() / 2], p95 = ms[ms.size() * 95 / 100];
    std::printf("editor tick on MAPPA, CPU ms: min %.3f, median %.3f, 95th percentile %.3f, max %.3f; "
                "median / 50 ms period %.4f (aim <= 0.02)\n",
                ms.front(), median, p95, ms.back(), median / 50.0);
    std::printf("paint events per tick: min %d, median %d, max %d\n", paints.front(), paints[paints.size() / 2],
                paints.back());
    e->close();
    return 0;
}
