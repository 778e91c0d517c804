// The diagnosis window in the whole program (the stand-in libraries and the simulated ECU, on
// virtual time), driven through the main window as an installer would: errors shown and
// cleared, an injector excluded and the main window's warning after closing, self-diagnosis
// switched on, the fuel switched, the operating times of the engine, F12, and the poll and the
// main window given back on closing.
#include "ProgramFixture.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "live/diagnosis/Diagnosi.h"
#include "live/diagnosis/DiagnosiRules.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace app;
using live::TFormDiagnosi;

class TstDiagnosiE2e : public ProgramFixture {
    Q_OBJECT

    QString t(int n) const { return data()->Translator->GetText(n); }
    // The window that DIAGNOSI opened.
    TFormDiagnosi *openDiagnosis()
    {
        main()->ButtonDiagnosi->click();
        QCoreApplication::processEvents();
        return qobject_cast<TFormDiagnosi *>(main()->DiagnosisForm.data());
    }
    const TFormDiagnosi::InjectorControls &injector(TFormDiagnosi *w, char letter)
    {
        for (size_t i = 0; i < live::diagnosi::kInjectors.size(); ++i)
            if (live::diagnosi::kInjectors[i].letter == letter)
                return w->Injectors[i];
        return w->Injectors[0];
    }
    // Minutes of virtual time with the engine running (one live-frame poll a minute).
    void runEngine(int minutes)
    {
        for (int m = 0; m < minutes; ++m) {
            clock.advance(60000);
            data()->TimerIOTimer();
        }
    }
    void expectClosedWell(TFormDiagnosi *w)
    {
        QVERIFY(!w->isVisible());
        QVERIFY(main()->isEnabled());
        QCOMPARE(data()->PollTarget, IdentityDescriptor);
        QVERIFY(data()->IsPolling());
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init()
    {
        UpperWindowFactories upper = fakeUpperWindows();
        upper.diagnosis = live::diagnosisFactory();
        startProgram(std::move(upper));
    }
    void cleanup() { program.reset(); }
    void cleanupTestCase() { platform::Library::setLibraryFolder(QString()); }

    // DIAGNOSI: the errors raised in the ECU with their texts, an injector error with its
    // injectors; "Azzera errori" clears them in the ECU and the list; closing gives back the
    // poll and the main window.
    void errorsShownAndCleared()
    {
        bench->raiseError(2);
        QVERIFY(bench->applyScenario("injectorerror=0,0x05")); // injectors 1 and 3
        QVERIFY(main()->ButtonDiagnosi->isEnabled());
        TFormDiagnosi *w = openDiagnosis();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!main()->isEnabled());
        QVERIFY(w->isEnabled());
        QVERIFY(w->windowTitle().startsWith(t(232)));
        QCOMPARE(data()->PollTarget, LiveFramePacket);
        QVERIFY(!data()->IsPolling());
        QCOMPARE(w->ListDiagnosi->topLevelItemCount(), 2);
        QStringList texts;
        for (int i = 0; i < 2; ++i)
            texts << w->ListDiagnosi->topLevelItem(i)->text(0);
        QCOMPARE(texts, (QStringList{t(251), t(249) + QStringLiteral(" (1, 3)")})); // the newest on top
        QCOMPARE(w->ListDiagnosi->currentItem(), w->ListDiagnosi->topLevelItem(0));

        QCOMPARE(w->ButtonAzzeraErrori->Caption(), t(234));
        w->ButtonAzzeraErrori->click();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(bench->peek(29, i), 0);
        QCOMPARE(w->ListDiagnosi->topLevelItemCount(), 0);
        QVERIFY(data()->Proto().IsConnected());

        w->ButtonExit->click();
        expectClosedWell(w);
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
    }

    // Excluding injector B writes its bit; after closing, the next identity poll shows the
    // main window's warning. "Abilita diagnosi" sets flag 11 and the masks in the ECU. F12
    // reaches the oscilloscope.
    void exclusionSelfDiagnosisAndMarker()
    {
        TFormDiagnosi *w = openDiagnosis();
        QVERIFY(w);
        QVERIFY(!main()->LabelEsclusioneInjGas->isVisible());
        const auto &b = injector(w, 'B');
        QVERIFY(b.ImageOn->isVisible());
        QTest::mouseClick(b.ImageWhiteOff, Qt::LeftButton);
        QCOMPARE(bench->peek(172), 0x02);
        QVERIFY(b.ImageOff->isVisible() && !b.ImageOn->isVisible());

        w->CheckDiagnosi->click();
        QCOMPARE(data()->GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED), 1);
        QCOMPARE(bench->peek(3, 0), data()->Slot("ConfigFlags")[0]);
        QCOMPARE(bench->peek(28, 0), 249);
        QCOMPARE(bench->peek(28, 1), 9);
        QCOMPARE(bench->peek(31, 0), 255);

        auto *scope = dynamic_cast<FakeOscilloscope *>(main()->scopeForm());
        QVERIFY(scope);
        w->ActionAddMarker->trigger();
        QCOMPARE(scope->manualMarkers, 1);

        w->close();
        expectClosedWell(w);
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        QVERIFY(main()->LabelEsclusioneInjGas->isVisible());
    }

    // Minimising the window minimises the program; each opening frees the previous window.
    void minimiseAndReopen()
    {
        QPointer<TFormDiagnosi> first = openDiagnosis();
        QVERIFY(first);
        first->showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(main()->windowState() & Qt::WindowMinimized);
        main()->showNormal();
        first->close();
        expectClosedWell(first);
        TFormDiagnosi *second = openDiagnosis();
        QVERIFY(second);
        QVERIFY(!first);
        QCOMPARE(data()->PollTarget, LiveFramePacket);
        second->close();
        expectClosedWell(second);
    }

    // The fuel switch moves the ECU between petrol and gas and the picture follows; the
    // operating times shown are the time the engine ran.
    void fuelSwitchAndOperatingTimes()
    {
        for (int n : {59, 60})
            bench->poke(n, 0, 0);
        for (int e = 0; e < 3; ++e)
            bench->poke(86, e, 0);
        bench->poke(16, 0, 0xFFFE); // no changeover by itself
        bench->setRpm(800);
        TFormDiagnosi *w = openDiagnosis();
        QVERIFY(w);
        QVERIFY(w->ImagePetrolFuel2->isVisible() && !w->ImageGasFuel2->isVisible());
        runEngine(47);
        QTest::mouseClick(w->ImagePetrolFuel2, Qt::LeftButton);
        QVERIFY(bench->onGas());
        QVERIFY(!w->ImagePetrolFuel2->isVisible() && w->ImageGasFuel2->isVisible());
        runEngine(65);
        w->TimerTimer();
        QCOMPARE(w->LabelTGas->text(), QStringLiteral("1:05"));
        QCOMPARE(w->LabelTBenz->text(), QStringLiteral("0:47"));
        QTest::mouseClick(w->ImageGasFuel2, Qt::LeftButton);
        QVERIFY(!bench->onGas());
        QVERIFY(w->ImagePetrolFuel2->isVisible());
        w->close();
        expectClosedWell(w);
    }
};

QTEST_MAIN(TstDiagnosiE2e)
#include "tst_diagnosi_e2e.moc"
