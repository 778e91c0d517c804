// The BENZINA page: the strategy radios, the showing with an older firmware, the sequence
// advance's refusals and the sequence mask text.
#include "EditorFixture.h"

#include "kit/controls/NumericEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

// Tests of the BENZINA page handlers. Each test builds its own EditorFixture; sequenceMask alone
// calls a static formatter without one.
class TstPetrol : public QObject {
    Q_OBJECT
private slots:
    void sequenceMask_data();
    void sequenceMask();
    void highRpmRadios_data();
    void highRpmRadios();
    void idleRadios_data();
    void idleRadios();
    void olderFirmwareWritesGas();
    void sequenceRefusals_data();
    void sequenceRefusals();
    void loadEditKeepsOrder();
    void loadOrderOfStoredLoad_data();
    void loadOrderOfStoredLoad();
};

void TstPetrol::sequenceMask_data()
{
    // Each set bit of the mask gives one letter, with bit 0 as A, joined by "+". For example, 5
    // has bits 0 and 2, giving "A+C", and 0x81 has bits 0 and 7, giving "A+H". A mask of 0 gives
    // an empty string.
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "A";
    QTest::newRow("two") << 5 << "A+C";
    QTest::newRow("ends") << 0x81 << "A+H";
}

void TstPetrol::sequenceMask()
{
    QFETCH(int, mask);
    QFETCH(QString, text);
    QCOMPARE(config::TFormConfig::FormatSequenceMask(mask), text);
}

void TstPetrol::highRpmRadios_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("rpm");
    QTest::addColumn<double>("contribution");
    QTest::addColumn<double>("time");
    QTest::addColumn<QString>("label");
    // Only the Contributo row sets CONFIG_FLAG_PETROL_AT_HIGH_RPM and a contribution of 2. The Gas
    // row moves the rpm to 8500 and the time to 30.
    QTest::newRow("Benzina") << "RadioBenzinaAltiGiri" << false << 4500 << 0.0 << 15.0
                             << "Giri per funzionamento benzina";
    QTest::newRow("Contributo") << "RadioContributoAltiGiri" << true << 4500 << 2.0 << 15.0
                                << "Giri per contributo benzina";
    QTest::newRow("Gas") << "RadioGasAltiGiri" << false << 8500 << 0.0 << 30.0 << "Giri per funzionamento benzina";
}

// Checks a radio and checks the flag, the rpm in element 1 of array 161, the contribution and time
// in array 160, the label and whether the petrol time edit is shown. Parameter 100 reads 9000 in
// every row.
void TstPetrol::highRpmRadios()
{
    QFETCH(QString, radio);
    QFETCH(bool, flag);
    QFETCH(int, rpm);
    QFETCH(double, contribution);
    QFETCH(double, time);
    QFETCH(QString, label);
    EditorFixture f;
    f.build();
    // The Gas row first checks Benzina, so that checking Gas afterwards is a real change that runs
    // its handler.
    if (radio == "RadioGasAltiGiri")
        f.ctl<QRadioButton>("RadioBenzinaAltiGiri")->setChecked(true);
    f.ctl<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    QCOMPARE(f.dm->GetConfigFlag(CONFIG_FLAG_PETROL_AT_HIGH_RPM) != 0, flag);
    QCOMPARE(int(f.dm->GetArrayValue(161, 1)), rpm);
    QVERIFY(qAbs(f.dm->GetArrayValue(160, 1) - contribution) < 0.02);
    QVERIFY(qAbs(f.dm->GetArrayValue(160, 3) - time) < 0.02);
    QCOMPARE(int(f.dm->GetValue(100)), 9000);
    QCOMPARE(f.ctl<QLabel>("LabelGiriPerBenzina")->text(), label);
    // The petrol time edit is shown exactly when the flag is set, which is only in the Contributo
    // row.
    QCOMPARE(f.shown("EditTempoBenzina1"), flag);
}

