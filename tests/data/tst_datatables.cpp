// Temperature curves and the re-encoding on a sensor change, the configuration name and file
// information, diagnosis entries and temperature tables, pressure corrections and split fuel,
// the service block, lambda probes, the injection sequence and the capability bits.
#include "DataFixture.h"

#include <QtTest>

namespace {
// Fills a curve directly from the table sensorTable returns for 6: start -40, step 5, pull-up
// 4700. This bypasses the sensor-type selection of BuildGasTempCurve.
void buildType4(TempCurve &c)
{
    int n = 0;
    const float *t = sensorTable(6, &n);
    c.buildFromTable(t, n, -40, 5, 4700, 10000);
}
} // namespace

// Exercises the table-like parts of the data module against the fixture's scripted ECU.
class TstDataTables : public QObject {
    Q_OBJECT
private slots:
    // The edition bits are reset before every test, because pressurePointsAndSplitFuel changes
    // them.
    void init() { TestEdition::reset(); }
    void curveBuilds();
    void customCurveFromTheImage();
    void reducerSensorChangeOlderLayout();
    void gasSensorChangeExtendedLayout();
    void sensorChangeWithoutAnOldCurveKeepsTheCodes_data();
    void sensorChangeWithoutAnOldCurveKeepsTheCodes();
    void configName();
    void configNamePartlyRefused();
    void fileInfoTexts();
    void diagnosisEntries();
    void temperatureTables();
    void pressureCorrections_data();
    void pressureCorrections();
    void pressurePointsAndSplitFuel();
    void serviceBlock();
    void serviceTextKeepsTheNextGroup();
    void countersAndSensorTypes();
    void lambdaProbes();
    void lambdaDefaults();
    void unknownLambdaType();
    void injectionSequenceReset_data();
    void injectionSequenceReset();
    void injectionSequenceRead_data();
    void injectionSequenceRead();
    void injectionSequenceRotate();
    void extendedLayoutGuards();
    void capabilities();
    void capabilityBits_data();
    void capabilityBits();
    void refusedWriteMarks_data();
    void refusedWriteMarks();
    void descriptors_data();
    void descriptors();
};

// Gas type 4 gives 35 points and encodes 25 degrees as 173. Unknown type 9 leaves that curve in
// place, and type 0 builds 48 points. The reducer curve takes its type from the top bits of the
// sensor word at 134: 0x20 gives type 1 and 37 points, 0x40 gives type 2 and 35 points.
void TstDataTables::curveBuilds()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.BuildGasTempCurve(4);
    QCOMPARE(dm.GasTempToRaw(25.0f), 173);
    QCOMPARE(dm.GasTempCurve.count, 35);
    dm.BuildGasTempCurve(9); // no such type: the curve stays
    QCOMPARE(dm.GasTempToRaw(25.0f), 173);
    dm.BuildGasTempCurve(0);
    QCOMPARE(dm.GasTempCurve.count, 48);
    // Curve B from the sensor word read from the ECU.
    f.ecu.mem(134)[0] = 0x20;
    dm.BuildReducerTempCurve(false);
    QCOMPARE(dm.ReducerTempCurve.count, 37);
    QCOMPARE(dm.GetReducerTempSensorType(), 1);
    f.ecu.mem(134)[0] = 0x40;
    dm.BuildReducerTempCurve(false);
    QCOMPARE(dm.ReducerTempCurve.count, 35);
}

// Builds the reducer curve from the image only; no ECU call is made. Header element 3 (-40) is the
// temperature of the first code and element 4 (30) the count. So code 250 reads -40 and the curve
// has 30 points. A count of 0 or 200 leaves the curve as it was, and a zero step still yields a
// step of 5.
void TstDataTables::customCurveFromTheImage()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    const int header[5] = {18, 92, 5, -40, 30};
    for (int i = 0; i < 5; ++i)
        dm.Slot("ParametriTempMotore")[i] = header[i];
    for (int i = 0; i < 30; ++i)
        dm.Slot("EcuTempMotore")[i] = 250 - 8 * i;
    dm.BuildReducerTempCurve(true);
    QCOMPARE(dm.ReducerTempCurve.count, 30);
    QCOMPARE(dm.ReducerTempCurve.pullUp, 4700);
    QCOMPARE(dm.ReducerTempFromRaw(250), -40.0);
    QVERIFY(f.ecu.journal.empty());
    // A header from a file with a bad count or step keeps the curve.
    for (int bad : {0, 200}) {
        dm.Slot("ParametriTempMotore")[4] = bad;
        dm.BuildReducerTempCurve(true);
        QCOMPARE(dm.ReducerTempCurve.count, 30);
    }
    dm.Slot("ParametriTempMotore")[4] = 30;
    dm.Slot("ParametriTempMotore")[2] = 0;
    dm.BuildReducerTempCurve(true);
    QCOMPARE(dm.ReducerTempCurve.step, 5);
}

