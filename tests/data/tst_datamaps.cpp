// Configuration flags and options, the K map and its companions, the auto-calibration
// commands, and the emission, lambda, level, cut-off and injector accessors.
#include "DataFixture.h"

#include <QtTest>

// Qt Test case for the data-map accessors of TStreamDati. Each private slot is one test, and each
// `_data` slot feeds its partner one row at a time. Every test builds a fresh DataFixture, so no
// state carries over from one test to the next; the fixture's ECU journal, refusals and memory are
// the only channel the tests observe.
class TstDataMaps : public QObject {
    Q_OBJECT
private slots:
    void configFlags_data();
    void configFlags();
    void fuelFlagPostsBeforeTheWrite();
    void featureFlags();
    void kMapCells();
    void kMapRanges();
    void petrolMaps();
    void petrolMapCellInTicks();
    void comparisonMapsKeptAcrossALoad_data();
    void comparisonMapsKeptAcrossALoad();
    void petrolWriteBackStopsAtTheFirstRefusal();
    void idleCorrectionShift();
    void adaptCells();
    void autocalCommands_data();
    void autocalCommands();
    void autocalReads();
    void emissionAndLambda();
    void levelSensor();
    void changeoverMode();
    void markPatterns();
    void refusedWriteMarks_data();
    void refusedWriteMarks();
    void extendedLayoutWritesNothing_data();
    void extendedLayoutWritesNothing();
    void descriptors_data();
    void descriptors();
};

// Rows map a flag number `n` to the word and bit the flag occupies in the two-word ConfigFlags
// slot. A bit of -1 means that layout has no such flag.
void TstDataMaps::configFlags_data()
{
    QTest::addColumn<bool>("ext");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("bit"); // -1: no bit
    // Hand-written rows cover the edges. Flags 28 and 35 are absent from the older layout, 33 and
    // 34 move between layouts, and 36 lies beyond both tables.
    QTest::newRow("0") << false << 0 << 0 << 8;
    QTest::newRow("12") << false << 12 << 0 << 3;
    QTest::newRow("17") << false << 17 << 1 << 10;
    QTest::newRow("28 older") << false << 28 << 0 << -1;
    QTest::newRow("28 ext") << true << 28 << 0 << 15;
    QTest::newRow("33 older") << false << 33 << 1 << 7;
    QTest::newRow("33 ext") << true << 33 << 1 << 9;
    QTest::newRow("34 older") << false << 34 << 1 << 8;
    QTest::newRow("34 ext") << true << 34 << 1 << 10;
    QTest::newRow("35 older") << false << 35 << 1 << -1;
    QTest::newRow("36") << true << 36 << 1 << -1;
    // Every number in both layouts: word * 16 + bit, -1 for none.
    const int common[28] = {8, 1,  9,  10, 11, 12, 14, 15, 16, 17, 18, 19, 3,  13,
                            4, 20, 21, 26, 6,  7,  23, 24, 28, 29, 30, 31, 27, 5};
    // Entries 28 to 35 for the older layout. Only 33 and 34 exist there (23 is word 1 bit 7, 24 is
    // word 1 bit 8); the rest are -1.
    const int older[8] = {-1, -1, -1, -1, -1, 23, 24, -1};
    const int extended[8] = {15, 19, 22, 23, 24, 25, 26, 27};
    // Generates one row per flag 0 to 35 for each layout, on top of the hand-written rows.
    for (const bool ext : {false, true})
        for (int n = 0; n < 36; ++n) {
            // Example: n = 17 gives common[17] = 26, which is word 1, bit 10; that matches the
            // hand row "17". Another: n = 28 in the extended layout gives extended[0] = 15, which
            // is word 0, bit 15.
            const int at = n < 28 ? common[n] : ext ? extended[n - 28] : older[n - 28];
            // For a missing flag the word is given as 1, but configFlags returns before it reads
            // `word` when `bit` is -1.
            QTest::addRow("table %d %s", n, ext ? "extended" : "older")
                << ext << n << (at < 0 ? 1 : at / 16) << (at < 0 ? -1 : at % 16);
        }
}

void TstDataMaps::configFlags()
{
    QFETCH(bool, ext);
    QFETCH(int, n);
    QFETCH(int, word);
    QFETCH(int, bit);
    DataFixture f;
    TStreamDati &dm = f.make(ext);
    // With both words all ones, any mapped flag must read 1, so a read of 0 can only mean the flag
    // has no bit.
    dm.Slot("ConfigFlags")[0] = 0xFFFF;
    dm.Slot("ConfigFlags")[1] = 0xFFFF;
    // An unmapped flag reads 0 even though every bit is set.
    QCOMPARE(dm.GetConfigFlag(n), bit < 0 ? 0 : 1);
    // Clearing an unmapped flag must neither write to the ECU nor mark the image modified.
    dm.SetConfigFlag(n, false);
    if (bit < 0) {
        QVERIFY(f.ecu.writes().empty());
        QVERIFY(!dm.IsModified());
        return;
    }
    // Only the one bit is cleared in its word. The other word stays 0xFFFF, and parameter 3 in ECU
    // memory receives the same word.
    QCOMPARE(dm.Slot("ConfigFlags")[word], 0xFFFF & ~(1 << bit));
    QCOMPARE(dm.Slot("ConfigFlags")[1 - word], 0xFFFF);
    QCOMPARE(f.ecu.mem(3)[size_t(word)], 0xFFFF & ~(1 << bit));
    QVERIFY(dm.IsModified());
    // A successful flag write clears the name flag.
    QVERIFY(!dm.GetNameFlag());
}

