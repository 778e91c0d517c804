// What an installer sees of the editor: controls placed by pixels at their places and clear of
// each other, the status bar's read-outs, the page bar's active page, the grids that line up, the
// cell-change dialog's title, where the editor opens again, a larger window, and the editor's own
// texts in the language in force.
#include "EditorFixture.h"
#include "LayoutCheck.h"
#include "config/dialogs/ModMappa.h"
#include "data/LiveFrame.h"
#include "data/iodata.h"
#include "kit/ItalianTexts.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/PanelImage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using config::TFormConfig;

namespace {
// The skinned look of the test edition: frames, read-out pictures and page buttons.
void skinned()
{
    TestEdition::colour = 0x123456;
    for (int n : {20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 34, 35, 60, 61, 62, 63, 64})
        TestEdition::pictures.insert(n);
}

QRect inPage(const QWidget *w, const QWidget *page) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TstEditorLook : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEdition::reset(); }

    // Controls with a place of their own keep its size; none is widened over its neighbour.
    void placedControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Fuori minimo input") << "EditCorrCarbMinimoFM" << QRect(230, 50, 70, 22);
        QTest::newRow("up-down arrows") << "UpDownMap" << QRect(306, 50, 22, 112);
        QTest::newRow("ms unit") << "LabelTInjGas" << QRect(204, 10, 20, 18);
        QTest::newRow("rpm read-out picture") << "ImageGiri" << QRect(78, 7, 110, 18);
        QTest::newRow("rpm unit") << "LabelUnitGiri" << QRect(192, 8, 48, 16);
        QTest::newRow("divider line") << "ShapeReal0" << QRect(255, 4, 2, 87);
    }
    void placedControls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        EditorFixture f;
        TFormConfig &e = f.build();
        QCOMPARE(e.control(name.toLatin1().constData())->geometry(), place);
        // The arrows show no fragment of a number.
        const auto *text = e.ctl<QSpinBox>("UpDownMap")->findChild<QLineEdit *>();
        QVERIFY(!text || text->isHidden());
    }

    // Each read-out stands in the middle of its picture, in a colour that reads on it: black on
    // the plain look's light display, white on the skin's dark one.
    void readouts_data()
    {
        QTest::addColumn<bool>("skin");
        QTest::addColumn<QColor>("text");
        QTest::newRow("plain") << false << QColor(Qt::black);
        QTest::newRow("skinned") << true << QColor(Qt::white);
    }
    void readouts()
    {
        QFETCH(bool, skin);
        QFETCH(QColor, text);
        EditorFixture f;
        if (skin)
            skinned();
        TFormConfig &e = f.build();
        for (const char *name : {"LabGiri", "LabTempGas", "LabCorrGas", "LabApMot", "LabPressione", "LabLambda"}) {
            auto *l = e.ctl<QLabel>(name);
            QCOMPARE(l->alignment(), Qt::AlignCenter);
            QCOMPARE(l->palette().color(QPalette::WindowText), text);
        }
        // The status bar's panels keep their contents inside their frames.
        e.show();
        e.setWindowState(Qt::WindowNoState);
        e.resize(1008, 707);
        settle();
        for (const char *panel : {"PanelTps", "PanelLambda", "PanelTemp", "PanelArr", "PanelStato"}) {
            const QStringList faults = layout::faults(e.control(panel)->window()).filter(QLatin1String(panel));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        e.close();
    }

    // With one bank the injection times stand in the bank-2 places, on the bank-2 pictures:
    // their digits take the colour that reads there (white on a dark picture), not the one of
    // the light bank-1 picture they are paired with.
    void injectionTimesOnTheirPicture()
    {
        EditorFixture f;
        skinned();
        TestEdition::ownColours.insert(61, QColor(0xF0, 0xF4, 0xF8)); // the bank-1 oval, light
        TFormConfig &e = f.build();
        f.dm->Slot("ConfigFlags")[0] |= 0x04; // one bank
        QVERIFY(!f.dm->HasSecondLambdaProbe());
        e.UpdateLambdaLayout();
        for (const char *name : {"LabApMot", "LabApMotBenz"}) {
            auto *l = e.ctl<QLabel>(name);
            const QWidget *under = e.control(name == QByteArray("LabApMot") ? "ImageTInjGas2" : "ImageTInjBenz2");
            QVERIFY(under->geometry().contains(l->geometry().center()));
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::white));
        }
    }

    // A disabled probe's lambda caption: white on the skin's bar, the text colour on the plain
    // look's light bar, where white would not be seen.
    void lambdaCaption_data()
    {
        QTest::addColumn<bool>("skin");
        QTest::addColumn<QColor>("caption");
        QTest::newRow("plain") << false << QApplication::palette().color(QPalette::WindowText);
        QTest::newRow("skinned") << true << QColor(Qt::white);
    }
    void lambdaCaption()
    {
        QFETCH(bool, skin);
        QFETCH(QColor, caption);
        EditorFixture f;
        if (skin)
            skinned();
        TFormConfig &e = f.build();
        f.dm->SetParamValid("TipiLambda", true);
        f.dm->Slot("TipiLambda")[0] = 0; // both probes disabled
        e.TimerDatiTimer();
        QCOMPARE(e.control("LabelLambda")->palette().color(QPalette::WindowText), caption);
    }

    // Every caption and read-out of the status bar reads on what is behind it (the layout
    // check's contrast rule), in both looks and with the lambda probes rich, lean or not in use:
    // the skin's light panels take the white caption of a probe not in use, the dark ovals of
    // the injection times their digits.
    void statusBarContrast_data()
    {
        QTest::addColumn<bool>("skin");
        QTest::addColumn<QString>("probe");
        for (bool skin : {false, true})
            for (const char *probe : {"rich", "lean", "not in use"})
                QTest::addRow("%s, %s", skin ? "skinned" : "plain", probe) << skin << QString::fromLatin1(probe);
    }
    void statusBarContrast()
    {
        QFETCH(bool, skin);
        QFETCH(QString, probe);
        EditorFixture f;
        if (skin)
            skinned();
        TFormConfig &e = f.build();
        f.dm->SetPollTarget(LiveFramePacket);
        const bool unused = probe == QLatin1String("not in use");
        f.dm->SetParamValid("TipiLambda", unused);
        if (unused)
            f.dm->Slot("TipiLambda")[0] = 0; // both probes not in use
        // A reference in the middle; rich on its one side (0 V), lean on the other (5 V), by
        // the probe's sense; both probes enabled.
        f.dm->SetValue(5, 0.45);
        const bool low = (probe == QLatin1String("lean")) == f.dm->IsLambdaInverted();
        std::vector<std::uint8_t> frame(50, 0);
        frame[liveframe::Lambda1] = frame[liveframe::Lambda2] = low ? 0 : 255;
        frame[liveframe::RunningStatus] = 0x60;
        f.ecu.packets[1] = frame;
        f.dm->PollSize = 50;
        e.TimerDatiTimer();
        const QColor caption = e.control("LabelLambda")->palette().color(QPalette::WindowText);
        if (probe == QLatin1String("rich"))
            QCOMPARE(caption, config::kLambdaRich);
        else if (probe == QLatin1String("lean"))
            QCOMPARE(caption, config::kLambdaLean);
        QVERIFY(e.control("LabelLambda")->isEnabled());
        e.show();
        e.setWindowState(Qt::WindowNoState);
        e.resize(1008, 707);
        settle();
        QStringList faults;
        for (const QString &fault : layout::faults(&e))
            if (fault.contains(QLatin1String("contrast")))
                for (const QObject *o : e.findChild<QWidget *>(QStringLiteral("PanelBarra"))->findChildren<QObject *>())
                    if (fault.startsWith(o->objectName() + QLatin1Char(':')))
                        faults << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        e.close();
    }

    // The plain look marks the active page with its button's selected picture.
    void plainPageBar()
    {
        EditorFixture f;
        TFormConfig &e = f.build();
        QVERIFY(!e.ButtonMappa->PictureSelected().isEmpty());
        QVERIFY(e.ButtonMappa->PictureNotSelected().isEmpty()); // the flat button otherwise
        e.ButtonPageClick(e.ButtonMappa);
        QVERIFY(e.ButtonMappa->Selected());
        QVERIFY(!e.ButtonCambio->Selected());
    }

    // The injection sequence's last column is as wide as the others; the two temperature
    // correction grids start at the same place and are as wide.
    void gridsLineUp()
    {
        EditorFixture f;
        TFormConfig &e = f.build();
        e.show();
        e.showPage(e.control("TabBenzina"));
        settle();
        auto *seq = e.ctl<kit::TDrawGrid>("GridSequenza");
        const int last = seq->ColCount() - 1;
        QCOMPARE(seq->cellRect(last, 0).width(), seq->cellRect(last - 1, 0).width());
        QVERIFY(seq->cellRect(last, 0).right() < seq->clientWidth());
        e.showPage(e.control("TabCorrezioni"));
        settle();
        QWidget *page = e.control("TabCorrezioni");
        const QRect gas = inPage(e.control("DrawGridTempGas"), page);
        const QRect reducer = inPage(e.control("DrawGridTempRid"), page);
        QCOMPARE(reducer.x(), gas.x());
        QCOMPARE(reducer.width(), gas.width());
        e.close();
    }

    // The cell-change dialog is wide enough for its title and the program's name after it.
    void cellDialogTitle()
    {
        EditorFixture f;
        TFormConfig &e = f.build();
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QString shown = e.modificaMappa()->windowTitle() + QStringLiteral(" \u2014 ")
            + QGuiApplication::applicationDisplayName();
        QVERIFY(e.modificaMappa()->minimumWidth() > QFontMetrics(bold).horizontalAdvance(shown));
        e.modificaMappa()->setWindowTitle(QStringLiteral("A much longer title of the cell-change dialog"));
        QVERIFY(e.modificaMappa()->minimumWidth()
                > QFontMetrics(bold).horizontalAdvance(e.modificaMappa()->windowTitle()));
    }

    // Shown again, the editor opens where it opened the first time.
    void opensAgainInPlace()
    {
        EditorFixture f;
        TFormConfig &e = f.build();
        e.setWindowState(Qt::WindowNoState);
        e.show();
        settle();
        const QRect first = e.geometry();
        e.close();
        settle();
        e.show();
        settle();
        QCOMPARE(e.geometry(), first);
        e.close();
    }

    // MAPPA in a larger window: the K map's rows grow with the panel, so that little stays
    // empty below the grid; back at the design size they give the room back and the page does
    // not scroll.
    // The grid shown on MAPPA (the K map, or the adaptivity view that lies over it) takes the
    // panel's height as the window grows and gives it back as it shrinks, its rows with it.
    void mapRowsFollowTheWindow_data()
    {
        QTest::addColumn<bool>("adaptivity");
        QTest::newRow("K map") << false;
        QTest::newRow("adaptivity view") << true;
    }
    void mapRowsFollowTheWindow()
    {
        QFETCH(bool, adaptivity);
        EditorFixture f;
        TFormConfig &e = f.build();
        e.show();
        e.showPage(e.control("TabKCoefficienti"));
        e.setWindowState(Qt::WindowNoState);
        e.resize(1008, 707);
        settle();
        if (adaptivity)
            e.RadioAdattaClick();
        settle();
        QWidget *panel = e.control("PanelImageMappa");
        auto *grid = e.ctl<kit::TDrawGrid>(adaptivity ? "DrawGridAdatta" : "DrawGridK");
        QVERIFY(grid->isVisible());
        const int rowBefore = grid->DefaultRowHeight(), gridBefore = grid->height();
        e.resize(1400, 1000);
        settle();
        QVERIFY2(grid->DefaultRowHeight() > rowBefore + 10,
                 qPrintable(QStringLiteral("rows %1 high, %2 before").arg(grid->DefaultRowHeight()).arg(rowBefore)));
        const int emptyBelow = panel->height() - (grid->y() + grid->height());
        QVERIFY2(emptyBelow < 100, qPrintable(QStringLiteral("%1 pixels empty below the grid").arg(emptyBelow)));
        e.resize(1008, 707);
        settle();
        QVERIFY(grid->height() <= gridBefore + 2);
        QVERIFY2(panel->rect().contains(grid->geometry()),
                 qPrintable(QStringLiteral("grid %1x%2 at %3,%4 in a panel of %5x%6")
                                .arg(grid->width())
                                .arg(grid->height())
                                .arg(grid->x())
                                .arg(grid->y())
                                .arg(panel->width())
                                .arg(panel->height())));
        QVERIFY(grid->RowCount() * grid->DefaultRowHeight() <= grid->clientHeight());
        auto *host = qobject_cast<QScrollArea *>(e.control("TabKCoefficienti")->parentWidget()->parentWidget());
        QVERIFY(host);
        QVERIFY(!host->verticalScrollBar()->isVisible());
        e.close();
    }

    // A larger window: the map panels grow in both directions, their grids take their widths
    // from them, and the status bar's panels share its whole width.
    void largerWindow()
    {
        EditorFixture f;
        TFormConfig &e = f.build();
        e.show();
        e.showPage(e.control("TabKCoefficienti"));
        e.setWindowState(Qt::WindowNoState);
        e.resize(1008, 707);
        settle();
        QWidget *panel = e.control("PanelImageMappa");
        auto *grid = e.ctl<kit::TDrawGrid>("DrawGridK");
        const QSize panelBefore = panel->size(), gridBefore = grid->size();
        e.resize(1400, 900);
        settle();
        QVERIFY2(panel->width() > panelBefore.width() + 300 && panel->height() > panelBefore.height() + 150,
                 qPrintable(QStringLiteral("%1x%2").arg(panel->width()).arg(panel->height())));
        QVERIFY(grid->width() > gridBefore.width() + 250); // its width from its panel's
        QVERIFY(grid->height() >= gridBefore.height());
        QVERIFY(panel->geometry().contains(grid->geometry()));
        QWidget *last = e.control("PanelStato");
        QCOMPARE(last->geometry().right() + 1 + 4, e.PanelBarra->width());
        e.close();
    }

    // Texts the editor names itself come from the language tables (Italian here).
    void ownTexts()
    {
        EditorFixture f;
        TFormConfig &e = f.build();
        QCOMPARE(e.ctl<kit::TPanelImage>("PanelLabelDelay")->Caption(), italian::text(1160));
        QCOMPARE(italian::text(1160), QStringLiteral("Ritardo"));
        QCOMPARE(e.ctl<QPushButton>("ButtonObdTool")->text(), italian::text(1161));
        QCOMPARE(italian::text(1161), QStringLiteral("Strumento OBD"));
    }
};

QTEST_MAIN(TstEditorLook)
#include "tst_editor_look.moc"
