// The option pages' grids: the one-row grids of the EMISSIONI page (value rules, painter and
// cell editors), the injection-sequence and split-fuel grids of the BENZINA page (painters,
// the sequence cell choice, the split-fuel editor) and the firing order the simulated ECU
// reports for its cylinder code.
#include "MapsFixture.h"
#include "config/maps/CellTint.h"
#include "config/maps/OptionGridPainters.h"
#include "config/rules/OptionGridRules.h"
#include "data/iodata.h"
#include "kit/controls/KeyComboBox.h"

#include <QCheckBox>
#include <QPainter>
#include <QtTest>

using config::ModeAbsolute;
using config::ModeLinear;
using config::ModePercent;

namespace {
// Three clearly different colours, so one sampled pixel shows which picture or colour painted a
// cell.
const QColor Header(10, 20, 120);
const QColor Chosen(200, 220, 245);
const QColor Interface(10, 200, 30);

// Builds a one-colour image the size of one cell as set by shape (40 x 20), used as a painter
// picture.
QImage filled(const QColor &c)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A bare grid of cols x rows cells of 40 x 20 pixels without lines or frame.
void shape(kit::TDrawGrid &grid, int cols, int rows, int fixedCols, int fixedRows)
{
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    grid.SetFixedCols(fixedCols);
    grid.SetFixedRows(fixedRows);
    grid.SetGridLineWidth(0);
    grid.SetBorderStyle(false);
    grid.SetDefaultColWidth(40);
    grid.SetDefaultRowHeight(20);
    grid.resize(cols * 40, rows * 20);
}

// Renders the whole grid offscreen into an image of the widget's size, so pixels can be read
// without showing a window.
QImage shot(kit::TDrawGrid &grid)
{
    QImage img(grid.size(), QImage::Format_RGB32);
    grid.render(&img);
    return img;
}

// Samples the pixel one step inside the cell's top-left corner, so the result comes from the cell
// and not from its edge.
QColor cornerOf(const QImage &img, const kit::TDrawGrid &grid, int col, int row)
{
    return img.pixelColor(grid.cellRect(col, row).topLeft() + QPoint(1, 1));
}

// Whether the cell holds a black (text) pixel.
bool hasText(const QImage &img, const kit::TDrawGrid &grid, int col, int row)
{
    // Any pixel with grey below 60 counts as text. The cells tested with this have white or
    // grey-192 backgrounds, which stay above that threshold.
    const QRect r = grid.cellRect(col, row);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 60)
                return true;
    return false;
}
} // namespace

class TestOptionGrids : public QObject {
    Q_OBJECT
private:
    // Each test that needs the simulated ECU builds this through start, and cleanup destroys it.
    std::unique_ptr<MapsFixture> fx;
    // The stored list goes straight to the fixture. The QVERIFY stops the test when the fixture
    // could not connect.
    void start(const QList<QByteArray> &stored = {})
    {
        fx = std::make_unique<MapsFixture>(nullptr, 0, stored);
        QVERIFY(fx->connected);
    }

private slots:
    // The Italian locale makes decimals use a comma, so the dialog answers such as "-0,2" and
    // "1,65" parse.
    void init() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    void cleanup()
    {
        // The fixture is destroyed before the C locale is restored, so its teardown still runs
        // under the locale the test used.
        fx.reset();
        QLocale::setDefault(QLocale::c());
    }

    // ---- value rules