void TstPetrol::idleRadios_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("rpm");
    QTest::newRow("Rientro") << "RadioRientro" << false << 1100;
    QTest::newRow("Benzina") << "RadioBenzina" << true << 1100;
}

// Both idle radios keep 1100 rpm in element 0 of array 161; only CONFIG_FLAG_PETROL_AT_IDLE
// differs. The idle rpm edit stays visible either way.
void TstPetrol::idleRadios()
{
    QFETCH(QString, radio);
    QFETCH(bool, flag);
    QFETCH(int, rpm);
    EditorFixture f;
    f.build();
    f.ctl<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    QCOMPARE(f.dm->GetConfigFlag(CONFIG_FLAG_PETROL_AT_IDLE) != 0, flag);
    QCOMPARE(int(f.dm->GetArrayValue(161, 0)), rpm);
    QVERIFY(f.shown("EditGiriMinimoPerBenzina"));
}

// With firmware level 1, showing the page rewrites a petrol setup (idle flag set, 1100 and 4500
// rpm) into the gas one: flag clear, 0 and 8500 rpm. It checks both Gas radios, writes array 161
// to the ECU and disables RadioGas.
void TstPetrol::olderFirmwareWritesGas()
{
    EditorFixture f;
    f.build();
    f.dm->SetConfigFlag(CONFIG_FLAG_PETROL_AT_IDLE, true);
    f.dm->SetArrayValue(161, 0, 1100);
    f.dm->SetArrayValue(161, 1, 4500);
    f.dm->EcuInfo.firmwareLevel = 1;
    f.ecu.journal.clear();
    f.editor->TabBenzinaShow();
    QVERIFY(f.ctl<QRadioButton>("RadioGas")->isChecked());
    QVERIFY(f.ctl<QRadioButton>("RadioGasAltiGiri")->isChecked());
    QVERIFY(!f.dm->GetConfigFlag(CONFIG_FLAG_PETROL_AT_IDLE));
    QCOMPARE(int(f.dm->GetArrayValue(161, 0)), 0);
    QCOMPARE(int(f.dm->GetArrayValue(161, 1)), 8500);
    QVERIFY(f.ecu.lastWriteTo(161).op != std::string_view(""));
    QVERIFY(!f.ctl<QRadioButton>("RadioGas")->isEnabled());
}

void TstPetrol::sequenceRefusals_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rpm");
    QTest::addColumn<QString>("text");
    QTest::newRow("link closed") << false << false << 0x80 << 800 << "connettere";
    QTest::newRow("on gas") << false << true << 0x90 << 800 << "minimo";
    QTest::newRow("1600 rpm") << false << true << 0x80 << 1600 << "minimo";
    // The extended layout is refused with an error code text even with the link open, at 800 rpm
    // and status 0x80, the values the older layout's rows use.
    QTest::newRow("extended layout") << true << true << 0x80 << 800 << "Codice di errore: -2";
}

// Every refusal shows one box with the expected text, unticks the box, leaves
// CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE clear and writes nothing.
void TstPetrol::sequenceRefusals()
{
    QFETCH(bool, extended);
    QFETCH(bool, linked);
    QFETCH(int, status);
    QFETCH(int, rpm);
    QFETCH(QString, text);
    EditorFixture f(extended);
    f.build();
    f.ecu.connected = linked;
    f.editor->LiveStatusWord = status;
    f.editor->LiveRpm = rpm;
    f.ecu.journal.clear();
    f.boxes.answer(platform::IdOk, text);
    auto *box = f.ctl<QCheckBox>("CheckModificaSequenza");
    box->setChecked(true);
    QCOMPARE(f.boxes.boxes().size(), 1);
    QVERIFY(f.boxes.boxes().first().expected);
    QCOMPARE(f.boxes.boxes().first().flags, 0x10u);
    QVERIFY(!box->isChecked());
    QVERIFY(!f.dm->GetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE));
    // The parameter checked for the absent write depends on the layout: 178 in the extended one,
    // 172 in the older one.
    QCOMPARE(f.ecu.lastWriteTo(extended ? 178 : 172).op, "");
}

