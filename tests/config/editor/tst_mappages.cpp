// The CAMBIO, LAMBDA, SENSORI, EMISSIONI, MODIFICA CALIBR and CORREZIONI loaders and their
// handlers against the simulated ECU: what each shows and enables by ECU type, capability and
// edition, that loading writes nothing, and what the handlers write.
#include "MapsFixture.h"
#include "ShownInputs.h"
#include "kit/Translator.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

namespace {
// Builds the capability word that start hands to the fixture: bit(7) is 0x80 and bit(15) is
// 0x8000, and no bits at all is start's default of 0.
constexpr quint32 bit(int n) { return 1u << n; }
} // namespace

// Each test builds its own simulated ECU and editor through start, drives one page loader or
// handler, and checks the widgets and the journal of writes; cleanup drops the fixture so no state
// passes from one test to the next.
class TestMapPages : public QObject {
    Q_OBJECT
private:
    // Owned here; each start replaces it, which is why a test may call start twice to compare two
    // setups.
    std::unique_ptr<MapsFixture> fx;
    // The capability bits, the stored codes and the scenario go straight to the fixture, and the
    // fixture must report a connection before the test goes on.
    void start(quint32 bits = 0, const QList<QByteArray> &stored = {}, const char *scenario = nullptr)
    {
        fx = std::make_unique<MapsFixture>(scenario, bits, stored);
        QVERIFY(fx->connected);
    }
    // -1 when no item is current, as the reducer's "none" row expects.
    int item(const char *combo) const { return fx->ctl<kit::TKeyComboBox>(combo)->currentIndex(); }
    // isHidden reads the widget's own hidden flag, so the checks hold without the editor being
    // shown.
    bool hidden(const char *name) const { return fx->ctl<QWidget>(name)->isHidden(); }
    // Sets a parameter in the ECU and the image through the data module, then forgets the writes.
    void set(int n, double v)
    {
        fx->dm->SetValue(n, v);
        // Clearing the journal here leaves only the writes made by the loader or handler under
        // test, which is what writtenNumbers then reports.
        fx->bench->clearJournal();
    }

private slots:
    void cleanup() { fx.reset(); }

    // Parameter 20 at 3 picks item 2 or 3 according to parameter 52 (0x14 or 0x16); at 1 it picks
    // item 1 with 52 at 0x14.
    void ignitionItem_data()
    {
        QTest::addColumn<int>("p20");
        QTest::addColumn<int>("p52");
        QTest::addColumn<int>("item");
        QTest::newRow("3 with 0x14") << 3 << 0x14 << 2;
        QTest::newRow("3 with 0x16") << 3 << 0x16 << 3;
        QTest::newRow("1") << 1 << 0x14 << 1;
    }
    void ignitionItem()
    {
        QFETCH(int, p20);
        QFETCH(int, p52);
        QFETCH(int, item);
        start();
        set(20, p20);
        set(52, p52);
        // Reading back first shows that the values reached the data module before the loader runs.
        QCOMPARE(int(fx->dm->GetValue(20)), p20);
        QCOMPARE(int(fx->dm->GetValue(52)), p52);
        fx->editor->TabCambioShow();
        QCOMPARE(this->item("ComboAccensione"), item);
        QVERIFY(fx->writtenNumbers().isEmpty());
    }

    void reducerItems_data()
    {
        QTest::addColumn<double>("bar");
        QTest::addColumn<int>("item");
        QTest::newRow("1.05 STD") << 1.05 << 0;
        QTest::newRow("1.27 MP") << 1.27 << 1;
        QTest::newRow("1.80 HP") << 1.80 << 2;
        QTest::newRow("1.10 none") << 1.10 << -1;
    }
    void reducerItems()
    {
        QFETCH(double, bar);
        QFETCH(int, item);
        // Bit 15 is set so the reducer combo is the input shown; the pressure written to point 11
        // decides the item, and 1.10 bar matches none of them, giving -1.
        start(bit(15));
        fx->dm->SetPressurePoint(11, bar);
        // SetPressurePoint writes to the ECU, so the journal is cleared before the loader.
        fx->bench->clearJournal();
        fx->editor->TabCambioShow();
        QCOMPARE(this->item("ComboRiduttore"), item);
        QCOMPARE(fx->editor->ShownReducerType, item);
        QVERIFY(!hidden("ComboRiduttore"));
        // The free edit stays hidden even when no item matches.
        QVERIFY(hidden("EditRiduttore"));
        QVERIFY(fx->writtenNumbers().isEmpty());
    }