// Moves the reducer sensor from type 2 to type 1 in the older layout. Each temperature kept on
// curve B keeps its degrees within 1, while its code changes, as the changeover code shows.
// Nothing on the gas curve is written, diagnosis entries 2 and 3 are untouched, and threshold 81
// is written only at elements 0 and 1.
void TstDataTables::reducerSensorChangeOlderLayout()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    f.ecu.mem(134)[0] = 0x40; // curve B type 2
    dm.BuildReducerTempCurve(false);
    dm.BuildGasTempCurve(4);
    dm.SetValue(15, 60.0);
    dm.SetValue(195, 40.0);
    dm.SetTempThreshold(0, 90.0);
    dm.SetTempThreshold(2, 70.0);
    dm.SetReducerTempLimit(1, 105.0);
    dm.SetReducerTempCorrPoint(3, 20);
    f.ecu.mem(158).assign(f.ecu.mem(158).size(), 5);
    const double before15 = dm.GetValue(15);
    const double before195 = dm.GetValue(195);
    const double diag0 = dm.GetTempThreshold(0);
    const std::int32_t diag2 = dm.Slot("TempDiagnosi")[2];
    const std::int32_t diag3 = dm.Slot("TempDiagnosi")[3];
    const std::int32_t code15 = dm.Slot("ReducerChangeoverTemp")[0];
    // Cleared so that the checks below see only the writes of the sensor change.
    f.ecu.journal.clear();
    dm.SetReducerTempSensorType(1);
    QCOMPARE(dm.GetReducerTempSensorType(), 1);
    QCOMPARE(f.ecu.mem(134)[0] & 0xE0, 0x20);
    QVERIFY(qAbs(dm.GetValue(15) - before15) < 1.0);
    QVERIFY(qAbs(dm.GetValue(195) - before195) < 1.0);
    QVERIFY(qAbs(dm.GetTempThreshold(0) - diag0) < 1.0);
    QVERIFY(qAbs(dm.GetReducerTempLimit(1) - 105.0) < 1.0);
    QCOMPARE(dm.GetReducerTempCorrPoint(3), 20);
    QVERIFY(dm.Slot("ReducerChangeoverTemp")[0] != code15);
    // Nothing kept on the other curve and nothing the older layout lacks.
    QCOMPARE(f.ecu.lastWriteTo(158).op, "");
    QCOMPARE(dm.Slot("TempDiagnosi")[2], diag2);
    QCOMPARE(dm.Slot("TempDiagnosi")[3], diag3);
    for (const auto &w : f.ecu.writes())
        if (w.number == 81)
            QVERIFY(w.index < 2);
    // A refused sensor word stops after the mark.
    dm.ClearModified();
    f.ecu.journal.clear();
    // With the sensor word refused, the change stops once the image is marked. Exactly one write
    // is attempted, and the type read back stays 1.
    f.ecu.refused.insert({134, -1});
    dm.SetReducerTempSensorType(2);
    QVERIFY(dm.IsModified());
    QCOMPARE(int(f.ecu.writes().size()), 1);
    QCOMPARE(dm.GetReducerTempSensorType(), 1);
}

// Moves the gas sensor to type 2 in the extended layout: 35 points and pull-up 2200. Value 15,
// threshold 0 and correction point 4 keep their degrees. Numbers 104, 102 and 47 are not written
// in this layout, and 81 is written only below element 2.
void TstDataTables::gasSensorChangeExtendedLayout()
{
    DataFixture f;
    TStreamDati &dm = f.make(true);
    dm.BuildGasTempCurve(4);
    dm.BuildReducerTempCurve(false);
    dm.SetValue(15, 50.0); // extended: 15 is the gas threshold on curve A
    dm.SetTempThreshold(0, 80.0);
    dm.SetGasTempCorrPoint(4, 30);
    const double before = dm.GetValue(15);
    f.ecu.journal.clear();
    dm.SetGasTempSensorType(2);
    QCOMPARE(dm.GasTempCurve.count, 35);
    QCOMPARE(dm.GasTempCurve.pullUp, 2200);
    QVERIFY(qAbs(dm.GetValue(15) - before) < 1.0);
    QVERIFY(qAbs(dm.GetTempThreshold(0) - 80.0) < 1.0);
    QCOMPARE(dm.GetGasTempCorrPoint(4), 30);
    for (int n : {104, 102, 47})
        QCOMPARE(f.ecu.lastWriteTo(n).op, "");
    for (const auto &w : f.ecu.writes())
        if (w.number == 81)
            QVERIFY(w.index < 2);
}

// A curve never built knows no degrees: a sensor change then re-encodes nothing instead of
// writing the code of 0 degrees into every temperature kept on it.
void TstDataTables::sensorChangeWithoutAnOldCurveKeepsTheCodes_data()
{
    QTest::addColumn<bool>("gas");
    QTest::newRow("gas sensor, curve A") << true;
    QTest::newRow("reducer sensor, curve B") << false;
}

// The fixture starts with neither curve built. Every kept temperature is given code 100. After the
// change, the new curve exists, yet every code is still 100, and only two writes happen: the
// sensor word at 134, then the name flag at 53, which is left cleared.
void TstDataTables::sensorChangeWithoutAnOldCurveKeepsTheCodes()
{
    QFETCH(bool, gas);
    DataFixture f;
    TStreamDati &dm = f.make();
    // A temperature kept on a curve in each group: the single values, and element 1 of the lists.
    const std::pair<const char *, int> groups[] = {
        {"GasChangeoverTemp", 0}, {"ReducerChangeoverTemp", 0}, {"GasCorrRif", 1},          {"ReducerCorrRif", 1},
        {"GasTempPoints", 1},     {"TemperaturaGasCaldo", 0},   {"InjectorHeatingTemps", 1}};
    for (const auto &[g, i] : groups)
        dm.Slot(g)[i] = 100;
    for (int i = 0; i < 4; ++i)
        dm.Slot("TempDiagnosi")[i] = 100;
    // Puts the sensor word at the target type: gas type 4 in the low bits, or reducer type 2 as
    // 0x40.
    f.ecu.mem(134)[0] = gas ? 4 : 0x40;
    f.ecu.journal.clear();
    if (gas)
        dm.SetGasTempSensorType(4);
    else
        dm.SetReducerTempSensorType(2);
    QVERIFY(gas ? dm.GasTempCurve.built() : dm.ReducerTempCurve.built());
    for (const auto &[g, i] : groups)
        QCOMPARE(dm.Slot(g)[i], 100);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(dm.Slot("TempDiagnosi")[i], 100);
    // The sensor word, then the name flag cleared; no temperature.
    QList<int> written;
    for (const auto &w : f.ecu.writes())
        written.append(w.number);
    QCOMPARE(written, (QList<int>{134, 53}));
    QVERIFY(!dm.GetNameFlag());
}

