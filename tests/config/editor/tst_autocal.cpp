// The auto-calibration page's advanced sub-commands (each button's byte, the read-back on
// acceptance and the boxes), the petrol-map cursor's edges, and the page's geometry and colours
// as rules: thresholds, areas, overlays and sample colours.
#include "EditorFixture.h"
#include "config/rules/AutocalRules.h"

#include "kit/controls/DrawGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

class TstAutocal : public QObject {
    Q_OBJECT
private slots:
    void subCommands_data();
    void subCommands();
    void petrolCursorEdges();
    void thresholds_data();
    void thresholds();
    void areas_data();
    void areas();
    void overlays_data();
    void overlays();
    void sampleColours_data();
    void sampleColours();
};

namespace {
using config::autocal::Thresholds;
// The simulated ECU's axes: rpm 1000 + 500 i, loads 0.300 + 0.050 i bar (as raw x 0.001).
int rpmPoint(int i) { return 1000 + 500 * i; }
double load(int i) { return (300 + 50 * i) * 0.001; }
} // namespace

void TstAutocal::thresholds_data()
{
    QTest::addColumn<int>("rpm");
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("highRow");
    // Each threshold's column or row starts at its first breakpoint at or above it.
    QTest::newRow("inside") << 3000 << 600 << 5 << 7 << 11;
    QTest::newRow("between breakpoints") << 3001 << 601 << 6 << 8 << 11;
    QTest::newRow("below every breakpoint") << 0 << 0 << 1 << 1 << 11;
    // Nothing at or above: the grid's far edge; bands 1 and 2 empty.
    QTest::newRow("rpm above every breakpoint") << 99999 << 600 << 13 << 7 << 11;
    QTest::newRow("load above every load") << 3000 << 99999 << 5 << 19 << 19;
    // A low threshold already past 790: the two rows meet and band 1 is empty.
    QTest::newRow("low threshold past the high one") << 3000 << 900 << 5 << 13 << 13;
}

void TstAutocal::thresholds()
{
    QFETCH(int, rpm);
    QFETCH(int, map);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, highRow);
    const Thresholds t = config::autocal::thresholds(rpm, map, 13, 19, rpmPoint, load);
    QCOMPARE(t.rpmColumn, column);
    QCOMPARE(t.mapRow, row);
    QCOMPARE(t.highMapRow, highRow);
    QVERIFY(t.highMapRow >= t.mapRow);
}

void TstAutocal::areas_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("area");
    // Thresholds {5, 7, 11}: first letter the load band, second the rpm side.
    QTest::newRow("LL first cell") << 1 << 1 << 0;
    QTest::newRow("LL last cell") << 6 << 4 << 0;
    QTest::newRow("LH") << 6 << 5 << 1;
    QTest::newRow("ML") << 7 << 4 << 2;
    QTest::newRow("MH") << 10 << 12 << 3;
    QTest::newRow("HL") << 11 << 1 << 4;
    QTest::newRow("HH last cell") << 18 << 12 << 5;
}

void TstAutocal::areas()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, area);
    QCOMPARE(config::autocal::areaOf(row, col, Thresholds{5, 7, 11}), area);
    // Every cell on rpm side 0 when the rpm threshold is above every breakpoint.
    QCOMPARE(config::autocal::areaOf(row, col, Thresholds{13, 7, 11}) % 2, 0);
    // Complete when the stored count is not above the live one, and only with the link open.
    QVERIFY(config::autocal::areaComplete(5, 5, true));
    QVERIFY(config::autocal::areaComplete(0, 0, true));
    QVERIFY(!config::autocal::areaComplete(5, 4, true));
    QVERIFY(!config::autocal::areaComplete(5, 9, false));
}

void TstAutocal::overlays_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("highRow");
    QTest::addColumn<int>("k");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("inner");
    // Cells 50 x 24, the grid's client area at (30, 20).
    QTest::newRow("LL") << 5 << 7 << 11 << 0 << QRect(80, 44, 200, 144) << QRect(4, 4, 196, 140);
    QTest::newRow("LH") << 5 << 7 << 11 << 1 << QRect(280, 44, 400, 144) << QRect(4, 4, 392, 140);
    QTest::newRow("ML") << 5 << 7 << 11 << 2 << QRect(80, 188, 200, 96) << QRect(4, 4, 196, 92);
    QTest::newRow("HH") << 5 << 7 << 11 << 5 << QRect(280, 284, 400, 192) << QRect(4, 4, 392, 184);
    QTest::newRow("rpm side 1 empty") << 13 << 7 << 11 << 1 << QRect(680, 44, 0, 144) << QRect(4, 4, 0, 140);
    QTest::newRow("rpm side 0 full") << 13 << 7 << 11 << 0 << QRect(80, 44, 600, 144) << QRect(4, 4, 596, 140);
    QTest::newRow("bands 1, 2 empty") << 5 << 19 << 19 << 3 << QRect(280, 476, 400, 0) << QRect(4, 4, 392, 0);
    QTest::newRow("band 0 everything") << 5 << 19 << 19 << 0 << QRect(80, 44, 200, 432) << QRect(4, 4, 196, 428);
}

