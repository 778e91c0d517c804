// The two temperature-sensor curves after a whole-configuration read from the simulated ECU:
// the transfer builds them from the sensor word and configuration flag 10 that it moved.
#include "XferFixture.h"

#include <QTest>

using transfer::XFER_FROM_ECU;

class TstDataCurveXfer : public QObject {
    Q_OBJECT
private slots:
    void curvesBuiltAfterTheTransfer_data();
    void curvesBuiltAfterTheTransfer();
};

void TstDataCurveXfer::curvesBuiltAfterTheTransfer_data()
{
    QTest::addColumn<int>("sensorWord");
    QTest::addColumn<bool>("ecuCurve");
    QTest::addColumn<int>("gasCount");
    QTest::addColumn<int>("gasPullUp");
    QTest::addColumn<int>("reducerCount");
    // Each row pokes a sensor word and flag 10, then expects the curve sizes and the gas pull-up
    // that the transfer builds. In the third row flag 10 is set, and the expected reducer count of
    // 30 matches the 30 points written to parameter 139 and the last header value.
    QTest::newRow("gas type 4, reducer type 2") << 0x44 << false << 35 << 4700 << 35;
    QTest::newRow("gas type 1, reducer type 1") << 0x21 << false << 27 << 1000 << 37;
    QTest::newRow("gas type 2, reducer: the ECU's own curve") << 0x42 << true << 35 << 2200 << 30;
}

void TstDataCurveXfer::curvesBuiltAfterTheTransfer()
{
    QFETCH(int, sensorWord);
    QFETCH(bool, ecuCurve);
    QFETCH(int, gasCount);
    QFETCH(int, gasPullUp);
    QFETCH(int, reducerCount);
    XferFixture f;
    QVERIFY(f.connect());
    // Neither curve is built before the transfer, so whatever the checks below find was built by
    // the transfer itself.
    QVERIFY(!f.dm->GasTempCurve.built());
    QVERIFY(!f.dm->ReducerTempCurve.built());
    f.bench->poke(134, 0, sensorWord);
    const std::int32_t word1 = f.bench->peek(3, 1);
    // This is a read-modify-write, so only bit 0x04 of element 1 changes and the bench's other
    // bits in that word are kept.
    f.bench->poke(3, 1, ecuCurve ? (word1 | 0x04) : (word1 & ~0x04)); // configuration flag 10
    const int header[5] = {18, 92, 5, -40, 30};
    for (int i = 0; i < 5; ++i)
        f.bench->poke(138, i, header[i]);
    // The points fall by 8 from 250 down to 18, so raw 250 is the first point. The ECU-curve row
    // expects it to read -40, the fourth header value.
    for (int i = 0; i < 30; ++i)
        f.bench->poke(139, i, 250 - 8 * i);

    QVERIFY(f.run(XFER_FROM_ECU));

    QCOMPARE(f.dm->GetConfigFlag(10), ecuCurve ? 1 : 0);
    QCOMPARE(f.dm->GasTempCurve.count, gasCount);
    QCOMPARE(f.dm->GasTempCurve.pullUp, gasPullUp);
    QCOMPARE(f.dm->ReducerTempCurve.count, reducerCount);
    if (ecuCurve)
        QCOMPARE(f.dm->ReducerTempFromRaw(250), -40.0);
    else
        QCOMPARE(f.dm->ReducerTempCurve.t0, -40);
}

QTEST_GUILESS_MAIN(TstDataCurveXfer)
#include "tst_datacurvexfer.moc"
