// Generic accessors by parameter number: conversion rules, layouts, write-through and the
// failure paths; the rpm-signal bits and the injector times.
#include "DataFixture.h"

#include <QtTest>
#include <limits>

class TstDataGenerics : public QObject {
    Q_OBJECT
private slots:
    void setValueWrites_data();
    void setValueWrites();
    void getValueReads_data();
    void getValueReads();
    void arrayAccessors();
    void bothNumbersOfOneQuantity();
    void refusedWriteLeavesImage();
    void unchangedValueIsNotAModification();
    void notServedAndOutOfRange_data();
    void notServedAndOutOfRange();
    void freshReads();
    void closedLinkWritesReachTheImage();
    void rpmSignalBits();
    void injectorTimes();
};

// n, ext, v (tick period P in ns) -> raw written (and stored).
void TstDataGenerics::setValueWrites_data()
{
    // Each row names the parameter and layout, the value to write, the raw value expected on the
    // wire, the parameter number of the first write, and the tick period put into the TickPeriod
    // slot.
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("number");
    QTest::addColumn<uint>("tick");
    // Volts map onto 0..255 over 5 V: 2.5 * 255 / 5 = 127.5, which rounds to 128, and 5.0 gives
    // the full-scale 255.
    QTest::newRow("volt 2.5") << 5 << false << 2.5 << 128 << 5 << 2560u;
    QTest::newRow("volt 5.0, full scale 255") << 5 << false << 5.0 << 255 << 5 << 2560u;
    // The factor is stored as 128 / v, so 1.0 gives 128 and 1.28 gives 100.
    QTest::newRow("factor 1.0") << 188 << false << 1.0 << 128 << 188 << 2560u;
    QTest::newRow("factor 1.28") << 188 << false << 1.28 << 100 << 188 << 2560u;
    // Times are divided by the tick period: 1 ms is 1,000,000 ns, and 1,000,000 / 2560 = 390.625,
    // which rounds to 391.
    QTest::newRow("time 1 ms") << 146 << false << 1.0 << 391 << 146 << 2560u;
    // Minutes are stored in steps of 20: 60 / 20 = 3 and 2460 / 20 = 123. The counter row also
    // divides by 20: 21600 / 20 = 1080.
    QTest::newRow("minutes 60") << 59 << false << 60.0 << 3 << 59 << 2560u;
    QTest::newRow("minutes 123x20") << 59 << false << 2460.0 << 123 << 59 << 2560u;
    QTest::newRow("counter 88") << 88 << false << 21600.0 << 1080 << 88 << 2560u;
    // These are offset kinds: parameter 52 stores v - 1 (4 gives 3), and parameter 136 stores v +
    // 100 (-5 gives 95).
    QTest::newRow("plus one") << 52 << false << 4.0 << 3 << 52 << 2560u;
    QTest::newRow("minus 100") << 136 << false << -5.0 << 95 << 136 << 2560u;
    // A half is rounded up here, so 1598.5 becomes 1599.
    QTest::newRow("cc rounded") << 75 << false << 1598.5 << 1599 << 75 << 2560u;
    QTest::newRow("lambda type index") << 4 << false << 4.0 << 136 << 4 << 2560u;
    QTest::newRow("x0.1") << 56 << false << 2.3 << 23 << 56 << 2560u;
    // In double arithmetic 0.29 / 0.01 comes out just under 29, so the expected 29 shows that the
    // conversion rounds rather than truncates.
    QTest::newRow("x0.01 exact decimal") << 106 << true << 0.29 << 29 << 106 << 2560u;
    QTest::newRow("x0.001") << 201 << false << 1.015 << 1015 << 201 << 2560u;
    QTest::newRow("x0.02 rounded") << 109 << false << 0.38 << 19 << 109 << 2560u;
    // The signed raw kind drops the fraction toward zero: -3.7 is stored as -3, not -4.
    QTest::newRow("raw signed") << 116 << false << -3.7 << -3 << 116 << 2560u;
    // In the extended layout parameter 122 writes KFactor unconverted, while 188 on the same slot
    // applies the 128 / v rule.
    QTest::newRow("122 ext raw KFactor") << 122 << true << 100.0 << 100 << 122 << 2560u;
    QTest::newRow("14 older writes 14") << 14 << false << 7.0 << 7 << 14 << 2560u;
    QTest::newRow("162 ext") << 162 << true << 1.0 << 50 << 162 << 2560u;
    // Values no raw value holds saturate (NaN gives 0); the curves end at their limit codes.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These rows check the limits: out-of-range values clamp to INT32_MAX or INT32_MIN, and NaN
    // gives 0.
    QTest::newRow("raw +1e12") << 116 << false << 1e12 << INT32_MAX << 116 << 2560u;
    QTest::newRow("raw -1e12") << 116 << false << -1e12 << INT32_MIN << 116 << 2560u;
    QTest::newRow("raw NaN") << 116 << false << nan << 0 << 116 << 2560u;
    // With a tick period of 0 the time conversion yields 0 instead of dividing by zero.
    QTest::newRow("time, tick period 0") << 146 << false << 1.0 << 0 << 146 << 0u;
    QTest::newRow("curve A NaN") << 15 << true << nan << 0 << 15 << 2560u;
    QTest::newRow("curve B NaN") << 195 << false << nan << 0 << 195 << 2560u;
    // Curve A ends at code 0 for very large temperatures, and curve B ends at 255 for very small
    // ones.
    QTest::newRow("curve A +1e30") << 117 << false << 1e30 << 0 << 117 << 2560u;
    QTest::newRow("curve B -1e30") << 144 << false << -1e30 << 255 << 144 << 2560u;
}