// Two selected load columns raised so that the first would pass the second: only the column
// that keeps the order is written.
void TstPetrol::loadEditKeepsOrder()
{
    // Loads start at 1.0 and rise by 0.1 up to 1.9. Setting columns 3 and 4 to 1.45: column 3 at
    // 1.45 would pass column 4's 1.4, so it keeps 1.3, while column 4 at 1.45 sits between 1.3 and
    // 1.5 and is written.
    EditorFixture f;
    f.build();
    for (int i = 0; i < 10; ++i)
        f.dm->SetSplitFuelLoad(i, 1.0 + 0.1 * i);
    f.editor->ApplySplitFuelEdit(0, 3, 4, 1.45, 0);
    // The tolerance of 0.011 covers the stored load's rounding and the sums of 0.1 in the setup.
    QVERIFY(qAbs(f.dm->GetSplitFuelLoad(3) - 1.3) < 0.011); // would pass load 4: skipped
    QVERIFY(qAbs(f.dm->GetSplitFuelLoad(4) - 1.45) < 0.011);
    for (int i = 1; i < 10; ++i)
        QVERIFY(f.dm->GetSplitFuelLoad(i) > f.dm->GetSplitFuelLoad(i - 1));
}

// The order is checked on the load as the ECU keeps it (0.05 bar steps, at most 3 bar): with
// loads 8 = 2.50 and 9 = 3.00, 2.52 for load 9 would be stored as 2.50, equal to load 8.
void TstPetrol::loadOrderOfStoredLoad_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("typed");
    // A stored value of 0.0 means nothing is written, because no valid stored load is 0 in these
    // rows.
    QTest::addColumn<double>("stored"); // 0: nothing written
    QTest::newRow("2.52 cut onto load 8") << 9 << 2.52 << 0.0;
    QTest::newRow("2.55 above load 8") << 9 << 2.55 << 2.55;
    QTest::newRow("3.2 limited onto load 9") << 8 << 3.2 << 0.0;
    // 2.97 is cut down to the step below, 2.95, which is under load 9's 3.00 and so is kept.
    // Likewise 3.2 is limited to 3.00, equal to load 9, and is dropped.
    QTest::newRow("2.97 below load 9") << 8 << 2.97 << 2.95;
}

// Sets loads 0 to 7 to 1.0–1.7 and loads 8 and 9 to 2.50 and 3.00, edits one column, and checks
// whether a value was stored. In every row no box is shown, and the loads stay strictly rising
// afterwards.
void TstPetrol::loadOrderOfStoredLoad()
{
    QFETCH(int, column);
    QFETCH(double, typed);
    QFETCH(double, stored);
    EditorFixture f;
    f.build();
    for (int i = 0; i < 8; ++i)
        f.dm->SetSplitFuelLoad(i, 1.0 + 0.1 * i);
    f.dm->SetSplitFuelLoad(8, 2.5);
    f.dm->SetSplitFuelLoad(9, 3.0);
    const double before = f.dm->GetSplitFuelLoad(column);
    f.ecu.journal.clear();
    f.editor->ApplySplitFuelEdit(0, column, column, typed, 0);
    QCOMPARE(f.boxes.count(), 0);
    if (stored == 0.0) {
        QCOMPARE(f.ecu.lastWriteTo(196).op, "");
        // A dropped edit must neither write parameter 196 nor change the model's load.
        QCOMPARE(f.dm->GetSplitFuelLoad(column), before);
    } else {
        QVERIFY(qAbs(f.dm->GetSplitFuelLoad(column) - stored) < 0.001);
    }
    for (int i = 1; i < 10; ++i)
        QVERIFY(f.dm->GetSplitFuelLoad(i) > f.dm->GetSplitFuelLoad(i - 1));
}

QTEST_MAIN(TstPetrol)
#include "tst_petrol.moc"
