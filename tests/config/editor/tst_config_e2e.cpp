// The configuration editor in the whole program (the stand-in libraries and the simulated ECU,
// on virtual time), driven through the main window as an installer would: opened from
// CONFIGURA VETTURA after the first connect, the live status bar, an input written into the
// ECU and read back after a reconnect, the fuel switch, a language change while it is open,
// and the auto-calibration page opened for an advanced calibration.
#include "ProgramFixture.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/PersCodes.h"
#include "app/Startup.h"
#include "config/editor/ConfigS.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/ItalianTexts.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace app;
using config::TFormConfig;

class TstConfigE2e : public ProgramFixture {
    Q_OBJECT

    TFormConfig *editor() const { return editorAs<TFormConfig>(); }
    QString label(TFormConfig *e, const char *name) const { return e->ctl<QLabel>(name)->text(); }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init() { startProgramWithEditor(&TFormConfig::create); }
    void cleanup() { endProgram(); }

    // Opened from CONFIGURA VETTURA: CAMBIO, the main window disabled, the live data taken
    // over; an input written into the ECU; closing gives everything back, and a reconnect
    // reads the value the ECU kept.
    void openEditAndClose()
    {
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        QVERIFY(e->isVisible());
        QCOMPARE(e->activePage(), e->control("TabCambio"));
        QVERIFY(!main()->isEnabled());
        QCOMPARE(data()->PollTarget, 1);
        QVERIFY(!data()->IsPolling());
        QVERIFY(e->TimerDati->isActive());

        bench->setRpm(1500);
        ticks(e, 3);
        const int rpm = label(e, "LabGiri").toInt();
        QVERIFY2(qAbs(rpm - 1500) <= 100, qPrintable(label(e, "LabGiri")));

        auto *edit = e->ctl<kit::TNumericEdit>("EditGiriCambio");
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("1234"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->GetValue(), 1250.0);
        QCOMPARE(data()->GetValue(16), 1250.0);

        e->close();
        QVERIFY(main()->isEnabled());
        QCOMPARE(data()->PollTarget, IdentityDescriptor);
        QVERIFY(data()->IsPolling());
        QVERIFY(!e->TimerDati->isActive());

        // The ECU kept the value: a reconnect reads it into the image again.
        const std::int32_t held = bench->peek(16, 0);
        QVERIFY(held != 0);
        main()->ActionDisconnettiExecute();
        QCoreApplication::processEvents();
        if (data()->IsModified())
            boxes.answer(platform::IdNo);
        main()->ActionConnettiExecute();
        QCoreApplication::processEvents();
        QVERIFY(data()->Proto().IsConnected());
        QCOMPARE(bench->peek(16, 0), held);
        QCOMPARE(data()->GetValue(16), 1250.0);
    }

    // The petrol icon switches the simulated ECU to gas, and the next ticks show the gas icon.
    void fuelSwitch()
    {
        bench->setRpm(2000);
        bench->setOnGas(false);
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        ticks(e, 2);
        QVERIFY(!e->control("ImagePetrolFuel")->isHidden());
        QTest::mouseClick(e->control("ImagePetrolFuel"), Qt::LeftButton);
        ticks(e, 20);
        QVERIFY(bench->onGas());
        QVERIFY(!e->control("ImageGasFuel")->isHidden());
        QVERIFY(e->control("ImagePetrolFuel")->isHidden());
    }

    // The start-up builds the editor's frame only: its pages are built when it first opens,
    // in the language chosen before then.
    void pagesBuiltAtTheFirstOpeningInTheLanguageChosenBefore()
    {
        TFormConfig *e = editor();
        QVERIFY(e);
        QVERIFY(!e->findChild<QWidget *>(QStringLiteral("TabCambio")));
        TTranslator *tr = data()->Translator;
        int english = -1;
        for (int n = 0; n < 30 && english < 0; ++n)
            if (tr->GetLanguageName(n).startsWith(QStringLiteral("English")))
                english = n;
        if (english < 0)
            QSKIP("the language library has no English");
        tr->SetLanguage(english);
        main()->ApplyLanguage();
        QVERIFY(!e->findChild<QWidget *>(QStringLiteral("TabCambio")));
        QCOMPARE(openEditor<TFormConfig>(), e);
        QCOMPARE(e->activePage(), e->findChild<QWidget *>(QStringLiteral("TabCambio")));
        QCOMPARE(label(e, "LabelCarburante"), tr->GetText(131));
        QVERIFY(label(e, "LabelCarburante") != italian::text(131));
        QCOMPARE(e->ButtonCambio->Caption(), tr->GetText(87));
    }

    // A language change while the editor is open re-texts it.
    void languageChange()
    {
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        TTranslator *tr = data()->Translator;
        int english = -1;
        for (int n = 0; n < 30 && english < 0; ++n)
            if (tr->GetLanguageName(n).startsWith(QStringLiteral("English")))
                english = n;
        if (english < 0)
            QSKIP("the language library has no English");
        tr->SetLanguage(english);
        main()->ApplyLanguage();
        QCOMPARE(e->ButtonCambio->Caption(), tr->GetText(87));
        QVERIFY(e->ButtonCambio->Caption() != QStringLiteral("Cambio"));
    }

