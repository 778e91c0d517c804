// The AUTOCALIBRAZIONE page in the whole program (the stand-in libraries and the simulated ECU,
// on virtual time): an advanced calibration started through the data module as the live view
// starts it, the editor opened on the page by the main window, the page following the ECU
// through its phases, and "Forza fine" ending it; from the other pages, the K map read back at
// the end of a calibration and the phase known from the editor's first tick.
#include "ProgramFixture.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "config/dialogs/MapDialogs.h"
#include "config/dialogs/ModMappaScript.h"
#include "config/editor/ConfigS.h"
#include "data/TransferRequest.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/PanelImage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <array>

using config::TFormConfig;

class TstAutocalE2e : public ProgramFixture {
    Q_OBJECT

    TFormConfig *editor() const { return editorAs<TFormConfig>(); }
    // Ticks of 25 ms until the page shows the phase (it reads the ECU's phase every 100 ticks).
    bool tickUntilPhase(TFormConfig *e, int phase)
    {
        for (int i = 0; i < 1000; ++i) {
            clock.advance(25);
            e->TimerDatiTimer();
            if (e->ShownAutocalPhase == phase)
                return true;
        }
        return false;
    }
    // The ECU's advanced-calibration phase as the ECU reports it now (packet 3, byte 6), read
    // every 100 ms of virtual time until it is `phase`.
    bool ecuUntilPhase(int phase)
    {
        for (int i = 0; i < 400; ++i) {
            std::array<unsigned char, 50> block{};
            int room = int(block.size());
            if (data()->Proto().ReadPacket(3, block.data(), &room) && block[6] == phase)
                return true;
            clock.advance(100);
        }
        return false;
    }
    // The K-map cells (the hidden last row included) whose image value differs from the ECU's.
    QStringList imageDiffersFromEcu() const
    {
        QStringList cells;
        for (int r = 0; r <= data()->GetKMapRows(); ++r)
            for (int c = 0; c < data()->GetKMapCols(); ++c)
                if (data()->GetKMapCell(r, c) != int(bench->peek(84, r * 12 + c)))
                    cells << QStringLiteral("(%1,%2) %3/%4")
                                 .arg(r)
                                 .arg(c)
                                 .arg(data()->GetKMapCell(r, c))
                                 .arg(bench->peek(84, r * 12 + c));
        return cells;
    }
    QStringList overlayTexts(TFormConfig *e) const
    {
        QStringList texts;
        for (int k = 1; k <= 6; ++k)
            texts << e->ctl<QLabel>(QByteArray("LabelOverlay" + QByteArray::number(k)).constData())->text();
        return texts;
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init() { startProgramWithEditor(&TFormConfig::create); }
    void cleanup() { endProgram(); }

    void followsAnAdvancedCalibration()
    {
        bench->setRpm(1800);
        data()->SetArrayValue(217, 0, 1);
        main()->OpenConfigurationForm();
        QCoreApplication::processEvents();
        TFormConfig *e = editor();
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->activePage(), e->control("TabAutocalibrazione"));
        QVERIFY(!e->control("PanelPulsantiAdAutocal")->isHidden());
        QVERIFY(!e->control("PanelPetrolNum")->isHidden());

        // Sampling: the low-load areas complete first, then all of them.
        QVERIFY(tickUntilPhase(e, 2));
        QVERIFY(data()->GetPetrolMapCount(0, 0) > 0);
        QVERIFY(e->IsAreaAcquired(1, 1));
        QVERIFY(!e->IsAreaAcquired(18, 12));
        e->ButtonAutocalOverlayClick();
        QCOMPARE(overlayTexts(e), (QStringList{"OK", "OK", "5", "3", "3", "2"}));
        QVERIFY(tickUntilPhase(e, 3));
        e->ButtonAutocalOverlayClick();
        QVERIFY(e->OverlayPanels[0]->isHidden());
        e->ButtonAutocalOverlayClick();
        QCOMPARE(overlayTexts(e), QStringList(6, QStringLiteral("OK")));

        // The ECU builds the K map: the page shows it in place of the counts.
        QVERIFY(tickUntilPhase(e, 4));
        QVERIFY(!e->control("PanelMappaKAutocal")->isHidden());
        QVERIFY(e->control("PanelPetrolNum")->isHidden());
        QVERIFY(e->control("ButtonAutocalOverlay")->isHidden());
        QVERIFY(!e->CanEditKMap());

        // "Forza fine": the ECU ends, the page reads the calibration back and says so.
        boxes.answer(platform::IdOk);
        e->ctl<QAbstractButton>("ButtonAdAutocalEnd")->click();
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().first().text, data()->Translator->GetText(960));
        QCOMPARE(bench->peek(217, 0) & 1, 0);
        QVERIFY(tickUntilPhase(e, 7));
        QCOMPARE(e->ctl<kit::TPanelImage>("PanelStatoAutocalibrazione")->Caption(), data()->Translator->GetText(877));
        QVERIFY(e->CanEditKMap());
    }

    // An advanced calibration watched from a page other than AUTOCALIBRAZIONE: once the phase
    // read sees the calibration end, the image holds the ECU's learnt K map, so that a save
    // and a load of the configuration keep the learnt cells in the ECU.
    void kMapFollowsTheEndOfACalibration_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("MAPPA") << QByteArray("TabKCoefficienti");
        QTest::newRow("CAMBIO") << QByteArray("TabCambio");
    }
    void kMapFollowsTheEndOfACalibration()
    {
        QFETCH(QByteArray, page);
        bench->setRpm(1800);
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        e->showPage(e->control(page.constData()));
        data()->SetArrayValue(217, 0, 1);
        QVERIFY(tickUntilPhase(e, 4));
        QVERIFY(tickUntilPhase(e, 7));
        QVERIFY2(imageDiffersFromEcu().isEmpty(), qPrintable(imageDiffersFromEcu().join(QLatin1Char(' '))));
        std::array<int, 156> learnt{};
        for (int i = 0; i < 156; ++i)
            learnt[std::size_t(i)] = int(bench->peek(84, i));

        const QByteArray file = QDir(docs.path()).filePath(QStringLiteral("learnt.cfg")).toLocal8Bit();
        QVERIFY(data()->TransferConfiguration({.flags = transfer::XFER_TO_FILE, .fileName = file}));
        QVERIFY(data()->TransferConfiguration(
            {.flags = transfer::XFER_FROM_FILE | transfer::XFER_TO_ECU, .fileName = file}));
        for (int r = 0; r <= data()->GetKMapRows(); ++r)
            for (int c = 0; c < data()->GetKMapCols(); ++c)
                QCOMPARE(int(bench->peek(84, r * 12 + c)), learnt[std::size_t(r * 12 + c)]);
    }

    // The editor knows the ECU's phase from the first tick of each showing: with a calibration
    // under way before the editor opens (the first showing, or a later one whose earlier showing
    // saw none), a K-map edit right away is refused and writes nothing.
    void phaseKnownFromTheFirstTick_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("first showing") << false;
        QTest::newRow("later showing") << true;
    }
    void phaseKnownFromTheFirstTick()
    {
        QFETCH(bool, later);
        config::ScriptedMapDialogs cellDialogs;
        config::ScopedMapDialogRunner useCellDialogs{&cellDialogs};
        bench->setRpm(1800);
        if (later) {
            TFormConfig *e = openEditor<TFormConfig>();
            QVERIFY(e);
            ticks(e, 7);
            QCOMPARE(e->ShownAutocalPhase, 0);
            e->close();
        }
        data()->SetArrayValue(217, 0, 1);
        QVERIFY(ecuUntilPhase(2));
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        e->showPage(e->control("TabKCoefficienti"));
        ticks(e, 1);

        const int before = int(bench->peek(84, 0));
        bench->clearJournal();
        boxes.clear();
        boxes.answer(platform::IdOk, data()->Translator->GetText(903));
        cellDialogs.answer(config::cellAnswer(QStringLiteral("5"), config::ModeLinear));
        e->ctl<kit::TDrawGrid>("DrawGridK")->SetSelection(QRect(1, 1, 1, 1));
        e->EditKMapSelection();
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(cellDialogs.shown(), 0);
        QCOMPARE(int(bench->peek(84, 0)), before);
        QCOMPARE(data()->GetKMapCell(0, 0), before);
    }
};

QTEST_MAIN(TstAutocalE2e)
#include "tst_autocal_e2e.moc"
