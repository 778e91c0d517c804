// Benchmarks of the component library (figures for the compass, not timed tests).
#include "databind/DataRefresher.h"
#include "databind/SerialData.h"
#include "platform/WinMessage.h"

#include "BenchClock.h"
#include "SimHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {
// Counts the events of the platform's window-message type that reach it and accepts them; any
// other event goes to QObject::event.
class Counter : public QObject {
public:
    int deliveries = 0;
    bool event(QEvent *e) override
    {
        if (e->type() != platform::winMessageEventType())
            return QObject::event(e);
        ++deliveries;
        return true;
    }
};
} // namespace

class BenchDatabind : public QObject {
    Q_OBJECT
    TVydConnection conn;
    sim::SimControl *bench = nullptr;

private slots:
    void initTestCase()
    {
        // Set before the library is loaded so the simulated ECU starts from its factory state.
        qputenv("GW_SIM_STATE", "none");
        conn.SetDllName(QStringLiteral("ZadovUvi.dll"));
        QVERIFY(conn.LoadLibrary());
        bench = sim::controlOf(qPrintable(QCoreApplication::applicationDirPath() + QStringLiteral("/libZadovUvi.so")));
        QVERIFY(bench);
        bench->setLinkSpeed(57600, 3);
        EcuIdRecord id{};
        // Identification must succeed here, or every later slot would run on an unopened protocol.
        QVERIFY(conn.Protocol->OpenAndIdentify(&id));
    }
    void cleanupTestCase() { conn.Unload(); }

    void refresherPass()
    {
        TDataRefresher r;
        // No pass comes from the refresher's own thread, so all the measured CPU is this thread's.
        r.SetSleepTime(100000000); // the passes are run here
        r.SetConnection(&conn);
        Counter a, b, c;
        // Three subscribers: a wide raw packet for the live data and two K-map parameters
        // (descriptor 84, length 12), indexes 0 and 1.
        const ParameterDescriptor live = descr::RawPacket | descr::Wide | 1;
        const ParameterDescriptor kmap = descr::make(84, false, false, 12);
        r.Subscribe(&a, 1, live, -1);
        r.Subscribe(&b, 1, kmap, 0);
        r.Subscribe(&c, 1, kmap, 1);
        const int passes = 50;
        bench->clearLinkTime();
        qint64 ns = 0;
        double cpu = 0;
        std::vector<double> shares; // per pass: the library's own CPU / the pass's link time
        for (int i = 0; i < passes; ++i) {
            QThread::msleep(2); // every interval runs out
            // Snapshots taken per pass so each share covers just that pass.
            const double link0 = bench->linkTimeMs(), standIn0 = bench->ownCpuMs();
            QElapsedTimer t;
            t.start();
            const double cpu0 = benchkit::threadCpuMs();
            r.Thread()->RefreshPass();
            const double passCpu = benchkit::threadCpuMs() - cpu0;
            ns += t.nsecsElapsed();
            cpu += passCpu;
            if (const double passLink = bench->linkTimeMs() - link0; passLink > 0)
                shares.push_back((passCpu - (bench->ownCpuMs() - standIn0)) / passLink);
        }
        std::sort(shares.begin(), shares.end());
        if (!shares.empty())
            qInfo("refresher pass, library's own CPU / link time per pass: min %.4f, median %.4f, max %.4f "
                  "(aim <= 0.03)",
                  shares.front(), shares[shares.size() / 2], shares.back());
        const double wall = double(ns) / 1e6;
        const double link = bench->linkTimeMs();
        const double own = cpu - bench->ownCpuMs();
        qInfo("refresher pass x%d: library's own CPU %.3f ms per pass, %.4f of the link time (aim <= 0.03; the "
              "stand-in's %.3f ms per pass left out); %.1f ms wall, %.1f ms link, ratio %.3f (%d deliveries)",
              passes, own / passes, link > 0 ? own / link : 0.0, bench->ownCpuMs() / passes, wall, link,
              link > 0 ? wall / link : 0.0, a.deliveries + b.deliveries + c.deliveries);
    }

    void wholeKMap()
    {
        // A 12 x 11 matrix on parameter 84, the size the report prints.
        TVydMatrix m(nullptr, 84);
        m.SetColCount(12);
        m.SetRowCount(11);
        m.SetConnection(&conn);
        const int reads = 20;
        bench->clearLinkTime();
        QElapsedTimer t;
        t.start();
        const double cpu0 = benchkit::threadCpuMs();
        // Each read must succeed; QVERIFY ends the slot at the first failure, before any figure is
        // printed.
        for (int i = 0; i < reads; ++i)
            QVERIFY(m.ForceRefresh());
        const double cpu = benchkit::threadCpuMs() - cpu0;
        const double wall = double(t.nsecsElapsed()) / 1e6;
        const double link = bench->linkTimeMs();
        const double own = cpu - bench->ownCpuMs();
        qInfo("K map 12 x 11 read x%d: library's own CPU %.3f ms per read, %.4f of the link time (aim <= 0.03; the "
              "stand-in's %.3f ms per read left out); %.1f ms wall, %.1f ms link, ratio %.3f",
              reads, own / reads, link > 0 ? own / link : 0.0, bench->ownCpuMs() / reads, wall, link,
              link > 0 ? wall / link : 0.0);
    }

    // Lets the refresher run on its own thread for 5 s with a 20 ms interval, and compares the
    // mean period between deliveries with 20 ms plus the link time of one pass.
    void realThreadPeriod()
    {
        TDataRefresher r;
        r.SetConnection(&conn);
        TVydPacketData p(nullptr, 1);
        p.SetDataLength(2);
        p.SetTimeInterval(20);
        int deliveries = 0;
        p.OnGetData = [&](TVydSerialData *) { ++deliveries; };
        bench->clearLinkTime();
        p.SetDataRefresher(&r);
        p.SetActive(true);
        QElapsedTimer t;
        t.start();
        // Turns this thread's event loop, waiting at most 50 ms each time, until 5 s have passed.
        while (t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        p.SetActive(false);
        const double wall = double(t.elapsed());
        const double linkPerPass = deliveries > 0 ? bench->linkTimeMs() / deliveries : 0;
        const double period = deliveries > 0 ? wall / deliveries : 0;
        // For example, 200 deliveries in 5000 ms make a 25 ms period; with 4 ms of link per pass
        // the target is 24 ms and the ratio 1.042.
        const double aim = 20 + linkPerPass;
        qInfo("real thread, SleepTime 20: %d deliveries in %.0f ms, mean period %.2f ms, SleepTime + link %.2f ms, "
              "ratio %.3f",
              deliveries, wall, period, aim, aim > 0 ? period / aim : 0.0);
    }
};

// A runner without a GUI: only a core application object is made.
QTEST_GUILESS_MAIN(BenchDatabind)
#include "bench_databind.moc"