void TstDataGenerics::setValueWrites()
{
    QFETCH(int, n);
    QFETCH(bool, ext);
    QFETCH(double, v);
    QFETCH(int, raw);
    QFETCH(int, number);
    QFETCH(uint, tick);
    DataFixture f;
    TStreamDati &dm = f.make(ext);
    int entries = 0;
    const float *table = sensorTable(6, &entries);
    // Both temperature curves are built from sensor table 6, so the rows for parameters 15, 117,
    // 144 and 195 have a curve to convert through.
    dm.GasTempCurve.buildFromTable(table, entries, -40, 5, 4700, 10000);
    dm.ReducerTempCurve.buildFromTable(table, entries, -40, 5, 4700, 10000);
    dm.Slot("TickPeriod")[0] = std::int32_t(tick);
    QCOMPARE(dm.SetValue(n, v), 1);
    const auto w = f.ecu.writes();
    QVERIFY(!w.empty());
    QCOMPARE(w.front().number, number);
    QCOMPARE(w.front().value, raw);
    QCOMPARE(dm.IsModified(), raw != 0); // the image starts at 0: writing 0 changes nothing
}

void TstDataGenerics::getValueReads_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("value");
    QTest::newRow("230 raw") << 230 << false << "Sez5Byte230" << 7 << 7.0;
    QTest::newRow("52 plus one") << 52 << false << "TipoIniezione" << 3 << 4.0;
    QTest::newRow("136") << 136 << false << "SmagrimentoRientroCutoff" << 95 << -5.0;
    QTest::newRow("188 raw 0") << 188 << false << "KFactor" << 0 << 1.0;
    // Raw 100 reads back as 128 / 100 = 1.28. A raw 0 factor reads 1.0 instead of dividing by
    // zero.
    QTest::newRow("188 ext") << 188 << true << "KFactor" << 100 << 1.28;
    QTest::newRow("122 ext") << 122 << true << "KFactor" << 100 << 100.0;
    // Bit 0 of parameter 16 is dropped on reading, so 1801 reads as 1800.
    QTest::newRow("16 even") << 16 << false << "GiriPerCambio" << 1801 << 1800.0;
    // Index kinds read the value that the stored code stands for: 0xC8 reads as 6. A code that
    // matches no entry, such as 7 here or 3 for parameter 4, reads -1.
    QTest::newRow("20 index") << 20 << false << "NumeroCilindri" << 0xC8 << 6.0;
    QTest::newRow("20 absent") << 20 << false << "NumeroCilindri" << 7 << -1.0;
    QTest::newRow("4 absent") << 4 << false << "TipoDiLambda" << 3 << -1.0;
    // 391 ticks * 2560 ns = 1,000,960 ns, which is 1.00096 ms. This shows the rounding from the
    // write side.
    QTest::newRow("146 time") << 146 << false << "TInjBenzMaxCambio" << 391 << 1.00096;
    QTest::newRow("5 volt") << 5 << false << "RifLambda" << 255 << 5.0;
}

void TstDataGenerics::getValueReads()
{
    QFETCH(int, n);
    QFETCH(bool, ext);
    QFETCH(QString, slot);
    QFETCH(int, raw);
    QFETCH(double, value);
    DataFixture f;
    TStreamDati &dm = f.make(ext);
    dm.Slot(slot.toStdString())[0] = raw;
    QVERIFY(qAbs(dm.GetValue(n) - value) < 1e-9);
    // Reading through GetValue never marks the image modified.
    QVERIFY(!dm.IsModified());
}

