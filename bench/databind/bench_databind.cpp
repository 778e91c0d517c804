// Benchmarks of the component library (figures for the compass, not timed tests).
#include "databind/DataRefresher.h"
#include "databind/SerialData.h"
#include "platform/WinMessage.h"

#include "BenchClock.h"
#include "SimHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace {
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
        qputenv("GW_SIM_STATE", "none");
        conn.SetDllName(QStringLiteral("ZadovUvi.dll"));
        QVERIFY(conn.LoadLibrary());
        bench = sim::controlOf(qPrintable(QCoreApplication::applicationDirPath() + QStringLiteral("/libZadovUvi.so")));
        QVERIFY(bench);
        bench->setLinkSpeed(57600, 3);
        EcuIdRecord id{};
        QVERIFY(conn.Protocol->OpenAndIdentify(&id));
    }
    void cleanupTestCase() { conn.Unload(); }

    void refresherPass()
    {
        TDataRefresher r;
        r.SetSleepTime(100000000); // the passes are run here
        r.SetConnection(&conn);
        Counter a, b, c;
        const ParameterDescriptor live = descr::RawPacket | descr::Wide | 1;
        const ParameterDescriptor kmap = descr::make(84, false, false, 12);
        r.Subscribe(&a, 1, live, -1);
        r.Subscribe(&b, 1, kmap, 0);
        r.Subscribe(&c, 1, kmap, 1);
        const int passes = 50;
        bench->clearLinkTime();
        qint64 ns = 0;
        double cpu = 0;
        for (int i = 0; i < passes; ++i) {
            QThread::msleep(2); // every interval runs out
            QElapsedTimer t;
            t.start();
            const double cpu0 = benchkit::threadCpuMs();
            r.Thread()->RefreshPass();
            cpu += benchkit::threadCpuMs() - cpu0;
            ns += t.nsecsElapsed();
        }
        const double wall = double(ns) / 1e6;
        const double link = bench->linkTimeMs();
        qInfo("refresher pass x%d: %.1f ms wall, %.1f ms link, ratio %.3f (%d deliveries); own CPU %.3f ms per pass",
              passes, wall, link, link > 0 ? wall / link : 0.0, a.deliveries + b.deliveries + c.deliveries,
              cpu / passes);
    }

    void wholeKMap()
    {
        TVydMatrix m(nullptr, 84);
        m.SetColCount(12);
        m.SetRowCount(11);
        m.SetConnection(&conn);
        const int reads = 20;
        bench->clearLinkTime();
        QElapsedTimer t;
        t.start();
        const double cpu0 = benchkit::threadCpuMs();
        for (int i = 0; i < reads; ++i)
            QVERIFY(m.ForceRefresh());
        const double cpu = benchkit::threadCpuMs() - cpu0;
        const double wall = double(t.nsecsElapsed()) / 1e6;
        const double link = bench->linkTimeMs();
        qInfo("K map 12 x 11 read x%d: %.1f ms wall, %.1f ms link, ratio %.3f; own CPU %.3f ms per read", reads, wall,
              link, link > 0 ? wall / link : 0.0, cpu / reads);
    }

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
        while (t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        p.SetActive(false);
        const double wall = double(t.elapsed());
        const double linkPerPass = deliveries > 0 ? bench->linkTimeMs() / deliveries : 0;
        const double period = deliveries > 0 ? wall / deliveries : 0;
        const double aim = 20 + linkPerPass;
        qInfo("real thread, SleepTime 20: %d deliveries in %.0f ms, mean period %.2f ms, SleepTime + link %.2f ms, "
              "ratio %.3f",
              deliveries, wall, period, aim, aim > 0 ? period / aim : 0.0);
    }
};

QTEST_GUILESS_MAIN(BenchDatabind)
#include "bench_databind.moc"
