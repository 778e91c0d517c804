// The AUTOCALIBRAZIONE page against the simulated ECU: the page follows an advanced calibration
// through its phases (sample colours, complete and incomplete areas, the K map from phase 4, the
// forced end), the two layouts, the arrows and overlays on the real grid, and the rpm-threshold
// input of stored code 3.
#include "MapsFixture.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>
#include <algorithm>

class TstAutocalPage : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MapsFixture> fx;
    config::TFormConfig &editor() const { return *fx->editor; }
    void start(const QList<QByteArray> &stored = {})
    {
        fx = std::make_unique<MapsFixture>(nullptr, 0, stored);
        QVERIFY(fx->connected);
        editor().resize(1008, 707);
        fx->bench->setRpm(1800);
    }
    void openPage() { editor().showPage(editor().control("TabAutocalibrazione")); }
    // Ticks of 25 ms (the page reads the ECU's phase every 100 ticks) until the phase is shown.
    bool tickUntilPhase(int phase)
    {
        for (int i = 0; i < 1000; ++i) {
            fx->clock.advance(25);
            editor().TimerDatiTimer();
            if (editor().ShownAutocalPhase == phase)
                return true;
        }
        return false;
    }
    // The colour painted in grid cell (col, row), at its middle height and 4 pixels in (away
    // from the picture's edge and the centred text).
    QColor cellColour(const char *grid, int col, int row) const
    {
        kit::TDrawGrid *g = fx->grid(grid);
        const QImage picture = g->grab().toImage();
        const QRect r = g->cellRect(col, row);
        return picture.pixelColor(r.left() + 4, r.center().y());
    }
    QString overlayText(int k) const
    {
        return fx->ctl<QLabel>(QByteArray("LabelOverlay" + QByteArray::number(k + 1)).constData())->text();
    }

