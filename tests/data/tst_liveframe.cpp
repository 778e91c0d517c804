// Decoding of the live data frame and the engine-management block; the temperature curves.
#include "data/LiveFrame.h"
#include "data/TempCurve.h"

#include <QtTest>
#include <vector>

// Tests that decode fixed byte buffers through the live frame and engine block accessors, and that
// build temperature curves from a sensor table or from custom points and map codes to degrees and
// back. Each case fills a buffer, constructs the decoder over it and checks each derived value
// against a hand-worked number. Data-driven slots set the frame length at which second-bank values
// exist and the percent scale of the trim bytes. The curve cases check interpolation, the values
// past both ends, behaviour before any build, and that a rejected point header leaves the curve's
// earlier fields as they were.
class TstLiveFrame : public QObject {
    Q_OBJECT
private slots:
    void frameFields();
    void bank2Coverage_data();
    void bank2Coverage();
    void engineBlock_data();
    void engineBlock();
    void curveType4_data();
    void curveType4();
    void curveMidpointAndUnbuilt();
    void customCurveHeaderChecked_data();
    void customCurveHeaderChecked();
};

void TstLiveFrame::frameFields()
{
    std::vector<std::uint8_t> b(50, 0);
    b[0] = 0xDC;
    b[1] = 0x05;
    b[2] = 255;
    b[6] = 0x10;
    b[7] = 0x27;
    b[10] = 0xFF;
    b[14] = 0xF1;
    b[15] = 0xFF;
    b[17] = 0x0E;
    b[18] = 0x01;
    b[20] = 0xFE;
    // The third argument scales the time words: the little-endian word 0x2710 (10000) at bytes 6–7
    // must read as 25.6 ms, while bytes 0–1 (0x05DC) give 1500 rpm.
    liveframe::Frame f(b.data(), 50, 2560);
    QCOMPARE(f.rpm(), 1500);
    QCOMPARE(f.lambda1V(), 5.0);
    QVERIFY(qAbs(f.gasMs1() - 25.6) < 1e-9);
    // Bytes 0xFF and 0xFE are read as signed, so the pressure, strategy status and correction come
    // out negative.
    QCOMPARE(f.gasPressure(), -1);
    QCOMPARE(f.manifoldPressure(), 27);
    QCOMPARE(f.strategyStatus(), -1);
    QCOMPARE(f.gasCorrection(), -2);
    // volt() maps 51 raw units to 1 V, which is why the 255 in byte 2 gives 5.0 V above.
    QVERIFY(qAbs(liveframe::Frame::volt(51) - 1.0) < 1e-12);
    QVERIFY(qAbs(liveframe::mapBar(102, true, 0, 0) - 1.1) < 1e-12);
    QVERIFY(qAbs(liveframe::mapBar(510, false, 10, 3) - (1.0 + 3.0) * 0.01) < 1e-12);
}

void TstLiveFrame::bank2Coverage_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("lambda2");
    QTest::addColumn<bool>("gas2");
    QTest::addColumn<bool>("petrol2");
    QTest::newRow("10") << 10 << false << false << false;
    QTest::newRow("21") << 21 << false << false << false;
    QTest::newRow("22") << 22 << true << false << false;
    QTest::newRow("25") << 25 << true << false << false;
    QTest::newRow("26") << 26 << true << true << false;
    QTest::newRow("30") << 30 << true << true << true;
    QTest::newRow("50") << 50 << true << true << true;
}

void TstLiveFrame::bank2Coverage()
{
    QFETCH(int, size);
    QFETCH(bool, lambda2);
    QFETCH(bool, gas2);
    QFETCH(bool, petrol2);
    // Every byte is a nonzero 7, so presence depends only on the length passed to the decoder and
    // not on the content.
    std::vector<std::uint8_t> b(50, 7);
    liveframe::Frame f(b.data(), size, 2560);
    // Lambda 2 exists from 22 bytes, gas 2 from 26 and petrol 2 from 30, as the rows at 21/22,
    // 25/26 and 30 show.
    QCOMPARE(f.lambda2V().has_value(), lambda2);
    QCOMPARE(f.gasMs2().has_value(), gas2);
    QCOMPARE(f.petrolMs2().has_value(), petrol2);
}

void TstLiveFrame::engineBlock_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("percent");
    QTest::newRow("128") << 128 << 0.0;
    QTest::newRow("0") << 0 << -100.0;
    QTest::newRow("255") << 255 << 99.21875;
}

