// The map pages in the whole program (the stand-in libraries and the simulated ECU, on virtual
// time), driven through the main window as an installer would: the editor opened from
// CONFIGURA VETTURA, the K map's working point following the engine, an edit and its undo
// reaching the ECU, the level sensor and its thresholds restarting the ECU, and the maps kept through a save, a change
// and a load of the configuration through the main window's file dialogs.
#include "ProgramFixture.h"
#include "app/FormFile.h"
#include "app/FormMain.h"
#include "config/dialogs/MapDialogs.h"
#include "config/dialogs/ModMappa.h"
#include "config/dialogs/ModMappaScript.h"
#include "config/editor/ConfigS.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QTest>

using namespace app;
using config::TFormConfig;

namespace {
QRect cells(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }
} // namespace

class TstMapsE2e : public ProgramFixture {
    Q_OBJECT

    config::ScriptedMapDialogs mapDialogs;
    config::ScopedMapDialogRunner useMapDialogs{&mapDialogs};

    // The editor opened from CONFIGURA VETTURA, on its MAPPA page.
    TFormConfig *openMapPage()
    {
        TFormConfig *e = openEditor<TFormConfig>();
        if (!e)
            return nullptr;
        e->ButtonPageClick(e->ButtonMappa);
        QCoreApplication::processEvents();
        return e;
    }
    kit::TDrawGrid *gridK(TFormConfig *e) const { return e->ctl<kit::TDrawGrid>("DrawGridK"); }
    // The ECU's K-map cell (rows of 12).
    int ecuK(int row, int col) const { return int(bench->peek(84, row * 12 + col)); }
    // The column of the ECU's rpm axis nearest to rpm.
    int nearestRpmColumn(int rpm) const
    {
        int best = 0;
        for (int c = 1; c < data()->GetKMapCols(); ++c)
            if (qAbs(data()->GetKMapRpmPoint(c) - rpm) < qAbs(data()->GetKMapRpmPoint(best) - rpm))
                best = c;
        return best;
    }
    void answerCell(const QString &text, int mode) { mapDialogs.answer(config::cellAnswer(text, mode)); }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init() { startProgramWithEditor(&TFormConfig::create); }
    void cleanup()
    {
        endProgram();
        QCOMPARE(mapDialogs.pending(), 0);
        QCOMPARE(mapDialogs.unexpected(), 0);
    }

    // MAPPA shows the ECU's map and axes, and the working point moves with the engine's rpm
    // into the column of the nearest rpm breakpoint.
    void workingPointFollowsTheEngine()
    {
        TFormConfig *e = openMapPage();
        QVERIFY(e);
        QCOMPARE(e->activePage(), e->control("TabKCoefficienti"));
        auto *g = gridK(e);
        QVERIFY(g->isVisible());
        QCOMPARE(g->ColCount(), data()->GetKMapCols() + 1);
        QCOMPARE(g->RowCount(), data()->GetKMapRows() + 1);
        QCOMPARE(data()->GetKMapRpmPoint(3), int(bench->peek(61, 3)));
        QCOMPARE(data()->GetKMapCell(2, 5), ecuK(2, 5));

        for (int rpm : {1500, 4000, 2500}) {
            bench->setRpm(rpm);
            ticks(e, 4);
            QCOMPARE(e->CursorColumn, nearestRpmColumn(rpm));
            const QRect cell = g->cellRect(e->CursorColumn + 1, e->CursorRow + 1);
            QVERIFY2(e->CursorX >= cell.left() && e->CursorX <= cell.right() + 1,
                     qPrintable(QStringLiteral("rpm %1: x %2 outside %3..%4")
                                    .arg(rpm)
                                    .arg(e->CursorX)
                                    .arg(cell.left())
                                    .arg(cell.right())));
        }
    }