// The name occupies elements 2 to 29 of 53, 28 writes in all. In "Standard", 'd' is character 7,
// so it sits at element 9 with the terminating 0 at element 10. A 40-character name is cut to 28.
// A refusal at element 2, the first character, leaves the name, the events and the modified mark
// unchanged.
void TstDataTables::configName()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.SetConfigName("Standard");
    QCOMPARE(dm.GetConfigName(), QByteArray("Standard"));
    QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_CONFIG_NAME});
    int nameWrites = 0;
    for (const auto &w : f.ecu.writes())
        nameWrites += w.number == 53 && w.index >= 2;
    QCOMPARE(nameWrites, 28);
    QCOMPARE(f.ecu.mem(53)[9], int('d'));
    QCOMPARE(f.ecu.mem(53)[10], 0);
    QVERIFY(!dm.GetNameFlag());
    dm.SetConfigName(QByteArray(40, 'x'));
    QCOMPARE(dm.GetConfigName(), QByteArray(28, 'x'));
    // The first character refused: nothing changes, nothing is posted.
    dm.ClearModified();
    f.mainForm.kinds();
    f.mainForm.messages.clear();
    f.ecu.refused.insert({53, 2});
    dm.SetConfigName("Other");
    QCOMPARE(dm.GetConfigName(), QByteArray(28, 'x'));
    QVERIFY(f.mainForm.kinds().isEmpty());
    QVERIFY(!dm.IsModified());
    // A refused name-flag write leaves the flag set.
    dm.Slot("DescrizAuto")[0] |= 0x80;
    // Only element 0, the flag, is refused. The flag stays set, and the last write to 53 is the
    // refused one at element 0.
    f.ecu.refused.insert({53, 0});
    dm.SetNameFlag(false);
    QVERIFY(dm.GetNameFlag());
    QCOMPARE(f.ecu.lastWriteTo(53).index, 0);
}

// The refusal at element 5 stops the name write after elements 2 to 4. "Ren" replaces "Sta" and
// the rest of "Standard" stays, giving "Renndard". Image and ECU still agree element by element.
// The change is posted and marked as for a full write.
void TstDataTables::configNamePartlyRefused()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    for (int i = 0; i < 30; ++i)
        f.ecu.mem(53)[size_t(i)] = dm.Slot("DescrizAuto")[i]; // the ECU holds "Standard" too
    f.ecu.refused.insert({53, 5});
    dm.SetConfigName("Renault");
    for (int i = 0; i < 30; ++i)
        QCOMPARE(dm.Slot("DescrizAuto")[i], f.ecu.mem(53)[size_t(i)]);
    QCOMPARE(dm.GetConfigName(), QByteArray("Renndard")); // elements 2-4 new, the rest as before
    QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_CONFIG_NAME});
    QVERIFY(dm.IsModified());
}

// Text 2 is the euro class, cut to 10 characters. Text 6 marks the image modified and writes to
// 53. ReadEcuIdentity copies ECU memory 0 into Identity.
void TstDataTables::fileInfoTexts()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.SetFileInfoText(2, "EURO5-ABCDEFGHIJ");
    QCOMPARE(dm.Info.euroClass, QByteArray("EURO5-ABCD"));
    dm.ClearModified();
    dm.SetFileInfoText(6, "x");
    QVERIFY(dm.IsModified());
    QVERIFY(f.ecu.lastWriteTo(53).op != std::string_view(""));
    f.ecu.mem(0)[3] = 0x55;
    QVERIFY(dm.ReadEcuIdentity());
    QCOMPARE(dm.Identity[3], 0x55);
}

// In the extended layout, entry kind 1 is read from 57. Kind 2 and entry 5 both return 0 without
// any ECU access, as the empty journal shows. Kind 2 writes go to 58. A diagnosis cell is written
// to 49 at element 102 and stored in Azione element 5. Threshold 4 is marked in the image but
// never written.
void TstDataTables::diagnosisEntries()
{
    DataFixture f;
    TStreamDati &dm = f.make(true);
    f.ecu.mem(57)[2] = 0x10;
    QCOMPARE(dm.GetErrorEntry(2, 1), 0x10);
    f.ecu.journal.clear();
    QCOMPARE(dm.GetErrorEntry(2, 2), 0);
    QCOMPARE(dm.GetErrorEntry(5, 1), 0);
    QVERIFY(f.ecu.journal.empty());
    dm.SetErrorEntry(1, 2, 0xFF);
    QCOMPARE(f.ecu.lastWriteTo(58).value, 0xFF);
    dm.SetDiagnosisCell(1, 2, 1);
    QCOMPARE(f.ecu.lastWriteTo(49).index, 102);
    QCOMPARE(dm.Slot("Azione")[5], 1);
    dm.ClearModified();
    f.ecu.journal.clear();
    dm.SetTempThreshold(4, 50.0);
    QVERIFY(dm.IsModified());
    QVERIFY(f.ecu.writes().empty());
}

// In both layouts a gas correction of 250 is stored and written as 200, to 43 or 93 depending on
// the layout. A breakpoint set at index 9 reads 255 whatever value is asked. On the sensor curve,
// code 180 (22.083 degrees) reads 22 as a point and as a breakpoint, and code 162 (29.79) reads 30
// as a breakpoint.
void TstDataTables::temperatureTables()
{
    for (bool ext : {false, true}) {
        DataFixture f;
        TStreamDati &dm = f.make(ext);
        dm.SetGasTempCorrection(3, 250);
        QCOMPARE(f.ecu.lastWriteTo(ext ? 43 : 93).value, 200);
        QCOMPARE(dm.GetGasTempCorrection(3), 200);
        dm.SetGasTempCorrPoint(9, 80);
        QCOMPARE(dm.GetGasTempCorrPoint(9), 255);
        QCOMPARE(dm.GetGasTempCorrPoint(0), 0);
    }
    DataFixture f;
    TStreamDati &dm = f.make();
    buildType4(dm.GasTempCurve);
    dm.Slot("GasTempPoints")[0] = 180; // 22.083 degrees
    dm.Slot("GasCorrRif")[1] = 180;
    QCOMPARE(dm.GetGasTempPoint(0), 22);
    QCOMPARE(dm.GetGasTempCorrPoint(1), 22);
    dm.Slot("GasCorrRif")[1] = 162; // 29.79
    QCOMPARE(dm.GetGasTempCorrPoint(1), 30);
    // A curve value of 37.9: the points truncate, the correction breakpoints round.
    const int codes[2] = {10, 0};
    // Codes 10 and 0 sit at 37 and 38 degrees. Raw 1 lies 9/10 of the way from 10 to 0, giving 37
    // + 0.9 = 37.9.
    QVERIFY(dm.GasTempCurve.buildFromPoints(codes, 2, 37, 1, 4700));
    QVERIFY(qAbs(dm.GasTempFromRaw(1) - 37.9) < 1e-9);
    dm.Slot("GasTempPoints")[1] = 1;
    dm.Slot("GasCorrRif")[1] = 1;
    QCOMPARE(dm.GetGasTempPoint(1), 37);
    QCOMPARE(dm.GetGasTempCorrPoint(1), 38);
}