void TstLiveFrame::engineBlock()
{
    QFETCH(int, raw);
    QFETCH(double, percent);
    // Bytes 4 and 5 carry the fast and slow trim and byte 8 the oxygen voltage. The flag bytes
    // 0x0E, 0x02, 0x04 and the final 0x0D are set so that the validity, open-loop and link-state
    // checks below hold.
    std::uint8_t b[11] = {0x0E, 0x02, 0x04, 0, std::uint8_t(raw), std::uint8_t(raw), 0, 0, 200, 0, 0x0D};
    liveframe::EngineBlock e(b);
    // The trim scale is (raw − 128) / 128 × 100: 128 gives 0, 0 gives −100 and 255 gives 127/128 ×
    // 100 = 99.21875.
    QCOMPARE(e.fastTrim(0), percent);
    QCOMPARE(e.slowTrim(0), percent);
    QVERIFY(e.oxygenValid(0));
    QVERIFY(!e.slowTrimValid(1));
    QVERIFY(e.fastTrimValid(1));
    QVERIFY(e.openLoop());
    // Raw 200 in byte 8 reads as 1.0 V.
    QCOMPARE(e.oxygenV(0), 1.0);
    QCOMPARE(e.linkState(), 5);
}

void TstLiveFrame::curveType4_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("code");
    QTest::newRow("25") << 25.0 << 173;
    QTest::newRow("30") << 30.0 << 161;
    QTest::newRow("27.5") << 27.5 << 167;
    QTest::newRow("-45") << -45.0 << 253;
    QTest::newRow("200 limited") << 200.0 << 0;
}

void TstLiveFrame::curveType4()
{
    QFETCH(double, degrees);
    QFETCH(int, code);
    int n = 0;
    const float *t = sensorTable(6, &n);
    TempCurve c;
    c.buildFromTable(t, n, -40, 5, 4700, 10000);
    // 27.5° lies halfway between the 25° and 30° points, giving (173 + 161) / 2 = 167. −45° lies
    // below the −40° start yet still maps to 253, and 200° is clamped to code 0.
    QCOMPARE(c.toRaw(float(degrees)), code);
    QCOMPARE(c.toDegrees(173), 25.0);
    // Code 180 falls between the 25° point at 173 and the next point and is interpolated linearly.
    QVERIFY(qAbs(c.toDegrees(180) - 22.083) < 1e-3);
    // Codes past the last point continue the slope: 250 gives −37.5 and 255 gives −50.
    QCOMPARE(c.toDegrees(250), -37.5);
    QCOMPARE(c.toDegrees(255), -50.0);
    QCOMPARE(c.toDegrees(0), 167.5);
}

void TstLiveFrame::curveMidpointAndUnbuilt()
{
    int n = 0;
    const float *t = sensorTable(1, &n);
    TempCurve c;
    // Before any build, both directions return 0.
    QCOMPARE(c.toDegrees(100), 0.0);
    QCOMPARE(c.toRaw(20.0f), 0);
    c.buildFromTable(t, n, -55, 5, 4700, 4700);
    // With start −55 and step 5, entries 46 and 47 stand for 175° and 180°. Both carry code 2, so
    // codes below it resolve to their midpoint, 177.5.
    QCOMPARE(c.raw[46], 2);
    QCOMPARE(c.raw[47], 2);
    QCOMPARE(c.toDegrees(0), 177.5);
    QCOMPARE(c.toDegrees(1), 177.5);
}

void TstLiveFrame::customCurveHeaderChecked_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("built");
    QTest::newRow("30 points") << 30 << 5 << true;
    QTest::newRow("N 0") << 0 << 5 << false;
    QTest::newRow("N 1") << 1 << 5 << false;
    QTest::newRow("N 200") << 200 << 5 << false;
    QTest::newRow("N 31") << 31 << 5 << false;
    QTest::newRow("step 0") << 30 << 0 << false;
    QTest::newRow("step -5") << 30 << -5 << false;
}

void TstLiveFrame::customCurveHeaderChecked()
{
    QFETCH(int, count);
    QFETCH(int, step);
    QFETCH(bool, built);
    int codes[30];
    for (int i = 0; i < 30; ++i)
        codes[i] = 250 - 8 * i;
    TempCurve c;
    // Non-default header values, so that a rejected build can be seen to leave them untouched.
    c.count = 3;
    c.t0 = 1;
    c.step = 2;
    // Only 30 points with a positive step are accepted here. Counts of 0, 1, 31 and 200, and steps
    // of 0 or −5, return false.
    QCOMPARE(c.buildFromPoints(codes, count, -40, step, 4700), built);
    if (built) {
        QCOMPARE(c.count, 30);
        // On success the first code, 250, maps to the start temperature.
        QCOMPARE(c.toDegrees(250), -40.0);
    } else {
        QCOMPARE(c.count, 3);
        QCOMPARE(c.step, 2);
    }
}

QTEST_APPLESS_MAIN(TstLiveFrame)
#include "tst_liveframe.moc"
