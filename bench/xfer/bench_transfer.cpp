// Benchmarks of the whole-configuration transfer (figures for the compass, not timed tests).
#include "BenchClock.h"
#include "XferFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <ctime>

using namespace transfer;

using benchkit::threadCpuMs;

class BenchTransfer : public QObject {
    Q_OBJECT
private slots:
    // One whole read of the ECU with the link model at its default speed (57600 baud, 3 ms
    // turnaround). The link sleeps its computed time for real; the program's own specified
    // waits stay virtual. Prints the wall time, the model's link time and their ratio (on a
    // loaded machine that ratio measures the scheduler as well), and the thread's CPU time
    // during the read: the program's own work (the simulated ECU's, on the same thread, is in
    // it too), which the machine's load does not change.
    void wholeReadAgainstLinkTime()
    {
        XferFixture f;
        QVERIFY(f.connect());
        f.hostCallbacks.sleepMs = [](void *, int ms) {
            const timespec t{ms / 1000, (ms % 1000) * 1000000L};
            clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
        };
        if (auto set = reinterpret_cast<SetHostCallbacksFn>(dlsym(RTLD_DEFAULT, "_SetHostCallbacks")))
            set(&f.hostCallbacks);
        f.bench->setLinkSpeed(57600, 3);
        f.bench->clearLinkTime();
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        QVERIFY(f.run(XFER_FROM_ECU));
        const double cpu = threadCpuMs() - cpu0;
        const double wall = double(t.nsecsElapsed()) / 1e6;
        const double link = f.bench->linkTimeMs();
        qInfo("whole read: %.1f ms wall, %.1f ms link, ratio %.3f; own CPU %.1f ms (%.1f %% of the link time)", wall,
              link, link > 0 ? wall / link : 0.0, cpu, link > 0 ? 100.0 * cpu / link : 0.0);
    }

    void fileToImage()
    {
        XferFixture f;
        f.dm->UseExtendedLayout = false;
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("full.cfg"))));
        const QString name = f.path(QStringLiteral("full.cfg"));
        QBENCHMARK { f.run(XFER_FROM_FILE, name); }
    }

    void imageToFile()
    {
        XferFixture f;
        f.dm->UseExtendedLayout = false;
        QVERIFY(f.run(XFER_FROM_FILE));
        const QString name = f.path(QStringLiteral("out.cfg"));
        QBENCHMARK { f.run(XFER_TO_FILE, name); }
    }
};

QTEST_MAIN(BenchTransfer)
#include "bench_transfer.moc"
