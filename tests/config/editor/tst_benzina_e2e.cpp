// The BENZINA page in the whole program (the stand-in libraries and the simulated ECU, on
// virtual time), driven as an installer would: the injection sequence advanced on petrol at idle
// and restored, its grid showing the ECU's cylinders; split fuel switched on and a value edited
// through the cell-change dialog into the ECU.
#include "ProgramFixture.h"
#include "app/FormMain.h"
#include "config/dialogs/MapDialogs.h"
#include "config/dialogs/ModMappa.h"
#include "config/dialogs/ModMappaScript.h"
#include "config/editor/ConfigS.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"

#include <QCheckBox>
#include <QTest>

using namespace app;
using config::TFormConfig;

class TstBenzinaE2e : public ProgramFixture {
    Q_OBJECT

    config::ScriptedMapDialogs mapDialogs;
    config::ScopedMapDialogRunner useMapDialogs{&mapDialogs};

    // The editor opened from CONFIGURA VETTURA, on its BENZINA page, after a few live ticks.
    TFormConfig *openPetrolPage()
    {
        TFormConfig *e = openEditor<TFormConfig>();
        if (!e)
            return nullptr;
        e->ButtonPageClick(e->ButtonBenzina);
        QCoreApplication::processEvents();
        ticks(e, 4);
        return e;
    }
    // Row 1 (gas outputs per cylinder) of the ECU's injection sequence.
    QList<int> ecuOutputs() const
    {
        QList<int> out;
        for (int i = 0; i < 8; ++i)
            out << int(bench->peek(13, 8 + i));
        return out;
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init() { startProgramWithEditor(&TFormConfig::create); }
    void cleanup()
    {
        endProgram();
        QCOMPARE(mapDialogs.pending(), 0);
        QCOMPARE(mapDialogs.unexpected(), 0);
    }

    // On petrol at 800 rpm, ticking "Anticipa la sequenza di iniezione" shifts the ECU's gas
    // outputs by one cylinder of its firing order, clears the gas-exclusion mask and restarts
    // the ECU; the grid and its list show the shifted outputs. Unticking restores the standard
    // outputs.
    void sequenceAdvanceAndRestore()
    {
        bench->setOnGas(false);
        bench->setRpm(800);
        TFormConfig *e = openPetrolPage();
        QVERIFY(e);
        const QList<int> standard = ecuOutputs();
        QCOMPARE(standard, QList<int>({1, 2, 4, 8, 0, 0, 0, 0}));
        bench->poke(172, 0, 0x05); // two injectors excluded from gas
        bench->clearJournal();

        auto *box = e->ctl<QCheckBox>("CheckModificaSequenza");
        QVERIFY(box->isEnabled());
        boxes.answer(platform::IdOk, QStringLiteral("Anticipo sequenza"));
        box->click();
        QVERIFY2(boxes.count() == 1, qPrintable(boxes.report()));
        QVERIFY(box->isChecked());
        QVERIFY(data()->GetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE));
        const QList<int> advanced = ecuOutputs();
        QVERIFY(advanced != standard);
        QList<int> sorted = advanced;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, QList<int>({0, 0, 0, 0, 1, 2, 4, 8})); // the same outputs, moved
        QCOMPARE(int(bench->peek(172)), 0);
        QVERIFY(restarts() >= 1);

        // The grid shows the ECU's cylinders, and its list the shifted mask of column 1's.
        auto *grid = e->ctl<kit::TDrawGrid>("GridSequenza");
        auto *combo = e->ctl<kit::TKeyComboBox>("ComboSequenza");
        const bool storedCode1 = PersCodeMatches(PersStoredCode1());
        if (!storedCode1) {
            QVERIFY(grid->isVisible());
            QVERIFY(combo->isVisible());
        }
        const int a = data()->GetInjectionSequence(0, 0);
        QCOMPARE(a, int(bench->peek(13, 0)));
        if (!storedCode1) {
            QCOMPARE(combo->count(), 4);
            QCOMPARE(combo->itemCode(combo->currentIndex()), advanced[a]);
        }

        // Unticked: the standard outputs again, text 594.
        bench->clearJournal();
        boxes.answer(platform::IdOk, QStringLiteral("Ripristino sequenza"));
        box->click();
        QVERIFY2(boxes.count() == 2, qPrintable(boxes.report()));
        QVERIFY(!data()->GetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE));
        QCOMPARE(ecuOutputs(), standard);
        QVERIFY(restarts() >= 1);
    }

    // Split fuel switched on shows its grid; a value edited through the cell-change dialog
    // reaches the ECU, and a load that would break the order does not.
    void splitFuelEdit()
    {
        TFormConfig *e = openPetrolPage();
        QVERIFY(e);
        auto *box = e->ctl<QCheckBox>("CheckSplitFuel");
        if (!box->isEnabled())
            QSKIP("the ECU has no split fuel");
        boxes.answer(platform::IdOk);
        box->click();
        QVERIFY(data()->GetFeatureFlag(OPTION_SPLIT_FUEL));
        auto *grid = e->ctl<kit::TDrawGrid>("DrawGridSplitFuel");
        QVERIFY(grid->isVisible());
        QVERIFY(!grid->cellRect(0, 0).isEmpty());

        grid->setCurrent(3, 1);
        mapDialogs.answer(config::cellAnswer(QStringLiteral("12"), config::ModeAbsolute));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(int(bench->peek(197, 3)), 12);
        QCOMPARE(data()->GetSplitFuelValue(3), 12);

        for (int i = 0; i < 10; ++i)
            data()->SetSplitFuelLoad(i, 1.0 + 0.1 * i);
        const std::int32_t load5 = bench->peek(196, 5);
        grid->setCurrent(5, 0);
        mapDialogs.answer(config::cellAnswer(QLocale().toString(2.5), config::ModeAbsolute));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(bench->peek(196, 5), load5); // above load 6: skipped
        mapDialogs.answer(config::cellAnswer(QLocale().toString(1.55), config::ModeAbsolute));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(qAbs(data()->GetSplitFuelLoad(5) - 1.55) < 0.011);
        QCOMPARE(bench->peek(196, 5), std::int32_t(31)); // 1.55 bar in 0.05 bar steps
    }
};

QTEST_MAIN(TstBenzinaE2e)
#include "tst_benzina_e2e.moc"