void TstDataGenerics::arrayAccessors()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    std::int32_t *mono = dm.Slot("MonofuelLimits");
    mono[1] = 7;
    mono[2] = 391;
    // Parameter 105 mixes kinds across its elements: element 1 reads raw, while element 2 is a
    // time in ticks.
    QCOMPARE(dm.GetArrayValue(105, 1), 7.0);
    QVERIFY(qAbs(dm.GetArrayValue(105, 2) - 1.00096) < 1e-9);
    std::int32_t *kp = dm.Slot("KFactorParam");
    kp[0] = 391;
    // Element 1 of 198 is still 0 and reads 1.0, the same way raw 0 of a factor does. Element 0 is
    // a time.
    QCOMPARE(dm.GetArrayValue(198, 1), 1.0);
    QVERIFY(qAbs(dm.GetArrayValue(198, 0) - 1.00096) < 1e-9);
    dm.Slot("ExtRowTable113")[0] = 100;
    QCOMPARE(dm.GetArrayValue(113, 0), 1.0); // served as the extended table in both layouts
    // SetArrayValue passes the index through to the write and converts by the element's kind: 1.28
    // becomes 100 and 1.0 ms becomes 391 ticks.
    QCOMPARE(dm.SetArrayValue(198, 3, 1.28), 1);
    QCOMPARE(f.ecu.lastWriteTo(198).value, 100);
    QCOMPARE(f.ecu.lastWriteTo(198).index, 3);
    QCOMPARE(dm.SetArrayValue(105, 2, 1.0), 1);
    QCOMPARE(f.ecu.lastWriteTo(105).value, 391);
}

void TstDataGenerics::bothNumbersOfOneQuantity()
{
    DataFixture f;
    TStreamDati &dm = f.make(true);
    // Parameters 160 and 175 address the same quantity. After both writes they read equal, and the
    // shared slot holds the raw value of the last write.
    QCOMPARE(dm.SetArrayValue(160, 3, 30.0), 1);
    QCOMPARE(f.ecu.lastWriteTo(160).index, 3);
    QCOMPARE(dm.SetArrayValue(175, 3, 31.0), 1);
    QCOMPARE(f.ecu.lastWriteTo(175).index, 3);
    QVERIFY(qAbs(dm.GetArrayValue(160, 3) - dm.GetArrayValue(175, 3)) < 1e-12);
    QCOMPARE(dm.Slot("PetrolStrategyTimes")[3], f.ecu.lastWriteTo(175).value);
    // Parameter 162 stores 50 in TempoInjContinua, which parameter 54 reads back as 1.0.
    QCOMPARE(dm.SetValue(162, 1.0), 1);
    QCOMPARE(f.ecu.lastWriteTo(162).value, 50);
    QCOMPARE(dm.Slot("TempoInjContinua")[0], 50);
    QCOMPARE(dm.GetValue(54), 1.0);

    // Thresholds: 15 and 117 swap quantity and curve with the layout.
    int n6 = 0;
    const float *t6 = sensorTable(6, &n6);
    dm.GasTempCurve.buildFromTable(t6, n6, -40, 5, 4700, 10000);
    // On the curve built from table 6, code 173 is expected to read 25 degrees.
    dm.Slot("GasChangeoverTemp")[0] = 173;
    dm.Slot("ReducerChangeoverTemp")[0] = 0;
    QVERIFY(qAbs(dm.GetValue(15) - 25.0) < 1e-9); // extended: 15 is the gas threshold, curve A
    dm.UseExtendedLayout = false;
    QVERIFY(qAbs(dm.GetValue(117) - 25.0) < 1e-9); // older: 117 is the gas threshold
    QCOMPARE(dm.GetValue(15), 0.0);                // curve B never built: 0
}

void TstDataGenerics::refusedWriteLeavesImage()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("RifLambda")[0] = 10;
    // Each refused entry is a pair of parameter number and index. The scalar write to 5 is listed
    // under index -1, and element 2 of 25 under 2.
    f.ecu.refused.insert({5, -1});
    f.ecu.refused.insert({25, 2});
    QCOMPARE(dm.SetValue(5, 2.5), 0);
    QCOMPARE(dm.Slot("RifLambda")[0], 10);
    QCOMPARE(dm.SetArrayValue(25, 2, 9.0), 0);
    QCOMPARE(dm.Slot("EcuArray25")[2], 0);
    QVERIFY(!dm.IsModified());
    // Because no refused write reached the image, the name flag is still set.
    QVERIFY(dm.GetNameFlag());
}

