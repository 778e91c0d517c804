// The whole-configuration transfer of the program as it runs: the whole program starts against
// the simulated ECU (its own edition from the stand-in personalisation library beside this
// program, with that edition's K map, virtual time for the program's own waits), and then
//   - reads the whole configuration from the ECU at the link model's default speed (57600 baud,
//     3 ms turnaround; the link sleeps for real), several times. Per read: the program's own
//     CPU (the thread's CPU less what the stand-in counted as its own: the simulated ECU's work
//     and the cost of the link's sleeps) as a share of the link time the model computes for the
//     same exchanges (aim at most 0.03), with the wall time over the link time beside it (on a
//     loaded machine that one measures the sleeps' overshoot as well);
//   - loads the configuration from a file it saved and saves it to a file (the thread's CPU per
//     operation).
// Each figure is printed as min / median / max over the runs.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_transfer [reads]
#include "BenchProgram.h"
#include "BenchStart.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "data/TransferRequest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <vector>

namespace {

void printSpread(const char *what, std::vector<double> v, const char *tail)
{
    std::sort(v.begin(), v.end());
    std::printf("  %s: min %.4f, median %.4f, max %.4f%s\n", what, v.front(), v[v.size() / 2], v.back(), tail);
}

// The program's coupling of the simulated ECU, with the link's sleeps taken for real.
bool sleepForReal(const QString &library)
{
    static VydHost host = sim::programHost();
    host.sleepMs = [](void *, int ms) {
        const timespec t{ms / 1000, (ms % 1000) * 1000000L};
        clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
    };
    void *h = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    auto setHost = reinterpret_cast<SetHostCallbacksFn>(dlsym(h, kSetHostCallbacksExport));
    dlclose(h);
    if (!setHost)
        return false;
    setHost(&host);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir home;
    benchkit::prepareHome(home);
    QApplication application(argc, argv);
    benchkit::ProgramServices services(home);

    app::Startup program;
    sim::SimControl *bench = benchkit::startAndConnect(program, "bench_transfer");
    if (!bench)
        return 1;
    TStreamDati *dm = program.data();
    if (!dm->Proto().IsConnected()) {
        std::fprintf(stderr, "bench_transfer: the program did not connect\n");
        return 1;
    }
    if (!sleepForReal(sim::libraryIn(QCoreApplication::applicationDirPath()))) {
        std::fprintf(stderr, "bench_transfer: the simulated ECU is not loaded\n");
        return 1;
    }
    bench->setLinkSpeed(57600, 3);

    std::vector<double> own, wallRatio, standIn;
    double link = 0;
    for (int i = 0; i < reads; ++i) {
        bench->clearLinkTime();
        QElapsedTimer t;
        t.start();
        const double cpu0 = benchkit::threadCpuMs();
        if (!dm->TransferConfiguration({.flags = transfer::XFER_FROM_ECU})) {
            std::fprintf(stderr, "bench_transfer: whole read %d failed\n", i + 1);
            return 1;
        }
        const double cpu = benchkit::threadCpuMs() - cpu0;
        const double wall = double(t.nsecsElapsed()) / 1e6;
        link = bench->linkTimeMs();
        if (link <= 0) {
            std::fprintf(stderr, "bench_transfer: the link took no time\n");
            return 1;
        }
        own.push_back((cpu - bench->ownCpuMs()) / link);
        wallRatio.push_back(wall / link);
        standIn.push_back(bench->ownCpuMs());
    }
    std::printf("whole read from the ECU, K map %d x %d, x%d reads, link time %.1f ms each\n", dm->GetKMapRows(),
                dm->GetKMapCols(), reads, link);
    printSpread("program's own CPU / link time", own, " (aim <= 0.03)");
    printSpread("wall / link time (for reference)", wallRatio, "");
    printSpread("stand-in's own CPU, ms (left out above)", standIn, "");

    // File -> image and image -> file of the configuration just read.
    bench->setLinkSpeed(0, 0);
    const QByteArray file = QFile::encodeName(home.filePath(QStringLiteral("whole.cfg")));
    if (!dm->TransferConfiguration({.flags = transfer::XFER_TO_FILE, .fileName = file})) {
        std::fprintf(stderr, "bench_transfer: saving the configuration failed\n");
        return 1;
    }
    std::vector<double> load, save;
    for (int i = 0; i < 20; ++i) {
        double cpu0 = benchkit::threadCpuMs();
        if (!dm->TransferConfiguration({.flags = transfer::XFER_FROM_FILE, .fileName = file}))
            return 1;
        load.push_back(benchkit::threadCpuMs() - cpu0);
        cpu0 = benchkit::threadCpuMs();
        if (!dm->TransferConfiguration({.flags = transfer::XFER_TO_FILE, .fileName = file}))
            return 1;
        save.push_back(benchkit::threadCpuMs() - cpu0);
    }
    std::printf("configuration file, x20 each, thread CPU ms\n");
    printSpread("file -> image", load, "");
    printSpread("image -> file", save, "");
    return 0;
}
