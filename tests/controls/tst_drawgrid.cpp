/*
 * Drives the owner-drawn grid through a small fixture window and checks its cell geometry,
 * painting through the draw-cell callback, keyboard and mouse navigation and selection, the
 * key-down and select-cell hooks, clamping and scrolling. Each test builds a fresh Window, so
 * focus, selection and sizes start the same every time: 5 columns by 4 rows of 50 x 20 cells with
 * one-pixel lines, so cell (c, r) starts at (51c, 21r). Keyboard cases are table-driven, with keys
 * written as space-separated names and S- or C- prefixes, and selections are compared as
 * left,top-right,bottom strings.
 */
#include "kit/controls/DrawGrid.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using kit::TDrawGrid;

namespace {

// A 5 x 4 grid (one header row and column) of 50 x 20 cells, one-pixel lines, no border, in an
// active window.
struct Window {
    // The window owns the grid, so destroying the fixture also destroys the grid.
    QWidget window;
    TDrawGrid *grid;

    Window()
    {
        grid = new TDrawGrid(&window);
        grid->SetBorderStyle(false);
        grid->SetColCount(5);
        grid->SetRowCount(4);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        // The grid is 255 x 84, exactly five columns and four rows with their lines, so nothing
        // scrolls until rows are added.
        grid->setGeometry(0, 0, 5 * 51, 4 * 21);
        window.resize(300, 120);
        window.show();
        window.activateWindow();
        // Keyboard tests need an active window; a window that never becomes active only logs a
        // warning, and the later checks then fail on focus.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active: focus events will not arrive");
        // The focus is set after the window is shown, so key clicks go to the grid.
        grid->setFocus(Qt::TabFocusReason);
    }

    QString selection() const
    {
        // Formats the selection as "left,top-right,bottom", for example "1,1-2,3", which is the
        // form the test data uses.
        const QRect s = grid->Selection();
        return QStringLiteral("%1,%2-%3,%4").arg(s.left()).arg(s.top()).arg(s.right()).arg(s.bottom());
    }
};

} // namespace

class TestDrawGrid : public QObject {
    Q_OBJECT
private slots:
    void cellGeometry()
    {
        Window w;
        QCOMPARE(w.grid->cellRect(0, 0), QRect(0, 0, 50, 20));
        // Column 2 starts at 2 * 51 = 102 and row 1 at 21, because each cell is followed by its
        // one-pixel line.
        QCOMPARE(w.grid->cellRect(2, 1), QRect(102, 21, 50, 20));
        QCOMPARE(w.grid->mouseToCell(QPoint(102, 21)), QPoint(2, 1));
        // Pixel (152, 41) lies on the lines just after cell (2, 1), and those lines count as part
        // of that cell.
        QCOMPARE(w.grid->mouseToCell(QPoint(152, 41)), QPoint(2, 1)); // its grid lines
        QCOMPARE(w.grid->mouseToCell(QPoint(153, 42)), QPoint(3, 2));
        w.grid->setColWidth(0, 80);
        // After column 0 is widened to 80, column 1 starts at 80 + 1.
        QCOMPARE(w.grid->cellRect(1, 0), QRect(81, 0, 50, 20));
        w.grid->SetDefaultColWidth(40); // resets every column
        QCOMPARE(w.grid->colWidth(0), 40);
        w.grid->SetBorderStyle(true);
        w.grid->setClientSize(100, 50);
        QCOMPARE(w.grid->clientWidth(), 100);
        QCOMPARE(w.grid->clientHeight(), 50);
    }