// The word format stores percent x100: 35.8 gives 3580, -12.345 gives -1234, and 150 is limited to
// 9990. The byte format gives 127 for 50 and -100 for -30. bits is the part of the write
// descriptor above the number, which differs between the two formats.
void TstDataTables::pressureCorrections_data()
{
    QTest::addColumn<bool>("byteFormat");
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("bits");
    QTest::newRow("word limit") << false << 150.0 << 9990 << 0x600;
    QTest::newRow("word negative") << false << -12.345 << -1234 << 0x600;
    QTest::newRow("word exact decimal") << false << 35.8 << 3580 << 0x600;
    QTest::newRow("byte limit") << true << 50.0 << 127 << 0x400;
    QTest::newRow("byte negative") << true << -30.0 << -100 << 0x400;
}

// Index 15 is outside the table, so the call neither marks the image nor writes.
void TstDataTables::pressureCorrections()
{
    QFETCH(bool, byteFormat);
    QFETCH(double, percent);
    QFETCH(int, raw);
    QFETCH(int, bits);
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.CoeffPressDiffByte = byteFormat;
    dm.SetPressureCorrection(2, percent);
    QCOMPARE(f.ecu.lastWriteTo(124).value, raw);
    QCOMPARE(f.ecu.lastWriteTo(124).descriptor, 124 | bits);
    QCOMPARE(dm.Slot("CoeffPressDiff")[2], raw);
    QVERIFY(dm.IsModified());
    dm.ClearModified();
    f.ecu.journal.clear();
    dm.SetPressureCorrection(15, 1.0);
    QVERIFY(!dm.IsModified());
    QVERIFY(f.ecu.writes().empty());
}

// Pressure point 15, unlike correction 15, still marks the image but writes nothing. Point 0
// stores x1000, so 1.015 becomes 1015. Split-fuel values are held between 0 and 25. A split-fuel
// load of 0.2 becomes 20, and 5.0 is limited to 60, read back as 3.0. The higher limits (100 and
// 240) need both the edition bit and injector type 33.
void TstDataTables::pressurePointsAndSplitFuel()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.SetPressurePoint(15, 1.0);
    QVERIFY(dm.IsModified());
    QVERIFY(f.ecu.writes().empty());
    dm.SetPressurePoint(0, 1.015);
    QCOMPARE(f.ecu.lastWriteTo(123).value, 1015);
    QCOMPARE(dm.GetPressurePoint(0), 1.015);
    dm.SetSplitFuelValue(0, 40);
    QCOMPARE(f.ecu.lastWriteTo(197).value, 25);
    dm.SetSplitFuelValue(0, -3);
    QCOMPARE(f.ecu.lastWriteTo(197).value, 0);
    dm.SetSplitFuelLoad(0, 0.2);
    QCOMPARE(f.ecu.lastWriteTo(196).value, 20);
    dm.SetSplitFuelLoad(0, 5.0);
    QCOMPARE(f.ecu.lastWriteTo(196).value, 60);
    QCOMPARE(dm.GetSplitFuelLoad(0), 3.0);
    // The limit is 12 only with the edition's split-fuel code and injector type 33.
    TestEdition::bits |= 1u << 5; // the split-fuel code
    dm.SetSplitFuelLoad(0, 5.0);
    QCOMPARE(f.ecu.lastWriteTo(196).value, 60);
    f.ecu.mem(148)[1] = 33;
    dm.SetSplitFuelLoad(0, 5.0);
    QCOMPARE(f.ecu.lastWriteTo(196).value, 100);
    dm.SetSplitFuelLoad(0, 20.0);
    QCOMPARE(f.ecu.lastWriteTo(196).value, 240);
    TestEdition::bits &= ~(1u << 5);
    dm.SetSplitFuelLoad(0, 5.0);
    QCOMPARE(f.ecu.lastWriteTo(196).value, 60);
}

// Element 0 holds the flags and elements 3 and 4 the value, low byte first (0x34, 0x12). The text
// starts at element 5, and "abc" is ended by 0 at element 8. Out-of-range intervals and values end
// up as the numbers checked here. Neither the block write nor the flag write marks the image. Flag
// 3 reads false and cannot be set.
void TstDataTables::serviceBlock()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("ServiceBlock")[0] = 0x01;
    f.ecu.mem(227)[0] = 0x01;
    dm.WriteServiceBlock(100, 0x1234, "abc");
    const auto &m = f.ecu.mem(227);
    QCOMPARE(m[1], 0x2C);
    QCOMPARE(m[2], 0x01);
    QCOMPARE(m[3], 0x34);
    QCOMPARE(m[4], 0x12);
    QCOMPARE(m[5], int('a'));
    QCOMPARE(m[8], 0);
    QCOMPARE(dm.GetServiceInterval(), 100);
    QCOMPARE(dm.GetServiceValue(), 0x1234);
    QCOMPARE(dm.GetServiceText(), QByteArray("abc"));
    QVERIFY(!dm.IsModified());
    dm.WriteServiceBlock(25000, 0x9999 + 1, "");
    QCOMPARE(m[1], 0x60);
    QCOMPARE(m[2], 0xEA);
    QCOMPARE(m[3], 0);
    dm.WriteServiceBlock(-5, -1, "");
    QCOMPARE(m[1], 0);
    dm.Slot("ServiceBlock")[1] = 301 & 0xFF;
    dm.Slot("ServiceBlock")[2] = 301 >> 8;
    QCOMPARE(dm.GetServiceInterval(), 100);
    dm.SetServiceFlag(1, true);
    QCOMPARE(f.ecu.lastWriteTo(227).value, 0x03);
    QVERIFY(dm.GetServiceFlag(1));
    QVERIFY(!dm.IsModified());
    QVERIFY(!dm.GetServiceFlag(3));
    const size_t writes = f.ecu.writes().size();
    QVERIFY(!dm.SetServiceFlag(3, true)); // no such flag: nothing is written
    QCOMPARE(f.ecu.writes().size(), writes);
}

