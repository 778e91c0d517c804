#include "platform/Clock.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void virtualSleepCostsNoRealTimeAndPumpsEvents()
    {
        platform::VirtualClock clock(500);
        platform::ScopedService<platform::Clock> scoped(&clock);
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        const quint32 t0 = platform::clock().tickCount();
        platform::clock().sleep(30000);
        QCOMPARE(platform::clock().tickCount() - t0, 30000u);
        QCOMPARE(clock.sleptMs(), 30000);
        QVERIFY(fired);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
