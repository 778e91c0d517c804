// Cost of one full repaint of the K-map grid (13 x 13 cells, tinted, working point drawn), as a
// fraction of the editor's 50 ms tick, with the tint cache warm.
#include "config/CellTint.h"
#include "config/MapPainters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>

// Holds one Qt Test benchmark slot that times whole renders of a bare K-map grid outside the
// editor, with pictures and values made up on the spot.
class BenchKMapPaint : public QObject {
    Q_OBJECT
private slots:
    void fullRepaint()
    {
        config::GridPictures pictures;
        pictures.fixedCell12 = pictures.fixedCell = QImage(106, 26, QImage::Format_RGB32);
        pictures.fixedCell.fill(QColor(40, 40, 120));
        pictures.fixedCell12 = pictures.fixedCell;
        pictures.cell = QImage(106, 26, QImage::Format_RGB32);
        pictures.cell.fill(QColor::fromRgb(config::CellKeyColour));
        pictures.cell12 = pictures.cellSel = pictures.cellSel12 = pictures.cell;
        pictures.greenBall = pictures.redBall = QImage(16, 16, QImage::Format_ARGB32);
        pictures.greenBall.fill(Qt::green);

        // The grid is 13 x 13 cells of 70 x 26 pixels; the widget is sized at one pixel more per
        // column and row plus 4, so 13 * 71 + 4 = 927 by 13 * 27 + 4 = 355.
        kit::TDrawGrid grid;
        grid.SetRowCount(13);
        grid.SetColCount(13);
        grid.SetDefaultColWidth(70);
        grid.SetDefaultRowHeight(26);
        grid.resize(13 * 71 + 4, 13 * 27 + 4);

        config::KMapPaint k;
        k.pictures = &pictures;
        k.min = 0;
        k.max = 255;
        k.interfaceColour = QColor(0xE1, 0x1F, 0x26);
        k.point = {QPoint(300, 200), true};
        // Cell values stay within min..max: row 12, column 12 gives (156 + 84) % 256 = 240.
        k.cell = [](int r, int c) { return (r * 13 + c * 7) % 256; };
        k.rpmPoint = [](int i) { return 800 + 500 * i; };
        k.timePoint = [](int i) { return 2.0 + 1.5 * i; };
        grid.setOnDrawCell([&k, &grid](QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState s) {
            config::drawKMapCell(p, grid, col, row, rect, s, k);
        });
        QImage target(grid.size(), QImage::Format_RGB32);
        // This render is kept out of the timed loop, so every timed render finds the tints already
        // computed.
        grid.render(&target); // warms the tint cache
        // QBENCHMARK may run its body several times, so the total elapsed time is divided by the
        // counted repaints.
        QElapsedTimer t;
        int repaints = 0;
        t.start();
        QBENCHMARK
        {
            grid.render(&target);
            ++repaints;
        }
        // For example, 2 ms per repaint prints as 0.040 of the tick.
        const double ms = double(t.nsecsElapsed()) / 1e6 / repaints;
        qInfo("one full repaint: %.3f ms = %.3f of the 50 ms tick", ms, ms / 50.0);
    }
};

QTEST_MAIN(BenchKMapPaint)
#include "bench_kmap_paint.moc"