// Twenty characters in elements 5 to 24 read back as one 20-character text, with the limits group
// after the block left as it was.
void TstDataTables::serviceTextKeepsTheNextGroup()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("ReducerTempLimits")[0] = 77;
    dm.Slot("ReducerTempLimits")[1] = 88;
    for (int i = 0; i < 20; ++i)
        dm.Slot("ServiceBlock")[5 + i] = 'A' + i;
    QCOMPARE(dm.GetServiceText(), QByteArray("ABCDEFGHIJKLMNOPQRST"));
    QCOMPARE(dm.Slot("ReducerTempLimits")[0], 77);
    QCOMPARE(dm.Slot("ReducerTempLimits")[1], 88);
}

// A supported, successful read of 237 copies the counters. Unsupported or failing once, the read
// answers false. Sensor word 0x24 splits into gas type 4 in the low bits and reducer type 1 from
// 0x20. TipoSensore 0x85 reads as an inverted level sensor.
void TstDataTables::countersAndSensorTypes()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    f.ecu.mem(237) = {1, 2, 3};
    QVERIFY(dm.ReadGasDisableInfo());
    QCOMPARE(dm.Slot("ServiceCounters")[2], 3);
    f.ecu.unsupported.insert(237);
    QVERIFY(!dm.ReadGasDisableInfo());
    f.ecu.unsupported.clear();
    f.ecu.readFailures[237] = 1; // time-out: stale counters are not "current"
    QVERIFY(!dm.ReadGasDisableInfo());
    f.ecu.mem(134)[0] = 0x24;
    QVERIFY(dm.ReadTempSensorTypes());
    QCOMPARE(dm.GetGasTempSensorType(), 4);
    QCOMPARE(dm.GetReducerTempSensorType(), 1);
    f.ecu.readFailures[134] = 1;
    QVERIFY(!dm.ReadTempSensorTypes());
    dm.Slot("TipoSensore")[0] = 0x85;
    QVERIFY(dm.IsLevelSensorInverted());
}

// ConfigFlags with 0x04 set reads as one probe. Setting two probes writes 0x0414 without that bit,
// 0x0410, to number 3. While TipiLambda is invalid, probe 1 reads enabled, probe 2 follows the
// probe-count bit, and probe 3 is never enabled.
void TstDataTables::lambdaProbes()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("ConfigFlags")[0] = 0x0414;
    QCOMPARE(dm.GetLambdaProbeCount(), 1);
    dm.SetLambdaProbeCount(2);
    QCOMPARE(f.ecu.mem(3)[0], 0x0410);
    QCOMPARE(dm.GetLambdaProbeCount(), 2);
    QVERIFY(dm.HasSecondLambdaProbe());
    dm.SetParamValid("TipiLambda", true);
    dm.Slot("TipiLambda")[0] = 0x33;
    dm.SetLambdaProbeMode(2, 1);
    QCOMPARE(f.ecu.lastWriteTo(171).value, 0x13);
    QCOMPARE(dm.GetLambdaProbeMode(2), 1);
    QCOMPARE(dm.GetLambdaProbeMode(1), 2);
    QVERIFY(dm.IsLambdaProbeEnabled(2));
    dm.SetParamValid("TipiLambda", false);
    QVERIFY(dm.IsLambdaProbeEnabled(1));
    dm.Slot("ConfigFlags")[0] = 0x04;
    QVERIFY(!dm.IsLambdaProbeEnabled(2));
    QVERIFY(!dm.IsLambdaProbeEnabled(3));
    // A refused mode write still marks the image modified.
    dm.ClearModified();
    // The mode write is refused, yet the image is still marked modified, and probe 1 keeps mode 2.
    f.ecu.refused.insert({171, -1});
    dm.SetLambdaProbeMode(1, 0);
    QVERIFY(dm.IsModified());
    QCOMPARE(dm.GetLambdaProbeMode(1), 2);
}

// Lambda type 2 writes its defaults to numbers 5, 9, 8, 72 and 71. Resetting the targets fills all
// 12 elements of 130 and all 36 of 112 with the same code. Types 136 and 40 put other codes into
// 130.
void TstDataTables::lambdaDefaults()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("TipoDiLambda")[0] = 2;
    QVERIFY(dm.ApplyLambdaTypeDefaults());
    QCOMPARE(f.ecu.mem(5)[0], 28);
    QCOMPARE(f.ecu.mem(9)[0], 15);
    QCOMPARE(f.ecu.mem(8)[0], 31);
    QCOMPARE(f.ecu.mem(72)[0], 5);
    QCOMPARE(f.ecu.mem(71)[0], 51);
    dm.ResetLambdaTargets();
    for (int c = 0; c < 12; ++c)
        QCOMPARE(f.ecu.mem(130)[size_t(c)], 26); // 0.5 V
    for (int i = 0; i < 36; ++i)
        QCOMPARE(f.ecu.mem(112)[size_t(i)], 26);
    dm.Slot("TipoDiLambda")[0] = 136;
    dm.ResetLambdaTargets();
    QCOMPARE(f.ecu.mem(130)[0], 127);
    dm.Slot("TipoDiLambda")[0] = 40;
    dm.ResetLambdaTargets();
    QCOMPARE(f.ecu.mem(130)[0], 128);
}

// Code 80 matches no type, yet the defaults call still answers true. Resetting the targets then
// writes nothing and leaves the image unmarked.
void TstDataTables::unknownLambdaType()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("TipoDiLambda")[0] = 80; // no known code, bits 1 and 7 clear
    QVERIFY(dm.ApplyLambdaTypeDefaults());
    dm.ResetLambdaTargets();
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(!dm.IsModified());
}

// Row 0 lists the firing order and uses 182 for unused columns. Row 1 holds a mask per column.
// Code 3 uses four columns with masks 1, 2, 4 and 8, and code 2 uses three with 1, 2 and 12. Codes
// 6 and 0 use none.
void TstDataTables::injectionSequenceReset_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("row0");
    QTest::addColumn<QList<int>>("row1");
    QTest::newRow("code 3") << 3 << QList<int>{0, 1, 2, 3, 182, 182, 182, 182} << QList<int>{1, 2, 4, 8, 0, 0, 0, 0};
    QTest::newRow("code 2") << 2 << QList<int>{0, 1, 2, 182, 182, 182, 182, 182} << QList<int>{1, 2, 12, 0, 0, 0, 0, 0};
    QTest::newRow("code 6") << 6 << QList<int>(8, 182) << QList<int>(8, 0);
    QTest::newRow("code 0") << 0 << QList<int>(8, 182) << QList<int>(8, 0);
}

