/*
 * Qt Test cases for the companion widgets that TNumericEdit and TKeyComboBox create beside
 * themselves: a background shape or picture chosen by SkinStyle, and an optional unit label, both
 * placed in the input's parent. Most cases build the inputs in a shown, active window. One case
 * uses an unshown window to check the layout before showing. Each case then compares companion
 * geometry, visibility, parent and lifetime with fixed pixel rules. The property table also covers
 * TButtonImage and TPanelImage, and the last cases walk the Up/Down focus chain linked with
 * SetNextControl and SetPrevControl.
 */
#include "kit/controls/ButtonImage.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

using kit::TKeyComboBox;
using kit::TNumericEdit;

namespace {

// Gives each case a shown, activated 800 x 300 top-level widget, because the key and focus checks
// need an active window; if activation times out the case still runs, with only a warning.
struct Window {
    QWidget window;
    Window()
    {
        window.resize(800, 300);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active: focus events will not arrive");
    }
};

// An input of width 60 and height 31 at (600, 89) whose unit label is 28 x 23.
TNumericEdit *inputWithLabel(QWidget *parent, bool label)
{
    auto *e = new TNumericEdit(parent);
    e->show();
    if (label) {
        e->SetUseUnitLabel(true);
        // Auto size is switched off so that the 28 x 23 set next is the size from which every
        // expected label position and shape width in this file is computed.
        e->UnitLabel()->setAutoSize(false);
        e->UnitLabel()->resize(28, 23);
    }
    // The bounds are set after the label exists, so with a label the input already has both
    // companions' inputs in place when it is positioned.
    e->setGeometry(600, 89, 60, 31);
    return e;
}

} // namespace