// Each overlay covers exactly the data cells of its area.
void TstAutocal::overlays()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, highRow);
    QFETCH(int, k);
    QFETCH(QRect, outer);
    QFETCH(QRect, inner);
    const auto g =
        config::autocal::overlayGeometry(k, QSize(50, 24), 13, 19, Thresholds{column, row, highRow}, QPoint(30, 20));
    QCOMPARE(g.outer, outer);
    QCOMPARE(g.inner, inner);
}

void TstAutocal::sampleColours_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("t");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QColor>("colour");
    const QColor green(132, 255, 132), yellow(245, 245, 62), white(Qt::white);
    QTest::newRow("wanted 0: every cell green") << 0 << 0 << true << green;
    QTest::newRow("wanted 1: no sample yellow") << 0 << 1 << true << yellow;
    QTest::newRow("wanted 1: one sample green") << 1 << 1 << true << green;
    QTest::newRow("below half") << 9 << 20 << true << white;
    QTest::newRow("half") << 10 << 20 << true << yellow;
    QTest::newRow("odd wanted, half toward zero") << 10 << 21 << true << yellow;
    QTest::newRow("enough") << 25 << 20 << true << green;
    QTest::newRow("link closed") << 25 << 20 << false << white;
}

void TstAutocal::sampleColours()
{
    QFETCH(int, n);
    QFETCH(int, t);
    QFETCH(bool, linked);
    QFETCH(QColor, colour);
    QCOMPARE(config::autocal::sampleColour(n, t, linked), colour);
}

void TstAutocal::subCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("sub");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Reset") << "ButtonAdAutocalReset" << 1 << true << 1 << true;
    QTest::newRow("Restart") << "ButtonAdAutocalRestart" << 2 << true << 1 << true;
    QTest::newRow("Forza fine") << "ButtonAdAutocalEnd" << 3 << true << 1 << true;
    QTest::newRow("refused") << "ButtonAdAutocalEnd" << 3 << true << 0 << false;
    QTest::newRow("link closed") << "ButtonAdAutocalReset" << 1 << false << 1 << false;
}

void TstAutocal::subCommands()
{
    QFETCH(QString, button);
    QFETCH(int, sub);
    QFETCH(bool, linked);
    QFETCH(int, reply);
    QFETCH(bool, accepted);
    EditorFixture f;
    f.build();
    f.ecu.connected = linked;
    f.ecu.commandReply = {std::uint8_t(reply)};
    f.ecu.journal.clear();
    const qint64 slept = f.clock.sleptMs();
    f.boxes.answer(platform::IdOk);
    f.ctl<QAbstractButton>(button.toLatin1().constData())->click();
    if (linked) {
        const FakeEcu::Call *c = f.ecu.firstCall("Command", 0x24);
        QVERIFY(c);
        QCOMPARE(int(c->value), sub);
    }
    QCOMPARE(f.boxes.boxes().size(), 1);
    QCOMPARE(f.boxes.boxes().first().flags, 0x40u);
    // Read back only on acceptance (the read waits 500 ms first).
    QCOMPARE(f.clock.sleptMs() - slept >= 500, accepted);
}

// A live rpm on the top boundary finds the last column, and an engine at rest on a first load
// of 0 bar puts the cursor at the top of the first row (no division by zero).
void TstAutocal::petrolCursorEdges()
{
    EditorFixture f;
    config::TFormConfig &e = f.build();
    for (int i = 0; i < 18; ++i)
        f.dm->Slot("AutocalPetrolTimes")[i] = 200 * i;
    e.ComputeKMapCellBounds();
    e.ComputePetrolMapBounds();
    QCOMPARE(e.PetrolLoadBounds.size(), size_t(19));
    QVERIFY(qAbs(e.PetrolLoadBounds[18] - (3.3 + 0.5)) < 1e-9);
    e.LiveRpm = e.Cells.kMapRpm.back();
    e.LiveManifoldPressure = 0;
    e.UpdatePetrolMapCursor();
    QCOMPARE(e.CursorColumn, int(e.Cells.kMapRpm.size()) - 2);
    QCOMPARE(e.CursorRow, 0);
    auto *g = f.ctl<kit::TDrawGrid>("DrawGridPetrolNum");
    QCOMPARE(e.CursorY, g->cellRect(e.CursorColumn + 1, 1).top());
    // A pressure above the upper bound: the bottom edge of the last row.
    e.LiveManifoldPressure = 500;
    e.UpdatePetrolMapCursor();
    QCOMPARE(e.CursorRow, 17);
    QCOMPARE(e.CursorY, g->cellRect(e.CursorColumn + 1, 18).bottom() + 1);
}

QTEST_MAIN(TstAutocal)
#include "tst_autocal.moc"