void TstDataMaps::fuelFlagPostsBeforeTheWrite()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Flag 1 posts the fuel event with wParam 0 and writes parameter 3 even when the value does
    // not change.
    dm.SetConfigFlag(1, false); // already clear: still posted and written
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_FUEL), QList<std::uintptr_t>{0});
    QCOMPARE(f.ecu.lastWriteTo(3).op, "WriteParameter");
    dm.ClearModified();
    // A refusal entry with -1 is used here for every write to parameter 3.
    f.ecu.refused.insert({3, -1});
    // The event is posted a second time even though the write is refused. The post therefore comes
    // before the write, while the flag stays 0 and the image stays unmodified.
    dm.SetConfigFlag(1, true);
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_FUEL), (QList<std::uintptr_t>{0, 0}));
    QCOMPARE(dm.GetConfigFlag(1), 0);
    QVERIFY(!dm.IsModified());
}

void TstDataMaps::featureFlags()
{
    for (bool ext : {false, true}) {
        DataFixture f;
        TStreamDati &dm = f.make(ext);
        // Feature flag 19 is bit 3 of word 1 (19 = 16 + 3), hence 0x08.
        dm.SetFeatureFlag(19, true);
        QCOMPARE(dm.Slot("FeatureFlags")[1], 0x08);
        QCOMPARE(dm.GetFeatureFlag(19), 1);
        QCOMPARE(dm.GetFeatureFlag(22), 0);
        // The older layout writes feature flags to parameter 192 and the extended one to 193; the
        // other parameter must see no write at all.
        QCOMPARE(f.ecu.lastWriteTo(ext ? 193 : 192).op, "WriteParameter");
        QCOMPARE(f.ecu.lastWriteTo(ext ? 192 : 193).op, "");
    }
}

void TstDataMaps::kMapCells()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Cells clamp to 0..255. A value of 300 becomes 255, and unsigned(-5) is a large positive
    // value, so it also becomes 255.
    dm.SetKMapCell(1, 2, 300);
    QCOMPARE(dm.GetKMapCell(1, 2), 255);
    dm.SetKMapCell(1, 2, unsigned(-5));
    QCOMPARE(dm.GetKMapCell(1, 2), 255);
    dm.SetKMapCell(1, 2, 0);
    QCOMPARE(dm.GetKMapCell(1, 2), 0);
    // The write index for cell (1, 2) is 102, that is row * 100 + column. Image and ECU memory use
    // row * 12 + column instead.
    QCOMPARE(f.ecu.lastWriteTo(84).index, 102);
    // Row 12 is valid, so the K map has 13 rows of 12 columns (156 cells).
    dm.SetKMapCell(12, 11, 7); // row R is the extra last row
    QCOMPARE(dm.GetKMapCell(12, 11), 7);
    // A refused cell still marks the image modified.
    dm.ClearModified();
    f.ecu.refused.insert({84, 3});
    // The refused write leaves the cell at 0, yet the K-map family marks the image anyway.
    dm.SetKMapCell(3, 0, 9);
    QCOMPARE(dm.GetKMapCell(3, 0), 0);
    QVERIFY(dm.IsModified());
    // 1.0 ms at 2.56 µs per tick is 390.6, which rounds to 391 ticks; reading back gives 391 *
    // 0.00256 = 1.00096.
    dm.SetKMapTimePoint(0, 1.0);
    QCOMPARE(f.ecu.lastWriteTo(55).value, 391);
    QVERIFY(qAbs(dm.GetKMapTimePoint(0) - 1.00096) < 1e-9);
    dm.SetKMapRpmPoint(11, 6500);
    QCOMPARE(dm.GetKMapRpmPoint(11), 6500);
    // PC-side maps: no ECU write, no modified mark.
    f.ecu.journal.clear();
    dm.ClearModified();
    // KDiff and KRef cells live only on the PC side; the assertions below check there is no
    // journal write and no modified mark.
    dm.SetKDiffCell(0, 0, -4);
    dm.SetKRefCell(11, 11, 9);
    QCOMPARE(dm.GetKDiffCell(0, 0), -4);
    QCOMPARE(dm.GetKRefCell(11, 11), 9);
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(!dm.IsModified());
}

void TstDataMaps::kMapRanges()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Shrinks the map to 8 rows by 10 columns. Row 8 remains valid as the extra last row, while
    // row 9 and column 10 fall outside.
    dm.KMapRows = 8;
    dm.KMapCols = 10;
    QCOMPARE(dm.GetKMapCell(9, 0), 0);
    QCOMPARE(dm.GetKMapRpmPoint(10), 0);
    QCOMPARE(dm.GetKMapTimePoint(8), 0.0);
    dm.SetKMapCell(9, 0, 1);
    dm.SetKMapCell(0, 10, 1);
    // Out-of-range setters, KDiff included, neither write nor mark.
    dm.SetKDiffCell(8, 0, 1);
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(!dm.IsModified());
    int a = 9, b = 9;
    // For a cell outside the map, `a` is expected to be set to 0 rather than left at 9.
    dm.GetKMapCellZone(9, 0, &a, &b);
    QCOMPARE(a, 0);
    // Row 8 (the last row) and column 3 fall in zone (2, 1), and row 7, column 0 in zone (2, 0).
    dm.GetKMapCellZone(8, 3, &a, &b);
    QCOMPARE(a, 2);
    QCOMPARE(b, 1);
    dm.GetKMapCellZone(7, 0, &a, &b);
    QCOMPARE(a, 2);
    QCOMPARE(b, 0);
    // Row reads outside 0..KMapRows send nothing to the ECU.
    dm.ReadKMapRow(-1);
    dm.ReadKMapRow(9);
    QVERIFY(f.ecu.journal.empty());
    // ECU memory keeps a row stride of 12 even with KMapCols at 10, so cell (8, 3) sits at 99.
    f.ecu.mem(84)[8 * 12 + 3] = 77;
    dm.ReadKMapRow(8);
    QCOMPARE(dm.GetKMapCell(8, 3), 77);
}