    // The callback paints every cell with a colour for its state.
    void paintsCellsByCallback()
    {
        // The selection is set so that the current cell is its bottom-right corner (2, 2).
        Window w;
        w.grid->SetRangeSelect(true);
        w.grid->SetSelection(QRect(QPoint(1, 1), QPoint(2, 2)));
        QMap<QPair<int, int>, TDrawGrid::DrawState> states;
        w.grid->setOnDrawCell([&](QPainter &p, int col, int row, const QRect &r, TDrawGrid::DrawState s) {
            states[{col, row}] = s;
            QColor c = Qt::white;
            if (s & TDrawGrid::Fixed)
                c = Qt::gray;
            else if (s & TDrawGrid::Focused)
                c = Qt::blue;
            else if (s & TDrawGrid::Selected)
                c = Qt::green;
            p.fillRect(r, c);
            p.setPen(Qt::black); // state that must not leak into the next cell
        });
        const QImage img = w.grid->grab().toImage();
        // All 5 * 4 = 20 cells are painted, header cells included.
        QCOMPARE(states.size(), 20);
        QCOMPARE(states.value({0, 2}), TDrawGrid::DrawState(TDrawGrid::Fixed));
        // The current cell is both Selected and Focused only while the grid has the focus; after
        // clearFocus it is Selected alone.
        QCOMPARE(states.value({2, 2}), TDrawGrid::DrawState(TDrawGrid::Selected | TDrawGrid::Focused));
        QCOMPARE(states.value({1, 1}), TDrawGrid::DrawState(TDrawGrid::Selected));
        QCOMPARE(states.value({3, 3}), TDrawGrid::DrawState());
        QCOMPARE(img.pixelColor(w.grid->cellRect(0, 2).center()), QColor(Qt::gray));
        QCOMPARE(img.pixelColor(w.grid->cellRect(1, 1).center()), QColor(Qt::green));
        QCOMPARE(img.pixelColor(w.grid->cellRect(2, 2).center()), QColor(Qt::blue));
        QCOMPARE(img.pixelColor(w.grid->cellRect(4, 3).center()), QColor(Qt::white));

        w.grid->clearFocus();
        states.clear();
        w.grid->grab();
        QCOMPARE(states.value({2, 2}), TDrawGrid::DrawState(TDrawGrid::Selected)); // no focus
    }