    // With an advanced calibration running, the live view's advanced start opens the editor on
    // AUTOCALIBRAZIONE, its button 61 pixels below the lowest other visible page button.
    void advancedCalibrationPage()
    {
        data()->SetArrayValue(217, 0, 1);
        main()->OpenConfigurationForm();
        QCoreApplication::processEvents();
        TFormConfig *e = editor();
        QVERIFY(e && e->isVisible());
        if (!data()->IsAutocalAvailable())
            QSKIP("the simulated ECU offers no auto-calibration");
        QCOMPARE(e->activePage(), e->control("TabAutocalibrazione"));
        int lowest = 0;
        for (kit::TButtonImage *b : e->PageButtons)
            if (b != e->ButtonAutocalibrazione && !b->isHidden())
                lowest = qMax(lowest, b->y());
        QCOMPARE(e->ButtonAutocalibrazione->y(), lowest + 61);
        // The tick follows the ECU's phase on its page.
        ticks(e, 100);
        auto *state = e->ctl<kit::TPanelImage>("PanelStatoAutocalibrazione");
        QVERIFY(!state->Caption().isEmpty());
    }

    // EMISSIONI in the CAD edition: the scroll box at its top with the bar there too, the last
    // input whole inside its panel and the scroll box's contents, the live lambda maximum
    // with its caption, no empty "Delay" panel.
    void emissioniPageInTheCadEdition()
    {
        endProgram();
        qputenv(settings::EditionCodeVariable, app::storedPersCodes().value(1));
        startProgramWithEditor(&TFormConfig::create);
        qunsetenv(settings::EditionCodeVariable);
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        e->ButtonPageClick(e->ButtonEmissioni);
        ticks(e, 3);
        QCoreApplication::processEvents();
        auto *box = e->ctl<QScrollArea>("ScrollBoxEmissioni");
        QCOMPARE(box->verticalScrollBar()->value(), 0);
        QCOMPARE(box->widget()->y(), -box->verticalScrollBar()->value());
        QWidget *last = e->control("EditNumeroIniettateSmagr");
        QVERIFY(last->isVisibleTo(e));
        QWidget *panel = last->parentWidget();
        QVERIFY(panel->rect().contains(last->geometry()));
        const QRect inContents(last->mapTo(box->widget(), QPoint(0, 0)), last->size());
        QVERIFY(box->widget()->rect().contains(inContents));
        QVERIFY(e->control("LabelLambdaMax")->isVisibleTo(e));
        QCOMPARE(label(e, "LabelLambdaMax"), data()->Translator->GetText(199));
        QCOMPARE(label(e, "LabelUnitLambdaMax"), data()->Translator->GetText(112));
        QCOMPARE(e->control("LabelLambdaMax")->y(), e->control("LabLambdaMax")->y());
        QVERIFY(e->control("DrawGridDelay")->isHidden());
        QVERIFY(e->control("PanelMappaDelay")->isHidden());
    }

    // The simulated ECU's factory injector is one the standard edition lists: "Iniettori" is
    // its list, on that injector, from the first connect.
    void injectorListFromTheFirstConnect()
    {
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        auto *list = e->ctl<kit::TKeyComboBox>("ComboTipoIniettore");
        QVERIFY(!list->isHidden());
        QVERIFY(e->control("EditNameIniettore")->isHidden());
        QVERIFY(list->currentIndex() >= 0);
        QCOMPARE(list->currentText(), edition::injectorName(data()->GetInjectorType(1)));
    }

    // The edition code is an installation setting: the settings' EditionCode, or
    // GW_EDITION_CODE in its place. Stored code 2's text runs the CAD edition, whose editor
    // shows EMISSIONI; any other text, or none, the standard one.
    void editionCodeOfTheInstallation_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("cad");
        const QString cad = QString::fromLatin1(app::storedPersCodes().value(1));
        QTest::newRow("settings key") << cad << "" << true;
        QTest::newRow("environment") << "" << cad << true;
        QTest::newRow("environment over the key") << "IC-OTHER" << cad << true;
        QTest::newRow("another code") << "cad-qln2"
                                      << "" << false;
        QTest::newRow("none") << ""
                              << "" << false;
    }
    void editionCodeOfTheInstallation()
    {
        QFETCH(QString, setting);
        QFETCH(QString, variable);
        QFETCH(bool, cad);
        endProgram();
        const QString key = QStringLiteral("Software\\GasWorkshop");
        if (!setting.isEmpty())
            registry.setText(key, QString(settings::EditionCode), setting);
        qputenv(settings::EditionCodeVariable, variable.toLatin1());
        startProgramWithEditor(&TFormConfig::create);
        registry.removeValue(key, QString(settings::EditionCode));
        qunsetenv(settings::EditionCodeVariable);
        QCOMPARE(app::PersModeText(), cad ? QStringLiteral("CAD") : QStringLiteral("IC"));
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        QCOMPARE(e->ButtonEmissioni->isVisibleTo(e), cad);
    }
};

QTEST_MAIN(TstConfigE2e)
#include "tst_config_e2e.moc"