void TstDataMaps::petrolMaps()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // 60 ms is clamped to 50 ms, which is 50 / 0.00256 = 19531.25, written as 19531.
    dm.SetPetrolMapCell(0, 0, 60.0);
    QCOMPARE(f.ecu.lastWriteTo(204).value, 19531); // 50 ms
    // Negative times clamp to 0.
    dm.SetPetrolMapCell(0, 1, -1.0);
    QCOMPARE(f.ecu.lastWriteTo(204).value, 0);
    dm.SetPetrolMapCellLocal(17, 11, 1.0);
    QVERIFY(qAbs(dm.GetPetrolMapCellLocal(17, 11) - 1.00096) < 1e-9);
    // Row 18 is outside the 18-row map and reads 0.0.
    QCOMPARE(dm.GetPetrolMapCell(18, 0), 0.0);
    // Fills the petrol times (204) and counts (205) in ECU memory with distinct values, so each
    // cell can be traced.
    for (int i = 0; i < 216; ++i) {
        f.ecu.mem(204)[size_t(i)] = 1000 + i;
        f.ecu.mem(205)[size_t(i)] = i % 200;
    }
    // While disconnected, the read leaves the image as it was; cell 0 still holds the 19531
    // written above.
    f.ecu.connected = false;
    dm.ReadPetrolMaps();
    QCOMPARE(dm.Slot("PetrolMap")[0], 19531);
    f.ecu.connected = true;
    // Each row read answers the 18 elements its descriptor names; the image takes its 12.
    dm.ReadPetrolMaps();
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(dm.GetPetrolMapCellRaw(r, c), 1000 + r * 12 + c);
            QCOMPARE(dm.GetPetrolMapCount(r, c), (r * 12 + c) % 200);
        }
    // A failure on row 5 of the map: rows 0-4 new, row 5 on as it was, the counts not read.
    std::fill_n(dm.Slot("PetrolMap"), 216, 7);
    std::fill_n(dm.Slot("PetrolMapCounts"), 216, 9);
    f.ecu.journal.clear();
    // Allows five successful reads, so the sixth read (row 5) fails and the count rows are never
    // requested.
    f.ecu.readsLeft = 5;
    dm.ReadPetrolMaps();
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(dm.GetPetrolMapCellRaw(r, c), r < 5 ? 1000 + r * 12 + c : 7);
            QCOMPARE(dm.GetPetrolMapCount(r, c), 9);
        }
    // Five successful row reads plus the failed one make six journal entries, and the last one is
    // for index 5.
    QCOMPARE(int(f.ecu.journal.size()), 6);
    QCOMPARE(f.ecu.journal.back().index, 5);
    f.ecu.readsLeft = -1;
    // The load point is the stored value divided by 1000: 1500 gives 1.5.
    dm.Slot("AutocalPetrolTimes")[3] = 1500;
    QCOMPARE(dm.GetPetrolMapLoad(3), 1.5);
}

// A cell kept in ticks goes back unchanged after the tick period changed; through
// milliseconds it would come back rescaled.
void TstDataMaps::petrolMapCellInTicks()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // At a period of 4000, 1000 ticks read as 4.0 ms; the period scales milliseconds per tick.
    dm.Slot("TickPeriod")[0] = 4000;
    dm.Slot("PetrolMap")[5 * 12 + 3] = 1000; // 4.0 ms
    const int ticks = dm.GetPetrolMapCellRaw(5, 3);
    const double ms = dm.GetPetrolMapCell(5, 3);
    QCOMPARE(ticks, 1000);
    // At a period of 2560, writing 4.0 ms back gives 4.0 / 0.00256 = 1562.5, which becomes 1563
    // ticks rather than the original 1000.
    dm.Slot("TickPeriod")[0] = 2560;
    dm.SetPetrolMapCell(5, 3, ms);
    QCOMPARE(f.ecu.mem(204)[5 * 12 + 3], 1563);
    dm.ClearModified();
    // The raw setter writes the tick count untouched and still marks the image.
    dm.SetPetrolMapCellRaw(5, 3, ticks);
    QCOMPARE(f.ecu.lastWriteTo(204).index, 5 * 100 + 3);
    QCOMPARE(f.ecu.mem(204)[5 * 12 + 3], 1000);
    QCOMPARE(dm.GetPetrolMapCellRaw(5, 3), 1000);
    QVERIFY(dm.IsModified());
    // Beyond the 50 ms that the milliseconds setter allows, within the 16-bit cell.
    dm.SetPetrolMapCellRaw(0, 0, 30000);
    QCOMPARE(dm.GetPetrolMapCellRaw(0, 0), 30000);
    // Raw values clamp to the 16-bit range: 70000 becomes 0xFFFF and -5 becomes 0.
    dm.SetPetrolMapCellRaw(0, 1, 70000);
    QCOMPARE(f.ecu.lastWriteTo(204).value, 0xFFFF);
    dm.SetPetrolMapCellRaw(0, 2, -5);
    QCOMPARE(f.ecu.lastWriteTo(204).value, 0);
    // Refused: the image keeps its cell. Outside the map: nothing is written.
    f.ecu.refused.insert({204, 0});
    dm.SetPetrolMapCellRaw(0, 0, 1234);
    QCOMPARE(dm.GetPetrolMapCellRaw(0, 0), 30000);
    const size_t writes = f.ecu.writes().size();
    // Row 18 and column 12 are just outside the map; the write count must not change.
    dm.SetPetrolMapCellRaw(18, 0, 1);
    dm.SetPetrolMapCellRaw(0, 12, 1);
    QCOMPARE(f.ecu.writes().size(), writes);
    QCOMPARE(dm.GetPetrolMapCellRaw(-1, 0), 0);
}