    void advanceRule_data()
    {
        QTest::addColumn<int>("old");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<int>("result");
        // Worked cases: percent 33 + 10% is 36.3, truncated to 36. Percent 50 - 200% is -50,
        // raised to 0. Limited percent 60 + 100% is 120, capped at 100. Linear 100 - 150 is raised
        // to 0.
        QTest::newRow("absolute of a negative value") << 10 << -30 << int(ModeAbsolute) << false << 30;
        QTest::newRow("linear") << 100 << 25 << int(ModeLinear) << false << 125;
        QTest::newRow("linear below zero stops at 0") << 100 << -150 << int(ModeLinear) << false << 0;
        QTest::newRow("percent truncated") << 33 << 10 << int(ModePercent) << false << 36;
        QTest::newRow("percent -200 stops at 0") << 50 << -200 << int(ModePercent) << false << 0;
        QTest::newRow("150 unlimited") << 0 << 150 << int(ModeAbsolute) << false << 150;
        QTest::newRow("150 limited to 100") << 0 << 150 << int(ModeAbsolute) << true << 100;
        QTest::newRow("99 limited stays") << 0 << 99 << int(ModeAbsolute) << true << 99;
        QTest::newRow("percent over 99 limited") << 60 << 100 << int(ModePercent) << true << 100;
    }
    void advanceRule()
    {
        QFETCH(int, old);
        QFETCH(int, value);
        QFETCH(int, mode);
        QFETCH(bool, limited);
        QFETCH(int, result);
        // The mode is passed as a plain int, as in the data columns.
        QCOMPARE(config::optiongrids::advanceResult(old, value, mode, limited), result);
    }

    void levelDiffRule_data()
    {
        QTest::addColumn<double>("old");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("result");
        QTest::newRow("absolute of a negative value") << 0.1 << -0.2 << int(ModeAbsolute) << 0.2;
        QTest::newRow("linear") << 0.3 << 0.1 << int(ModeLinear) << 0.4;
        // Percent mode scales the old value: 0.2 * (1 + 50/100) = 0.3.
        QTest::newRow("percent") << 0.2 << 50.0 << int(ModePercent) << 0.3;
    }
    void levelDiffRule()
    {
        QFETCH(double, old);
        QFETCH(double, value);
        QFETCH(int, mode);
        QFETCH(double, result);
        // A tolerance is used because results such as 0.3 + 0.1 are not exact in binary floating
        // point.
        QVERIFY(qAbs(config::optiongrids::levelDiffResult(old, value, mode) - result) < 1e-9);
    }

    // ---- painters

