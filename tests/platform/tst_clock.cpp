/*
 * Checks the two clocks behind platform::clock(): VirtualClock, whose sleep moves its own 32-bit
 * tick count forward without real waiting, and SystemClock, which really waits. Both must keep
 * pumping Qt events while they sleep. ScopedService installs a clock as the one platform::clock()
 * returns for the test's scope, so timer callbacks reached during a sleep use that same clock. The
 * held-input test checks that holdingInput() is true only during sleepHoldingInput, even inside
 * event pumps started from within it.
 */
#include "platform/Clock.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void virtualSleepCostsNoRealTimeAndPumpsEvents()
    {
        // Starts at tick 500, so the checks below use the difference and not the absolute count.
        platform::VirtualClock clock(500);
        platform::ScopedService<platform::Clock> scoped(&clock);
        bool fired = false;
        // A zero-delay timer can only fire if the sleep processes events, so fired proves that the
        // virtual sleep pumps the loop.
        QTimer::singleShot(0, this, [&] { fired = true; });
        const quint32 t0 = platform::clock().tickCount();
        platform::clock().sleep(30000);
        QCOMPARE(platform::clock().tickCount() - t0, 30000u);
        QCOMPARE(clock.sleptMs(), 30000);
        QVERIFY(fired);
    }

    // The specified waits cost no real time; the tick count wraps like a 32-bit count.
    void virtualWaits_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<int>("ms");
        QTest::addColumn<quint32>("end");
        QTest::newRow("4000 ms") << 1000u << 4000 << 5000u;
        QTest::newRow("20000 ms") << 1000u << 20000 << 21000u;
        // 0xFFFFF000 plus 30000 overflows 32 bits, and the quint32 sum wraps to the value the
        // clock must reach.
        QTest::newRow("30000 ms across the wrap") << 0xFFFFF000u << 30000 << quint32(0xFFFFF000u + 30000u);
        QTest::newRow("0 ms") << 7u << 0 << 7u;
        QTest::newRow("negative does not go back") << 7u << -5 << 7u;
    }
    void virtualWaits()
    {
        QFETCH(quint32, start);
        QFETCH(int, ms);
        QFETCH(quint32, end);
        platform::VirtualClock clock(start);
        QElapsedTimer real;
        real.start();
        clock.sleep(ms);
        QCOMPARE(clock.tickCount(), end);
        // A negative wait counts as zero: start 7 with ms -5 expects end 7 and a difference of 0.
        QCOMPARE(quint32(clock.tickCount() - start), quint32(qMax(ms, 0)));
        QVERIFY(real.elapsed() < 1000);
        // advance moves the ticks without counting as sleep, so sleptMs still equals only the
        // slept time.
        clock.advance(100);
        QCOMPARE(clock.sleptMs(), qint64(qMax(ms, 0)));
    }

    void systemSleepKeepsEventsFlowing()
    {
        platform::SystemClock clock;
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        const quint32 t0 = clock.tickCount();
        clock.sleep(30);
        QVERIFY(fired);
        // The unsigned subtraction keeps the elapsed check valid even if the count wraps.
        QVERIFY(quint32(clock.tickCount() - t0) >= 30u);
    }

    // What arrives inside a wait that holds the person's input may pump events itself (a
    // progress message repainting its window): that pump holds the input too, and once the
    // wait is over input flows again.
    void pumpInsideAHeldWaitHoldsInput_data()
    {
        QTest::addColumn<bool>("system");
        QTest::newRow("virtual clock") << false;
        QTest::newRow("system clock") << true;
    }
    void pumpInsideAHeldWaitHoldsInput()
    {
        QFETCH(bool, system);
        platform::VirtualClock virtualClock;
        platform::SystemClock systemClock;
        platform::Clock &clock = system ? static_cast<platform::Clock &>(systemClock) : virtualClock;
        platform::ScopedService<platform::Clock> scoped(&clock);
        QList<bool> held;
        // Runs inside the held wait, records the flag, and queues a second recorder. It then pumps
        // events and sleeps itself, so the nested recorder sees the flag from inside that inner
        // pump.
        QTimer::singleShot(0, this, [&] {
            held << platform::clock().holdingInput();
            QTimer::singleShot(0, this, [&] { held << platform::clock().holdingInput(); });
            platform::clock().processEvents();
            platform::clock().sleep(1);
        });
        QVERIFY(!clock.holdingInput());
        clock.sleepHoldingInput(20);
        QCOMPARE(held, (QList<bool>{true, true}));
        QVERIFY(!clock.holdingInput());
        // After the held wait, a plain sleep runs this timer with the flag cleared, which adds the
        // third value, false.
        QTimer::singleShot(0, this, [&] { held << platform::clock().holdingInput(); });
        clock.sleep(1);
        QCOMPARE(held, (QList<bool>{true, true, false}));
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