// The connected ECU refuses a cell of the kept petrol map: the write-back ends there (a silent
// ECU would cost a timeout per cell), the image keeps the held map, which the ECU still has,
// and the failure is told; the next load that goes through clears it.
void TstDataMaps::petrolWriteBackStopsAtTheFirstRefusal()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // The image holds 1000 and 1200 before the load; the load lambda overwrites both with 3000.
    dm.Slot("PetrolMap")[1 * 12 + 1] = 1000;
    dm.Slot("PetrolMap")[5 * 12 + 3] = 1200;
    const auto load = [&] {
        dm.Slot("PetrolMap")[1 * 12 + 1] = 3000;
        dm.Slot("PetrolMap")[5 * 12 + 3] = 3000;
        return true;
    };
    // With this refusal in place, the write-back of the held map stops at the first cell of row 1,
    // after the 12 cells of row 0.
    f.ecu.refused.insert({204, 1});
    QVERIFY(dm.LoadKeepingComparisonMaps(load));
    QVERIFY(dm.PetrolMapWriteBackFailed());
    int cellWrites = 0;
    for (const auto &c : f.ecu.writes())
        cellWrites += c.number == 204 ? 1 : 0;
    QCOMPARE(cellWrites, 12 + 1); // row 0, then the first cell of row 1
    // Both cells come back to their held values, including (5, 3), which was never written back.
    QCOMPARE(dm.GetPetrolMapCellRaw(1, 1), 1000);
    QCOMPARE(dm.GetPetrolMapCellRaw(5, 3), 1200);
    QVERIFY(dm.PetrolMapDiffers());

    // Once the refusal is cleared, the next load writes the whole held map back, reaching cell (5,
    // 3), and clears the failure flag.
    f.ecu.refused.clear();
    QVERIFY(dm.LoadKeepingComparisonMaps(load));
    QVERIFY(!dm.PetrolMapWriteBackFailed());
    QCOMPARE(f.ecu.mem(204)[5 * 12 + 3], 1200);
}

// A load run by LoadKeepingComparisonMaps leaves the maps held before it in the ECU's maps and
// the loaded ones as the comparison copies; the petrol map counts as changed by whole
// milliseconds only.
void TstDataMaps::comparisonMapsKeptAcrossALoad_data()
{
    QTest::addColumn<int>("loadedK");
    QTest::addColumn<int>("loadedTicks"); // 1000 ticks: 2.56 ms
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("kDiffers");
    QTest::addColumn<bool>("petrolDiffers");
    // Petrol cells in ticks: 1000 = 2.56 ms and 1100 = 2.816 ms share 2 whole milliseconds, while
    // 1500 = 3.84 ms reaches 3, so only that row differs.
    QTest::newRow("same maps") << 5 << 1000 << true << false << false;
    // The K comparison is made even when the load reports failure, and the load's false is passed
    // through.
    QTest::newRow("K map differs, load failed") << 6 << 1000 << false << true << false;
    QTest::newRow("petrol within the same millisecond") << 5 << 1100 << true << false << false;
    QTest::newRow("petrol a millisecond more") << 5 << 1500 << true << false << true;
}

void TstDataMaps::comparisonMapsKeptAcrossALoad()
{
    QFETCH(int, loadedK);
    QFETCH(int, loadedTicks);
    QFETCH(bool, answer);
    QFETCH(bool, kDiffers);
    QFETCH(bool, petrolDiffers);
    DataFixture f;
    TStreamDati &dm = f.make();
    // Cell (2, 3) is set before the load so it can be followed into the held image and the
    // comparison copy.
    dm.Slot("MappaDifferenzeK")[2 * 12 + 3] = 5;
    dm.Slot("PetrolMap")[1 * 12 + 1] = 1000;
    const bool loaded = dm.LoadKeepingComparisonMaps([&] {
        dm.Slot("MappaDifferenzeK")[2 * 12 + 3] = loadedK;
        dm.Slot("PetrolMap")[1 * 12 + 1] = loadedTicks;
        return answer;
    });
    QCOMPARE(loaded, answer);
    QCOMPARE(dm.KDiffMapDiffers(), kDiffers);
    QCOMPARE(dm.PetrolMapDiffers(), petrolDiffers);
    // The held value stays in KDiff and the loaded one goes to KRef.
    QCOMPARE(dm.GetKDiffCell(2, 3), 5);
    QCOMPARE(dm.GetKRefCell(2, 3), loadedK);
    QCOMPARE(dm.GetPetrolMapCellRaw(1, 1), 1000);
    // The held petrol cell stays in the image and is written back to ECU memory.
    QCOMPARE(f.ecu.mem(204)[1 * 12 + 1], 1000);
    // The local comparison copy, rounded, must equal the whole milliseconds of the loaded ticks:
    // for 1500, int(3.84) = 3.
    QCOMPARE(int(dm.GetPetrolMapCellLocal(1, 1) + 0.5), int(loadedTicks * 0.00256));
    // Clearing the comparison resets both "differs" flags.
    dm.ClearMapComparison();
    QVERIFY(!dm.KDiffMapDiffers() && !dm.PetrolMapDiffers());
}

void TstDataMaps::idleCorrectionShift()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    std::int32_t *k = dm.Slot("MappaK");
    // Sets all 156 cells, that is 13 rows of 12, to a common base.
    for (int i = 0; i < 156; ++i)
        k[i] = 100;
    // At 250, this cell would pass 255 when shifted by 10, and the test expects it to stay
    // unchanged rather than clamp.
    k[4 * 12 + 5] = 250;
    // Idle corrections are 4 zones per row: zone (1, 1) is index 5.
    dm.Slot("MappaCorrAutotaratura")[1 * 4 + 1] = 120;
    dm.ShiftIdleCorrection(1, 1, 10);
    for (int r = 0; r <= 12; ++r)
        for (int c = 0; c < 12; ++c) {
            // Zone (1, 1) covers rows 3 to 5 and every column from 1 on.
            const bool zone = r >= 3 && r <= 5 && c >= 1;
            const int expected = (r == 4 && c == 5) ? 250 : zone ? 110 : 100;
            QCOMPARE(dm.GetKMapCell(r, c), expected);
        }
    // The correction 120 + 10 = 130 is clamped to 127.
    QCOMPARE(dm.GetIdleCorrection(1, 1), 127);
    // A shift of zone (4, 0) must not reach cell (0, 0), which is outside that zone.
    dm.ShiftIdleCorrection(4, 0, 1);
    QCOMPARE(dm.GetKMapCell(0, 0), 100);
    // The last row of the K map (row 12) belongs to a zone too and moves with it.
    int a = -1, b = -1;
    dm.GetKMapCellZone(12, 0, &a, &b);
    const int before = dm.GetKMapCell(12, 0);
    dm.ShiftIdleCorrection(a, b, 3);
    QCOMPARE(dm.GetKMapCell(12, 0), before + 3);
}