    // A 2 x 2 selection edited +5 in linear mode changes those four cells in the ECU and no
    // other; Undo puts them back in the ECU.
    void editAndUndoReachTheEcu()
    {
        TFormConfig *e = openMapPage();
        QVERIFY(e);
        int before[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                before[r][c] = ecuK(3 + r, 4 + c);
        QVERIFY(!e->MenuUndoMappa->isEnabled());

        auto *g = gridK(e);
        g->setFocus();
        g->SetSelection(cells(5, 4, 6, 5)); // map rows 3-4, columns 4-5
        answerCell(QStringLiteral("5"), config::ModeLinear);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(mapDialogs.shown(), 1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(ecuK(3 + r, 4 + c), before[r][c] + (r < 2 && c < 2 ? 5 : 0));
        QVERIFY(e->MenuUndoMappa->isEnabled());

        e->MenuUndoMappa->trigger();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(ecuK(3 + r, 4 + c), before[r][c]);
        QCOMPARE(data()->GetKMapCell(3, 4), before[0][0]);
        QVERIFY(!e->MenuUndoMappa->isEnabled());
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
    }

    // SENSORI through the whole program: choosing a level sensor with thresholds of its own and
    // confirming new thresholds each write the ECU and restart it, and the link stays open.
    void levelSensorAndThresholdsRestartTheEcu()
    {
        TFormConfig *e = openMapPage();
        QVERIFY(e);
        e->ButtonPageClick(e->ButtonSensori);
        auto *combo = e->ctl<kit::TKeyComboBox>("ComboSensore");
        int own = -1;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemCode(i) == 7)
                own = i;
        QVERIFY(own >= 0);
        bench->clearJournal();
        // Enter opens the list, Enter on the chosen item closes it and takes the choice.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Return);
        QVERIFY(combo->DroppedDown());
        combo->setCurrentIndex(own);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(data()->GetLevelSensorTypeIndex(), 7);
        QCOMPARE(restarts(), 1);
        QVERIFY(e->control("GroupRifSensore")->isVisible());

        const char *names[4] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
        for (int i = 0; i < 4; ++i)
            e->ctl<kit::TNumericEdit>(names[i])->SetAsInteger(30 + 40 * i);
        e->ctl<QAbstractButton>("ButtonAccetta")->click();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(bench->peek(37, i)), 30 + 40 * i);
        QCOMPARE(restarts(), 2);
        QVERIFY(data()->Proto().IsConnected());
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
    }

    // The maps edited on their pages, the configuration saved through the main window after
    // closing the editor, the ECU changed, the file loaded back: the image and the ECU hold the
    // saved maps again, and the MAPPA page shows them.
    void mapsSurviveSaveChangeAndLoad()
    {
        TFormConfig *e = openMapPage();
        QVERIFY(e);
        auto *g = gridK(e);
        g->SetSelection(cells(2, 2, 2, 2));
        answerCell(QStringLiteral("77"), config::ModeAbsolute);
        e->EditKMapSelection();
        QCOMPARE(ecuK(1, 1), 77);

        e->ButtonPageClick(e->ButtonCorrezioni);
        auto *gas = e->ctl<kit::TDrawGrid>("DrawGridTempGas");
        gas->setCurrent(3, 1);
        answerCell(QStringLiteral("7"), config::ModeAbsolute);
        e->EditGasTempCorrections();
        const int correction = data()->GetGasTempCorrection(5);
        QCOMPARE(correction, 107);
        e->close();
        QVERIFY(main()->isEnabled());

        TFormFile *save = openedFileDialog(main()->ButtonSalva);
        QVERIFY(save);
        save->EditName->setText(QStringLiteral("Maps"));
        save->ButtonOkClick();
        QVERIFY(QFile::exists(save->fuelFolder() + QStringLiteral("Maps.") + save->configExt()));

        data()->SetKMapCell(1, 1, 20);
        data()->SetGasTempCorrection(5, 90);
        QCOMPARE(ecuK(1, 1), 20);
        QCOMPARE(data()->GetGasTempCorrection(5), 90);
        data()->ClearModified();

        TFormFile *load = openedFileDialog(main()->ButtonCarica);
        QVERIFY(load);
        load->EditName->setText(QStringLiteral("Maps"));
        load->ButtonOkClick();
        QVERIFY(main()->isEnabled());
        QCOMPARE(data()->GetKMapCell(1, 1), 77);
        QCOMPARE(ecuK(1, 1), 77);
        QCOMPARE(data()->GetGasTempCorrection(5), correction);

        // What the ECU holds now is the loaded map.
        QVERIFY(data()->TransferConfiguration({.flags = transfer::XFER_FROM_ECU, .notify = false}));
        QCOMPARE(data()->GetKMapCell(1, 1), 77);
        QCOMPARE(data()->GetGasTempCorrection(5), correction);
        e = openMapPage();
        QVERIFY(e);
        QCOMPARE(e->activePage(), e->control("TabKCoefficienti"));
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
    }
};

QTEST_MAIN(TstMapsE2e)
#include "tst_maps_e2e.moc"
