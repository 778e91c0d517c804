// The configuration editor in the whole program (the stand-in libraries and the simulated ECU,
// on virtual time), driven through the main window as an installer would: opened from
// CONFIGURA VETTURA after the first connect, the live status bar, an input written into the
// ECU and read back after a reconnect, Esc around a change that restarts the ECU, the fuel
// switch, a language change while it is open, and the auto-calibration page opened for an
// advanced calibration.
#include "ItalianLeftovers.h"
#include "LayoutCheck.h"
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
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace app;
using config::TFormConfig;

namespace {

// The installer's key in virtual time: pressed once `due` holds, it reaches the program at the
// next wait that lets input through (sleep() or a pump of events), never inside one that holds
// it (nor in a pump nested in such a wait); what is still pending when the action is over
// arrives with deliver(), as the event loop would bring it. Time is the fixture's clock.
class PendingKey : public platform::Clock {
public:
    PendingKey(platform::VirtualClock &time, std::function<bool()> due, std::function<void()> key)
        : m_time(time), m_due(std::move(due)), m_key(std::move(key))
    {}
    quint32 tickCount() override { return m_time.tickCount(); }
    void sleep(int ms) override
    {
        deliverWhenDue();
        m_time.sleep(ms);
    }
    void sleepHoldingInput(int ms) override
    {
        const HoldingInput hold(*this);
        m_time.sleepHoldingInput(ms);
    }
    void block(int ms) override { m_time.block(ms); }
    void processEvents() override
    {
        deliverWhenDue();
        m_time.processEvents();
    }
    void deliver()
    {
        if (auto key = std::exchange(m_key, {}))
            key();
    }
    bool pending() const { return bool(m_key); }

private:
    void deliverWhenDue()
    {
        if (m_key && !holdingInput() && m_due())
            deliver();
    }
    platform::VirtualClock &m_time;
    std::function<bool()> m_due;
    std::function<void()> m_key;
};

} // namespace

class TstConfigE2e : public ProgramFixture {
    Q_OBJECT

    TFormConfig *editor() const { return editorAs<TFormConfig>(); }
    QString label(TFormConfig *e, const char *name) const { return e->ctl<QLabel>(name)->text(); }

    // The language library's number of a language by its name; -1 when it has none.
    int languageNumber(const char *name) { return italian::languageNumber(*data()->Translator, name); }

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

    // The link lost while the editor is open: its status panel says the ECU is not connected
    // (an edit now changes the image only), until the ECU answers again and is connected.
    void notConnectedMarkWhileTheLinkIsLost()
    {
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        ticks(e, 2);
        auto *mark = e->findChild<kit::TLinkMark *>();
        QVERIFY(mark);
        QCOMPARE(mark->parentWidget(), e->control("PanelStato"));
        QVERIFY(mark->isHidden());
        bench->loseLink(-1);
        boxes.answer(platform::IdOk, QStringLiteral(" 2."));
        ticks(e, 2);
        QVERIFY(!data()->Proto().IsConnected());
        QVERIFY(!mark->isHidden());
        QCOMPARE(mark->text(), data()->Translator->GetText(30));
        QVERIFY(e->control("PanelStato")->rect().contains(mark->geometry()));

        bench->loseLink(0, 0);
        if (data()->IsModified())
            boxes.answer(platform::IdNo);
        main()->ActionConnettiExecute();
        QCoreApplication::processEvents();
        QVERIFY(data()->Proto().IsConnected());
        ticks(e, 2);
        QVERIFY(mark->isHidden());
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
    }