void TstDataMaps::adaptCells()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Adaptation cells clamp to -128..127, so 200 writes 127 and -200 reads -128.
    dm.SetAdaptCell(11, 5, 200);
    QCOMPARE(f.ecu.lastWriteTo(235).value, 127);
    dm.SetAdaptCell(0, 0, -200);
    QCOMPARE(dm.GetAdaptCell(0, 0), -128);
    // Row 12 is outside the adaptation map and reads 0.
    QCOMPARE(dm.GetAdaptCell(12, 0), 0);
}

void TstDataMaps::autocalCommands_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("result");
    // Only a reply byte of 1 counts as acceptance. Both 2 and 0 are refusals, and so is a missing
    // reply.
    QTest::newRow("1") << QByteArray("\x01", 1) << true;
    QTest::newRow("2") << QByteArray("\x02", 1) << false;
    QTest::newRow("0") << QByteArray("\x00", 1) << false;
    QTest::newRow("none") << QByteArray() << false;
}

void TstDataMaps::autocalCommands()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, result);
    DataFixture f;
    TStreamDati &dm = f.make();
    f.ecu.commandReply.assign(reply.begin(), reply.end());
    // Sub-commands 1 start, 2 restart, 3 end; the reply byte decides each answer.
    QCOMPARE(dm.AutocalStart(), result);
    QCOMPARE(f.ecu.journal.back().value, 1);
    QCOMPARE(dm.AutocalRestart(), result);
    QCOMPARE(f.ecu.journal.back().value, 2);
    QCOMPARE(dm.AutocalEnd(), result);
    // All three commands go out under command number 0x24, with the sub-command as the value.
    QCOMPARE(f.ecu.journal.back().number, 0x24);
    QCOMPARE(f.ecu.journal.back().value, 3);
    // A failed exchange is no acceptance, even from a library that leaves the count and the
    // sub-command byte as they were sent.
    f.ecu.commandFailsKeepingCount = true;
    QVERIFY(!dm.AutocalStart());
    f.ecu.commandFailsKeepingCount = false;
    // While disconnected, no command can succeed.
    f.ecu.connected = false;
    QVERIFY(!dm.AutocalStart());
}

void TstDataMaps::autocalReads()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Status is taken from the image alone; the journal check below confirms no ECU read.
    dm.Slot("AutocalStatus")[9] = 0x0A;
    dm.Slot("AutocalStatus")[0] = 1;
    QVERIFY(dm.GetAutocalStatus(1));
    QVERIFY(!dm.GetAutocalStatus(2));
    QVERIFY(dm.GetAutocalStatus(3));
    QVERIFY(dm.GetAutocalStatus(5));
    QVERIFY(!dm.GetAutocalStatus(0));
    QVERIFY(!dm.GetAutocalStatus(6));
    QVERIFY(f.ecu.journal.empty());
    QVERIFY(dm.IsAutocalAvailable());
    // While connected, availability depends on the ECU supporting parameter 217.
    f.ecu.unsupported.insert(217);
    QVERIFY(!dm.IsAutocalAvailable());
    // While disconnected, availability depends on the ECU type instead: 79 yes, 50 no.
    f.ecu.connected = false;
    dm.EcuInfo.ecuType = 79;
    QVERIFY(dm.IsAutocalAvailable());
    dm.EcuInfo.ecuType = 50;
    QVERIFY(!dm.IsAutocalAvailable());
    f.ecu.connected = true;
    f.ecu.unsupported.clear();
    // Makes both comparison maps differ, so the read below can be seen clearing them.
    dm.LoadKeepingComparisonMaps([&] {
        ++dm.Slot("MappaDifferenzeK")[0];
        dm.Slot("PetrolMap")[0] += 1000;
        return true;
    });
    QVERIFY(dm.PetrolMapDiffers() && dm.KDiffMapDiffers());
    // Seeds ECU memory for the K comparison rows (216), the status (217) and the row flags (234).
    // Area counts go the other way and are written to 233.
    f.ecu.mem(216)[5 * 12 + 2] = -7;
    f.ecu.mem(217)[0] = 1;
    f.ecu.mem(234)[11] = 3;
    dm.Slot("AutocalAreaCounts")[4] = 9;
    const qint64 slept = f.clock.sleptMs();
    dm.ReadAutocalibration();
    // The read waits 500 ms on the fixture clock.
    QCOMPARE(f.clock.sleptMs() - slept, 500);
    QVERIFY(!dm.PetrolMapDiffers() && !dm.KDiffMapDiffers());
    QCOMPARE(dm.GetKDiffCell(5, 2), -7);
    QVERIFY(dm.GetAutocalStatus(1));
    QCOMPARE(dm.Slot("AutocalRowFlags")[11], 3);
    QCOMPARE(f.ecu.mem(233)[4], 9);
    QVERIFY(dm.IsOscilloscopeEnabled());
    QVERIFY(dm.AreStatusLedsEnabled());
}

