// The 3D map view without a display: its scene geometry, camera and selection keys, the edits
// (against the simulated ECU where the writes matter) and the modification panel. The view makes
// no OpenGL canvas here (the offscreen platform cannot show one), so it stays not ready.
#include "DatabindFixture.h"

#include "databind/view/Vyd3DMap.h"
#include "kit/controls/NumericEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using sim::Op;

namespace {
// A matrix in memory (no connection) with the given values, row by row.
std::unique_ptr<TVydMatrix> memoryMatrix(int cols, int rows, const std::vector<int> &values = {})
{
    auto m = std::make_unique<TVydMatrix>();
    m->SetColCount(cols);
    m->SetRowCount(rows);
    // The grid starts at zero and the values fill it in row order, index i going to row i / cols
    // and column i % cols, so with 3 columns value 4 lands in row 1, column 1 and any cells past
    // the last value stay 0.
    TVydMatrix::Rows v(size_t(rows), std::vector<int>(size_t(cols), 0));
    for (size_t i = 0; i < values.size(); ++i)
        v[i / size_t(cols)][i % size_t(cols)] = values[i];
    m->WriteValues(v);
    return m;
}

std::unique_ptr<TVydVector> memoryVector(const std::vector<int> &values)
{
    auto v = std::make_unique<TVydVector>();
    // The dimension is taken from the number of values before they are written, so the vector
    // holds one breakpoint per value.
    v->SetDataLength(2);
    v->SetArrayDimension(int(values.size()));
    v->WriteValues(values);
    return v;
}

// Points are stored column after column, so stepping by the row count picks row 0 of each column:
// with 2 rows it reads points 0, 2 and 4, one x per column.
std::vector<double> xs(const map3d::Scene &s, int rows)
{
    std::vector<double> out;
    for (size_t i = 0; i < s.points.size(); i += size_t(rows))
        out.push_back(s.points[i].at.x);
    return out;
}
} // namespace

class TestVyd3DMap : public QObject {
    Q_OBJECT
    SimLink link;

private slots:
    void initTestCase()
    {
        // Set before any view is built, so every view in these tests has a null Canvas().
        TVyd3DMap::SetCanvasEnabled(false);
        QVERIFY2(link.load(), "the stand-in protocol library does not load");
    }
    void init() { link.fresh(false); }

    void geometry()
    {
        TVyd3DMap view;
        // With no canvas, a new view is not ready.
        QVERIFY(!view.Ready());
        QVERIFY(!view.Canvas());
        // 1 x 1: one point, a flat square of the default spacings around it.
        auto one = memoryMatrix(1, 1, {30});
        view.SetData(one.get());
        map3d::Scene s = view.Scene();
        QCOMPARE(s.points.size(), size_t(1));
        double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
        for (const map3d::Triangle &t : s.triangles)
            for (const map3d::Vec3 &v : {t.a, t.b, t.c}) {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minZ = std::min(minZ, v.z);
                maxZ = std::max(maxZ, v.z);
                QCOMPARE(v.y, 3.0);
            }
        QCOMPARE(maxX - minX, 4.0);
        QCOMPARE(maxZ - minZ, 2.0);

        // 3 x 2: columns at -6, -2, 2, rows at -2, 0.
        auto m = memoryMatrix(3, 2, {0, 50, 100, 10, 20, 30});
        view.SetData(m.get());
        s = view.Scene();
        // xs reads points 0, 2 and 4, which shows the columns sit 4 apart.
        QCOMPARE(xs(s, 2), (std::vector<double>{-6, -2, 2}));
        QCOMPARE(s.points[0].at.z, -2.0);
        QCOMPARE(s.points[1].at.z, 0.0);
        QCOMPARE(s.points[2].at.y, 5.0); // column 1, row 0: 50 x 0.1
        QCOMPARE(view.Largest(), 100);
        QCOMPARE(view.Smallest(), 0);
        // Integer division: (128 - 50) / 10 is 7, so lift must be exactly 7.0.
        QCOMPARE(s.lift, double((128 - 50) / 10));
        // Colours: white for the smallest value, pink for the largest.
        const map3d::Rgb top = view.SetValueColor(10.0), bottom = view.SetValueColor(0.0);
        QCOMPARE(top.g, 128 / 255.0);
        QCOMPARE(bottom.g, 1.0);
        QCOMPARE(top.r, 1.0);
        // Eight triangles around the centre of each inner cell.
        int inner = 0;
        // (-4, -1) is the centre of the cell between columns -6 and -2 and rows -2 and 0, and each
        // triangle of that cell has it as vertex b.
        for (const map3d::Triangle &t : s.triangles)
            inner += (t.b.x == -4.0 && t.b.z == -1.0) ? 1 : 0;
        QCOMPARE(inner, 8);
        // Breakpoints set the column spacings; DefaultDistance ignores them.
        auto ref = memoryVector({1000, 2000, 4000});
        view.SetColRef(ref.get());
        // With breakpoints 1000, 2000, 4000 the positions step by the first two spacings: -6 + 4 =
        // -2, then -2 + 8 = 6.
        QCOMPARE(view.ColumnSpacings(), (std::vector<double>{4, 8, 1}));
        QCOMPARE(xs(view.Scene(), 2), (std::vector<double>{-6, -2, 6}));
        view.SetDefaultDistance(true);
        QCOMPARE(view.ColumnSpacings(), (std::vector<double>{4, 4, 4}));
        view.SetDefaultDistance(false);
        // A reference shorter than the map: the missing breakpoints get the default spacing.
        auto wide = memoryMatrix(5, 2);
        view.SetData(wide.get());
        for (double cs : view.ColumnSpacings())
            QVERIFY(cs > 0);
        // Row breakpoints.
        auto rows = memoryVector({100, 150});
        auto tall = memoryMatrix(2, 3);
        view.SetData(tall.get());
        view.SetRowRef(rows.get());
        QCOMPARE(view.RowSpacings(), (std::vector<double>{1, 2, 1}));
        // The radius read back is not the one passed: 0.5 gives 0.25, and 0.01 gives 0.05.
        view.SetSphereRadius(0.5);
        QCOMPARE(view.SphereRadius(), 0.25);
        view.SetSphereRadius(0.01);
        QCOMPARE(view.SphereRadius(), 0.05);
    }