// Row 0 is also written to ECU number 13. A cylinder is selectable exactly where its row 1 mask is
// non-zero.
void TstDataTables::injectionSequenceReset()
{
    QFETCH(int, code);
    QFETCH(QList<int>, row0);
    QFETCH(QList<int>, row1);
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("TipoIniezione")[0] = code;
    dm.ResetInjectionSequence();
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(dm.GetInjectionSequence(0, c), row0[c]);
        QCOMPARE(dm.GetInjectionSequence(1, c), row1[c]);
        QCOMPARE(f.ecu.mem(13)[size_t(c)], row0[c]);
        QCOMPARE(dm.IsCylinderSelectable(c), row1[c] != 0);
    }
}

// With code 3, four columns are in use. The result codes are 0 for valid, -3 for a repeated
// cylinder, -4 for a value above 7 and -5 for an empty used column.
void TstDataTables::injectionSequenceRead_data()
{
    QTest::addColumn<QList<int>>("ecu");
    QTest::addColumn<int>("result");
    QTest::newRow("valid") << QList<int>{0, 2, 1, 3, 182, 182, 182, 182} << 0;
    QTest::newRow("twice") << QList<int>{0, 0, 1, 3, 182, 182, 182, 182} << -3;
    QTest::newRow("above 7") << QList<int>{0, 1, 9, 3, 182, 182, 182, 182} << -4;
    QTest::newRow("used column empty") << QList<int>{0, 1, 182, 3, 182, 182, 182, 182} << -5;
}

// Only a valid read puts the ECU order into the image: element 1 of row 0 reads 2 then, and 0
// otherwise. A failing read answers -1 and an unsupported number -2.
void TstDataTables::injectionSequenceRead()
{
    QFETCH(QList<int>, ecu);
    QFETCH(int, result);
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("TipoIniezione")[0] = 3;
    for (int c = 0; c < 8; ++c)
        f.ecu.mem(14)[size_t(c)] = ecu[c];
    QCOMPARE(dm.ReadInjectionSequence(), result);
    QCOMPARE(dm.GetInjectionSequence(0, 1), result == 0 ? 2 : 0);
    f.ecu.readFailures[14] = 1;
    QCOMPARE(dm.ReadInjectionSequence(), -1);
    f.ecu.readFailures.clear();
    f.ecu.unsupported.insert(14);
    QCOMPARE(dm.ReadInjectionSequence(), -2);
}

// Rotating by 0 leaves the masks 1, 2, 4, 8, while rotating by 1 moves the first mask to the end.
// Once column 1 of row 0 names cylinder 0, the rotation is refused.
void TstDataTables::injectionSequenceRotate()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.Slot("TipoIniezione")[0] = 3;
    dm.ResetInjectionSequence();
    QVERIFY(dm.RotateInjectionSequence(0));
    for (int c = 0; c < 8; ++c)
        QCOMPARE(dm.GetInjectionSequence(1, c), (QList<int>{1, 2, 4, 8, 0, 0, 0, 0})[c]);
    QVERIFY(dm.RotateInjectionSequence(1));
    for (int c = 0; c < 8; ++c)
        QCOMPARE(dm.GetInjectionSequence(1, c), (QList<int>{2, 4, 8, 1, 0, 0, 0, 0})[c]);
    dm.Slot("InjectionSequence")[1] = 0; // cylinder 1 followed by no column
    QVERIFY(!dm.RotateInjectionSequence(1));
}

// In the extended layout, the older-layout numbers listed are never written and the sequence read
// answers -2. The reset writes the sequence to 160, row 0 from element 0 and row 1 from element 8.
// Reducer point 8 at 158 is written as 255.
void TstDataTables::extendedLayoutGuards()
{
    DataFixture f;
    TStreamDati &dm = f.make(true);
    dm.Slot("TipoDiLambda")[0] = 2;
    dm.Slot("TipoIniezione")[0] = 3;
    dm.ResetLambdaTargets();
    dm.SetLambdaProbeMode(1, 2);
    dm.SetReducerTempLimit(0, 50.0);
    dm.SetGasTempPoint(0, 20);
    QCOMPARE(dm.ReadInjectionSequence(), -2);
    for (int n : {177, 50, 111, 112, 171, 104, 47, 130, 14})
        QCOMPARE(f.ecu.lastWriteTo(n).op, "");
    dm.ResetInjectionSequence();
    QCOMPARE(f.ecu.mem(160)[0], 0); // the sequence is 160 in this layout
    QCOMPARE(f.ecu.mem(160)[8], 1);
    // 158 is the reducer-temperature points here.
    dm.SetReducerTempPoint(8, 0);
    QCOMPARE(f.ecu.lastWriteTo(158).value, 255);
}

// While the capability block is invalid, even all bits set read false. The lambda signal needs
// 0x04 or 0x08 in element 1. In element 8, 0x7F clears 0x80 (tank emptying) but keeps 0x20
// (high-temperature diagnosis). In element 9, 0x08 alone gives auto-calibration but not the idle
// lock at 0x02.
void TstDataTables::capabilities()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    std::int32_t *c = dm.Slot("EcuCapabilities");
    std::fill(c, c + 30, 0xFF);
    dm.SetParamValid("EcuCapabilities", false);
    QVERIFY(!dm.SupportsLambdaSignal());
    QVERIFY(!dm.SupportsAdvancedAutocal());
    dm.SetParamValid("EcuCapabilities", true);
    for (int v : {0x04, 0x08, 0x0C}) {
        c[1] = v;
        QVERIFY(dm.SupportsLambdaSignal());
    }
    c[1] = 0x03;
    QVERIFY(!dm.SupportsLambdaSignal());
    c[8] = 0x7F;
    QVERIFY(!dm.SupportsTankEmptying());
    QVERIFY(dm.SupportsHighTempDiagnosis());
    c[9] = 0x08;
    QVERIFY(dm.SupportsAdvancedAutocal());
    QVERIFY(!dm.SupportsIdleAdaptivityLock());
}