void TstDataMaps::emissionAndLambda()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // 10001 rpm is rejected outright, with no write and no mark, while 10000 is accepted.
    dm.SetEmissionRpmPoint(0, 10001);
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(!dm.IsModified());
    dm.SetEmissionRpmPoint(0, 10000);
    QCOMPARE(dm.GetEmissionRpmPoint(0), 10000);
    // The lambda type selects the scale: at type 40, 2.5 is stored as 128, and at type 136, 10.7
    // is stored as 116 and reads back as 11.0.
    dm.Slot("TipoDiLambda")[0] = 40;
    dm.SetLambdaTarget(3, 2.5);
    QCOMPARE(f.ecu.lastWriteTo(130).value, 128);
    QVERIFY(qAbs(dm.GetLambdaTarget(3) - 2.5098) < 1e-4);
    dm.Slot("TipoDiLambda")[0] = 136;
    dm.SetLambdaTarget(3, 10.7);
    QCOMPARE(f.ecu.lastWriteTo(130).value, 116);
    QCOMPARE(dm.GetLambdaTarget(3), 11.0);
    // An out-of-range target cell value writes 0.
    dm.SetLambdaTargetRow(2, 11, 200.0);
    QCOMPARE(f.ecu.lastWriteTo(112).value, 0);
    // 3.5 is capped at 3000, and 1.2 is stored as 1200.
    dm.SetEmissionMapPoint(0, 3.5);
    QCOMPARE(f.ecu.lastWriteTo(111).value, 3000);
    dm.SetEmissionMapPoint(0, 1.2);
    QCOMPARE(f.ecu.lastWriteTo(111).value, 1200);
    // Rounding rather than truncation is needed, or 1.005 would write 1004.
    dm.SetEmissionMapPoint(0, 1.005); // 1004.99... before rounding
    QCOMPARE(f.ecu.lastWriteTo(111).value, 1005);
    // 40 ms is capped to 30 ms: 30 / 0.00256 = 11718.75, written as 11719.
    dm.SetEmissionTimePoint(1, 40.0);
    QCOMPARE(f.ecu.lastWriteTo(132).value, 11719);
    // 2500 is capped at 2000.
    dm.SetAdvancePoint(0, 2500);
    QCOMPARE(f.ecu.lastWriteTo(131).value, 2000);
    dm.SetLevelMaxDiff(0, 1.0);
    QCOMPARE(f.ecu.lastWriteTo(177).value, 26);
    // The cut-off value is converted like the K time point: 1.0 becomes 391 ticks, at index 1.
    dm.SetCutoffParam(1, 1.0);
    QCOMPARE(f.ecu.lastWriteTo(50).index, 1);
    QCOMPARE(f.ecu.lastWriteTo(50).value, 391);
    // The injector type is read from ECU parameter 148, and index 2 reads 0 here.
    f.ecu.mem(148)[1] = 33;
    QCOMPARE(dm.GetInjectorType(1), 33);
    QCOMPARE(dm.GetInjectorType(2), 0);
}

void TstDataMaps::levelSensor()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Sensor type 0 writes 129 to parameter 36 and four thresholds to 37.
    dm.SetLevelSensorType(0);
    QCOMPARE(f.ecu.mem(36)[0], 129);
    QCOMPARE(f.ecu.mem(37), (std::vector<std::int32_t>{56, 115, 162, 216}));
    QCOMPARE(dm.GetLevelThreshold(0), 199);
    QCOMPARE(dm.GetLevelSensorTypeIndex(), 0);
    f.ecu.journal.clear();
    // Sensor type 8 writes only the type value, 131, and no thresholds.
    dm.SetLevelSensorType(8);
    QCOMPARE(int(f.ecu.writes().size()), 1);
    QCOMPARE(f.ecu.lastWriteTo(36).value, 131);
    // A type value that matches no known type gives index -1.
    dm.Slot("TipoSensore")[0] = 55;
    QCOMPARE(dm.GetLevelSensorTypeIndex(), -1);
    dm.ClearModified();
    f.ecu.journal.clear();
    // Threshold 5 marks the image but writes nothing to the ECU.
    dm.SetLevelThreshold(5, 10);
    QVERIFY(dm.IsModified());
    QVERIFY(f.ecu.writes().empty());
}

void TstDataMaps::changeoverMode()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // A nonzero changeover rpm reads as mode 0.
    dm.Slot("GiriPerCambio")[0] = 1800;
    QCOMPARE(dm.GetChangeoverMode(), 0);
    // Mode 2 writes 0 and remembers 1800; a repeated mode 2 must not overwrite the remembered
    // value with 0.
    dm.SetChangeoverMode(2);
    QCOMPARE(f.ecu.mem(16)[0], 0);
    QCOMPARE(dm.SavedChangeoverRpm, 1800);
    QCOMPARE(dm.GetChangeoverMode(), 2);
    dm.SetChangeoverMode(2); // a second "start on gas" keeps the remembered rpm
    QCOMPARE(dm.SavedChangeoverRpm, 1800);
    // Mode 0 restores the remembered rpm.
    dm.SetChangeoverMode(0);
    QCOMPARE(f.ecu.mem(16)[0], 1800);
    dm.SetChangeoverMode(2);
    // Mode 1 writes the rpm plus one (1801) and forgets the remembered value.
    dm.SetChangeoverMode(1);
    QCOMPARE(f.ecu.mem(16)[0], 1801);
    QCOMPARE(dm.SavedChangeoverRpm, 0);
    dm.SetChangeoverMode(0);
    QCOMPARE(f.ecu.mem(16)[0], 1800);
    // With no stored rpm, the default of 1600 is used, and mode 1 gives 1601.
    dm.Slot("GiriPerCambio")[0] = 0;
    dm.SetChangeoverMode(0);
    QCOMPARE(f.ecu.mem(16)[0], 1600);
    dm.Slot("GiriPerCambio")[0] = 0;
    dm.SetChangeoverMode(1);
    QCOMPARE(f.ecu.mem(16)[0], 1601);
    f.ecu.journal.clear();
    // Mode 3 is rejected without a write.
    dm.SetChangeoverMode(3);
    QVERIFY(f.ecu.writes().empty());
}