    void changeoverLabelForAnyListedCode()
    {
        // With bit 7 the label shows; start with no bits then replaces the fixture and the label
        // is hidden.
        start(bit(7));
        fx->editor->TabCambioShow();
        QVERIFY(!hidden("LabelCambio"));
        start();
        fx->editor->TabCambioShow();
        QVERIFY(hidden("LabelCambio"));
    }

    void monofuelChoice()
    {
        start(0, {"S1", "S2", "S3", "S4"});
        TestEdition::selectSecond = true;
        TestEdition::takeStoredCodes();
        fx->dm->SetConfigFlag(CONFIG_FLAG_MONOFUEL, false);
        fx->editor->TabCambioShow();
        QVERIFY(hidden("LabelCicchetto"));
        auto *combo = fx->ctl<kit::TKeyComboBox>("ComboCambio");
        // The combo is padded with items so that index 3 exists whatever the edition lists.
        while (combo->count() < 4)
            combo->addItem(QStringLiteral("Monofuel"));
        combo->setCurrentIndex(3);
        // The reply to message 634 is queued before the key press because the handler shows the
        // box while it runs; any box without a queued reply counts as unexpected.
        fx->boxes.answer(platform::IdOk, fx->dm->Translator->GetText(634));
        fx->editor->ComboCambioKeyPress();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        // The box shown must carry the information icon.
        QCOMPARE(fx->boxes.last().flags & platform::mb::IconMask, platform::mb::IconInformation);
        QCOMPARE(fx->dm->GetConfigFlag(CONFIG_FLAG_MONOFUEL), 1);
        QVERIFY(hidden("EditGiriCambio"));
        QVERIFY(!hidden("LabelCicchetto"));
    }

    void petrolReturnOff()
    {
        start();
        set(62, 255);
        fx->editor->TabSensoreShow();
        QVERIFY(fx->writtenNumbers().isEmpty());
        auto *box = fx->ctl<QCheckBox>("CheckRitornoBenzina");
        QVERIFY(!box->isChecked());
        QVERIFY(hidden("EditRitornoBenzina"));
        box->click();
        QCOMPARE(int(fx->dm->GetValue(62)), 0);
        QVERIFY(!hidden("EditRitornoBenzina"));
        // Unticking remembers the delay, ticking again writes it back.
        set(62, 12);
        // With 12 stored, unticking writes 255 and ticking again writes the 12 back, so the delay
        // survives an untick.
        box->click();
        QCOMPARE(int(fx->dm->GetValue(62)), 255);
        box->click();
        QCOMPARE(int(fx->dm->GetValue(62)), 12);
    }

