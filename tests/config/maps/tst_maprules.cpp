// The map editing rules apart from the editor: edit modes, undo, clipboard text, selection
// commands, tint, the cell-change dialog's key rules and the breakpoint order rule.
#include "config/maps/CellTint.h"
#include "config/maps/KMapEditing.h"
#include "config/maps/MapPainters.h"
#include "config/rules/AxisRules.h"
#include "config/rules/ModMappaRules.h"
#include "config/rules/PageRules.h"
#include "kit/controls/NumberText.h"

#include <QPainter>
#include <QtTest>

using namespace config;

namespace {
// A K map in memory: `rows` visible rows plus the hidden one.
struct MemoryMap {
    // rows counts the visible map rows only; the hidden row sits at index rows, one past the last
    // visible one.
    int rows, cols;
    std::vector<int> cells;
    // Counts every call made through the set callback of access().
    int writes = 0;
    // The vector holds rows + 1 rows of cols cells, all set to fill. For example, 12 x 12 gives 13
    // * 12 = 156 cells of 100.
    MemoryMap(int r = 12, int c = 12, int fill = 100) : rows(r), cols(c), cells((r + 1) * c, fill) {}
    // Row-major index r * cols + c. Row rows is the hidden row, so at(rows, c) reads the cell that
    // edits must keep in step.
    int &at(int r, int c) { return cells[r * cols + c]; }
    // The callbacks capture this, so the MemoryMap must outlive the returned KMapAccess and stay
    // where it is while the access is used.
    KMapAccess access()
    {
        KMapAccess a;
        a.rows = rows;
        a.cols = cols;
        a.get = [this](int r, int c) { return at(r, c); };
        a.set = [this](int r, int c, int v) {
            // Any write outside 0..255 fails the running test at once. Every edit and paste test
            // therefore also checks that the editing code clamps before writing.
            QVERIFY2(v >= 0 && v <= 255, "a K-map cell is written outside 0..255");
            // r may equal rows, so writes to the hidden row are allowed, but nothing past it.
            QVERIFY(r >= 0 && r <= rows && c >= 0 && c < cols);
            ++writes;
            at(r, c) = v;
        };
        return a;
    }
};
// Builds an inclusive rectangle in grid coordinates from its corners. Grid row and column 0 are
// headers, so grid (x, y) is map column x - 1, row y - 1. For example, grid(1, 1, 1, 1) is map
// cell (0, 0).
QRect grid(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

// The editor's K-map painter on a 13 x 13 grid of 50 x 30 cells with plain pictures: dark-blue
// headers, cells of the tint's key colour, a ball of its own colour (1, 2, 3). Every cell holds
// 10 until a test says otherwise; the point stands over the header corner (no ball).
struct KMapRig {
    // The pictures the painter draws. k.pictures points here, so this field must live as long as
    // the rig.
    GridPictures pic;
    kit::TDrawGrid grid;
    KMapPaint k;
    KMapRig()
    {
        // The pictures are 40 x 20, smaller than the 50 x 30 cells they are drawn into.
        pic.fixedCell = QImage(40, 20, QImage::Format_RGB32);
        pic.fixedCell.fill(Qt::darkBlue);
        pic.fixedCell12 = pic.fixedCell;
        pic.cell = QImage(40, 20, QImage::Format_RGB32);
        // Cell pictures are filled entirely with the key colour, so the whole picture takes the
        // tint colour.
        pic.cell.fill(QColor::fromRgb(CellKeyColour));
        // All four cell variants share one image, so selected and unselected cells paint alike and
        // only the tint differs.
        pic.cell12 = pic.cellSel = pic.cellSel12 = pic.cell;
        pic.greenBall = QImage(16, 16, QImage::Format_RGB32);
        // The balls get a colour that no header, tint or white pixel has, so a pixel of exactly
        // (1, 2, 3) can only come from a ball.
        pic.greenBall.fill(QColor(1, 2, 3));
        pic.redBall = pic.greenBall;
        grid.SetRowCount(13);
        grid.SetColCount(13);
        // With no grid lines and no border, cell (c, r) starts at (50c, 30r), which the pixel
        // probes in the tests rely on.
        grid.SetGridLineWidth(0);
        grid.SetBorderStyle(false);
        grid.SetDefaultColWidth(50);
        grid.SetDefaultRowHeight(30);
        // The widget is sized to hold all 13 x 13 cells, so render() paints every cell.
        grid.resize(13 * 50, 13 * 30);
        k.pictures = &pic;
        // With min 10 and max 200, a cell of 10 takes the lowest tint level and a cell of 200 the
        // highest.
        k.min = 10;
        k.max = 200;
        k.interfaceColour = QColor(10, 200, 30);
        k.cell = [](int, int) { return 10; };
        k.rpmPoint = [](int i) { return 1000 + i; };
        k.timePoint = [](int i) { return 2.5 + i; };
        // The draw callback captures this and reads k at paint time, so changes to k made after
        // construction take effect in the next shot().
        grid.setOnDrawCell([this](QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState s) {
            drawKMapCell(p, grid, col, row, rect, s, k);
        });
    }
    // Copying is deleted because the draw callback and k.pictures point into this object and would
    // dangle in a copy.
    KMapRig(const KMapRig &) = delete;
    KMapRig &operator=(const KMapRig &) = delete;
    // The grid as drawn with the working point at `cursor`.
    QImage shot(QPoint cursor)
    {
        // Sets the working point before rendering; the flag alongside it is set true on every
        // shot.
        k.point = {cursor, true};
        QImage img(grid.size(), QImage::Format_RGB32);
        grid.render(&img);
        return img;
    }
};
} // namespace

// Each slot is one test case. Slots ending in _data fill the table of rows that the slot of the
// same name runs once per row.
class TstMapRules : public QObject {
    Q_OBJECT
private slots:
    void editResult_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("expected");
        // Percent mode: 100 raised by 10% gives 110.
        QTest::newRow("percent +10 on 100") << 100 << int(ModePercent) << 10 << 110;
        QTest::newRow("percent +10 on 15 truncates 16.5") << 15 << int(ModePercent) << 10 << 16;
        // 50 * 1.16 is exactly 58. This row checks that the exact result is not truncated to 57.
        QTest::newRow("percent exact decimal 50 +16%") << 50 << int(ModePercent) << 16 << 58;
        // An enormous percentage must still end clamped at 255, with no overflow along the way.
        QTest::newRow("percent huge stays 255") << 200 << int(ModePercent) << 2000000000 << 255;
        QTest::newRow("percent -200 gives 0") << 100 << int(ModePercent) << -200 << 0;
        // Absolute mode writes the magnitude of v, so -40 becomes 40.
        QTest::newRow("absolute -40 writes 40") << 7 << int(ModeAbsolute) << -40 << 40;
        QTest::newRow("absolute 300 stays 255") << 7 << int(ModeAbsolute) << 300 << 255;
        // Linear mode adds v: 10 - 20 = -10, which must be clamped to 0.
        QTest::newRow("linear -20 on 10 gives 0, not 255") << 10 << int(ModeLinear) << -20 << 0;
        QTest::newRow("linear +5") << 10 << int(ModeLinear) << 5 << 15;
        QTest::newRow("linear past 255") << 250 << int(ModeLinear) << 10 << 255;
    }
    void editResult()
    {
        QFETCH(int, cell);
        QFETCH(int, mode);
        QFETCH(int, v);
        QFETCH(int, expected);
        QCOMPARE(kmapEditResult(cell, mode, v), expected);
    }