// Each row pairs a capability test with the element and mask it should read.
void TstDataTables::capabilityBits_data()
{
    using Test = bool (TStreamDati::*)() const;
    QTest::addColumn<Test>("test");
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("mask");
    QTest::newRow("lambda signal") << &TStreamDati::SupportsLambdaSignal << 1 << 0x0C;
    QTest::newRow("injector heating") << &TStreamDati::SupportsInjectorHeating << 6 << 0x01;
    QTest::newRow("low gas temperature") << &TStreamDati::SupportsLowGasTempChangeover << 6 << 0x02;
    QTest::newRow("rpm-signal type") << &TStreamDati::SupportsRpmSignalType << 6 << 0x04;
    QTest::newRow("OBD selective clear") << &TStreamDati::SupportsObdSelectiveErrorClear << 6 << 0x08;
    QTest::newRow("OBD full clear") << &TStreamDati::SupportsObdFullErrorClear << 6 << 0x10;
    QTest::newRow("extra-injection cut") << &TStreamDati::SupportsExtraInjectionCut << 6 << 0x20;
    QTest::newRow("hot gas start") << &TStreamDati::SupportsHotGasStart << 6 << 0x40;
    QTest::newRow("Valvetronik and MultiAir") << &TStreamDati::SupportsValvetronikMultiAir << 6 << 0x80;
    QTest::newRow("two cylinders") << &TStreamDati::SupportsTwoCylinderEngines << 7 << 0x10;
    QTest::newRow("start and stop") << &TStreamDati::SupportsStartAndStop << 7 << 0x40;
    QTest::newRow("starts limit") << &TStreamDati::SupportsStartsLimit << 8 << 0x01;
    QTest::newRow("petrol at minimum gas time") << &TStreamDati::SupportsPetrolOnMinGasTime << 8 << 0x02;
    QTest::newRow("level-sensor type 5") << &TStreamDati::SupportsLevelSensorType5 << 8 << 0x04;
    QTest::newRow("reducer sensor type") << &TStreamDati::SupportsReducerTempSensorType << 8 << 0x10;
    QTest::newRow("high-temperature diagnosis") << &TStreamDati::SupportsHighTempDiagnosis << 8 << 0x20;
    QTest::newRow("tank emptying") << &TStreamDati::SupportsTankEmptying << 8 << 0x80;
    QTest::newRow("idle adaptivity lock") << &TStreamDati::SupportsIdleAdaptivityLock << 9 << 0x02;
    QTest::newRow("advanced auto-calibration") << &TStreamDati::SupportsAdvancedAutocal << 9 << 0x08;
}

// Each test answers its own bit of its own element: every other bit of the block set gives
// false, its bit alone gives true.
void TstDataTables::capabilityBits()
{
    using Test = bool (TStreamDati::*)() const;
    QFETCH(Test, test);
    QFETCH(int, element);
    QFETCH(int, mask);
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.SetParamValid("EcuCapabilities", true);
    std::int32_t *c = dm.Slot("EcuCapabilities");
    std::fill(c, c + 30, 0xFF);
    c[element] = 0xFF & ~mask;
    // All 30 elements are set except this one bit, so any test that reads another bit or element
    // would answer true here.
    QVERIFY(!(dm.*test)());
    std::fill(c, c + 30, 0);
    c[element] = mask;
    QVERIFY((dm.*test)());
}

namespace {
// A setter whose write the ECU refuses, and what it then changes: the diagnosis and temperature
// setters and the pressure points mark the image first, the lambda-probe mode marks it and clears
// the name flag in every case, the others change nothing.
const MarkCase kMarkCases[] = {
    {"configuration name", 53, AfterSuccess, [](TStreamDati &d) { d.SetConfigName("A"); }},
    {"error entry", 29, First, [](TStreamDati &d) { d.SetErrorEntry(0, 1, 1); }},
    {"diagnosis cell", 31, First, [](TStreamDati &d) { d.SetDiagnosisCell(0, 0, 1); }},
    {"diagnosis threshold", 81, First, [](TStreamDati &d) { d.SetTempThreshold(0, 50.0); }},
    {"reducer limit", 104, First, [](TStreamDati &d) { d.SetReducerTempLimit(0, 50.0); }},
    {"gas points", 47, First, [](TStreamDati &d) { d.SetGasTempPoint(0, 20); }},
    {"gas correction", 93, First, [](TStreamDati &d) { d.SetGasTempCorrection(0, 90); }},
    {"reducer correction", 43, First, [](TStreamDati &d) { d.SetReducerTempCorrection(0, 90); }},
    {"gas breakpoint", 92, First, [](TStreamDati &d) { d.SetGasTempCorrPoint(9, 0); }},
    {"reducer breakpoint", 42, First, [](TStreamDati &d) { d.SetReducerTempCorrPoint(9, 0); }},
    {"pressure correction", 124, AfterSuccess, [](TStreamDati &d) { d.SetPressureCorrection(0, 5.0); }},
    {"pressure point", 123, First, [](TStreamDati &d) { d.SetPressurePoint(0, 1.0); }},
    {"split-fuel value", 197, AfterSuccess, [](TStreamDati &d) { d.SetSplitFuelValue(0, 5); }},
    {"split-fuel load", 196, AfterSuccess, [](TStreamDati &d) { d.SetSplitFuelLoad(0, 2.0); }},
    {"service flag", 227, AfterSuccess, [](TStreamDati &d) { d.SetServiceFlag(1, true); }},
    {"service block", 227, AfterSuccess, [](TStreamDati &d) { d.WriteServiceBlock(100, 1, "a"); }},
    {"probe count", 3, AfterSuccess, [](TStreamDati &d) { d.SetLambdaProbeCount(1); }},
    {"probe mode", 171, Always, [](TStreamDati &d) { d.SetLambdaProbeMode(1, 1); }},
    {"sequence cell", 13, AfterSuccess, [](TStreamDati &d) { d.SetInjectionSequence(1, 0, 1); }},
};
} // namespace