    // Esc during a change that restarts the ECU is held through the restart's waits: it reaches
    // the editor only once the ECU is back, the editor still shown then. Pressed before the
    // restart, where the fuel change's pause lets it through, it closes the editor at once.
    // Whatever the order, the closed editor's tick is stopped and the main window polls again.
    void escapeAroundARestart_data()
    {
        QTest::addColumn<bool>("fuel");          // the fuel change, else the switch-type list
        QTest::addColumn<QString>("esc");        // when Esc is pressed: "never", "at once", "restart"
        QTest::addColumn<bool>("beforeRestart"); // Esc reaches the editor before the restart
        QTest::newRow("fuel change, no Esc") << true << "never" << false;
        QTest::newRow("fuel change, Esc right after Si") << true << "at once" << true;
        QTest::newRow("fuel change, Esc at the restart") << true << "restart" << false;
        QTest::newRow("switch type, no Esc") << false << "never" << false;
        QTest::newRow("switch type, Esc before the change") << false << "at once" << false;
        QTest::newRow("switch type, Esc at the restart") << false << "restart" << false;
    }
    void escapeAroundARestart()
    {
        QFETCH(bool, fuel);
        QFETCH(QString, esc);
        QFETCH(bool, beforeRestart);
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        const int restartsBefore = restarts();
        bool arrived = false, restartOver = false, shownThen = false;
        std::function<void()> escape;
        if (esc != QLatin1String("never"))
            escape = [&, e] {
                arrived = true;
                restartOver = restarts() > restartsBefore && data()->Proto().IsConnected()
                    && bench->linkState() == sim::LinkState::Open;
                shownThen = e->isVisible();
                QTest::keyClick(e, Qt::Key_Escape);
            };
        PendingKey person(
            clock, [&] { return esc == QLatin1String("at once") || restarts() > restartsBefore; }, escape);
        platform::ScopedService<platform::Clock> usePerson{&person};
        if (fuel) {
            boxes.answer(platform::IdYes);
            e->ctl<kit::TKeyComboBox>("ComboCarburante")->setCurrentIndex(1);
            e->ComboCarburanteKeyPress(kit::KeyEnter);
        } else {
            auto *list = e->ctl<kit::TKeyComboBox>("ComboCommutatore");
            list->setCurrentIndex(1 - list->currentIndex());
            e->runClickBinding(list);
        }
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        QVERIFY(restarts() > restartsBefore);
        if (esc == QLatin1String("never")) {
            QVERIFY(e->isVisible());
            QVERIFY(e->TimerDati->isActive());
            QVERIFY(!data()->IsPolling());
            e->close();
        } else {
            person.deliver(); // what the event loop brings once the change is over
            QVERIFY(arrived);
            QVERIFY(shownThen);
            QCOMPARE(restartOver, !beforeRestart);
        }
        QVERIFY(!e->isVisible());
        QVERIFY(!e->TimerDati->isActive());
        QVERIFY(data()->IsPolling());
        QCOMPARE(data()->PollTarget, IdentityDescriptor);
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
        const int english = languageNumber("English");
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
        const int english = languageNumber("English");
        if (english < 0)
            QSKIP("the language library has no English");
        tr->SetLanguage(english);
        main()->ApplyLanguage();
        QCOMPARE(e->ButtonCambio->Caption(), tr->GetText(87));
        QVERIFY(e->ButtonCambio->Caption() != QStringLiteral("Cambio"));
    }