void TstDataMaps::markPatterns()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // Both parameters are refused outright (-1), so the two setters below show the two patterns.
    f.ecu.refused.insert({148, -1});
    f.ecu.refused.insert({177, -1});
    // This setter marks only after a successful write, so the refusal leaves the image unmarked.
    dm.SetLevelMaxDiff(0, 0.2);
    QVERIFY(!dm.IsModified());
    // This setter marks first, so the refusal still leaves the image marked, the slot still 0, and
    // the name flag still set.
    dm.SetInjectorType(1, 33);
    QVERIFY(dm.IsModified());
    QCOMPARE(dm.Slot("TipoIniettoreSoftware")[1], 0);
    QVERIFY(dm.GetNameFlag());
}

namespace {
// A setter whose write the ECU refuses, and what it then changes: the K-map family marks the
// image and clears the name flag in every case, the "mark first" setters mark before the write,
// the others change nothing.
const MarkCase kMarkCases[] = {
    {"configuration flag", 3, AfterSuccess, [](TStreamDati &d) { d.SetConfigFlag(12, true); }},
    {"option bit", 192, AfterSuccess, [](TStreamDati &d) { d.SetFeatureFlag(2, true); }},
    {"K-map cell", 84, Always, [](TStreamDati &d) { d.SetKMapCell(0, 0, 1); }},
    {"K-map rpm point", 61, Always, [](TStreamDati &d) { d.SetKMapRpmPoint(0, 900); }},
    {"K-map time point", 55, Always, [](TStreamDati &d) { d.SetKMapTimePoint(0, 1.0); }},
    {"petrol map cell", 204, Always, [](TStreamDati &d) { d.SetPetrolMapCell(0, 0, 1.0); }},
    {"idle correction", 149, Always, [](TStreamDati &d) { d.SetIdleCorrection(0, 0, 1); }},
    {"adaptation cell", 235, Always, [](TStreamDati &d) { d.SetAdaptCell(0, 0, 1); }},
    {"emission rpm point", 12, First, [](TStreamDati &d) { d.SetEmissionRpmPoint(0, 900); }},
    {"lambda target", 130, AfterSuccess, [](TStreamDati &d) { d.SetLambdaTarget(0, 1.0); }},
    {"lambda target cell", 112, AfterSuccess, [](TStreamDati &d) { d.SetLambdaTargetRow(0, 0, 1.0); }},
    {"emission map point", 111, AfterSuccess, [](TStreamDati &d) { d.SetEmissionMapPoint(0, 1.0); }},
    {"emission time point", 132, AfterSuccess, [](TStreamDati &d) { d.SetEmissionTimePoint(0, 1.0); }},
    {"advance point", 131, AfterSuccess, [](TStreamDati &d) { d.SetAdvancePoint(0, 100); }},
    {"level difference", 177, AfterSuccess, [](TStreamDati &d) { d.SetLevelMaxDiff(0, 0.2); }},
    {"cut-off", 50, AfterSuccess, [](TStreamDati &d) { d.SetCutoffParam(0, 3000); }},
    {"injector type", 148, First, [](TStreamDati &d) { d.SetInjectorType(1, 33); }},
    {"injector timing", 143, First, [](TStreamDati &d) { d.SetInjectorTiming(0, 0, 1.0); }},
    {"pressure-sensor calibration", 120, First, [](TStreamDati &d) { d.SetPressureSensorCalibration(0, 5); }},
    {"level threshold", 37, First, [](TStreamDati &d) { d.SetLevelThreshold(0, 50); }},
    {"level-sensor type", 36, First, [](TStreamDati &d) { d.SetLevelSensorType(0); }},
    {"changeover mode", 16, AfterSuccess, [](TStreamDati &d) { d.SetChangeoverMode(1); }},
};
} // namespace

// One row per kMarkCases entry, named after the case.
void TstDataMaps::refusedWriteMarks_data()
{
    QTest::addColumn<int>("which");
    for (int i = 0; i < int(std::size(kMarkCases)); ++i)
        QTest::newRow(kMarkCases[i].name) << i;
}

// A refused write leaves every other slot of the image as it was.
void TstDataMaps::refusedWriteMarks()
{
    QFETCH(int, which);
    // Each case gives the parameter to refuse, the expected marking pattern and the setter to run.
    const MarkCase &t = kMarkCases[which];
    checkRefusedWrite(t);
}

// In the extended layout these six setters write nothing and leave the image unmarked.
void TstDataMaps::extendedLayoutWritesNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("level max diff 177") << 0;
    QTest::newRow("cut-off 50") << 1;
    QTest::newRow("emission map 111") << 2;
    QTest::newRow("lambda target row 112") << 3;
    QTest::newRow("emission time 132") << 4;
    QTest::newRow("adaptation cell 235") << 5;
}

void TstDataMaps::extendedLayoutWritesNothing()
{
    QFETCH(int, which);
    DataFixture f;
    TStreamDati &dm = f.make(true);
    switch (which) {
    case 0: dm.SetLevelMaxDiff(0, 0.2); break;
    case 1: dm.SetCutoffParam(0, 3000); break;
    case 2: dm.SetEmissionMapPoint(0, 1.0); break;
    case 3: dm.SetLambdaTargetRow(0, 0, 1.0); break;
    case 4: dm.SetEmissionTimePoint(0, 10.0); break;
    default: dm.SetAdaptCell(0, 0, 5); break;
    }
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(!dm.IsModified());
}

