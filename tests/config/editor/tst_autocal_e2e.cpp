// The AUTOCALIBRAZIONE page in the whole program (the stand-in libraries and the simulated ECU,
// on virtual time): an advanced calibration started through the data module as the live view
// starts it, the editor opened on the page by the main window, the page following the ECU
// through its phases, and "Forza fine" ending it.
#include "ProgramFixture.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "config/editor/ConfigS.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/PanelImage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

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
};

QTEST_MAIN(TstAutocalE2e)
#include "tst_autocal_e2e.moc"