// One row per refused-write case, named after the setter.
void TstDataTables::refusedWriteMarks_data()
{
    QTest::addColumn<int>("which");
    for (int i = 0; i < int(std::size(kMarkCases)); ++i)
        QTest::newRow(kMarkCases[i].name) << i;
}

// A refused write leaves every other slot of the image as it was.
void TstDataTables::refusedWriteMarks()
{
    QFETCH(int, which);
    const MarkCase &t = kMarkCases[which];
    // The refused element: 2 for the configuration name, whose first character sits there, and -1
    // for the other cases.
    checkRefusedWrite(t, t.number == 53 ? 2 : -1);
}

namespace {
// Each row gives the layout (true for extended), the journal operation, the number and the full
// descriptor expected. Several numbers depend on the layout: the gas correction is 93 in the older
// layout and 43 in the extended one, while the reducer correction takes the other of the two.
const DescriptorCase kDescriptorCases[] = {
    {"configuration name", false, "WriteElement", 53, 53, [](TStreamDati &d) { d.SetConfigName("A"); }},
    {"identity", false, "ReadParameter", 0, 0x14100, [](TStreamDati &d) { d.ReadEcuIdentity(); }},
    {"error flags read, older", false, "ReadParameter", 29, 29 | 0x5100, [](TStreamDati &d) { d.GetErrorEntry(0, 1); }},
    {"error flags read, extended", true, "ReadParameter", 57, 57 | 0x5100,
     [](TStreamDati &d) { d.GetErrorEntry(0, 1); }},
    {"error flag, older", false, "WriteElement", 29, 29, [](TStreamDati &d) { d.SetErrorEntry(0, 1, 1); }},
    {"enable mask, older", false, "WriteElement", 28, 28, [](TStreamDati &d) { d.SetErrorEntry(0, 2, 1); }},
    {"enable mask, extended", true, "WriteElement", 58, 58, [](TStreamDati &d) { d.SetErrorEntry(0, 2, 1); }},
    {"diagnosis cell, older", false, "WriteCell", 31, 31, [](TStreamDati &d) { d.SetDiagnosisCell(0, 0, 1); }},
    {"diagnosis threshold", true, "WriteElement", 81, 81, [](TStreamDati &d) { d.SetTempThreshold(0, 50.0); }},
    {"reducer limit", false, "WriteElement", 104, 104, [](TStreamDati &d) { d.SetReducerTempLimit(0, 50.0); }},
    {"gas points", false, "WriteElement", 47, 47, [](TStreamDati &d) { d.SetGasTempPoint(1, 20); }},
    {"gas correction, older", false, "WriteElement", 93, 93, [](TStreamDati &d) { d.SetGasTempCorrection(1, 90); }},
    {"gas correction, extended", true, "WriteElement", 43, 43, [](TStreamDati &d) { d.SetGasTempCorrection(1, 90); }},
    {"reducer correction, older", false, "WriteElement", 43, 43,
     [](TStreamDati &d) { d.SetReducerTempCorrection(1, 90); }},
    {"reducer correction, extended", true, "WriteElement", 93, 93,
     [](TStreamDati &d) { d.SetReducerTempCorrection(1, 90); }},
    {"gas breakpoint, older", false, "WriteElement", 92, 92, [](TStreamDati &d) { d.SetGasTempCorrPoint(9, 0); }},
    {"gas breakpoint, extended", true, "WriteElement", 42, 42, [](TStreamDati &d) { d.SetGasTempCorrPoint(9, 0); }},
    {"reducer breakpoint, older", false, "WriteElement", 42, 42,
     [](TStreamDati &d) { d.SetReducerTempCorrPoint(9, 0); }},
    {"reducer breakpoint, extended", true, "WriteElement", 92, 92,
     [](TStreamDati &d) { d.SetReducerTempCorrPoint(9, 0); }},
    {"reducer points, extended", true, "WriteElement", 158, 158, [](TStreamDati &d) { d.SetReducerTempPoint(8, 0); }},
    {"pressure point", false, "WriteElement", 123, 123 | 0x200, [](TStreamDati &d) { d.SetPressurePoint(0, 1.0); }},
    {"split-fuel value", false, "WriteElement", 197, 197, [](TStreamDati &d) { d.SetSplitFuelValue(0, 5); }},
    {"split-fuel load", false, "WriteElement", 196, 196, [](TStreamDati &d) { d.SetSplitFuelLoad(0, 2.0); }},
    {"service flag", false, "WriteElement", 227, 227, [](TStreamDati &d) { d.SetServiceFlag(0, true); }},
    {"service block", false, "WriteParameter", 227, 227 | 0x19100,
     [](TStreamDati &d) { d.WriteServiceBlock(1, 1, "a"); }},
    {"switch counters", false, "ReadParameter", 237, 237 | 0x3100, [](TStreamDati &d) { d.ReadGasDisableInfo(); }},
    {"probe count", false, "WriteParameter", 3, 3 | 0x2300, [](TStreamDati &d) { d.SetLambdaProbeCount(2); }},
    {"probe mode", false, "WriteValue", 171, 171, [](TStreamDati &d) { d.SetLambdaProbeMode(1, 1); }},
    {"sequence cell, older", false, "WriteCell", 13, 13, [](TStreamDati &d) { d.SetInjectionSequence(1, 0, 1); }},
    {"sequence cell, extended", true, "WriteCell", 160, 160, [](TStreamDati &d) { d.SetInjectionSequence(1, 0, 1); }},
    {"detected sequence", false, "ReadParameter", 14, 14 | 0x8100, [](TStreamDati &d) { d.ReadInjectionSequence(); }},
    {"temperature-sensor word", false, "ReadParameter", 134, 134 | 0x200,
     [](TStreamDati &d) { d.ReadTempSensorTypes(); }},
};
} // namespace

void TstDataTables::descriptors_data()
{
    QTest::addColumn<int>("which");
    for (int i = 0; i < int(std::size(kDescriptorCases)); ++i)
        QTest::newRow(kDescriptorCases[i].name) << i;
}

// Runs one descriptor row through the shared check.
void TstDataTables::descriptors()
{
    QFETCH(int, which);
    checkDescriptorCase(kDescriptorCases[which]);
}

QTEST_GUILESS_MAIN(TstDataTables)
#include "tst_datatables.moc"