    // Resizes are followed; references destroyed first are forgotten.
    void resizesAndReferences()
    {
        auto view = std::make_unique<TVyd3DMap>();
        auto m = memoryMatrix(5, 4);
        auto ref = memoryVector({1000, 2000});
        view->SetData(m.get());
        view->SetColRef(ref.get());
        // 5 columns × 4 rows give 20 points.
        QCOMPARE(view->Points().size(), size_t(20));
        // The view follows the matrix's new size, 3 × 2 = 6 points, without another SetData.
        m->SetColCount(3);
        m->SetRowCount(2);
        QCOMPARE(view->Points().size(), size_t(6));
        // Once the reference vector is destroyed, the view drops it and keeps one spacing per
        // column.
        ref.reset();
        QVERIFY(!view->ColRef());
        QCOMPARE(view->ColumnSpacings().size(), size_t(3));
        // The matrix goes before the view, so the view must cope with losing its data and still be
        // destroyed after.
        m.reset();
        QVERIFY(view->Points().empty());
        view.reset();
    }

    void cameraAndSelectionKeys()
    {
        TVyd3DMap view;
        view.resize(400, 300);
        auto m = memoryMatrix(4, 3);
        view.SetData(m.get());
        // After eleven presses of A the angle reads 30.
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(&view, Qt::Key_A, Qt::NoModifier);
        QCOMPARE(view.Angle(), 30.0);
        // Shift+A leaves the angle as it was.
        QTest::keyClick(&view, Qt::Key_A, Qt::ShiftModifier); // 'A' is no camera key
        QCOMPARE(view.Angle(), 30.0);
        // R resets the camera; 34 presses of D then reach -99 and mark the view as rotated.
        QTest::keyClick(&view, Qt::Key_R);
        for (int i = 0; i < 34; ++i)
            QTest::keyClick(&view, Qt::Key_D);
        QCOMPARE(view.Angle(), -99.0);
        QVERIFY(view.Rotated());
        // W, Z and C together lift the eye above 2.5; the R below restores every default that is
        // checked.
        QTest::keyClick(&view, Qt::Key_W);
        QTest::keyClick(&view, Qt::Key_Z);
        QTest::keyClick(&view, Qt::Key_C);
        QVERIFY(view.EyeY() > 2.5f);
        QTest::keyClick(&view, Qt::Key_R);
        QCOMPARE(view.Angle(), 0.0);
        QCOMPARE(view.EyeX(), 0.85f);
        QCOMPARE(view.EyeY(), 2.0f);
        QCOMPARE(view.EyeZ(), -2.0f);
        QCOMPARE(view.Tilt(), 0.028f);
        QVERIFY(!view.Rotated());

        // Arrows move the marked cell, within the map.
        QTest::keyClick(&view, Qt::Key_Right);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.CurrentSelection().left, 2);
        QCOMPARE(view.CurrentSelection().top, 2);
        QVERIFY(view.Points()[size_t(1 * 3 + 1)].selected);
        // Five Right presses stop at column 4, the last of the four columns.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.CurrentSelection().left, 4);
        // Shift+Right at the last column leaves the right edge at 4.
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view.CurrentSelection().right, 4);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&view, Qt::Key_Left);
        QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(view.CurrentSelection().left, 1);
        // Shift+Right and Shift+Down grow the selection to right 2 and bottom 3.
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(view.CurrentSelection().right, 2);
        QCOMPARE(view.CurrentSelection().bottom, 3);
        // Rotated: Up moves one column left.
        view.SetSelection({3, 2, 3, 2});
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(&view, Qt::Key_D);
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(view.CurrentSelection().left, 2);
        QCOMPARE(view.CurrentSelection().top, 2);
    }

    void raisingAndLowering()
    {
        TVyd3DMap view;
        auto m = memoryMatrix(4, 3, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
        view.SetData(m.get());
        // Several cells: each one step, whatever the mode.
        view.SetEditMode(TVyd3DMap::emMultiple);
        view.SetSelection({1, 1, 3, 1});
        QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(m->RawValues(), (TVydMatrix::Rows{{11, 11, 11, 10}, {10, 10, 10, 10}, {10, 10, 10, 10}}));
        view.SetEditMode(TVyd3DMap::emSingle);
        // Ctrl+Down in single mode on the last cell lowers RawValues()[2][3] from 10 to 9.
        view.SetSelection({4, 3, 4, 3});
        QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(m->RawValues()[2][3], 9);
        // Custom: the owner's events get the selection rectangle.
        view.SetEditMode(TVyd3DMap::emCustom);
        QRect risen, unrisen;
        // The handler also checks that the matrix it gets is the view's data.
        view.OnCustumRise = [&](TVyd3DMap *, TVydMatrix *mm, const QRect &r) {
            QCOMPARE(mm, m.get());
            risen = r;
        };
        view.OnCustumUnrise = [&](TVyd3DMap *, TVydMatrix *, const QRect &r) { unrisen = r; };
        QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
        // The rectangle runs from QPoint(4, 3) to QPoint(4, 3), the one selected cell.
        QCOMPARE(risen, QRect(QPoint(4, 3), QPoint(4, 3)));
        // A raw key event with code 2 and Control reaches the unrise handler with the same
        // rectangle.
        QKeyEvent code2(QEvent::KeyPress, 2, Qt::ControlModifier);
        QApplication::sendEvent(&view, &code2);
        QCOMPARE(unrisen, risen);
        // In custom mode the view leaves the matrix alone, so the cell keeps the 9 from the
        // single-mode step.
        QCOMPARE(m->RawValues()[2][3], 9);
        // Without a matrix keys do nothing.
        TVyd3DMap empty;
        QTest::keyClick(&empty, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(&empty, Qt::Key_Right);
        QCOMPARE(empty.CurrentSelection().left, 1);
    }

    // emMultiple on one cell raises it and lifts its neighbours by the rule; checked on the ECU.
    void multipleRaiseOnTheEcu()
    {
        // Cells are addressed as row * 12 + column, so these loops fill the first five rows and
        // the centre cell (row 2, column 2) gets 30.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 12; ++c)
                link.c->poke(84, r * 12 + c, 10);
        link.c->poke(84, 2 * 12 + 2, 30);
        // A 5 × 5 window read through the connection instead of from memory.
        TVydMatrix m(nullptr, 84);
        m.SetColCount(5);
        m.SetRowCount(5);
        m.SetConnection(&link.conn);
        TVyd3DMap view;
        view.SetData(&m);
        view.SetEditMode(TVyd3DMap::emMultiple);
        // Selection {3, 3, 3, 3} counts from 1, so it is the centre cell [2][2].
        view.SetSelection({3, 3, 3, 3});
        // The journal is cleared so that exchanges() lists only the traffic of the raise.
        link.c->clearJournal();
        QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
        // The centre goes up by 1 to 31, cells one step away along a row or column go up by 2,
        // cells two steps away go up by 1, and the rest stay at 10.
        const int expected[5][5] = {{10, 10, 11, 10, 10},
                                    {10, 11, 12, 11, 10},
                                    {11, 12, 31, 12, 11},
                                    {10, 11, 12, 11, 10},
                                    {10, 10, 11, 10, 10}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                QCOMPARE(link.c->peek(84, r * 12 + c), expected[r][c]);
        int writes = 0;
        for (const sim::Call &call : link.exchanges()) {
            QCOMPARE(call.op, Op::WriteCell);
            ++writes;
        }
        // The raise makes 17 exchanges, every one of them a cell write.
        QCOMPARE(writes, 17);
        // The view followed every write.
        QCOMPARE(view.Points()[size_t(2 * 5 + 2)].height, 3.1);
    }

    void modificationPanel()
    {
        TVyd3DMap view;
        view.resize(500, 400);
        // The view is shown so the panel's visibility means something.
        view.show();
        auto m = memoryMatrix(3, 2, {50, 50, 50, 50, 50, 50});
        view.SetData(m.get());
        QWidget *panel = view.ModPanel();
        // The panel is 200 × 142 and stays hidden until Return is pressed.
        QCOMPARE(panel->size(), QSize(200, 142));
        QVERIFY(!panel->isVisible());
        // Each child is looked up by its object name; all six must be there.
        auto *edit = panel->findChild<kit::TNumericEdit *>(QStringLiteral("EditValore"));
        auto *percent = panel->findChild<QRadioButton *>(QStringLiteral("RadioPercentuale"));
        auto *relative = panel->findChild<QRadioButton *>(QStringLiteral("RadioRelativa"));
        auto *absolute = panel->findChild<QRadioButton *>(QStringLiteral("RadioAssoluta"));
        auto *ok = panel->findChild<QPushButton *>(QStringLiteral("ButtonOk"));
        auto *cancel = panel->findChild<QPushButton *>(QStringLiteral("ButtonAnnulla"));
        QVERIFY(edit && percent && relative && absolute && ok && cancel);
        QVERIFY(absolute->isChecked());
        QCOMPARE(ok->text(), QStringLiteral("&Ok"));
        QCOMPARE(cancel->text(), QStringLiteral("&Annulla"));

        // The panel opens in the view's bottom-right corner: 500 - 200 = 300 and 400 - 142 = 258.
        view.SetSelection({1, 1, 1, 1});
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), QRect(300, 258, 200, 142));
        // 10 percent of 50 gives 55; Return in the edit applies the value and hides the panel.
        percent->setChecked(true);
        edit->setText(QStringLiteral("10"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        QCOMPARE(m->RawValues()[0][0], 55);

        // Column 2, rows 1 to 2: -3 relative turns both 50s into 47.
        view.SetSelection({2, 1, 2, 2});
        QTest::keyClick(&view, Qt::Key_Return);
        relative->setChecked(true);
        edit->setText(QStringLiteral("-3"));
        ok->click();
        QCOMPARE(m->RawValues()[0][1], 47);
        QCOMPARE(m->RawValues()[1][1], 47);

        // An absolute 7 replaces the value at column 3, row 2, which is RawValues()[1][2].
        view.SetSelection({3, 2, 3, 2});
        QTest::keyClick(&view, Qt::Key_Return);
        absolute->setChecked(true);
        edit->setText(QStringLiteral("7"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m->RawValues()[1][2], 7);

        // Cancel hides the panel and writes nothing.
        QTest::keyClick(&view, Qt::Key_Return);
        cancel->click();
        QVERIFY(!panel->isVisible());
        QCOMPARE(m->RawValues()[1][2], 7);
        // The panel follows the resize and stays in the corner: 600 - 200 = 400, 450 - 142 = 308.
        view.resize(600, 450);
        QCOMPARE(panel->pos(), QPoint(400, 308));
        // With the panel disabled, Return no longer opens it.
        view.SetEnableModPanel(false);
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(!panel->isVisible());
    }
};

QTEST_MAIN(TestVyd3DMap)
#include "tst_vyd3dmap.moc"
