// The K-map working point on the three grids that show it (MAPPA's K map, its adaptivity view
// and the auto-calibration page's K map), against the simulated ECU: each grid draws the point
// on its own cells, the breakpoints at the cells' centres, whatever the window's size.
#include "MapsFixture.h"

#include <QtTest>

namespace {

enum Place { AtPoint, Between, Beyond };

// The ball of the test: a square of a colour no grid paints, large enough to show around the
// numbers of the cells it covers.
const QColor BallColour(1, 2, 3);

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TstWorkingPoint : public QObject {
    Q_OBJECT
    std::unique_ptr<MapsFixture> fx;
    config::TFormConfig &editor() const { return *fx->editor; }

    // The live value at `place` of axis point i of `points` (count points): on it, a quarter of
    // the way to the next one, or beyond the last cell's bound.
    static double valueAt(int place, int i, const std::function<double(int)> &point, int count, double beyond)
    {
        if (place == AtPoint)
            return point(i);
        if (place == Between)
            return point(i) + (point(i + 1) - point(i)) / 4;
        return point(count - 1) + beyond;
    }
    // Where the grid drew the ball: its top-left corner stands 8 pixels left of and above the point.
    static QPoint drawnPoint(kit::TDrawGrid *g)
    {
        const QImage shot = g->grab().toImage();
        QPoint least(shot.width(), shot.height());
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == BallColour) {
                    least.setX(std::min(least.x(), x));
                    least.setY(std::min(least.y(), y));
                }
        return least + QPoint(8, 8);
    }
    // The point's place along one side of a cell from `start`, `length` pixels long.
    static bool placed(int place, int at, int start, int length)
    {
        if (place == AtPoint)
            return std::abs(at - (start + length / 2)) <= 1;
        if (place == Between)
            return at > start + length / 2 && at < start + length;
        return at == start + length;
    }

private slots:
    void cleanup() { fx.reset(); }

    // A table of (grid, window size, rpm and petrol time on a breakpoint, between two, beyond
    // the last): the cell under the drawn point and its place in the cell.
    void drawnInItsOwnCell_data()
    {
        QTest::addColumn<QByteArray>("grid");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("rpmPlace");
        QTest::addColumn<int>("column"); // of the grid's rpm axis
        QTest::addColumn<int>("timePlace");
        QTest::addColumn<int>("row");
        const QSize design(1008, 707), large(1400, 1000);
        for (const char *grid : {"DrawGridK", "DrawGridKAutocal", "DrawGridAdatta"})
            for (const QSize &size : {design, large}) {
                const QByteArray name = QByteArray(grid) + (size == design ? " 1008x707" : " 1400x1000");
                QTest::newRow(name + ", on breakpoints") << QByteArray(grid) << size << int(AtPoint) << 1
                                                         << int(AtPoint) << 3;
                QTest::newRow(name + ", between breakpoints") << QByteArray(grid) << size << int(Between) << 3
                                                              << int(Between) << 6;
                QTest::newRow(name + ", beyond the last") << QByteArray(grid) << size << int(Beyond) << -1
                                                          << int(Beyond) << -1;
                QTest::newRow(name + ", first rpm, last time") << QByteArray(grid) << size << int(AtPoint) << 0
                                                               << int(Beyond) << -1;
            }
    }
    void drawnInItsOwnCell()
    {
        QFETCH(QByteArray, grid);
        QFETCH(QSize, window);
        QFETCH(int, rpmPlace);
        QFETCH(int, column);
        QFETCH(int, timePlace);
        QFETCH(int, row);
        fx = std::make_unique<MapsFixture>();
        QVERIFY(fx->connected);
        TStreamDati &data = *fx->dm;
        config::TFormConfig &e = editor();
        const QImage ball = [] {
            QImage b(40, 40, QImage::Format_RGB32);
            b.fill(BallColour);
            return b;
        }();
        for (const char *name : {"ImageGreenBallEmi", "ImageRedBallEmi"})
            e.ctl<config::TImage>(name)->setPicture(ball);

        e.show();
        e.setWindowState(Qt::WindowNoState);
        e.resize(window);
        settle();
        const bool autocal = grid == "DrawGridKAutocal";
        e.showPage(e.control(autocal ? "TabAutocalibrazione" : "TabKCoefficienti"));
        if (autocal)
            e.showAutocalPhase(4);
        else if (grid == "DrawGridAdatta")
            e.RadioAdattaClick();
        else
            e.RadioMappaCalClick();
        settle();
        kit::TDrawGrid *g = fx->grid(grid.constData());
        QVERIFY(g->isVisible());

        // The grid's own axes: the adaptivity grid's columns each cover two K-map columns and
        // stand at their mean.
        const int columns = g->ColCount() - 1, rows = g->RowCount() - 1;
        const bool pairs = grid == "DrawGridAdatta";
        const auto rpmPoint = [&](int i) {
            return pairs ? double((data.GetKMapRpmPoint(2 * i) + data.GetKMapRpmPoint(2 * i + 1)) >> 1)
                         : double(data.GetKMapRpmPoint(i));
        };
        const auto timePoint = [&](int i) { return data.GetKMapTimePoint(i); };
        // The live values are the test's: the editor's tick, which would read the simulated
        // engine's over them, stays off from here on.
        e.TimerDati->stop();
        e.LiveRpm = int(valueAt(rpmPlace, column, rpmPoint, columns, 3000));
        e.LivePetrolTime = valueAt(timePlace, row, timePoint, rows, 5.0);
        e.UpdateKMapCursor();
        settle();

        const int gridColumn = (column < 0 ? columns - 1 : column) + 1;
        const int gridRow = (row < 0 ? rows - 1 : row) + 1;
        const QRect cell = g->cellRect(gridColumn, gridRow);
        const QPoint at = drawnPoint(g);
        const QString where = QStringLiteral("rpm %1, time %2: drawn at %3,%4, cell (%5, %6) at %7,%8 %9x%10")
                                  .arg(e.LiveRpm)
                                  .arg(e.LivePetrolTime)
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(gridColumn)
                                  .arg(gridRow)
                                  .arg(cell.x())
                                  .arg(cell.y())
                                  .arg(cell.width())
                                  .arg(cell.height());
        QVERIFY2(placed(rpmPlace, at.x(), cell.left(), cell.width()), qPrintable(where));
        QVERIFY2(placed(timePlace, at.y(), cell.top(), cell.height()), qPrintable(where));
        e.close();
    }
};

QTEST_MAIN(TstWorkingPoint)
#include "tst_workingpoint.moc"