    // A repaint of part of the grid paints only the cells meeting it (lines included), and the
    // grid then looks as after a whole repaint, the marker drawn by every cell included.
    void paintsOnlyTheCellsMeetingTheRegion_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QList<QPoint>>("painted");
        QTest::newRow("inside one cell") << QRect(103, 22, 10, 10) << QList<QPoint>{{2, 1}};
        QTest::newRow("a cell's own line") << QRect(153, 30, 1, 1) << QList<QPoint>{{2, 1}};
        QTest::newRow("a corner of four") << QRect(150, 39, 5, 5) << QList<QPoint>{{2, 1}, {3, 1}, {2, 2}, {3, 2}};
        QTest::newRow("beyond the cells") << QRect(260, 0, 20, 20) << QList<QPoint>{};
    }
    void paintsOnlyTheCellsMeetingTheRegion()
    {
        QFETCH(QRect, region);
        QFETCH(QList<QPoint>, painted);
        Window w;
        w.grid->SetBorderStyle(true);
        // The border is turned on and the grid enlarged, so there is space outside the cells; the
        // "beyond the cells" region at x = 260 lies past the 255 pixels of cells.
        w.grid->resize(w.grid->width() + 30, w.grid->height() + 2);
        QList<QPoint> cells;
        // Captured by reference, so the partial repaint paints with a different blue from the
        // first repaint, and a cell painted by it can be told apart.
        int value = 0; // what every cell shows
        w.grid->setOnDrawCell([&](QPainter &p, int col, int row, const QRect &r, TDrawGrid::DrawState) {
            cells << QPoint(col, row);
            p.fillRect(r, QColor(40 * col, 60 * row, value));
            // Every cell draws the same marker over the four cells around (150, 40), so the result
            // depends on each cell's painting being confined to its own area.
            p.fillRect(QRect(140, 30, 20, 20), Qt::red); // a marker over four cells
        });
        w.grid->repaint();
        value = 200;
        cells.clear();
        w.grid->repaint(region);
        QCOMPARE(cells, painted);
        QImage expected = w.grid->grab().toImage(); // a whole repaint
        const QImage partial = w.grid->grab(region).toImage();
        // The partial render must match the same region cut from a whole render; this holds only
        // if every cell meeting the region was repainted, lines and marker included.
        QCOMPARE(partial, expected.copy(region));
    }

    void keyboardMovesAndSelects_data()
    {
        QTest::addColumn<bool>("rangeSelect");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selection");
        // The grid starts at 1,1, the first cell after the headers, so two Rights and a Down reach
        // 3,2; Up and Left stop at row 1 and column 1 rather than entering the headers.
        QTest::newRow("arrows") << false << "Right Right Down"
                                << "3,2-3,2";
        QTest::newRow("stops at the edges") << false << "Up Left Up"
                                            << "1,1-1,1";
        QTest::newRow("End and Home") << false << "End"
                                      << "4,1-4,1";
        QTest::newRow("Ctrl+End") << false << "C-End"
                                  << "4,3-4,3";
        // With RangeSelect, Shift keeps 1,1 as the anchor and stretches the selection to 2,3;
        // without RangeSelect, the same keys just move the current cell.
        QTest::newRow("shift extends with RangeSelect") << true << "S-Right S-Down S-Down"
                                                        << "1,1-2,3";
        QTest::newRow("shift without RangeSelect moves") << false << "S-Right S-Down"
                                                         << "2,2-2,2";
        QTest::newRow("plain move collapses") << true << "S-Right Down"
                                              << "2,2-2,2";
    }
    void keyboardMovesAndSelects()
    {
        QFETCH(bool, rangeSelect);
        QFETCH(QString, keys);
        QFETCH(QString, selection);
        Window w;
        w.grid->SetRangeSelect(rangeSelect);
        static const QHash<QString, Qt::Key> named{{"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},
                                                   {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
                                                   {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
        // Only one prefix is read per key: a leading S- or C- sets Shift or Control and is
        // stripped before the name is looked up.
        for (QString k : keys.split(' ')) {
            Qt::KeyboardModifiers mods;
            if (k.startsWith("S-"))
                mods = Qt::ShiftModifier;
            if (k.startsWith("C-"))
                mods = Qt::ControlModifier;
            if (mods)
                k = k.mid(2);
            QTest::keyClick(w.grid, named.value(k), mods);
        }
        QCOMPARE(w.selection(), selection);
    }

    void keyDownHandlerComesFirst()
    {
        Window w;
        QList<int> rowsSeen;
        w.grid->setOnKeyDown([&](int &key, Qt::KeyboardModifiers) {
            // The handler records the row before the grid acts on the key, so it sees 1 before
            // Down, and 2 before both Right and Left.
            rowsSeen << w.grid->Row();
            // Setting the key to 0 stops the grid from handling it, so Left leaves the column at
            // 2.
            if (key == Qt::Key_Left)
                key = 0; // consumed
        });
        QTest::keyClick(w.grid, Qt::Key_Down);
        QTest::keyClick(w.grid, Qt::Key_Right);
        QTest::keyClick(w.grid, Qt::Key_Left);
        QCOMPARE(rowsSeen, (QList<int>{1, 2, 2}));
        QCOMPARE(w.grid->Col(), 2);
        // The spy is attached only now, so the arrow keys above are not counted; Return arrives as
        // KeyEnter and the typed 7 as its own character.
        QSignalSpy keys(w.grid, &TDrawGrid::keyPressed);
        QTest::keyClick(w.grid, Qt::Key_Return);
        QTest::keyClicks(w.grid, "7");
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys.at(0).at(0).value<QChar>(), kit::KeyEnter);
        QCOMPARE(keys.at(1).at(0).value<QChar>(), QChar('7'));
    }

    void selectCellMayRefuse()
    {
        Window w;
        // Allows only row 1, and in it every column except 3; Down is refused, and the second
        // Right stays on column 2 instead of jumping past column 3.
        w.grid->setOnSelectCell([](int col, int row) { return row == 1 && col != 3; });
        QTest::keyClick(w.grid, Qt::Key_Down);
        QCOMPARE(w.grid->Row(), 1);
        QTest::keyClick(w.grid, Qt::Key_Right);
        QTest::keyClick(w.grid, Qt::Key_Right);
        QCOMPARE(w.grid->Col(), 2);
        QVERIFY(!w.grid->setCurrent(3, 1));
        QVERIFY(w.grid->setCurrent(4, 1));
    }

    void mouseSelectsAndReportsDoubleClicks()
    {
        Window w;
        w.grid->SetRangeSelect(true);
        QTest::mouseClick(w.grid, Qt::LeftButton, {}, w.grid->cellRect(2, 1).center());
        QCOMPARE(w.selection(), QStringLiteral("2,1-2,1"));
        // A Shift click stretches the selection from the last clicked cell to (3, 3); the drag
        // after it replaces the selection with 1,1-2,2.
        QTest::mouseClick(w.grid, Qt::LeftButton, Qt::ShiftModifier, w.grid->cellRect(3, 3).center());
        QCOMPARE(w.selection(), QStringLiteral("2,1-3,3"));
        QTest::mousePress(w.grid, Qt::LeftButton, {}, w.grid->cellRect(1, 1).center());
        QTest::mouseMove(w.grid, w.grid->cellRect(2, 2).center());
        QTest::mouseRelease(w.grid, Qt::LeftButton, {}, w.grid->cellRect(2, 2).center());
        QCOMPARE(w.selection(), QStringLiteral("1,1-2,2"));
        QTest::mouseClick(w.grid, Qt::LeftButton, {}, w.grid->cellRect(0, 2).center());
        QCOMPARE(w.selection(), QStringLiteral("1,1-2,2")); // headers are not selectable
        QSignalSpy doubled(w.grid, &TDrawGrid::doubleClicked);
        // A double click on a header cell still reports its column and row, even though a single
        // click there selects nothing.
        QTest::mouseDClick(w.grid, Qt::LeftButton, {}, w.grid->cellRect(3, 0).center());
        QCOMPARE(doubled.size(), 1);
        QCOMPARE(doubled.at(0).at(0).toInt(), 3);
        QCOMPARE(doubled.at(0).at(1).toInt(), 0);
    }

    void selectionIsClampedToTheCells()
    {
        Window w;
        w.grid->SetRangeSelect(true);
        // The selection is cut down to the non-header cells, 1,1-4,3, and the current column moves
        // to its right edge, 4; dropping a row then trims the bottom to row 2.
        w.grid->SetSelection(QRect(QPoint(0, 0), QPoint(9, 9)));
        QCOMPARE(w.selection(), QStringLiteral("1,1-4,3"));
        QCOMPARE(w.grid->Col(), 4);
        w.grid->SetRowCount(3);
        QCOMPARE(w.selection(), QStringLiteral("1,1-4,2"));
    }

    void scrollsToKeepTheCurrentCellInView()
    {
        Window w;
        w.grid->SetRowCount(20);
        QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.grid->Row(), 19);
        // The 84 pixels hold four rows of 21, that is the header and three body rows, so showing
        // row 19 puts row 17 at the top and scrolls row 1 out, leaving its rectangle empty.
        QCOMPARE(w.grid->TopRow(), 17); // header + rows 17, 18, 19 fill the 84 pixels
        QVERIFY(!w.grid->cellRect(4, 19).isEmpty());
        QVERIFY(w.grid->cellRect(4, 1).isEmpty());
        QTest::keyClick(w.grid, Qt::Key_Home, Qt::ControlModifier);
        // Ctrl+Home scrolls back until the first row after the header, row 1, is at the top.
        QCOMPARE(w.grid->TopRow(), 1);
    }

    // A grid whose headers are taken away shows its first row and column, not the second.
    void droppingTheHeadersShowsTheFirstCells()
    {
        // With no headers, the view starts at row 0 and column 0, so cell (4, 3) sits at (204,
        // 63).
        Window w;
        w.grid->SetFixedRows(0);
        w.grid->SetFixedCols(0);
        QCOMPARE(w.grid->TopRow(), 0);
        QCOMPARE(w.grid->LeftCol(), 0);
        QCOMPARE(w.grid->cellRect(0, 0).topLeft(), QPoint(0, 0));
        QCOMPARE(w.grid->cellRect(4, 3).topLeft(), QPoint(4 * 51, 3 * 21));
    }
};

QTEST_MAIN(TestDrawGrid)
#include "tst_drawgrid.moc"