void TstDataGenerics::unchangedValueIsNotAModification()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // The slot already holds 128, which is what 2.5 converts to. The write is still made (one
    // journal entry), but it counts as no modification and triggers no write to 53.
    dm.Slot("RifLambda")[0] = 128;
    QCOMPARE(dm.SetValue(5, 2.5), 1);
    QVERIFY(!dm.IsModified());
    QVERIFY(dm.GetNameFlag());
    QCOMPARE(int(f.ecu.writes().size()), 1);
    // A change clears the name flag through element 0 of parameter 53.
    QCOMPARE(dm.SetValue(5, 1.0), 1);
    QVERIFY(dm.IsModified());
    QVERIFY(!dm.GetNameFlag());
    QCOMPARE(f.ecu.writes().back().number, 53);
    QCOMPARE(f.ecu.writes().back().value, 0);
    // Bit 0 of 16 is the changeover mode and stays as it was.
    dm.Slot("GiriPerCambio")[0] = 1;
    QCOMPARE(dm.SetValue(16, 1801.0), 1);
    QCOMPARE(dm.Slot("GiriPerCambio")[0], 1801);
    // The high bits 0xC0 are kept, and the low part becomes the code that row "20 index" reads as
    // 6, giving 0xC8.
    dm.Slot("NumeroCilindri")[0] = 0xC4;
    QCOMPARE(dm.SetValue(20, 6.0), 1);
    QCOMPARE(dm.Slot("NumeroCilindri")[0], 0xC8);
}

void TstDataGenerics::notServedAndOutOfRange_data()
{
    QTest::addColumn<int>("call"); // 0 GetValue, 1 SetValue, 2 GetArrayValue, 3 SetArrayValue
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("i");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("result");
    // Getters answer 800000 for anything they do not serve. SetValue answers 0, except for the
    // negative number, where it returns -1.
    QTest::newRow("G 231") << 0 << 231 << 0 << 0.0 << 800000.0;
    QTest::newRow("G -1") << 0 << -1 << 0 << 0.0 << 800000.0;
    QTest::newRow("S 231") << 1 << 231 << 0 << 1.0 << 0.0;
    QTest::newRow("S -1") << 1 << -1 << 0 << 1.0 << -1.0;
    QTest::newRow("S 4 index 6") << 1 << 4 << 0 << 6.0 << 0.0;
    QTest::newRow("S 4 index -1") << 1 << 4 << 0 << -1.0 << 0.0;
    // Values that match no table entry, and factors below 0.01 (zero included), are refused before
    // any write, so 128 / v never divides by zero.
    QTest::newRow("S 20 index 8") << 1 << 20 << 0 << 8.0 << 0.0;
    QTest::newRow("S 188 below 0.01") << 1 << 188 << 0 << 0.009 << 0.0;
    QTest::newRow("S 188 zero") << 1 << 188 << 0 << 0.0 << 0.0;
    QTest::newRow("SA 198 factor 0") << 3 << 198 << 1 << 0.0 << 0.0;
    QTest::newRow("GA 25 index 10") << 2 << 25 << 10 << 0.0 << 800000.0;
    QTest::newRow("GA 25 index -1") << 2 << 25 << -1 << 0.0 << 800000.0;
    QTest::newRow("SA 25 index 10") << 3 << 25 << 10 << 1.0 << 0.0;
    QTest::newRow("GA 5 not array") << 2 << 5 << 0 << 0.0 << 800000.0;
}

void TstDataGenerics::notServedAndOutOfRange()
{
    QFETCH(int, call);
    QFETCH(int, n);
    QFETCH(int, i);
    QFETCH(double, v);
    QFETCH(double, result);
    DataFixture f;
    TStreamDati &dm = f.make();
    double r = 0;
    switch (call) {
    case 0: r = dm.GetValue(n); break;
    case 1: r = dm.SetValue(n, v); break;
    case 2: r = dm.GetArrayValue(n, i); break;
    default: r = dm.SetArrayValue(n, i, v); break;
    }
    QCOMPARE(r, result);
    // No row reaches the protocol object or marks the image modified.
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(!dm.IsModified());
}