    void oneRowPainter_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("grid active") << true;
        QTest::newRow("grid not active") << false;
    }
    void oneRowPainter()
    {
        QFETCH(bool, active);
        // Only the three pictures the one-row painter uses are filled: the fixed header, the plain
        // cell and the selected cell.
        config::GridPictures pic;
        pic.fixedCell12 = filled(Header);
        pic.cell12 = filled(QColor::fromRgb(config::CellKeyColour));
        pic.selected = filled(Chosen);
        kit::TDrawGrid grid;
        // Thirteen columns in one row: column 0 is the fixed header and columns 1 to 12 are the
        // data cells.
        shape(grid, 13, 1, 1, 0);
        grid.SetRangeSelect(true);
        // Columns 4 and 5 are selected. The painter shows them with the selected picture only
        // while the grid is active.
        grid.SetSelection(QRect(QPoint(4, 0), QPoint(5, 0)));
        QList<int> asked;
        config::OneRowPaint o;
        o.pictures = &pic;
        o.interfaceColour = Interface;
        o.active = active;
        o.header = QStringLiteral("Enrich.");
        // Records every index the painter asks for. The painter may ask more than once, so the
        // list is sorted and de-duplicated before comparing.
        o.text = [&asked](int i) {
            asked.append(i);
            return QString::number(i);
        };
        // Every cell is routed through drawOneRowCell, with the options struct captured by
        // reference.
        grid.setOnDrawCell([&](QPainter &p, int c, int r, const QRect &rc, kit::TDrawGrid::DrawState s) {
            config::drawOneRowCell(p, grid, c, r, rc, s, o);
        });
        const QImage img = shot(grid);
        QCOMPARE(cornerOf(img, grid, 0, 0), Header);
        QCOMPARE(cornerOf(img, grid, 1, 0), QColor(Qt::white));
        // When the grid is not active, the selected columns look like any other cell.
        QCOMPARE(cornerOf(img, grid, 4, 0), active ? Chosen : QColor(Qt::white));
        QCOMPARE(cornerOf(img, grid, 5, 0), active ? Chosen : QColor(Qt::white));
        QCOMPARE(cornerOf(img, grid, 6, 0), QColor(Qt::white));
        // Column c shows element c - 1: twelve elements, 0 to 11, and none for the header.
        std::sort(asked.begin(), asked.end());
        asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
        QCOMPARE(asked, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        // The header's text is white on the interface colour.
        bool headerText = false;
        // Scans the whole header cell for at least one pixel in the interface colour, which is
        // where its text is drawn.
        const QRect h = grid.cellRect(0, 0);
        for (int y = h.top(); y <= h.bottom(); ++y)
            for (int x = h.left(); x <= h.right(); ++x)
                headerText = headerText || img.pixelColor(x, y) == Interface;
        QVERIFY(headerText);
    }

    void sequencePainter()
    {
        config::SequencePictures pic;
        pic.fixed = pic.fixedLarge = filled(Header);
        pic.cell = filled(Qt::white);
        pic.gray = filled(QColor(192, 192, 192));
        kit::TDrawGrid grid;
        // Nine columns and three rows, with one fixed column and one fixed row: row 1 holds the
        // petrol order and row 2 the gas masks.
        shape(grid, 9, 3, 1, 1);
        // Default drawing is off and the background is magenta, so any area the painter leaves
        // untouched shows as magenta.
        grid.SetDefaultDrawing(false);
        grid.SetColor(QColor(255, 0, 255));
        // A 4-cylinder order 1-3-4-2; columns 5-8 without a cylinder; gas masks 1 << a.
        const int order[8] = {0, 2, 3, 1, 182, 182, 182, 182};
        QList<int> masks;
        config::SequencePaint s;
        s.pictures = &pic;
        s.interfaceColour = Interface;
        s.petrolTitle = QStringLiteral("Cilindro benzina");
        s.gasTitle = QStringLiteral("Cilindro gas");
        // Row 0 returns the firing order. Row 1 returns the mask 1 << i for cylinder i.
        s.entry = [&order](int row, int i) { return row == 0 ? order[i] : 1 << i; };
        s.maskText = [&masks](int mask) {
            masks.append(mask);
            return config::TFormConfig::FormatSequenceMask(mask);
        };
        // The sequence painter takes no draw state, so selection plays no part in this grid.
        grid.setOnDrawCell([&](QPainter &p, int c, int r, const QRect &rc, kit::TDrawGrid::DrawState) {
            config::drawSequenceCell(p, grid, c, r, rc, s);
        });
        const QImage img = shot(grid);
        QCOMPARE(cornerOf(img, grid, 0, 0), QColor(255, 0, 255)); // the corner is not painted
        QCOMPARE(cornerOf(img, grid, 3, 0), Header);
        QCOMPARE(cornerOf(img, grid, 0, 2), Header);
        QCOMPARE(cornerOf(img, grid, 2, 1), QColor(Qt::white));
        // Columns whose order entry is 182 are painted grey and carry no text in either row.
        QCOMPARE(cornerOf(img, grid, 5, 1), QColor(192, 192, 192));
        QCOMPARE(cornerOf(img, grid, 8, 2), QColor(192, 192, 192));
        QVERIFY(hasText(img, grid, 2, 1));
        QVERIFY(hasText(img, grid, 2, 2));
        QVERIFY(!hasText(img, grid, 5, 1));
        QVERIFY(!hasText(img, grid, 5, 2));
        // Row 2 of column c shows the mask of the cylinder in that column, in column order.
        QCOMPARE(masks, QList<int>({1, 4, 8, 2}));
    }

    void splitFuelPainter()
    {
        config::GridPictures pic;
        pic.fixedTemp = filled(Header);
        pic.cellTemp = filled(Qt::white);
        pic.selTemp = filled(Chosen);
        kit::TDrawGrid grid;
        // Ten columns and two rows with nothing fixed: row 0 holds the loads on the header
        // picture, and row 1 holds the values.
        shape(grid, 10, 2, 0, 0);
        grid.SetRangeSelect(true);
        grid.SetSelection(QRect(QPoint(6, 1), QPoint(7, 1)));
        QList<int> loads, values;
        config::SplitFuelPaint s;
        s.pictures = &pic;
        s.interfaceColour = Interface;
        s.active = true;
        // The live column is drawn with the plain cell picture in row 0, not the header picture.
        // That is why column 3 reads white while columns 2 and 4 read as header.
        s.liveColumn = 3;
        s.load = [&loads](int i) {
            loads.append(i);
            return 1.0 + 0.1 * i;
        };
        s.value = [&values](int i) {
            values.append(i);
            return i;
        };
        grid.setOnDrawCell([&](QPainter &p, int c, int r, const QRect &rc, kit::TDrawGrid::DrawState st) {
            config::drawSplitFuelCell(p, grid, c, r, rc, st, s);
        });
        const QImage img = shot(grid);
        QCOMPARE(cornerOf(img, grid, 2, 0), Header);
        QCOMPARE(cornerOf(img, grid, 3, 0), QColor(Qt::white)); // the live column
        QCOMPARE(cornerOf(img, grid, 4, 0), Header);
        QCOMPARE(cornerOf(img, grid, 5, 1), QColor(Qt::white));
        QCOMPARE(cornerOf(img, grid, 6, 1), Chosen);
        QCOMPARE(cornerOf(img, grid, 7, 1), Chosen);
        // Loads and values are each asked once per column, in column order, with no repeats.
        QCOMPARE(loads, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(values, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    // ---- the EMISSIONI grids' editors against the simulated ECU

    void advanceEdits()
    {
        start();
        // The EMISSIONI advance grid has a header column plus twelve points, so column c edits
        // point c - 1.
        auto *g = fx->grid("DrawGridAnticipo");
        QCOMPARE(g->ColCount(), 13);
        // The points are set to 50 to 61 so each one can be told apart after the edit.
        for (int i = 0; i < 12; ++i)
            fx->dm->SetAdvancePoint(i, 50 + i);
        // Columns 2 and 3 selected: the dialog shows the current (last) cell; mode 0 takes the
        // absolute value.
        g->SetSelection(QRect(QPoint(2, 0), QPoint(3, 0)));
        config::CellDialogSeen seen;
        fx->answerCell("-40", ModeAbsolute, true, &seen);
        fx->editor->EditAdvanceMap();
        // The current cell is column 3, so the dialog starts from point 2, which holds 52. The
        // mode choice is enabled and the dialog takes integers.
        QCOMPARE(seen.text, QStringLiteral("52"));
        QVERIFY(seen.modeEnabled);
        QVERIFY(!seen.realMode);
        // -40 in absolute mode becomes 40 in points 1 and 2, the two selected columns. The
        // neighbouring points 0 and 3 keep 50 and 53.
        QCOMPARE(int(fx->bench->peek(131, 1)), 40);
        QCOMPARE(int(fx->bench->peek(131, 2)), 40);
        QCOMPARE(int(fx->bench->peek(131, 0)), 50);
        QCOMPARE(int(fx->bench->peek(131, 3)), 53);
        // Below zero stops at 0 (not the largest value the ECU takes).
        fx->answerCell("-100", ModeLinear);
        fx->editor->EditAdvanceMap();
        // 40 - 100 in linear mode is raised to 0 for both selected points.
        QCOMPARE(fx->dm->GetAdvancePoint(1), 0);
        QCOMPARE(fx->dm->GetAdvancePoint(2), 0);
        // Cancel writes nothing; Enter in the grid opens the dialog too.
        fx->bench->clearJournal();
        fx->answerCell("7", ModeAbsolute, false);
        QTest::keyClick(g, Qt::Key_Return);
        // Three dialogs in total: two from EditAdvanceMap and one from the Enter key. The
        // cancelled one leaves the journal, cleared just before, with no written numbers.
        QCOMPARE(fx->dialogs.shown(), 3);
        QVERIFY(fx->writtenNumbers().isEmpty());
        QCOMPARE(fx->dialogs.unexpected(), 0);
    }

    void advanceLimitedEditions()
    {
        // With these stored entries the ECU edition caps advance points. An absolute 150 in column
        // 5 is stored as 100 in point 4.
        start({"S1", "S2", "S3", "S4"});
        auto *g = fx->grid("DrawGridAnticipo");
        g->setCurrent(5, 0);
        fx->answerCell("150", ModeAbsolute);
        fx->editor->EditAdvanceMap();
        QCOMPARE(int(fx->bench->peek(131, 4)), 100);
    }

    void levelDiffEdits()
    {
        start();
        auto *g = fx->grid("DrawGridDifMaxLevel");
        // Column 12 is the last data column, so element 11 is edited.
        g->SetSelection(QRect(QPoint(12, 0), QPoint(12, 0)));
        config::CellDialogSeen seen;
        fx->answerCell("-0,2", ModeAbsolute, true, &seen);
        fx->editor->EditDifMaxLevel();
        QVERIFY(seen.realMode);
        // The dialog is in real-number mode. The stored value is only checked to within 0.02, and
        // exactly one number, 177, is written.
        QVERIFY(qAbs(fx->dm->GetLevelMaxDiff(11) - 0.2) < 0.02);
        QCOMPARE(fx->writtenNumbers(), QList<int>({177}));
        // A double click on the header column opens nothing.
        emit g->doubleClicked(0, 0);
        QCOMPARE(fx->dialogs.shown(), 1);
    }

    // ---- the BENZINA grids

    void splitFuelEdits()
    {
        start();
        auto *g = fx->grid("DrawGridSplitFuel");
        QCOMPARE(g->ColCount(), 10);
        QCOMPARE(g->RowCount(), 2);
        // Known loads of 1.0 to 1.9 and values of 5 give clear starting points for both rows.
        for (int i = 0; i < 10; ++i) {
            fx->dm->SetSplitFuelLoad(i, 1.0 + 0.1 * i);
            fx->dm->SetSplitFuelValue(i, 5);
        }
        // Values: an integer dialog; two columns in linear mode.
        g->SetSelection(QRect(QPoint(1, 1), QPoint(2, 1)));
        config::CellDialogSeen seen;
        fx->answerCell("3", ModeLinear, true, &seen);
        fx->editor->EditSplitFuel();
        QVERIFY(!seen.realMode && seen.modeEnabled);
        QCOMPARE(seen.text, QStringLiteral("5"));
        // Row 1, columns 1 and 2: 5 + 3 in linear mode gives 8. Value 0 stays 5.
        QCOMPARE(int(fx->bench->peek(197, 1)), 8);
        QCOMPARE(int(fx->bench->peek(197, 2)), 8);
        QCOMPARE(int(fx->bench->peek(197, 0)), 5);
        // Loads: a real-number dialog with the current load; one that would pass its right-hand
        // neighbour is skipped. The live column (gas at 1.44 bar) follows the new loads.
        fx->editor->ComputeSplitFuelAxis();
        fx->editor->LiveDiffPressure = 97;
        fx->editor->LiveManifoldPressure = 47;
        fx->editor->UpdateSplitFuelCursor();
        QCOMPARE(fx->editor->SplitFuelColumn, 4);
        g->setCurrent(4, 0);
        fx->answerCell("1,65", ModeAbsolute, true, &seen);
        fx->editor->EditSplitFuel();
        QVERIFY(seen.realMode);
        // 1.65 would pass the right-hand neighbour, so the edit is dropped and load 4 keeps about
        // 1.4.
        QVERIFY(qAbs(fx->dm->GetSplitFuelLoad(4) - 1.4) < 0.011);
        fx->answerCell("1,35", ModeAbsolute);
        // The double click on row 0 opens the same load dialog. 1.35 keeps the order, and the live
        // column moves from 4 to 5.
        emit g->doubleClicked(4, 0);
        QVERIFY(qAbs(fx->dm->GetSplitFuelLoad(4) - 1.35) < 0.011);
        QCOMPARE(fx->editor->SplitFuelColumn, 5);
        QCOMPARE(fx->dialogs.unexpected(), 0);
    }

    void sequenceCellChoice()
    {
        start();
        auto *g = fx->grid("GridSequenza");
        auto *combo = fx->ctl<kit::TKeyComboBox>("ComboSequenza");
        QCOMPARE(g->ColCount(), 9);
        QCOMPARE(g->RowCount(), 3);
        // The freshly started ECU reports its firing order without error (code 0), both before and
        // after a reset.
        QCOMPARE(fx->dm->ReadInjectionSequence(), 0);
        fx->dm->ResetInjectionSequence();
        QCOMPARE(fx->dm->ReadInjectionSequence(), 0);
        fx->editor->FillSequenceCombo();
        // The list offers four entries for this cylinder setup.
        QCOMPARE(combo->count(), 4);
        // Row 1 and an unused column refuse; row 2 of a used column takes the list over it.
        QVERIFY(!g->setCurrent(2, 1));
        QVERIFY(!g->setCurrent(6, 2));
        // The grid is resized before the choice, so the list's placement is checked on the bigger
        // cells.
        g->resize(9 * 71, 3 * 35);
        QVERIFY(g->setCurrent(2, 2));
        QCOMPARE(combo->parentWidget(), g);
        // The list is reparented into the grid and centred on the chosen cell, within two pixels.
        QVERIFY((combo->geometry().center() - g->cellRect(2, 2).center()).manhattanLength() <= 2);
        // Column 2 holds cylinder 2 ("C"): the list shows its mask.
        QCOMPARE(combo->itemCode(combo->currentIndex()), fx->dm->GetInjectionSequence(1, 2));
    }

    // The ECU's detected order follows its cylinder code; faulty orders give the read's codes.
    void ecuFiringOrder_data()
    {
        // Each pair gives a column of the bench's order table (address 14) and the value written
        // there. A trailing odd entry is ignored by the loop.
        QTest::addColumn<QList<int>>("poked"); // column, value pairs
        QTest::addColumn<int>("code");
        QTest::newRow("as detected") << QList<int>{} << 0;
        // Writing 0 into column 1 repeats cylinder 0 from column 0, which the read reports as -3.
        QTest::newRow("cylinder twice") << QList<int>{1, 0} << -3;
        QTest::newRow("cylinder above 7") << QList<int>{1, 9} << -4;
        QTest::newRow("used column without cylinder") << QList<int>{1, 182} << -5;
    }
    void ecuFiringOrder()
    {
        QFETCH(QList<int>, poked);
        QFETCH(int, code);
        start();
        // The low nibble of address 52 holds the cylinder code, 3 at start, which goes with the
        // four-cylinder order 0, 2, 3, 1.
        QCOMPARE(int(fx->bench->peek(52)) & 0x0F, 3);
        const int order[8] = {0, 2, 3, 1, 182, 182, 182, 182};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(int(fx->bench->peek(14, i)), order[i]);
        for (int k = 0; k + 1 < poked.size(); k += 2)
            fx->bench->poke(14, poked[k], poked[k + 1]);
        // The faulty cases give their negative code. The order itself is compared only when the
        // read succeeds.
        QCOMPARE(fx->dm->ReadInjectionSequence(), code);
        if (code == 0)
            for (int i = 0; i < 8; ++i)
                QCOMPARE(fx->dm->GetInjectionSequence(0, i), order[i]);
    }

    void ecuFiringOrderFollowsCylinders()
    {
        start();
        // Column 1 now repeats cylinder 0, so a read would fail until the order is looked up
        // again.
        fx->bench->poke(14, 1, 0);                                          // faulty until the ECU looks again
        // Only the low nibble is replaced with 7, and the other bits of address 52 are kept.
        fx->dm->SetValue(52, ((int(fx->bench->peek(52)) & ~0x0F) | 7) + 1); // the value is the raw code + 1
        QCOMPARE(int(fx->bench->peek(52)) & 0x0F, 7);
        // Changing the cylinder code replaces the faulty table, so the read succeeds again.
        QCOMPARE(fx->dm->ReadInjectionSequence(), 0);
        QSet<int> cylinders;
        for (int i = 0; i < 8; ++i)
            cylinders.insert(fx->dm->GetInjectionSequence(0, i));
        // Eight distinct cylinders show that all eight columns now hold a cylinder.
        QCOMPARE(cylinders.size(), 8);
    }
};

QTEST_MAIN(TestOptionGrids)
#include "tst_optiongrids.moc"