    // The adaptivity view truncates as the K map does, an exact decimal result giving itself.
    void adaptivityEditResult_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("expected");
        // 50 * 1.06 = 53.
        QTest::newRow("percent 50 +6") << 50 << int(ModePercent) << 6 << 53;
        // -50 lowered by 46% is -50 * 0.54 = -27.
        QTest::newRow("percent -50 -46") << -50 << int(ModePercent) << -46 << -27;
        QTest::newRow("percent 15 +10 truncates 16.5") << 15 << int(ModePercent) << 10 << 16;
        // -15 * 1.1 = -16.5, truncated toward zero to -16, the mirror of the positive row.
        QTest::newRow("percent -15 +10 truncates -16.5") << -15 << int(ModePercent) << 10 << -16;
        // Unlike the K map, absolute mode here keeps v as it is, sign included.
        QTest::newRow("absolute keeps the sign") << 7 << int(ModeAbsolute) << -40 << -40;
        // Linear mode here has no floor at 0: 10 - 20 gives -10.
        QTest::newRow("linear below 0") << 10 << int(ModeLinear) << -20 << -10;
    }
    void adaptivityEditResult()
    {
        QFETCH(int, cell);
        QFETCH(int, mode);
        QFETCH(int, v);
        QFETCH(int, expected);
        QCOMPARE(config::adaptivityEditResult(cell, mode, v), expected);
    }

    // Two row counts, so the hidden row is found from rows rather than at a fixed index.
    void editFollowsHiddenRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("12 rows") << 12;
        QTest::newRow("10 rows") << 10;
    }
    // An edit that covers the last visible map row must write the same value into the hidden row
    // below it.
    void editFollowsHiddenRow()
    {
        QFETCH(int, rows);
        MemoryMap m(rows, 12, 100);
        KMapAccess a = m.access();
        // Grid rows rows-1 .. rows are map rows rows-2 .. rows-1, columns 2-3.
        kmapApplyEdit(a, grid(3, rows - 1, 4, rows), ModeLinear, 5);
        QCOMPARE(m.at(rows - 1, 2), 105);
        QCOMPARE(m.at(rows, 2), 105); // hidden row follows
        QCOMPARE(m.at(rows, 3), 105);
        QCOMPARE(m.at(rows, 4), 100); // outside the selection
        // Map row rows - 2 is the top row of the selection and gets the edit as well.
        QCOMPARE(m.at(rows - 2, 3), 105);
    }

    void undoKeepsEightSteps()
    {
        MemoryMap m;
        KMapAccess a = m.access();
        KMapUndoStack undo;
        const QRect sel = grid(1, 1, 1, 1);
        // Nine edits, each preceded by a snapshot of the area it will change, so each undo step
        // restores the cell to its value before one edit.
        for (int i = 0; i < 9; ++i) {
            undo.push(kmapSnapshot(a, mapArea(sel, a), sel));
            kmapApplyEdit(a, sel, ModeLinear, 1);
        }
        // 100 plus nine +1 edits gives 109.
        QCOMPARE(m.at(0, 0), 109);
        // The stack holds at most eight snapshots, so the snapshot taken before the first edit has
        // been dropped.
        QCOMPARE(undo.size(), 8);
        int steps = 0;
        // takeNewest() yields something empty once the stack is empty, which ends the loop.
        // Restoring newest first walks the cell back 109 → 101.
        while (auto s = undo.takeNewest()) {
            kmapRestore(a, *s);
            ++steps;
        }
        QCOMPARE(steps, 8);
        QCOMPARE(m.at(0, 0), 101); // the first edit is beyond the eight steps
        QVERIFY(undo.empty());
    }

    // Copied text has a tab between columns and CRLF between lines, with no CRLF after the last
    // line.
    void copyText()
    {
        MemoryMap m;
        for (int c = 0; c < 3; ++c) {
            m.at(0, c) = 1 + c;
            m.at(1, c) = 4 + c;
        }
        KMapAccess a = m.access();
        // Grid rows 1..2 and columns 1..3 are map rows 0..1 and columns 0..2.
        QCOMPARE(kmapCopyText(a, grid(1, 1, 3, 2)), QStringLiteral("1\t2\t3\r\n4\t5\t6"));
    }

    void pasteOnOneCellThenUndo()
    {
        MemoryMap m(12, 12, 100);
        KMapAccess a = m.access();
        // The trailing CRLF does not add an empty third line.
        const PasteBlock b = parsePasteText(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n"));
        QCOMPARE(b.lines, 2);
        QCOMPARE(b.columns, 3);
        const QRect sel = grid(1, 1, 1, 1);
        // A one-cell selection takes the block as it is, without asking.
        QVERIFY(!pasteNeedsQuestion(sel, b));
        KMapUndoStack undo;
        // The snapshot covers the area the block will land on, not just the one-cell selection.
        // Only then can undo restore all six cells.
        undo.push(kmapSnapshot(a, pasteArea(sel, b, a), sel));
        // kmapPaste returns the grid rectangle the block now covers; the two 13s are the grid's
        // row and column counts.
        const QRect after = kmapPaste(a, sel, b, 13, 13);
        // The 3-column, 2-line block spreads right and down from the selected cell.
        QCOMPARE(after, grid(1, 1, 3, 2));
        QCOMPARE(m.at(0, 0), 1);
        QCOMPARE(m.at(1, 2), 6);
        kmapRestore(a, *undo.takeNewest());
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(m.at(r, c), 100); // all six cells come back, not only the selected one
    }

    // A question is asked only when a selection of more than one cell differs in size from the
    // block. A transposed 2 x 3 selection counts as different.
    void pasteQuestion_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<bool>("asks");
        QTest::newRow("one cell") << grid(4, 4, 4, 4) << false;
        QTest::newRow("same size") << grid(1, 1, 3, 2) << false;
        QTest::newRow("3 x 3") << grid(1, 1, 3, 3) << true;
        QTest::newRow("2 x 3 transposed") << grid(1, 1, 2, 3) << true;
    }
    void pasteQuestion()
    {
        QFETCH(QRect, selection);
        QFETCH(bool, asks);
        QCOMPARE(pasteNeedsQuestion(selection, parsePasteText(QStringLiteral("1\t2\t3\r\n4\t5\t6"))), asks);
    }

    void pasteBadText()
    {
        MemoryMap m(12, 12, 100);
        KMapAccess a = m.access();
        // A negative value becomes 0; text that is no integer leaves its cell.
        const PasteBlock b = parsePasteText(QStringLiteral("-5\tx\t300"));
        kmapPaste(a, grid(1, 1, 1, 1), b, 13, 13);
        QCOMPARE(m.at(0, 0), 0);
        QCOMPARE(m.at(0, 1), 100);
        QCOMPARE(m.at(0, 2), 255);
        // Empty text gives an empty block.
        QVERIFY(parsePasteText(QString()).empty());
    }

    void pasteOverhangAndHiddenRow()
    {
        // A map with 10 visible rows; its grid has 11 rows with the header.
        MemoryMap m(10, 12, 100);
        KMapAccess a = m.access();
        // Bare LF also separates lines.
        const PasteBlock b = parsePasteText(QStringLiteral("7\t8\n9\t10\n11\t12"));
        // Grid row 10 = map row 9, the last visible one; column 12 = the last column.
        const QRect after = kmapPaste(a, grid(12, 10, 12, 10), b, 11, 13);
        QCOMPARE(m.at(9, 11), 7);
        QCOMPARE(m.at(10, 11), 7); // hidden row follows, the block's next line is not written
        // The returned area is clipped to what was written: the one cell.
        QCOMPARE(after, grid(12, 10, 12, 10));
        // pasteArea answers in map coordinates as (left, top, width, height), clipped the same
        // way.
        QCOMPARE(pasteArea(grid(12, 10, 12, 10), b, a), QRect(11, 9, 1, 1));
    }

    void extendSelection()
    {
        // Around a cell, the selection grows by one toward the far side. At the grid's last index
        // 12, it grows back instead, to 11..12.
        QCOMPARE(extendSelectionAround(grid(12, 12, 12, 12), 13, 13), grid(11, 11, 12, 12));
        // The selection grows right and down here, from 1..2 to 1..3, and does not reach the
        // header at 0.
        QCOMPARE(extendSelectionAround(grid(1, 1, 2, 2), 13, 13), grid(1, 1, 3, 3));
        // The selected rows keep their span, and columns cover every data column, 1..12 of 13.
        QCOMPARE(extendSelectionToRows(grid(4, 2, 5, 3), 13), grid(1, 2, 12, 3));
        // The selected columns keep their span, and rows cover 1..10, the data rows of an 11-row
        // grid.
        QCOMPARE(extendSelectionToColumns(grid(4, 2, 5, 3), 11), grid(4, 1, 5, 10));
    }

    // kmapRange reports the smallest and largest visible cell through its two pointers.
    void range()
    {
        MemoryMap m(12, 12, 100);
        m.at(3, 4) = 20;
        m.at(11, 11) = 240;
        m.at(12, 0) = 255; // the hidden row does not count
        KMapAccess a = m.access();
        unsigned lo = 0, hi = 0;
        kmapRange(a, &lo, &hi);
        QCOMPARE(lo, 20u);
        QCOMPARE(hi, 240u);
    }

    void tint_data()
    {
        QTest::addColumn<QColor>("interfaceColour");
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<unsigned>("value");
        QTest::addColumn<QColor>("expected");
        const QColor green(10, 200, 30), blue(10, 20, 200), red(200, 20, 10), grey(100, 100, 100);
        // A green interface colour gives the green family: (128, 255, 128) at the top of the
        // 100..200 range, white at its bottom.
        QTest::newRow("green dominant, largest") << green << true << 200u << QColor(128, 255, 128);
        QTest::newRow("green dominant, smallest") << green << true << 100u << QColor(255, 255, 255);
        QTest::newRow("blue dominant, largest") << blue << true << 200u << QColor(64, 128, 255);
        QTest::newRow("blue dominant, smallest") << blue << true << 100u << QColor(255, 255, 255);
        QTest::newRow("red dominant, largest") << red << true << 200u << QColor(255, 128, 128);
        // When no channel stands out, the red family is used.
        QTest::newRow("no dominant gives red family") << grey << true << 200u << QColor(255, 128, 128);
        QTest::newRow("off: white") << green << false << 200u << QColor(255, 255, 255);
        // Values outside 100..200 are clamped to the range's ends.
        QTest::newRow("above the range takes the end colour") << green << true << 250u << QColor(128, 255, 128);
        QTest::newRow("below the range takes the end colour") << green << true << 3u << QColor(255, 255, 255);
    }
    void tint()
    {
        QFETCH(QColor, interfaceColour);
        QFETCH(bool, coloured);
        QFETCH(unsigned, value);
        QFETCH(QColor, expected);
        // tintLevel maps the value onto the range, and tintColour turns that level into a colour
        // of the interface colour's family, or white when coloured is off.
        QCOMPARE(tintColour(tintLevel(value, 100, 200), interfaceColour, coloured), expected);
    }

    // The cache replaces key-colour pixels with the tint and leaves other pixels alone. It keeps
    // one image per tint colour.
    void tintCacheReplacesKeyColourOnce()
    {
        QImage cell(8, 4, QImage::Format_RGB32);
        cell.fill(QColor::fromRgb(CellKeyColour));
        cell.setPixelColor(0, 0, Qt::black);
        CellTintCache cache;
        const QImage &t = cache.tinted(cell, QColor(1, 2, 3));
        QCOMPARE(t.pixelColor(4, 2), QColor(1, 2, 3));
        QCOMPARE(t.pixelColor(0, 0), QColor(Qt::black));
        // Asking again for the same colour reuses the entry, so the size stays 1.
        cache.tinted(cell, QColor(1, 2, 3));
        QCOMPARE(cache.size(), 1);
        cache.tinted(cell, QColor(4, 5, 6));
        QCOMPARE(cache.size(), 2);
        // A zero-width range still yields the top level, 255.
        QCOMPARE(tintLevel(5, 5, 5), 255);
    }

    void headerTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        // precision counts significant digits and digits counts decimals shown. The Italian locale
        // uses a comma separator.
        QTest::newRow("time 2.5 ms") << 2.5 << 3 << 2 << "2,50";
        // 12.56 to three significant digits is 12.6, shown with two decimals as 12,60.
        QTest::newRow("time three significant digits") << 12.56 << 3 << 2 << "12,60";
        QTest::newRow("pressure") << 1.2345 << 4 << 3 << "1,235";
        QTest::newRow("volts") << 0.5 << 3 << 2 << "0,50";
        QTest::newRow("zero") << 0.0 << 3 << 2 << "0,00";
    }
    void headerTexts()
    {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(kit::numbertext::fixedText(value, precision, digits, QLocale(QLocale::Italian, QLocale::Italy)), text);
    }

    // The painted K map: the tint of a cell's picture and the working point's ball.
    void kmapPainter_data()
    {
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QColor>("largestCell");
        QTest::addColumn<bool>("ballDrawn");
        QTest::newRow("coloured, ball in a cell") << true << QPoint(150, 60) << QColor(128, 255, 128) << true;
        QTest::newRow("white, ball in a cell") << false << QPoint(150, 60) << QColor(Qt::white) << true;
        // (20, 20) lies in the 50 x 30 header corner cell, where no ball is drawn.
        QTest::newRow("ball over the header corner") << true << QPoint(20, 20) << QColor(128, 255, 128) << false;
    }
    void kmapPainter()
    {
        QFETCH(bool, coloured);
        QFETCH(QPoint, cursor);
        QFETCH(QColor, largestCell);
        QFETCH(bool, ballDrawn);
        KMapRig rig;
        rig.k.coloured = coloured;
        // Map cell (0, 0), grid cell (1, 1), holds 200, the maximum. All other cells hold 10, the
        // minimum, which paints white.
        rig.k.cell = [](int r, int c) { return r == 0 && c == 0 ? 200 : 10; };
        const QImage shot = rig.shot(cursor);
        const kit::TDrawGrid &grid = rig.grid;
        // The probe is one pixel inside the cell picture's corner, clear of the number.
        QCOMPARE(shot.pixelColor(grid.cellRect(1, 1).topLeft() + QPoint(1, 1)), largestCell);
        QCOMPARE(shot.pixelColor(grid.cellRect(5, 5).topLeft() + QPoint(1, 1)), QColor(Qt::white));
        // The probe 8 pixels up and left of the point must show the ball's colour exactly when a
        // ball is expected.
        QCOMPARE(shot.pixelColor(cursor - QPoint(8, 8)) == QColor(1, 2, 3), ballDrawn);
    }

    // The working point's ball in the middle of a cell stands under the cell's number: the
    // number's box is drawn as without the ball, the ball shows around it.
    void ballLeavesTheNumberReadable()
    {
        KMapRig rig;
        const kit::TDrawGrid &grid = rig.grid;
        const QRect cell = grid.cellRect(4, 4);
        // The point at (0, 0) is in the header corner, so this shot has no ball.
        const QImage without = rig.shot(QPoint(0, 0)); // over the header corner: no ball
        // The ball's top half over the number's lower half, its bottom in the row below.
        const QImage with = rig.shot(cell.center() + QPoint(0, 10));
        const QFontMetrics fm(grid.font());
        // The probe box is where the text "10" would sit if centred in the cell at the grid's
        // font.
        const QSize text(fm.horizontalAdvance(QStringLiteral("10")), fm.height());
        const QRect box(cell.center() - QPoint(text.width() / 2, text.height() / 2), text);
        // Checks that the probe at 12 pixels below centre falls under the number yet inside the
        // cell, so the pixel checks below test what they mean to.
        QVERIFY(box.bottom() < cell.center().y() + 12 && cell.bottom() > cell.center().y() + 12);
        // Every pixel of the number's box matches the shot without the ball.
        QCOMPARE(with.copy(box), without.copy(box));
        // Around the number, in this cell and in the one below, the ball shows.
        QCOMPARE(with.pixelColor(cell.center() + QPoint(0, 12)), QColor(1, 2, 3));
        // One row below the cell, two pixels down, the ball still shows.
        QCOMPARE(with.pixelColor(cell.center().x(), cell.bottom() + 2), QColor(1, 2, 3));
    }

    void pageChoices()
    {
        using namespace config::pages;
        // Each page function maps settings to a list index; -1 means no item matches.
        QCOMPARE(ignitionItem(3, 0x14), 2);
        QCOMPARE(ignitionItem(3, 0x16), 3);
        QCOMPARE(ignitionItem(1, 0), 1);
        QCOMPARE(ignitionItem(4, 0x14), 2);
        QCOMPARE(reducerItem(1.05), 0);
        QCOMPARE(reducerItem(0.90), 0);
        QCOMPARE(reducerItem(1.27), 1);
        QCOMPARE(reducerItem(1.80), 2);
        // 1.10 becomes 110, which matches no item.
        QCOMPARE(reducerItem(1.10), -1); // 110 stays 110, not 111
        // 1.049 rounds up to 105, which matches item 0, as does 0.90.
        QCOMPARE(reducerItem(1.049), 0); // rounded up to 105
        QCOMPARE(injectionModeItem(false, false), 0);
        QCOMPARE(injectionModeItem(false, true), 1);
        QCOMPARE(injectionModeItem(true, false), 2);
        // Both flags set match no injection mode.
        QCOMPARE(injectionModeItem(true, true), -1);
        QCOMPARE(obdItem(255, 9), 8);
        QVERIFY(obdCapable(88, 3) && !obdCapable(88, 2) && obdCapable(56, 0) && !obdCapable(50, 3));
        // Level references show for 5 and 7 but not for 6 or 0.
        QVERIFY(levelRefsVisible(5) && levelRefsVisible(7) && !levelRefsVisible(6) && !levelRefsVisible(0));
    }

    void pressureSensors()
    {
        using namespace config::pages;
        // VYD103 is recognised only where the list holds it.
        QVERIFY(pressureSensorList(true, true, false).contains(pressureSensorName(-444, 2222, false)));
        QVERIFY(!pressureSensorList(false, false, false).contains(pressureSensorName(-444, 2222, false)));
        QCOMPARE(pressureSensorList(false, false, true), QStringList{QStringLiteral("VYD102")});
        QCOMPARE(pressureSensorName(-108, 542, true), QString());
        QCOMPARE(pressureSensorName(1, 2, false), QString());
    }

    // Thresholds must rise strictly, or fall strictly when inverted; an equal pair is refused
    // either way.
    void levelThresholds_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("equal pair") << QList<int>{10, 20, 20, 40} << false << false;
        QTest::newRow("rising") << QList<int>{10, 20, 30, 40} << false << true;
        QTest::newRow("falling, not inverted") << QList<int>{200, 150, 100, 50} << false << false;
        QTest::newRow("falling, inverted") << QList<int>{200, 150, 100, 50} << true << true;
        QTest::newRow("rising, inverted") << QList<int>{10, 20, 30, 40} << true << false;
    }
    void levelThresholds()
    {
        QFETCH(QList<int>, levels);
        QFETCH(bool, inverted);
        QFETCH(bool, accepted);
        // Only the first four values are passed.
        QCOMPARE(config::pages::levelThresholdsInOrder({levels[0], levels[1], levels[2], levels[3]}, inverted),
                 accepted);
    }

    // filterKey gets the text, the selection (start, length), the real flag and the key. It
    // returns the character to insert, or a null character to drop the key.
    void dialogKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<bool>("real");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed"); // empty: dropped
        QTest::newRow("int digit") << "" << 0 << 0 << false << "5"
                                   << "5";
        // A minus is taken only at position 0, and not when a minus stays outside the selection.
        QTest::newRow("int minus at start") << "5" << 0 << 0 << false << "-"
                                            << "-";
        QTest::newRow("int minus after a digit") << "5" << 1 << 0 << false << "-"
                                                 << "";
        QTest::newRow("int second minus") << "-5" << 0 << 0 << false << "-"
                                          << "";
        QTest::newRow("int minus replacing selected minus") << "-5" << 0 << 1 << false << "-"
                                                            << "-";
        // Integers take no decimal separator.
        QTest::newRow("int decimal separator") << "5" << 1 << 0 << false << ","
                                               << "";
        QTest::newRow("int letter") << "" << 0 << 0 << false << "a"
                                    << "";
        QTest::newRow("backspace") << "5" << 1 << 0 << false << "\b"
                                   << "\b";
        QTest::newRow("real decimal separator") << "-0" << 2 << 0 << true << ","
                                                << ",";
        // A real takes one decimal separator, unless it replaces the selected one.
        QTest::newRow("real second separator") << "-0,5" << 4 << 0 << true << ","
                                               << "";
        QTest::newRow("real separator replacing selected one") << "0,5" << 1 << 1 << true << ","
                                                               << ",";
        // In the Italian locale, the '.' key types the ',' separator for reals.
        QTest::newRow("real thousands key types the separator") << "0" << 1 << 0 << true << "."
                                                                << ",";
        QTest::newRow("int thousands key dropped") << "0" << 1 << 0 << false << "."
                                                   << "";
    }
    void dialogKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(bool, real);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        const QChar got = modmappa::filterKey({text, selStart, selLength, real}, key.at(0), italian);
        // A null result is compared as the empty string.
        QCOMPARE(got.isNull() ? QString() : QString(got), typed);
    }

    void dialogTexts()
    {
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        // Floats are shown with three decimals and the locale's separator, with no thousands
        // grouping.
        QCOMPARE(modmappa::formatFloat(0.5, italian), QStringLiteral("0,500"));
        QCOMPARE(modmappa::formatFloat(-1234.5, italian), QStringLiteral("-1234,500"));
        QCOMPARE(modmappa::formatInteger(-5), QStringLiteral("-5"));
        QCOMPARE(modmappa::parseReal(QStringLiteral("-0,5"), italian), -0.5);
        // Text that cannot be read as a number, including empty text, parses to 0.
        QCOMPARE(modmappa::parseReal(QStringLiteral("abc"), italian), 0.0);
        QCOMPARE(modmappa::parseReal(QString(), italian), 0.0);
        // A lone minus parses to 0.
        QCOMPARE(modmappa::parseInteger(QStringLiteral("-")), 0);
        QCOMPARE(modmappa::parseInteger(QStringLiteral("-40")), -40);
    }

    // firstUnorderedPair gives the index of the first value not strictly below the next one, or -1
    // if there is none.
    void axisOrder_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("bad");
        QTest::newRow("rising") << QList<double>{500, 800, 900} << -1;
        // 800 followed by 800 fails at index 1.
        QTest::newRow("equal pair") << QList<double>{500, 800, 800, 900} << 1;
        QTest::newRow("falling first") << QList<double>{900, 800} << 0;
        QTest::newRow("one value") << QList<double>{1} << -1;
    }
    void axisOrder()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, bad);
        // The span views the list's own storage without copying it.
        QCOMPARE(firstUnorderedPair(std::span<const double>(values.data(), values.size())), bad);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstMapRules)
#include "tst_maprules.moc"