    // Italian, then English, then Deutsch: the main window and the editor opened after it show
    // the German text where the German table has one and the program's own Italian text where
    // it has none; no caption stays English.
    void languageChangeLeavesNoOtherLanguage()
    {
        TTranslator *tr = data()->Translator;
        const int italian = languageNumber("Italiano"), english = languageNumber("English"),
                  german = languageNumber("Deutsch");
        QVERIFY(italian >= 0 && english >= 0 && german >= 0);
        // The numbers the German table holds, from the table the library is built from.
        QFile table(QStringLiteral(GW_TEXT_TABLES "/deutsch.txt"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QSet<int> inGerman;
        for (const QByteArray &line : table.readAll().split('\n'))
            if (!line.startsWith('#') && line.contains('\t'))
                inGerman.insert(line.left(line.indexOf('\t')).toInt());
        // The English texts a German window must not show: those of numbers the German table
        // lacks, unless the same words are Italian or German somewhere.
        auto texts = [&](int n) {
            tr->SetLanguage(n);
            QStringList t;
            for (int k = 0; k < 2000; ++k)
                t << tr->GetText(k);
            return t;
        };
        const QStringList it = texts(italian), en = texts(english), de = texts(german);
        QSet<QString> allowed(it.cbegin(), it.cend());
        for (int k : std::as_const(inGerman))
            allowed.insert(de[k]);
        QSet<QString> englishOnly;
        for (int k = 0; k < 2000; ++k)
            if (!inGerman.contains(k) && !en[k].trimmed().isEmpty() && !allowed.contains(en[k]))
                englishOnly.insert(en[k]);
        QVERIFY(englishOnly.size() > 100);

        for (int n : {italian, english, german}) {
            tr->SetLanguage(n);
            main()->ApplyLanguage();
        }
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        QStringList found;
        for (QWidget *window : {static_cast<QWidget *>(main()), static_cast<QWidget *>(e)}) {
            QStringList shown{window->windowTitle()};
            for (const QWidget *w : window->findChildren<QWidget *>()) {
                if (auto *l = qobject_cast<const QLabel *>(w))
                    shown << l->text();
                else if (auto *b = qobject_cast<const QAbstractButton *>(w))
                    shown << b->text();
                else if (auto *g = qobject_cast<const QGroupBox *>(w))
                    shown << g->title();
                shown << w->property("Caption").toString();
            }
            for (const QAction *a : window->findChildren<QAction *>())
                shown << a->text();
            for (const QString &s : std::as_const(shown))
                if (englishOnly.contains(s))
                    found << window->objectName() + QStringLiteral(": ") + s;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
        // A text of the German table is German, one it lacks the program's own Italian.
        QCOMPARE(main()->ButtonConfig->Caption(), de[3]);
        QVERIFY(inGerman.contains(3) && !inGerman.contains(87));
        QCOMPARE(e->ButtonCambio->Caption(), it[87]);
    }

    // English in force, chosen before the start or in the menu: no caption of the main window
    // or of any of the editor's pages, after its loader ran, is the Italian text of a number
    // that English words otherwise ("4 cilindri", BENZINA's petrol-running labels, the
    // temperature grids' "Oltre" column). The same check over every other window:
    // tst_english_e2e.
    void englishLeavesNoItalianCaption_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::newRow("English at start-up") << true;
        QTest::newRow("English chosen in the menu") << false;
    }
    void englishLeavesNoItalianCaption()
    {
        QFETCH(bool, atStartUp);
        const int english = languageNumber("English");
        QVERIFY(english >= 0);
        italian::ItalianLeftovers found(italian::italianOnly(*data()->Translator, english));
        QVERIFY(found.texts().size() > 300);

        if (atStartUp) {
            // Stored as the choice of the last run: the next start reads it.
            data()->VydRegistryData->SetInteger(QString(settings::Language), english);
            endProgram();
            startProgramWithEditor(&TFormConfig::create);
            QCOMPARE(data()->Translator->Language(), english);
        } else {
            QAction *item = nullptr;
            for (QAction *a : main()->MenuSelLingua->actions())
                if (a->text() == QStringLiteral("English"))
                    item = a;
            QVERIFY(item);
            item->trigger();
        }
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        found.look(main(), QStringLiteral("the main window"));
        for (int i = 0; i < e->PageControl->count(); ++i) {
            QWidget *page = e->PageControl->widget(i);
            if (auto *host = qobject_cast<QScrollArea *>(page))
                page = host->widget();
            QVERIFY(page);
            e->showPage(page);
            ticks(e, 6); // the trims and OBD read-outs are read every 6th tick
            QCoreApplication::processEvents();
            found.look(e, page->objectName());
        }
        // BENZINA's labels follow the high-rpm strategy chosen.
        e->showPage(e->control("TabBenzina"));
        for (const char *strategy : {"RadioBenzinaAltiGiri", "RadioContributoAltiGiri", "RadioGasAltiGiri"}) {
            e->ctl<QRadioButton>(strategy)->click();
            found.look(e, QLatin1String(strategy));
        }
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
        const QStringList faults = found.faults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // In English the status bar's captions fit their room and keep clear of their read-outs
    // ("Gas press." ran into its read-out).
    void englishStatusBar()
    {
        TTranslator *tr = data()->Translator;
        const int english = languageNumber("English");
        QVERIFY(english >= 0);
        tr->SetLanguage(english);
        main()->ApplyLanguage();
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        e->setWindowState(Qt::WindowNoState);
        e->resize(1008, 707);
        QCoreApplication::processEvents();
        QStringList faults;
        const QList<QObject *> bar = e->findChild<QWidget *>(QStringLiteral("PanelBarra"))->findChildren<QObject *>();
        for (const QString &f : layout::faults(e))
            for (const QObject *o : bar)
                if (!o->objectName().isEmpty() && f.startsWith(o->objectName() + QLatin1Char(':')))
                    faults << f;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        for (const auto &[caption, readout] :
             {std::pair{"LabelPress", "ImagePressDiff"}, {"LabelPressColl", "ImagePressColl"}}) {
            auto *l = e->ctl<QLabel>(caption);
            const int right = l->x() + l->fontMetrics().horizontalAdvance(l->text());
            QVERIFY2(
                right + 2 <= e->control(readout)->x(),
                qPrintable(QStringLiteral("%1 \"%2\" ends at %3").arg(QLatin1String(caption), l->text()).arg(right)));
        }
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