namespace {
// Each case gives the layout, the expected operation, the parameter number and the descriptor to
// expect, and an action that should produce that operation.
const DescriptorCase kDescriptorCases[] = {
    {"configuration flags", false, "WriteParameter", 3, 3 | 0x2300, [](TStreamDati &d) { d.SetConfigFlag(12, true); }},
    {"option bits, older", false, "WriteParameter", 192, 192 | 0x2300,
     [](TStreamDati &d) { d.SetFeatureFlag(2, true); }},
    {"option bits, extended", true, "WriteParameter", 193, 193 | 0x2300,
     [](TStreamDati &d) { d.SetFeatureFlag(2, true); }},
    {"K-map cell", false, "WriteCell", 84, 84, [](TStreamDati &d) { d.SetKMapCell(0, 0, 1); }},
    {"K-map rpm point", false, "WriteElement", 61, 61 | 0x600, [](TStreamDati &d) { d.SetKMapRpmPoint(0, 900); }},
    {"K-map time point", false, "WriteElement", 55, 55 | 0x600, [](TStreamDati &d) { d.SetKMapTimePoint(0, 1.0); }},
    {"K-map row", false, "ReadParameterRow", 84, 84 | 0x100 | (10 << 12),
     [](TStreamDati &d) {
         // With 10 columns, the row descriptor carries 10 << 12. The petrol row reads carry 18 <<
         // 12.
         d.KMapCols = 10;
         d.ReadKMapRow(0);
     }},
    {"petrol map cell", false, "WriteCell", 204, 204 | 0x200, [](TStreamDati &d) { d.SetPetrolMapCell(0, 0, 1.0); }},
    {"petrol map rows", false, "ReadParameterRow", 204, 204 | 0x300 | (18 << 12),
     [](TStreamDati &d) { d.ReadPetrolMaps(); }},
    {"petrol count rows", false, "ReadParameterRow", 205, 205 | 0x100 | (18 << 12),
     [](TStreamDati &d) { d.ReadPetrolMaps(); }},
    {"idle correction", false, "WriteCell", 149, 149 | 0x400, [](TStreamDati &d) { d.SetIdleCorrection(0, 0, -3); }},
    {"adaptation cell", false, "WriteCell", 235, 235 | 0x400, [](TStreamDati &d) { d.SetAdaptCell(0, 0, -3); }},
    {"auto-calibration times", false, "ReadParameterRow", 203, 203 | 0x200,
     [](TStreamDati &d) { d.ReadAutocalibration(); }},
    {"K comparison rows", false, "ReadParameterRow", 216, 216 | 0x400, [](TStreamDati &d) { d.ReadAutocalibration(); }},
    {"row flags", false, "ReadParameterRow", 234, 234, [](TStreamDati &d) { d.ReadAutocalRow234(); }},
    {"auto-calibration status", false, "ReadParameter", 217, 217 | 0xa100,
     [](TStreamDati &d) { d.ReadAutocalibration(); }},
    {"auto-calibration thresholds", false, "ReadParameter", 218, 218 | 0xa300,
     [](TStreamDati &d) { d.ReadAutocalibration(); }},
    {"area counts", false, "WriteParameter", 233, 233 | 0xa100, [](TStreamDati &d) { d.ReadAutocalibration(); }},
    {"emission rpm point", false, "WriteElement", 12, 12 | 0x200,
     [](TStreamDati &d) { d.SetEmissionRpmPoint(0, 900); }},
    {"lambda target", false, "WriteElement", 130, 130, [](TStreamDati &d) { d.SetLambdaTarget(0, 1.0); }},
    {"lambda target cell", false, "WriteCell", 112, 112, [](TStreamDati &d) { d.SetLambdaTargetRow(0, 0, 1.0); }},
    {"emission map point", false, "WriteElement", 111, 111 | 0x200,
     [](TStreamDati &d) { d.SetEmissionMapPoint(0, 1.0); }},
    {"emission time point", false, "WriteElement", 132, 132 | 0x200,
     [](TStreamDati &d) { d.SetEmissionTimePoint(0, 1.0); }},
    {"advance point", false, "WriteElement", 131, 131 | 0x200, [](TStreamDati &d) { d.SetAdvancePoint(0, 100); }},
    {"level difference", false, "WriteElement", 177, 177, [](TStreamDati &d) { d.SetLevelMaxDiff(0, 0.2); }},
    {"cut-off", false, "WriteElement", 50, 50 | 0x200, [](TStreamDati &d) { d.SetCutoffParam(1, 1.0); }},
    {"injector type read", false, "ReadParameter", 148, 148 | 0x2100, [](TStreamDati &d) { d.GetInjectorType(1); }},
    {"injector type", false, "WriteElement", 148, 148, [](TStreamDati &d) { d.SetInjectorType(1, 33); }},
    {"injector timing", false, "WriteCell", 143, 143 | 0x200, [](TStreamDati &d) { d.SetInjectorTiming(0, 1, 1.0); }},
    {"pressure-sensor calibration", false, "WriteElement", 120, 120 | 0x600,
     [](TStreamDati &d) { d.SetPressureSensorCalibration(0, -5); }},
    {"level threshold", false, "WriteElement", 37, 37, [](TStreamDati &d) { d.SetLevelThreshold(0, 50); }},
    {"level-sensor type", false, "WriteValue", 36, 36, [](TStreamDati &d) { d.SetLevelSensorType(8); }},
    {"changeover mode", false, "WriteValue", 16, 16 | 0x200, [](TStreamDati &d) { d.SetChangeoverMode(1); }},
};
} // namespace

// One row per kDescriptorCases entry.
void TstDataMaps::descriptors_data()
{
    QTest::addColumn<int>("which");
    for (int i = 0; i < int(std::size(kDescriptorCases)); ++i)
        QTest::newRow(kDescriptorCases[i].name) << i;
}

void TstDataMaps::descriptors()
{
    QFETCH(int, which);
    checkDescriptorCase(kDescriptorCases[which]);
}

// Runs the test without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstDataMaps)
#include "tst_datamaps.moc"