private slots:
    void cleanup() { fx.reset(); }

    // Started as the live view starts it: the counts sampled so far coloured in the complete
    // areas, grey cells elsewhere; the K map (its done rows green) once the ECU builds it; a
    // forced end read back with box 960.
    void followsTheCalibration()
    {
        start();
        fx->dm->SetArrayValue(217, 0, 1);
        QCOMPARE(fx->bench->peek(217, 0) & 1, 1);
        openPage();
        QCOMPARE(editor().AutocalRpmColumn, 5);
        QCOMPARE(editor().AutocalMapRow, 7);
        QCOMPARE(editor().AutocalHighMapRow, 11);

        // Phase 2: the low loads sampled, areas 0 and 1 complete.
        QVERIFY(tickUntilPhase(2));
        QVERIFY(editor().IsAreaAcquired(1, 1));
        QVERIFY(editor().IsAreaAcquired(6, 12));
        QVERIFY(!editor().IsAreaAcquired(7, 1));
        QVERIFY(!editor().IsAreaAcquired(18, 12));
        // Wanted 20 samples per cell: 21 in cell (0, 11), 10 in cell (0, 0).
        QCOMPARE(fx->dm->GetPetrolMapCount(0, 11), 21);
        QCOMPARE(fx->dm->GetPetrolMapCount(0, 0), 10);
        QCOMPARE(cellColour("DrawGridPetrolNum", 12, 1), QColor(132, 255, 132));
        QCOMPARE(cellColour("DrawGridPetrolNum", 1, 1), QColor(245, 245, 62));
        const QImage gray = fx->ctl<config::TImage>("ImageCell12Gray")->picture().image();
        QCOMPARE(cellColour("DrawGridPetrolNum", 12, 8), gray.pixelColor(4, gray.height() / 2));

        // Phases 4-6: the K map in place of the counts, its rows done in 234 green.
        QVERIFY(tickUntilPhase(6));
        QVERIFY(!editor().control("PanelMappaKAutocal")->isHidden());
        QVERIFY(editor().control("PanelPetrolNum")->isHidden());
        QCOMPARE(fx->dm->GetArrayValue(234, 0), 1.0);
        QCOMPARE(cellColour("DrawGridKAutocal", 3, 1), QColor(132, 255, 132));

        // "Forza fine": the ECU ends, the page reads the calibration back and says so.
        fx->boxes.answer(platform::IdOk);
        fx->ctl<QAbstractButton>("ButtonAdAutocalEnd")->click();
        QCOMPARE(fx->boxes.boxes().size(), 1);
        QCOMPARE(fx->boxes.boxes().first().text, editor().text(960));
        QCOMPARE(fx->bench->peek(217, 0) & 1, 0);
        QVERIFY(tickUntilPhase(7));
        QVERIFY(!editor().control("PanelMappaKAutocal")->isHidden());
    }

    // The phase is followed on every page: a calibration that ends while MAPPA is shown lets
    // the K map be edited again.
    void mapEditsAllowedOnceTheCalibrationEnded()
    {
        start();
        fx->dm->SetArrayValue(217, 0, 1);
        openPage();
        QVERIFY(tickUntilPhase(4));
        editor().showPage(editor().control("TabKCoefficienti"));
        QVERIFY(!editor().CanEditKMap());
        // The ECU ends the calibration by itself (phase 7, 217[0] cleared).
        QVERIFY(tickUntilPhase(7));
        QCOMPARE(fx->bench->peek(217, 0) & 1, 0);
        QVERIFY(editor().CanEditKMap());
        fx->bench->clearJournal();
        fx->grid("DrawGridK")->SetSelection(QRect(1, 1, 1, 1));
        const int before = fx->dm->GetKMapCell(0, 0);
        fx->answerCell("3", config::ModeLinear);
        editor().EditKMapSelection();
        QVERIFY2(fx->boxes.count() == 0, qPrintable(fx->boxes.report()));
        QCOMPARE(fx->ecuK(0, 0), std::min(before + 3, 255));
    }

    // One failed read of the phase keeps the previous phase, and with it the refusal of edits.
    void oneFailedPhaseReadChangesNothing()
    {
        start();
        fx->dm->SetArrayValue(217, 0, 1);
        openPage();
        QVERIFY(tickUntilPhase(2));
        QVERIFY(!editor().CanEditKMap());
        fx->bench->addFault({.op = sim::Op::ReadPacket, .number = 3});
        editor().TickCounter = 99;
        editor().TimerDatiTimer();
        QCOMPARE(editor().ShownAutocalPhase, 2);
        QVERIFY(!editor().CanEditKMap());
        editor().TickCounter = 99;
        editor().TimerDatiTimer();
        QVERIFY(editor().ShownAutocalPhase >= 2);
        QVERIFY(!editor().CanEditKMap());
    }

    void layouts_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QSize>("menu");
        QTest::addColumn<int>("mainTop");
        QTest::newRow("advanced") << true << QSize(490, 69) << 74;
        QTest::newRow("without advanced") << false << QSize(542, 47) << 54;
    }
    void layouts()
    {
        QFETCH(bool, advanced);
        QFETCH(QSize, menu);
        QFETCH(int, mainTop);
        start();
        fx->dm->Slot("EcuCapabilities")[9] = advanced ? 0x08 : 0;
        openPage();
        auto &e = editor();
        QCOMPARE(e.control("PanelMenuAutocalibrazione")->size(), QSize(e.px(menu.width()), e.px(menu.height())));
        QCOMPARE(e.control("PanelAutocalMain")->y(), e.px(mainTop));
        QCOMPARE(e.control("PanelPulsantiAdAutocal")->isHidden(), !advanced);
        QCOMPARE(e.control("PanelStatoAutocalibrazione")->geometry(),
                 e.control("PanelMenuAutocalibrazione")->geometry());
    }

    // The arrows point at the thresholds' edges, each overlay covers its area's cells, and the
    // overlays keep what they showed when they were opened.
    void arrowsAndOverlays()
    {
        start();
        fx->dm->SetArrayValue(217, 0, 1);
        openPage();
        QVERIFY(tickUntilPhase(2));
        auto &e = editor();
        kit::TDrawGrid *g = fx->grid("DrawGridPetrolNum");
        auto cellIn = [&](int col, int row) { return g->cellRect(col, row).translated(g->pos()); };
        QWidget *vert = e.control("FrecciaVert");
        QCOMPARE(vert->x() + vert->width() / 2, cellIn(e.AutocalRpmColumn, 1).left());
        QCOMPARE(vert->y() + vert->height(), g->y());
        QWidget *low = e.control("FrecciaOrizzDx1");
        QCOMPARE(low->y() + vert->width() / 2, cellIn(1, e.AutocalMapRow).top());
        QCOMPARE(low->x(), g->x() + g->width());
        QWidget *high = e.control("FrecciaOrizzSx2");
        QCOMPARE(high->y() + vert->width() / 2, cellIn(1, e.AutocalHighMapRow).top());
        QCOMPARE(high->x() + high->width(), g->x());

        e.ButtonAutocalOverlayClick();
        for (QWidget *o : e.OverlayPanels)
            QVERIFY(!o->isHidden());
        QCOMPARE(e.OverlayPanels[0]->geometry(),
                 cellIn(1, 1).united(cellIn(e.AutocalRpmColumn - 1, e.AutocalMapRow - 1)));
        QCOMPARE(e.OverlayPanels[5]->geometry(),
                 cellIn(e.AutocalRpmColumn, e.AutocalHighMapRow).united(cellIn(12, 18)));
        const QStringList shown{overlayText(0), overlayText(1), overlayText(2),
                                overlayText(3), overlayText(4), overlayText(5)};
        QCOMPARE(shown, (QStringList{"OK", "OK", "5", "3", "3", "2"}));
        QCOMPARE(fx->ctl<kit::TPanelImage>("PanelOverIn3")->Color(), QColor(204, 204, 204));
        // Twice: hidden; a third time: shown with the values of that moment.
        e.ActionOverlayPanels->trigger();
        for (QWidget *o : e.OverlayPanels)
            QVERIFY(o->isHidden());
        e.AutocalAreaThresholds[2] = 5;
        fx->ctl<QAbstractButton>("ButtonAdAutoCalOverlay")->click();
        QVERIFY(!e.OverlayPanels[2]->isHidden());
        QCOMPARE(overlayText(2), QStringLiteral("OK"));
        QCOMPARE(overlayText(3), QStringLiteral("3"));
    }

    // Only the code in force being stored code 3 takes the input's Enter; it writes nothing and
    // places the arrows again by the ECU's threshold.
    void rpmThresholdInput_data()
    {
        QTest::addColumn<QByteArray>("inForce");
        QTest::addColumn<int>("column");
        QTest::newRow("stored code 3") << QByteArray("S3") << 9;
        QTest::newRow("stored code 2") << QByteArray("S2") << 5;
    }
    void rpmThresholdInput()
    {
        QFETCH(QByteArray, inForce);
        QFETCH(int, column);
        start({inForce, "S2", "S3", "S4"});
        openPage();
        QCOMPARE(editor().AutocalRpmColumn, 5);
        fx->dm->Slot("AutocalThresholds")[1] = 5000;
        fx->bench->clearJournal();
        auto *edit = fx->ctl<kit::TNumericEdit>("EditSogliaGiriPerInterpolS");
        edit->SetAsInteger(4000);
        editor().EditSogliaGiriPerInterpolSKeyPress(kit::KeyEnter);
        QCOMPARE(editor().AutocalRpmColumn, column);
        QCOMPARE(fx->bench->peek(218, 1), 3000);
        for (const sim::Call &c : fx->bench->journal())
            QVERIFY(c.op < sim::Op::WriteParameter || c.op > sim::Op::WriteAtAddress);
    }
};

QTEST_MAIN(TstAutocalPage)
#include "tst_autocal_page.moc"