class TestInputCompanions : public QObject {
    Q_OBJECT
private slots:
    // Published properties and their initial values, read through the meta-object as the
    // windows set them.
    void publishedProperties_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("initial");
        // The edit and the combo box are expected to publish the same eight properties with the
        // same initial values, so one loop adds both sets of rows.
        for (const char *kind : {"edit", "combo"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s SkinStyle", kind) << k << "SkinStyle" << QVariant::fromValue(kit::skin::asNone);
            QTest::addRow("%s ShapePenWidth", kind) << k << "ShapePenWidth" << QVariant(2);
            QTest::addRow("%s ShapeLeftSpacing", kind) << k << "ShapeLeftSpacing" << QVariant(0);
            QTest::addRow("%s FixedShape", kind) << k << "FixedShape" << QVariant(false);
            QTest::addRow("%s UseUnitLabel", kind) << k << "UseUnitLabel" << QVariant(false);
            QTest::addRow("%s Visible", kind) << k << "Visible" << QVariant(true);
            QTest::addRow("%s DataCode", kind) << k << "DataCode" << QVariant(-1);
            QTest::addRow("%s DataIndex", kind) << k << "DataIndex" << QVariant(-1);
        }
        QTest::addRow("button AlphaBlendValue") << "button"
                                                << "AlphaBlendValue" << QVariant(255);
        QTest::addRow("button FocusWithKey") << "button"
                                             << "FocusWithKey" << QVariant(true);
        QTest::addRow("button Selected") << "button"
                                         << "Selected" << QVariant(false);
        QTest::addRow("button CaptionTop") << "button"
                                           << "CaptionTop" << QVariant(0);
        QTest::addRow("button Caption") << "button"
                                        << "Caption" << QVariant(QString());
        QTest::addRow("panel AlphaValue") << "panel"
                                          << "AlphaValue" << QVariant(255);
        QTest::addRow("panel AlphaBlend") << "panel"
                                          << "AlphaBlend" << QVariant(false);
        QTest::addRow("panel Color") << "panel"
                                     << "Color" << QVariant(QColor(Qt::white));
    }
    void publishedProperties()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QVariant, initial);
        std::unique_ptr<QWidget> w;
        if (kind == "edit")
            w = std::make_unique<TNumericEdit>();
        else if (kind == "combo")
            w = std::make_unique<TKeyComboBox>();
        else if (kind == "button")
            w = std::make_unique<kit::TButtonImage>();
        else
            w = std::make_unique<kit::TPanelImage>();
        // The property is read by name through the meta-object, so an invalid QVariant means the
        // class does not publish it; QVERIFY2 then reports the property's name.
        const QVariant v = w->property(name.toLatin1().constData());
        QVERIFY2(v.isValid(), qPrintable(name));
        // SkinStyle values are taken out as kit::skin::TSkinStyle and compared as enum values;
        // every other property is compared as a whole QVariant.
        if (initial.metaType() == QMetaType::fromType<kit::skin::TSkinStyle>())
            QCOMPARE(v.value<kit::skin::TSkinStyle>(), initial.value<kit::skin::TSkinStyle>());
        else
            QCOMPARE(v, initial);
    }

    void skinStyleByName()
    {
        Window w;
        auto *e = new TNumericEdit(&w.window);
        // The property must accept the enumerator's name as a string and turn it into the style,
        // which creates the background shape at once.
        QVERIFY(e->setProperty("SkinStyle", QStringLiteral("asShape")));
        QVERIFY(e->BackShape());
        QCOMPARE(e->BackShape()->objectName(), QStringLiteral("BackShape"));
        QCOMPARE(e->BackShape()->brushColor(), QColor(225, 31, 38));
        QCOMPARE(e->BackShape()->penColor(), QColor(225, 31, 38));
        // The shape's parent is the window, not the edit, so it is a sibling drawn behind the
        // input rather than a child inside it.
        QCOMPARE(e->BackShape()->parentWidget(), &w.window);
    }

    // Shape rule and label rule.
    void placesShapeAndLabel_data()
    {
        QTest::addColumn<bool>("label");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QRect>("shape");
        // Pen width 2 puts the shape 2 pixels outside the input at (598, 87) with height 31 + 4 =
        // 35; with the label the width is 2 + 60 + 28 + 24 = 114, and without it 2 + 60 + 2 = 64.
        QTest::newRow("with label") << true << 0 << QRect(598, 87, 114, 35);
        QTest::newRow("without label") << false << 0 << QRect(598, 87, 64, 35);
        // With spacing 5 the left edge moves to 600 - 5 = 595 and the width becomes 5 + 60 + 2 =
        // 67, while the top and height stay as with spacing 0.
        QTest::newRow("spacing 5, no label") << false << 5 << QRect(595, 87, 67, 35);
    }
    void placesShapeAndLabel()
    {
        QFETCH(bool, label);
        QFETCH(int, spacing);
        QFETCH(QRect, shape);
        Window w;
        TNumericEdit *e = inputWithLabel(&w.window, label);
        e->SetShapeLeftSpacing(spacing);
        e->SetSkinStyle(kit::skin::asShape);
        QCOMPARE(e->BackShape()->geometry(), shape);
        if (label) {
            // The label sits 10 pixels right of the input (600 + 60 + 10 = 670) and is centred in
            // its height: 89 + (31 - 23) / 2 = 93.
            QCOMPARE(e->UnitLabel()->pos(), QPoint(670, 93));
            QCOMPARE(e->UnitLabel()->objectName(), QStringLiteral("UnitLabel"));
            QCOMPARE(e->UnitLabel()->property("FontColor").value<QColor>(), QColor(Qt::white));
        }
        QVERIFY(e->BackShape()->isVisible());
    }

    void dropsTheLabelFromTheShapeEvenWhenFixed()
    {
        Window w;
        TNumericEdit *e = inputWithLabel(&w.window, true);
        e->SetSkinStyle(kit::skin::asShape);
        e->SetFixedShape(true);
        e->SetUseUnitLabel(false);
        QVERIFY(!e->UnitLabel());
        // After the label is gone the shape falls back to 2 + 60 + 2 = 64, even though FixedShape
        // would otherwise keep its size.
        QCOMPARE(e->BackShape()->width(), 64);
    }

    void followsTheInputsBounds_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QRect>("shapeAfter");
        // Moving to (500, 189, 80, 41) widens the input by 20, so the 100-wide shape becomes 120;
        // it sits at 498, 187 with height 41 + 4 = 45. With FixedShape the shape keeps (598, 87,
        // 100, 35).
        QTest::newRow("shape follows, width by the same amount") << false << QRect(498, 187, 120, 45);
        QTest::newRow("FixedShape stays") << true << QRect(598, 87, 100, 35);
    }
    void followsTheInputsBounds()
    {
        QFETCH(bool, fixed);
        QFETCH(QRect, shapeAfter);
        Window w;
        TNumericEdit *e = inputWithLabel(&w.window, true);
        e->SetSkinStyle(kit::skin::asShape);
        e->BackShape()->resize(100, 35); // whatever width it had
        e->SetFixedShape(fixed);
        e->setGeometry(500, 189, 80, 41);
        QCOMPARE(e->BackShape()->geometry(), shapeAfter);
        // The label follows the input in both rows: 500 + 80 + 10 = 590, and 189 + (41 - 23) / 2 =
        // 198.
        QCOMPARE(e->UnitLabel()->pos(), QPoint(590, 198));
    }

    // A window places its inputs before it is shown: the companions are where the rules put them
    // once it shows, whatever the order of the settings.
    void placedBeforeTheWindowShows_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("style, bounds, pen width") << "style bounds pen";
        QTest::newRow("style, bounds, spacing") << "style bounds spacing";
        QTest::newRow("bounds, style") << "bounds style pen";
        QTest::newRow("style, pen width, bounds") << "style pen bounds";
    }
    void placedBeforeTheWindowShows()
    {
        QFETCH(QString, order);
        // A plain hidden widget instead of the Window helper, so every setting below is made
        // before the first show.
        QWidget window;
        window.resize(800, 300);
        auto *e = new TNumericEdit(&window);
        e->SetUseUnitLabel(true);
        e->UnitLabel()->setAutoSize(false);
        e->UnitLabel()->resize(28, 23);
        // Each data row names the order in which style, bounds, pen width and spacing are applied;
        // all orders must reach the same final layout.
        for (const QString &step : order.split(QLatin1Char(' '))) {
            if (step == "style")
                e->SetSkinStyle(kit::skin::asShape);
            else if (step == "bounds")
                e->setGeometry(600, 89, 60, 31);
            else if (step == "pen")
                e->SetShapePenWidth(2);
            else if (step == "spacing")
                e->SetShapeLeftSpacing(0);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Same numbers as the "with label" row of placesShapeAndLabel, whatever order produced
        // them.
        QCOMPARE(e->BackShape()->geometry(), QRect(598, 87, 114, 35));
        QCOMPARE(e->UnitLabel()->pos(), QPoint(670, 93));
    }

    void switchesShapeForPicture()
    {
        Window w;
        TNumericEdit *e = inputWithLabel(&w.window, false);
        e->SetSkinStyle(kit::skin::asShape);
        // A QPointer reads null once the widget is deleted, which shows the shape was destroyed,
        // not just hidden.
        QPointer<QWidget> shape = e->BackShape();
        e->SetSkinStyle(kit::skin::asImage);
        QVERIFY(shape.isNull());
        QVERIFY(!e->BackShape());
        QVERIFY(e->BackImage());
        QCOMPARE(e->BackImage()->objectName(), QStringLiteral("BackImage"));
        // The picture uses the same no-label rule as the shape, 2 + 60 + 2 wide, and grows to 2 +
        // 70 + 2 = 74 when the input widens to 70.
        QCOMPARE(e->BackImage()->geometry(), QRect(598, 87, 64, 35));
        e->setGeometry(600, 89, 70, 31);
        QCOMPARE(e->BackImage()->geometry(), QRect(598, 87, 74, 35));
        e->SetSkinStyle(kit::skin::asNone);
        QVERIFY(!e->BackImage());
    }

    void scalesWithTheWindow()
    {
        Window w;
        TNumericEdit *e = inputWithLabel(&w.window, true);
        e->SetSkinStyle(kit::skin::asShape);
        e->changeScale(1, 2);
        QCOMPARE(e->geometry(), QRect(300, 45, 30, 16)); // 44.5 and 15.5 round away from zero
        // Only the input is scaled; the pen offset, the 28-wide label and the 24 extra pixels keep
        // their size, giving 2 + 30 + 28 + 24 = 84, and the height is 16 + 4 = 20.
        QCOMPARE(e->BackShape()->geometry(), QRect(298, 43, 2 + 30 + 28 + 24, 20));
        // Integer division truncates (16 - 23) / 2 to -3, so the label's top is 42, above the
        // input's top at 45.
        QCOMPARE(e->UnitLabel()->pos(), QPoint(340, 45 + (16 - 23) / 2));
    }

    void companionsFollowVisibilityAndParent()
    {
        Window w;
        auto *e = new TKeyComboBox(&w.window);
        e->show();
        e->SetSkinStyle(kit::skin::asShape);
        e->SetUseUnitLabel(true);
        QVERIFY(e->BackShape()->isVisible());
        // SetVisible hides the companions together with the input, and the Visible property reads
        // back false.
        e->SetVisible(false);
        QVERIFY(!e->BackShape()->isVisible());
        QVERIFY(!e->UnitLabel()->isVisible());
        QCOMPARE(e->property("Visible").toBool(), false);
        // Showing again through QWidget::setVisible, not SetVisible, must also bring both
        // companions back.
        e->setVisible(true);
        QVERIFY(e->BackShape()->isVisible());
        QVERIFY(e->UnitLabel()->isVisible());

        QWidget other;
        // Reparenting the input moves both companions to the new parent with it.
        e->setParent(&other);
        QCOMPARE(e->BackShape()->parentWidget(), &other);
        QCOMPARE(e->UnitLabel()->parentWidget(), &other);
        QPointer<QWidget> shape = e->BackShape();
        delete e;
        QVERIFY(shape.isNull()); // the input owns its companions
    }

    void companionsWithoutParentStayHidden()
    {
        // No parent at all, so there is no widget the label could be placed into.
        TNumericEdit e;
        e.SetUseUnitLabel(true);
        e.show();
        QVERIFY(!e.UnitLabel()->isVisible()); // never a window of its own
    }

    // Focus chain: a -> b -> c. Which control Down moves to from a.
    void focusChain_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("focused");
        QTest::newRow("next") << ""
                              << "b";
        QTest::newRow("hidden next edit skipped") << "hide b"
                                                  << "c";
        QTest::newRow("disabled next edit skipped") << "disable b"
                                                    << "c";
        QTest::newRow("hidden combo skipped") << "combo b, hide b"
                                              << "c";
        // A QPushButton has no next link, so a hidden plain control cannot be skipped and the
        // focus stays on a.
        QTest::newRow("hidden plain control ends the walk") << "plain b, hide b"
                                                            << "a";
        QTest::newRow("all hidden: stays") << "hide b, hide c"
                                           << "a";
        // c's next is set to b, which forms the loop b -> c -> b of hidden inputs; the walk must
        // stop and leave the focus on a.
        QTest::newRow("loop of hidden inputs ends") << "hide b, hide c, loop"
                                                    << "a";
        QTest::newRow("no next: stays") << "unlink"
                                        << "a";
        // After b is deleted, Down from a must neither crash nor move the focus.
        QTest::newRow("deleted next: stays") << "delete b"
                                             << "a";
    }
    void focusChain()
    {
        QFETCH(QString, setup);
        QFETCH(QString, focused);
        Window w;
        const QStringList steps = setup.split(", ", Qt::SkipEmptyParts);
        auto *a = new TNumericEdit(&w.window);
        QWidget *b = nullptr;
        // The kind of control b is chosen by the row's setup words before any linking happens.
        if (steps.contains("combo b"))
            b = new TKeyComboBox(&w.window);
        else if (steps.contains("plain b"))
            b = new QPushButton(&w.window);
        else
            b = new TNumericEdit(&w.window);
        auto *c = new TNumericEdit(&w.window);
        for (QWidget *x : {static_cast<QWidget *>(a), b, static_cast<QWidget *>(c)}) {
            x->setObjectName(x == a ? "a" : x == b ? "b" : "c");
            x->show();
        }
        a->SetNextControl(b);
        // qobject_cast yields null for the other kind and for a QPushButton, so b is linked on to
        // c only when it is one of the two kit inputs.
        if (auto *be = qobject_cast<TNumericEdit *>(b))
            be->SetNextControl(c);
        if (auto *bc = qobject_cast<TKeyComboBox *>(b))
            bc->SetNextControl(c);
        for (const QString &s : steps) {
            if (s == "hide b")
                b->hide();
            else if (s == "hide c")
                c->hide();
            else if (s == "disable b")
                b->setEnabled(false);
            else if (s == "unlink")
                a->SetNextControl(nullptr);
            else if (s == "delete b")
                delete b;
            else if (s == "loop")
                c->SetNextControl(a->NextControl());
        }
        // The focus is given with a keyboard reason before Down is sent.
        a->setFocus(Qt::TabFocusReason);
        QTest::keyClick(a, Qt::Key_Down);
        // Checked first so that a missing focus widget fails here instead of crashing in the name
        // comparison.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void upWalksBack()
    {
        Window w;
        auto *a = new TNumericEdit(&w.window);
        auto *b = new TKeyComboBox(&w.window);
        auto *c = new TNumericEdit(&w.window);
        for (QWidget *x : {static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(c)})
            x->show();
        c->SetPrevControl(b);
        b->SetPrevControl(a);
        // The disabled combo is skipped through its own previous link, so Up from c lands on a.
        b->setEnabled(false);
        c->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c, Qt::Key_Up);
        QVERIFY(a->hasFocus());
        QTest::keyClick(a, Qt::Key_Up); // no previous control
        QVERIFY(a->hasFocus());
    }
};

QTEST_MAIN(TestInputCompanions)
#include "tst_inputcompanions.moc"
