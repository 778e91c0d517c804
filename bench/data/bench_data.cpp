/*
 * Qt Test benchmarks of the data stream against a DataFixture's ECU. They cover one poll-timer
 * tick with the default poll target, one tick with the live-frame target, and the decoding of a
 * 50-byte live frame into its readings.
 */
#include "DataFixture.h"
#include "data/LiveFrame.h"

#include <QtTest>

class BenchData : public QObject {
    Q_OBJECT
private slots:
    void identityTick()
    {
        DataFixture f;
        TStreamDati &dm = f.make();
        QBENCHMARK
        {
            dm.TimerIOTimer();
            f.ecu.journal.clear();
        }
        // Delivers the events the ticks posted to the main form before the fixture goes away.
        QCoreApplication::sendPostedEvents(&f.mainForm);
    }
    void liveFrameTick()
    {
        DataFixture f;
        TStreamDati &dm = f.make();
        dm.SetPollTarget(LiveFramePacket);
        QBENCHMARK
        {
            dm.TimerIOTimer();
            f.ecu.journal.clear();
            f.ecu.offeredLengths.clear();
        }
    }
    void frameDecode()
    {
        std::uint8_t b[50];
        for (int i = 0; i < 50; ++i)
            b[i] = std::uint8_t(i * 7);
        double sum = 0;
        QBENCHMARK
        {
            liveframe::Frame fr(b, 50, 2560);
            sum += fr.rpm() + fr.lambda1V() + fr.gasMs1() + fr.petrolMs1() + fr.gasPressure() + fr.manifoldPressure()
                + fr.lambda2V().value_or(0) + fr.gasMs2().value_or(0) + fr.petrolMs2().value_or(0) + fr.runningStatus()
                + fr.reducerTempCode();
        }
        // Using the summed readings keeps the decoding from being dropped as dead code.
        QVERIFY(sum != 0);
    }
};

QTEST_GUILESS_MAIN(BenchData)
#include "bench_data.moc"