void TstDataGenerics::freshReads()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // GetValue reads parameter 59 fresh from the ECU: 3 * 20 gives 60.
    f.ecu.mem(59)[0] = 3;
    QCOMPARE(dm.GetValue(59), 60.0);
    f.ecu.readFailures[59] = 1;
    f.ecu.mem(59)[0] = 9;
    // Because the read failed, the slot keeps its earlier 3 and the ECU's 9 is never seen.
    QCOMPARE(dm.GetValue(59), 60.0); // a failed read keeps the slot
    f.ecu.mem(86)[0] = 119;
    QCOMPARE(dm.GetArrayValue(86, 0), 1.0);
    f.ecu.readFailures[86] = 1;
    // A failed array read answers 0.0 instead of the last value.
    QCOMPARE(dm.GetArrayValue(86, 0), 0.0);
    QCOMPARE(dm.SetArrayValue(86, 1, 55.0), 1);
    QCOMPARE(f.ecu.lastWriteTo(86).value, 0);
    // A successful read of 172 stores the raw mask in GasExclusionMask. A failed read answers 0.0.
    f.ecu.mem(172)[0] = 0x0F;
    QCOMPARE(dm.GetValue(172), 1.0);
    QCOMPARE(dm.Slot("GasExclusionMask")[0], 0x0F);
    f.ecu.readFailures[172] = 1;
    QCOMPARE(dm.GetValue(172), 0.0);
}

void TstDataGenerics::closedLinkWritesReachTheImage()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // With the link closed, a write still returns 1 and reaches the image.
    f.ecu.connected = false;
    QCOMPARE(dm.SetValue(5, 2.5), 1);
    QCOMPARE(dm.Slot("RifLambda")[0], 128);
    // The read-back is 128 * 5 / 255 ≈ 2.5098, not 2.5, because the image holds the rounded code.
    QVERIFY(qAbs(dm.GetValue(5) - 128 * 5.0 / 255.0) < 1e-12);
}

void TstDataGenerics::rpmSignalBits()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("NumeroCilindri")[0] = 0x04;
    // Setting the mode turns on bit 0x40 of the cylinder byte, so 0x04 becomes 0x44. Unlike a
    // changed SetValue, this leaves the name flag set.
    dm.SetRpmSignalMode(true);
    QCOMPARE(f.ecu.writes().back().value, 0x44);
    QCOMPARE(dm.GetRpmSignalMode(), 1);
    QVERIFY(dm.IsRpmSignalTypeSet());
    QVERIFY(dm.GetNameFlag());
    // With ECU type 93 the type bit is not set, while with type 55 it is.
    dm.EcuInfo.ecuType = 93;
    dm.SetRpmSignalType(true);
    QVERIFY(!dm.IsRpmSignalTypeSet());
    dm.EcuInfo.ecuType = 55;
    dm.SetRpmSignalType(true);
    QVERIFY(dm.IsRpmSignalTypeSet());
    dm.ClearModified();
    // When the write to 20 is refused, both the mode and the type bit stay as they were and
    // nothing counts as modified.
    f.ecu.refused.insert({20, -1});
    dm.SetRpmSignalMode(false);
    QCOMPARE(dm.GetRpmSignalMode(), 1);
    dm.SetRpmSignalType(false);
    QVERIFY(dm.IsRpmSignalTypeSet());
    QVERIFY(!dm.IsModified());
}

void TstDataGenerics::injectorTimes()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Time 1 goes to parameter 83: 2.5 ms / 2560 ns = 976.5625, which rounds to 977, and 977 *
    // 2560 ns = 2.50112 ms on reading.
    dm.SetTimeParam(1, 2.5);
    QCOMPARE(f.ecu.writes().front().number, 83);
    QCOMPARE(f.ecu.writes().front().value, 977);
    QVERIFY(qAbs(dm.GetTimeParam(1) - 2.50112) < 1e-9);
    QVERIFY(!dm.GetNameFlag());
    // Time 5 reads 0.0. Setting it makes no write to the ECU, yet it marks the image modified.
    QCOMPARE(dm.GetTimeParam(5), 0.0);
    f.ecu.journal.clear();
    dm.ClearModified();
    dm.SetTimeParam(5, 1.0);
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(dm.IsModified());
    dm.ClearModified();
    // When the write to 126 for time 4 is refused, TempoMortoIniettoreGas stays 0 and nothing
    // counts as modified.
    f.ecu.refused.insert({126, -1});
    dm.SetTimeParam(4, 1.0);
    QVERIFY(!dm.IsModified());
    QCOMPARE(dm.Slot("TempoMortoIniettoreGas")[0], 0);
}

QTEST_GUILESS_MAIN(TstDataGenerics)
#include "tst_datagenerics.moc"