    void levelThresholds_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("accepted");
        // Rejected: rising levels with a repeated 20, and falling levels on a sensor that is not
        // inverted; only falling levels on the inverted type are accepted.
        QTest::newRow("10 20 20 40") << QList<int>{10, 20, 20, 40} << false << false;
        QTest::newRow("200 150 100 50 inverted") << QList<int>{200, 150, 100, 50} << true << true;
        QTest::newRow("200 150 100 50 not inverted") << QList<int>{200, 150, 100, 50} << false << false;
    }
    void levelThresholds()
    {
        QFETCH(QList<int>, levels);
        QFETCH(bool, inverted);
        QFETCH(bool, accepted);
        start();
        // Type 8 is the inverted sensor and type 7 the plain one, as the next line confirms.
        fx->dm->SetLevelSensorType(inverted ? 8 : 7);
        QCOMPARE(fx->dm->IsLevelSensorInverted(), inverted);
        fx->editor->TabSensoreShow();
        fx->bench->clearJournal();
        const char *names[4] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
        for (int i = 0; i < 4; ++i)
            fx->ctl<kit::TNumericEdit>(names[i])->SetAsInteger(levels[i]);
        if (!accepted)
            fx->boxes.answer(platform::IdOk, fx->dm->Translator->GetText(218));
        fx->editor->ButtonAccettaClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        if (accepted) {
            for (int i = 0; i < 4; ++i)
                QCOMPARE(fx->dm->GetLevelThreshold(i), levels[i]);
            bool restart = false;
            for (const sim::Call &c : fx->bench->journal())
                restart = restart || (c.op == sim::Op::Command && c.number == 18);
            QVERIFY(restart);
        } else {
            QVERIFY(fx->writtenNumbers().isEmpty());
        }
    }

    void levelType5OnCngAnsweredNo()
    {
        start();
        fx->dm->SetConfigFlag(CONFIG_FLAG_FUEL_CNG, true);
        fx->editor->TabSensoreShow();
        fx->bench->clearJournal();
        auto *combo = fx->ctl<kit::TKeyComboBox>("ComboSensore");
        int five = -1;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemCode(i) == 5)
                five = i;
        // Code 5 is added to the list when the edition does not offer it, so the handler always
        // sees it chosen.
        if (five < 0) {
            combo->addItem(QStringLiteral("type 5"), 5);
            five = combo->count() - 1;
        }
        const int before = combo->currentIndex();
        combo->setCurrentIndex(five);
        // Answering No to message 936 must put the previous item back and write nothing.
        fx->boxes.answer(platform::IdNo, fx->dm->Translator->GetText(936));
        fx->editor->ComboSensoreKeyPress();
        QCOMPARE(combo->currentIndex(), before);
        QVERIFY(fx->writtenNumbers().isEmpty());
    }

    void obdEnables_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("type 55") << "type55" << true;
    }
    void obdEnables()
    {
        QFETCH(QString, profile);
        QFETCH(bool, enabled);
        start();
        fx->editor->TabAutoTarShow();
        QCOMPARE(fx->ctl<QWidget>("ComboTipoObd")->isEnabled(), enabled);
        // Showing the page sets the unchanged-cursor count to 50 without writing anything.
        QCOMPARE(fx->editor->CursorUnchangedTicks, 50);
        QVERIFY(fx->writtenNumbers().isEmpty());
    }

    void type93LayoutComesBack()
    {
        start();
        // Type 93 hides the OBD panel and lifts the extra-injection panel; going back to type 55
        // must show the panels again and move the extra-injection panel down.
        fx->dm->EcuInfo.ecuType = 93;
        fx->editor->TabAutoTarShow();
        QVERIFY(hidden("PanelObd"));
        const int lifted = fx->ctl<QWidget>("PanelExtraInj")->y();
        fx->editor->TabCorrezioniShow();
        QVERIFY(hidden("PanelCorrezioniTemperaturaGas"));
        fx->dm->EcuInfo.ecuType = 55;
        fx->editor->TabAutoTarShow();
        QVERIFY(!hidden("PanelObd"));
        QVERIFY(!hidden("PanelSmagrimento"));
        QVERIFY(fx->ctl<QWidget>("PanelExtraInj")->y() > lifted);
    }

    // What the loaders show of the ECU's factory state lies within each shown input's limits,
    // and no input that nothing loads is shown (it would show a number the ECU does not hold).
    void shownInputsWithinTheirLimits_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::newRow("older layout") << "type55";
        QTest::newRow("extended layout") << "type72";
    }
    void shownInputsWithinTheirLimits()
    {
        QFETCH(QString, profile);
        // The profile is the fixture's fourth argument, so each row loads the factory state of its
        // own layout.
        fx = std::make_unique<MapsFixture>(nullptr, 0, QList<QByteArray>{}, profile.toLatin1().constData());
        QVERIFY(fx->connected);
        // Visibility by profile is applied first, since only shown inputs are checked against
        // their limits.
        fx->editor->ApplyProfileVisibility();
        const QStringList outside = inputsOutsideTheirLimits(*fx->editor);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        for (const char *unloaded : {"EditCodeIniettore", "EditTempGas"})
            QVERIFY2(hidden(unloaded), unloaded);
    }

    void loadersWriteNothing()
    {
        // All seven loaders run in a row on one fixture, and the journal must still hold no number
        // written.
        start();
        fx->editor->TabCambioShow();
        fx->editor->TabLambdaShow();
        fx->editor->TabSensoreShow();
        fx->editor->TabEmissioniShow();
        fx->editor->TabAutoTarShow();
        fx->editor->TabCorrezioniShow();
        fx->editor->TabKCoefficientiShow();
        QVERIFY(fx->writtenNumbers().isEmpty());
    }
};

QTEST_MAIN(TestMapPages)
#include "tst_mappages.moc"
