// The oscilloscope's speed goals against the simulated ECU in-process (free link, virtual
// clock moving 20 ms per tick, poll on the live packet, window shown on the offscreen
// platform, default resolution). Prints each figure as a ratio to its target.
#include "BenchProgram.h"
#include "XferFixture.h"
#include "app/FormMain.h"
#include "app/StreamDatiShell.h"
#include "live/acquisition/AcqFile.h"
#include "live/scope/Chart.h"
#include "live/scope/GraficoScope.h"
#include "live/viewer/GraficoDrt.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using benchkit::threadCpuMs;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

using benchkit::peakResidentKb;

struct Bench : XferFixture {
    QTemporaryDir docs;
    std::unique_ptr<app::StreamDatiShell> shell;
    std::unique_ptr<app::TFormMain> main;
    Bench()
    {
        platform::paths::setDocumentsFolder(docs.path());
        shell = std::make_unique<app::StreamDatiShell>(*dm);
        main = std::make_unique<app::TFormMain>(*shell);
        connect();
        dm->SetPollTarget(LiveFramePacket);
        dm->SetLambdaProbeCount(2);
        bench->setEngineProfile({{0, 800, 25, 20}, {1800000, 3500, 80, 40}, {3600000, 900, 80, 40}});
    }
    ~Bench()
    {
        main.reset();
        shell.reset();
        platform::paths::setDocumentsFolder(QString());
    }
    // One tick as the timer runs it, with the chart repainted at once and the events it left
    // processed, as the program's event loop would.
    double tick(live::TFormGraficoScope &w)
    {
        clock.advance(20);
        const double t0 = threadCpuMs();
        w.TimerTimer();
        w.ChartDrt->repaint();
        QCoreApplication::processEvents();
        return threadCpuMs() - t0;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60;
    Bench b;
    auto w = std::make_unique<live::TFormGraficoScope>(*b.main, *b.dm);
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    w->StartAcquisition();

    // One tick: the median over the first minute once the window scrolls.
    std::vector<double> first, last;
    const int perMinute = 3000;
    for (int m = 0; m < minutes; ++m) {
        std::vector<double> &bucket = m == 0 ? first : last;
        if (m == minutes - 1 || m == 0)
            bucket.clear();
        for (int i = 0; i < perMinute; ++i) {
            const double ms = b.tick(*w);
            if (m == 0 && i >= 1600)
                first.push_back(ms);
            else if (m == minutes - 1)
                last.push_back(ms);
        }
    }
    w->StopAcquisition();
    const double tickMs = median(first);
    std::printf("tick: median %.3f ms CPU, ratio to 1 ms: %.2f\n", tickMs, tickMs / 1.0);
    std::printf("flatness: minute %d / minute 1 median tick: %.2f (aim <= 1.2)\n", minutes,
                median(last) / std::max(1e-9, tickMs));
    std::printf("memory: peak resident %.1f MB, ratio to 150 MB: %.2f (%zu samples, store %.1f MB)\n",
                peakResidentKb() / 1024.0, peakResidentKb() / 1024.0 / 150.0, w->store().size(),
                w->store().memoryBytes() / 1048576.0);

    // The hour just recorded (variant 8, marker form): the oscilloscope's own recording file,
    // of the values the simulated engine gave.
    const QString file = QDir(b.docs.path()).filePath("hour.txt");
    {
        QString recorded;
        QDirIterator it(b.docs.path(), {QStringLiteral("*.tmp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (recorded.isEmpty() || QFileInfo(f).size() > QFileInfo(recorded).size())
                recorded = f;
        }
        if (recorded.isEmpty() || !QFile::copy(recorded, file)) {
            std::fprintf(stderr, "bench_scope: the recording of the hour is missing\n");
            return 1;
        }
    }
    std::printf("file: %.1f MB\n", QFileInfo(file).size() / 1048576.0);
    QElapsedTimer t;
    t.start();
    {
        live::TFormGraficoDrt viewer(nullptr, *b.dm, file);
        viewer.resize(1280, 800);
        viewer.show();
        viewer.ChartDrt->repaint();
        const double s = t.elapsed() / 1000.0;
        std::printf("viewer open: %.2f s, ratio to 1.5 s: %.2f (%zu samples)\n", s, s / 1.5, viewer.store().size());
    }
    t.restart();
    w->LoadAcquisitionFile(file);
    const double readS = t.elapsed() / 1000.0;
    w->ChartDrt->repaint();
    std::printf("  (reading %.2f s, first paint %.2f s)\n", readS, t.elapsed() / 1000.0 - readS);
    const double s = t.elapsed() / 1000.0;
    std::printf("oscilloscope load: %.2f s, ratio to 1.5 s: %.2f (%zu samples)\n", s, s / 1.5, w->store().size());
    // The viewer and the oscilloscope have each held the whole hour by now.
    std::printf("memory after the openings: peak resident %.1f MB, ratio to 150 MB: %.2f (store %.1f MB)\n",
                peakResidentKb() / 1024.0, peakResidentKb() / 1024.0 / 150.0, w->store().memoryBytes() / 1048576.0);
    w->close();
    return 0;
}
