// Cell bounds and cursor arithmetic of the editor's map grids.
#include "config/editor/ConfigCells.h"

#include <QTest>

using namespace config::cells;

class TstConfigCells : public QObject {
    Q_OBJECT
private slots:
    void bounds();
    void cells_data();
    void cells();
    void cursor_data();
    void cursor();
    void splitAndTemperature_data();
    void splitAndTemperature();
};

void TstConfigCells::bounds()
{
    const int rpm[] = {800, 1200, 2000};
    // Inner bounds are midpoints of neighbouring breakpoints, (800+1200)/2 = 1000 and
    // (1200+2000)/2 = 1600, and the first bound is always 0.
    QCOMPARE(kMapRpmBounds(rpm), (std::vector<int>{0, 1000, 1600, 2600}));
    const double time[] = {2.0, 3.0, 5.0};
    QCOMPARE(kMapTimeBounds(time), (std::vector<double>{0.0, 2.5, 4.0, 6.5}));
    const double map[] = {0.2, 0.4, 0.6, 0.8};
    // QCOMPARE on a vector of doubles uses exact equality, so the floating-point result of
    // (0.2+0.4)/2, 0.30000000000000004, is expected as it stands.
    QCOMPARE(emissionMapBounds(map), (std::vector<double>{0.0, 0.30000000000000004, 0.5, 0.7, 1.2}));
    const double q[] = {2.0, 4.0, 6.0, 10.0};
    QCOMPARE(emissionTimeBounds(q), (std::vector<double>{0.0, 3.0, 5.0, 8.0, 11.0}));
    const double loads[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Ten loads give nine midpoints, one between each neighbouring pair.
    QCOMPARE(splitFuelMidpoints(loads), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}));
    // Temperature breakpoints run downwards: column 8 above breakpoint 1.
    const int bp[] = {100, 80, 70, 60, 50, 40, 30, 20, 10};
    QCOMPARE(tempCorrectionColumn(95, bp), 8);
    // A temperature equal to a breakpoint falls in the lower column: 80 gives 7, not 8.
    QCOMPARE(tempCorrectionColumn(80, bp), 7);
    QCOMPARE(tempCorrectionColumn(5, bp), 0);
    // 25 lies between the breakpoints 30 and 20, which puts it in column 2.
    QCOMPARE(tempCorrectionColumn(25, bp), 2);
    // The zone marker: step 30 (half 15), row 2, time on the breakpoint sits at the zone's middle.
    QCOMPARE(zoneMarkerOffset(3.0, 2.5, 3.0, 4.0, 2, 30), 75);
    // The breakpoint and both zone bounds are all 0, so the offset has to come out as 0 without
    // dividing by the zone's zero width.
    QCOMPARE(zoneMarkerOffset(0.0, 0.0, 0.0, 2.5, 0, 30), 0);
}

void TstConfigCells::cells_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("cell");
    // bounds 0, 1000, 1600, 2600
    QTest::newRow("first cell") << 0.0 << 0;
    // A value on an inner bound belongs to the cell above it.
    QTest::newRow("on an inner bound") << 1000.0 << 1;
    QTest::newRow("inside the last") << 2000.0 << 2;
    QTest::newRow("above the last bound") << 9000.0 << 2;
    // The top bound still counts as the last cell, never as a fourth.
    QTest::newRow("exactly on the top bound") << 2600.0 << 2;
}

void TstConfigCells::cells()
{
    QFETCH(double, value);
    QFETCH(int, cell);
    const double b[] = {0, 1000, 1600, 2600};
    const int ib[] = {0, 1000, 1600, 2600};
    QCOMPARE(cellOf(value, b), cell);
    // The integer overload must agree with the double one on the same bounds.
    QCOMPARE(cellOf(int(value), ib), cell);
}

void TstConfigCells::cursor_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("point");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("pos");
    // A cell from pixel 100, 20 wide (half 10).
    QTest::newRow("on the breakpoint: centre") << 1200.0 << 1000.0 << 1200.0 << 1600.0 << 110;
    QTest::newRow("on the low bound: left edge") << 1000.0 << 1000.0 << 1200.0 << 1600.0 << 100;
    // 1400 is halfway from 1200 to 1600, so the result is 100 + 10 + 0.5 × 10 = 115.
    QTest::newRow("between point and high bound") << 1400.0 << 1000.0 << 1200.0 << 1600.0 << 115;
    QTest::newRow("time 0 under a first breakpoint above 0: top edge") << 0.0 << 0.0 << 2.0 << 2.5 << 100;
    QTest::newRow("engine at rest on a breakpoint of 0: no division by zero") << 0.0 << 0.0 << 0.0 << 2.5 << 100;
    // The point equals the high bound, so no part of the cell lies above it, and a value there
    // gives the centre.
    QTest::newRow("point on the high bound") << 1600.0 << 1000.0 << 1600.0 << 1600.0 << 110;
}

void TstConfigCells::cursor()
{
    QFETCH(double, value);
    QFETCH(double, lo);
    QFETCH(double, point);
    QFETCH(double, hi);
    QFETCH(int, pos);
    // Every row uses the same cell, starting at pixel 100 with half-width 10.
    QCOMPARE(cursorInCell(value, lo, point, hi, 100, 10), pos);
}

void TstConfigCells::splitAndTemperature_data()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("split");
    QTest::newRow("low") << 0.1 << 0;
    QTest::newRow("between") << 3.0 << 3;
    // A value on a midpoint counts into the column above it, so 8.5 gives 9.
    QTest::newRow("on the last midpoint") << 8.5 << 9;
    // Values past the last midpoint are clamped to column 9.
    QTest::newRow("above") << 20.0 << 9;
}

void TstConfigCells::splitAndTemperature()
{
    QFETCH(double, p);
    QFETCH(int, split);
    const double mid[] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5};
    QCOMPARE(splitFuelColumn(p, mid), split);
}

// Only arithmetic is tested here, so no application object is created.
QTEST_APPLESS_MAIN(TstConfigCells)
#include "tst_config_cells.moc"
