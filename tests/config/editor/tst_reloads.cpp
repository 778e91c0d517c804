// The editor's choices that reload a part of the default configuration, the reducer, and the
// other handlers of the CAMBIO and SENSORI pages, against the fake ECU with a recording
// transfer engine and a test personalisation library.
#include "EditorFixture.h"

#include "app/FormAttesa.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace {

// The test library's own getters over the editor's test edition.
int resourceId(int, int fuel, int flag, int, int, int) { return 100 + 2 * (fuel ? 1 : 0) + (flag ? 1 : 0); }

// One injector of the test library: its type code, its name and twelve parameters, the first of
// which repeats the type.
struct Inj {
    int type;
    const char *name;
    std::uint32_t params[12];
};
// Three injectors, with types 10, 32 and 23. ReloadFixture puts their names in ComboTipoIniettore
// in this order, so index 1 is type 32 and index 2 is type 23.
const Inj kInj[] = {
    {10, "Inj A", {10, 300, 550, 0, 0, 100, 500, 150, 0, 0, 280, 110}},
    {32, "Inj B", {32, 350, 600, 0, 0, 130, 600, 180, 0, 0, 300, 130}},
    {23, "Inj Fast", {23, 250, 500, 0, 0, 120, 600, 120, 0, 0, 240, 90}},
};
// Linear search by type; it returns nullptr for a type not in the table.
const Inj *findInj(int type)
{
    for (const Inj &i : kInj)
        if (i.type == type)
            return &i;
    return nullptr;
}
// Unknown types give an empty name rather than a null pointer.
const char *injName(int type) { return findInj(type) ? findInj(type)->name : ""; }
// Maps a name back to its type by exact string compare; an unknown name gives 255.
int injCode(const char *name)
{
    for (const Inj &i : kInj)
        if (qstrcmp(i.name, name) == 0)
            return i.type;
    return 255;
}
// The parameters of a type, or nullptr when the type is unknown. applyInjectorParamsOnCng casts
// this back to a uint32_t array.
const void *injParam(int type) { return findInj(type) ? findInj(type)->params : nullptr; }

// One recorded transfer run: the request's flags, resource, group mask and notify flag, plus what
// the wait window showed at that moment and the simulated clock's slept time.
struct Transfer {
    unsigned flags;
    int resource;
    unsigned mask;
    bool notify;
    bool waitShown;
    QString waitTitle;
    QString waitText;
    QString waitSuffix;
    qint64 sleptBefore;
};

// The editor on the fake ECU, with a transfer engine that records its runs and loads a
// default set whose injector is type 10 and whose full-group flag is clear.
struct ReloadFixture : EditorFixture {
    // Filled by the transfer handler, one entry per run in call order. Tests read its size to tell
    // whether a reload happened.
    QList<Transfer> transfers;
    // The injector type that the default set writes back during a reload. The zero14 row changes
    // it to 32 before it acts.
    int defaultInjector = 10;

    // The handler is installed before build() so it is in place for every transfer. The test
    // library and the injector list are set after build(), which would otherwise set up its own.
    // The journal and boxes are cleared last, so no test sees the setup's writes.
    ReloadFixture()
    {
        // Replaces the real transfer engine: it records the request and changes the model the way
        // a default set would.
        dm->TransferHandler = [this](const transfer::TransferRequest &r) {
            const unsigned flags = r.flags, mask = r.groupMask;
            const int resource = r.resourceId;
            const bool notify = r.notify;
            // The wait window is read during the transfer, so waitShown tells whether the handler
            // opened it around the run.
            app::TFormAttesa *w = app::FormAttesa();
            transfers.append({flags, resource, mask, notify, w != nullptr, w ? w->windowTitle() : QString(),
                              w ? w->Label->text() : QString(), w ? w->suffix() : QString(), clock.sleptMs()});
            // The fuel and injector groups bring the default set's own flag words.
            if (mask & 0x60) {
                // Bits 0x60 cover both the fuel reload (mask 0x60) and the injector reload (0x40);
                // a mode reload (0x02) changes neither field.
                dm->SetInjectorType(1, defaultInjector);
                dm->SetConfigFlag(CONFIG_FLAG_FULL_GROUP, false);
            }
            // Every recorded transfer reports success, so these tests never exercise a failed
            // transfer.
            return true;
        };
        build();
        // This test's library over the editor's test edition.
        TestEdition::bits = 0;
        PersonalisationLib &l = PersLib();
        l.GetResourceId = resourceId;
        l.GetInjName = injName;
        l.GetInjCode = injCode;
        l.GetInjParam = injParam;
        dm->SetInjectorType(1, 10);
        // Matches the model's type 10, so the injector list's index 0 counts as already shown and
        // choosing another index is a change.
        editor->ShownInjectorType = 10;
        auto *inj = ctl<kit::TKeyComboBox>("ComboTipoIniettore");
        inj->clear();
        // These items replace the edition's list, so each index maps through injCode to the
        // table's type.
        inj->addItems({"Inj A", "Inj B", "Inj Fast"});
        inj->setCurrentIndex(0);
        ecu.journal.clear();
        boxes.clear();
    }
    // Counts Command entries numbered 0x12 in the journal, as the file-level helper in the options
    // tests does.
    int restarts() const
    {
        int n = 0;
        for (const auto &c : ecu.journal)
            if (std::string_view(c.op) == "Command" && c.number == 0x12)
                ++n;
        return n;
    }
    // Sets the index and then sends Enter to the matching key handler, since setting the index
    // alone runs no handler. Any other combo name only gets its index set.
    void enter(const char *combo, int index)
    {
        auto *c = ctl<kit::TKeyComboBox>(combo);
        c->setCurrentIndex(index);
        if (QByteArray(combo) == "ComboCarburante")
            editor->ComboCarburanteKeyPress(kit::KeyEnter);
        else if (QByteArray(combo) == "ComboFullGroup")
            editor->ComboFullGroupKeyPress(kit::KeyEnter);
        else if (QByteArray(combo) == "ComboTipoIniettore")
            editor->ComboTipoIniettoreKeyPress(kit::KeyEnter);
    }
};

} // namespace

// Every test builds a ReloadFixture. TestEdition bits are cleared by the fixture after build, so
// each test's added bits start from 0.
class TstReloads : public QObject {
    Q_OBJECT
private slots:
    void reloads_data();
    void reloads();
    void noLeavesControlAndEcu_data();
    void noLeavesControlAndEcu();
    void injectorRefusals_data();
    void injectorRefusals();
    void injectorMarkerQuestion();
    void injectorParamsKeptWithVyd101();
    void applyInjectorParamsOnCng();
    void reloadWithLinkClosedRestartsNothing();
    void sequentialMjByCode();
    void reducerPressure_data();
    void reducerPressure();
    void reducerHint();
    void reducerType_data();
    void reducerType();
    void injectorNameKeepsTerminator();
    void secondBankIntoAllElements();
    void pressurePreset();
    void tachometerSignalFollowsCylinders_data();
    void tachometerSignalFollowsCylinders();
};

// Each row names a handler, the edition bits it needs, a text part of its Yes/No question, and the
// expected transfer, or -1 for none. It also gives the wait window, the sleep before the transfer,
// the full-group flag afterwards and the restarts.
void TstReloads::reloads_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("resource");
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("waitWindow");
    QTest::addColumn<int>("slept");
    QTest::addColumn<bool>("fullGroupAfter");
    QTest::addColumn<int>("restarts");
    // Full group in force before the fuel reload: its flag is kept and the breakpoints written.
    QTest::newRow("fuel") << "fuel"
                          << ""
                          << "cancellerà" << 103 << 0x60u << true << true << 200 << true << 1;
    QTest::newRow("mode full group") << "mode"
                                     << ""
                                     << "modificherà" << 101 << 0x02u << false << false << 200 << true << 1;
    QTest::newRow("mode MultiAir edition") << "mode"
                                           << "12"
                                           << "modificherà" << 769 << 0x02u << false << false << 200 << true << 1;
    QTest::newRow("injector") << "injector"
                              << ""
                              << "modificherà" << 100 << 0x40u << true << true << 200 << false << 1;
    QTest::newRow("MultiAir box") << "multiair"
                                  << "12"
                                  << "modificherà" << 769 << 0x02u << false << false << 200 << false << 1;
    QTest::newRow("MultiAir box, other edition") << "multiair"
                                                 << ""
                                                 << "modificherà" << -1 << 0u << false << false << 0 << false << 1;
    QTest::newRow("zero map") << "zero"
                              << ""
                              << "resettare" << 100 << 0x02u << true << true << 0 << false << 0;
    QTest::newRow("zero map, high-flow set") << "zero14"
                                             << "14"
                                             << "resettare" << 9 << 0x02u << true << true << 0 << false << 0;
}

// Answers Yes to the question and drives one handler. It then checks the single question box, the
// transfer record, the closed wait window, the full-group flag, the K-map breakpoints when that
// flag is kept, the restarts and the data timer.
void TstReloads::reloads()
{
    QFETCH(QString, handler);
    QFETCH(QString, edition);
    QFETCH(QString, question);
    QFETCH(int, resource);
    QFETCH(unsigned, mask);
    QFETCH(bool, notify);
    QFETCH(bool, waitWindow);
    QFETCH(int, slept);
    QFETCH(bool, fullGroupAfter);
    QFETCH(int, restarts);
    ReloadFixture f;
    if (edition == "12") {
        // Edition 12 also needs the MultiAir option set in the model before the handler runs.
        TestEdition::bits |= 1u << 12;
        f.dm->SetFeatureFlag(OPTION_MULTIAIR, true);
    }
    if (edition == "14")
        TestEdition::bits |= 1u << 14;
    f.ecu.journal.clear();
    f.boxes.answer(platform::IdYes, question);
    // Only the difference from this reading counts, so clock time used during setup does not
    // matter. The rows expect 200 ms or 0 before the transfer.
    const qint64 sleptBefore = f.clock.sleptMs();
    if (handler == "fuel") {
        // Full group is set first even though the fuel reload's handler clears it. fullGroupAfter
        // true in that row then checks that the editor sets it again.
        f.dm->SetConfigFlag(CONFIG_FLAG_FULL_GROUP, true);
        f.enter("ComboCarburante", 1);
        QVERIFY(f.dm->GetConfigFlag(CONFIG_FLAG_FUEL_CNG));
    } else if (handler == "mode") {
        f.enter("ComboFullGroup", 2);
        QVERIFY(!f.dm->GetConfigFlag(CONFIG_FLAG_SEQUENTIAL_MJ));
    } else if (handler == "injector") {
        f.enter("ComboTipoIniettore", 1);
        QCOMPARE(f.dm->GetInjectorType(1), 32);
        QCOMPARE(f.editor->ShownInjectorType, 32);
    } else if (handler == "multiair") {
        // The option is cleared so the tick is a change, and the journal is cleared again so that
        // the flag write here is not counted.
        f.dm->SetFeatureFlag(OPTION_MULTIAIR, false);
        f.ecu.journal.clear();
        f.ctl<QCheckBox>("CheckMultiAir")->setChecked(true);
        QVERIFY(f.dm->GetFeatureFlag(OPTION_MULTIAIR));
    } else if (handler.startsWith("zero")) {
        if (handler == "zero14") {
            // Injector 32 at a 1.60 reducer pressure, with the default set also bringing back 32,
            // is the high-flow case expected to reload resource 9.
            f.dm->SetInjectorType(1, 32);
            f.dm->SetPressurePoint(11, 1.60);
            f.defaultInjector = 32;
            f.ecu.journal.clear();
        }
        f.ctl<QAbstractButton>("ButtonAzzeraMappa")->click();
    }
    QCOMPARE(f.boxes.boxes().size(), 1);
    QCOMPARE(f.boxes.boxes().first().flags, 0x124u);
    // Every handler's question uses the editor's window title as its caption.
    QCOMPARE(f.boxes.boxes().first().caption, f.editor->windowTitle());
    if (resource < 0) {
        QVERIFY(f.transfers.isEmpty());
    } else {
        QCOMPARE(f.transfers.size(), 1);
        const Transfer &t = f.transfers.first();
        // All recorded transfers carry flags 9, whichever handler started them.
        QCOMPARE(t.flags, 9u);
        QCOMPARE(t.resource, resource);
        QCOMPARE(t.mask, mask);
        QCOMPARE(t.notify, notify);
        QCOMPARE(t.waitShown, waitWindow);
        QCOMPARE(t.sleptBefore - sleptBefore, qint64(slept));
        if (waitWindow) {
            QCOMPARE(t.waitTitle, QStringLiteral("Scaricamento dati in centralina"));
            QCOMPARE(t.waitText, QStringLiteral("Scaricamento dati in centralina: attendere..."));
            QCOMPARE(t.waitSuffix, QStringLiteral(" Completato "));
        }
    }
    // The wait window must be closed again once the handler returns, even in rows where it was
    // shown.
    QVERIFY(!app::FormAttesa());
    QCOMPARE(f.dm->GetConfigFlag(CONFIG_FLAG_FULL_GROUP) != 0, fullGroupAfter);
    if (fullGroupAfter) {
        // With full group kept, the K-map time breakpoints must run from 1.0 at the first row to
        // 13.0 at the last row.
        QVERIFY(qAbs(f.dm->GetKMapTimePoint(0) - 1.0) < 0.01);
        QVERIFY(qAbs(f.dm->GetKMapTimePoint(f.dm->GetKMapRows() - 1) - 13.0) < 0.01);
    }
    QCOMPARE(f.restarts(), restarts);
    // The data timer is running afterwards exactly in the rows that ran a transfer.
    QCOMPARE(f.editor->TimerDati->isActive(), resource >= 0);
}

void TstReloads::noLeavesControlAndEcu_data()
{
    QTest::addColumn<QString>("handler");
    QTest::newRow("fuel") << "fuel";
    QTest::newRow("mode") << "mode";
    QTest::newRow("injector") << "injector";
    QTest::newRow("MultiAir") << "multiair";
    QTest::newRow("zero map") << "zero";
    QTest::newRow("reducer") << "reducer";
}

// A No answer must leave the control showing its previous value, run no transfer, write nothing
// and restart nothing. For the reducer, the edit goes back to the shown 1.0.
void TstReloads::noLeavesControlAndEcu()
{
    QFETCH(QString, handler);
    ReloadFixture f;
    f.boxes.answer(platform::IdNo);
    if (handler == "fuel") {
        f.enter("ComboCarburante", 1);
        QCOMPARE(f.ctl<kit::TKeyComboBox>("ComboCarburante")->currentIndex(), 0);
    } else if (handler == "mode") {
        f.enter("ComboFullGroup", 1);
        QCOMPARE(f.ctl<kit::TKeyComboBox>("ComboFullGroup")->currentIndex(), 0);
    } else if (handler == "injector") {
        f.enter("ComboTipoIniettore", 1);
        QCOMPARE(f.ctl<kit::TKeyComboBox>("ComboTipoIniettore")->currentIndex(), 0);
    } else if (handler == "multiair") {
        f.ctl<QCheckBox>("CheckMultiAir")->setChecked(true);
        QVERIFY(!f.ctl<QCheckBox>("CheckMultiAir")->isChecked());
    } else if (handler == "zero") {
        f.ctl<QAbstractButton>("ButtonAzzeraMappa")->click();
    } else {
        f.editor->ShownReducerPressure = 1.0;
        auto *e = f.ctl<kit::TNumericEdit>("EditRiduttore");
        e->SetValue(1.27);
        f.editor->EditRiduttoreKeyPress(kit::KeyEnter);
        QCOMPARE(e->GetValue(), 1.0);
    }
    QCOMPARE(f.boxes.boxes().size(), 1);
    QVERIFY(f.transfers.isEmpty());
    QVERIFY(f.ecu.writes().empty());
    QCOMPARE(f.restarts(), 0);
}

void TstReloads::injectorRefusals_data()
{
    QTest::addColumn<int>("ecuType");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    // An empty refusal means the injector is accepted. Otherwise the text part is the firmware
    // version named in the refusal box.
    QTest::addColumn<QString>("refusal"); // text part, empty: accepted
    QTest::newRow("type 31 at 9.x") << 31 << 9 << 50 << "10.00";
    QTest::newRow("type 31 at 10.0") << 31 << 10 << 0 << "";
    QTest::newRow("type 30 at 4.05") << 30 << 4 << 5 << "4.06";
    QTest::newRow("type 30 at 4.06") << 30 << 4 << 6 << "";
    // 3.9 is refused although minor 9 is above 6, so the major number decides before the minor.
    QTest::newRow("type 30 at 3.9") << 30 << 3 << 9 << "4.06";
}

// Under edition bit 9, choosing "Inj Fast" (type 23) depends on ECU type and firmware. A refusal
// comes after the Yes question as a second box, restores index 0, keeps type 10 and runs no
// transfer.
void TstReloads::injectorRefusals()
{
    QFETCH(int, ecuType);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, refusal);
    ReloadFixture f;
    TestEdition::bits |= 1u << 9;
    f.dm->EcuInfo.ecuType = std::uint8_t(ecuType);
    f.dm->EcuInfo.firmwareMajor = std::uint8_t(major);
    f.dm->EcuInfo.firmwareMinor = std::uint8_t(minor);
    f.boxes.answer(platform::IdYes);
    if (refusal.isEmpty()) {
        f.enter("ComboTipoIniettore", 2);
        QCOMPARE(f.dm->GetInjectorType(1), 23);
        QCOMPARE(f.transfers.size(), 1);
        return;
    }
    // The second answer is for the refusal box, which comes after the question already answered
    // Yes.
    f.boxes.answer(platform::IdOk, refusal);
    f.enter("ComboTipoIniettore", 2);
    QCOMPARE(f.boxes.boxes().size(), 2);
    QCOMPARE(f.boxes.boxes().at(1).flags, 0x10u);
    QVERIFY(f.boxes.boxes().at(1).expected);
    QCOMPARE(f.ctl<kit::TKeyComboBox>("ComboTipoIniettore")->currentIndex(), 0);
    QCOMPARE(f.dm->GetInjectorType(1), 10);
    QVERIFY(f.transfers.isEmpty());
}

// With ECU type 55 and every byte of block 21 set to 1, a second question containing "diverso dal
// tipo" follows the Yes. Answering it No cancels the change, even though the first question was
// accepted.
void TstReloads::injectorMarkerQuestion()
{
    ReloadFixture f;
    f.dm->EcuInfo.ecuType = 55;
    // assign keeps the block's size and sets each of its bytes to 1.
    f.ecu.mem(21).assign(f.ecu.mem(21).size(), 1);
    f.boxes.answer(platform::IdYes);
    f.boxes.answer(platform::IdNo, "diverso dal tipo");
    f.enter("ComboTipoIniettore", 1);
    QCOMPARE(f.boxes.boxes().size(), 2);
    QVERIFY(f.boxes.boxes().at(1).expected);
    QCOMPARE(f.ctl<kit::TKeyComboBox>("ComboTipoIniettore")->currentIndex(), 0);
    QVERIFY(f.transfers.isEmpty());
}

// Choosing "Inj B" must end with type 32 in both injector slots, even though the default set's
// handler writes type 10 back during the reload. It also checks the pressure sensor calibration,
// the sensor flags and time parameter 4 afterwards.
void TstReloads::injectorParamsKeptWithVyd101()
{
    ReloadFixture f;
    f.dm->SetPressureSensorCalibration(4, -108);
    f.dm->SetPressureSensorCalibration(5, 542);
    f.dm->SetConfigFlag(CONFIG_FLAG_MAP_AVAILABLE, true);
    f.boxes.answer(platform::IdYes);
    f.enter("ComboTipoIniettore", 1); // "Inj B", type 32; the default set brings type 10 back
    QCOMPARE(f.dm->GetInjectorType(1), 32);
    QCOMPARE(f.dm->GetInjectorType(0), 32);
    QCOMPARE(f.dm->GetPressureSensorCalibration(2), 100);
    QCOMPARE(f.dm->GetPressureSensorCalibration(3), 500);
    QVERIFY(f.dm->GetConfigFlag(CONFIG_FLAG_PRESSURE_SENSOR_VYD101));
    QVERIFY(!f.dm->GetConfigFlag(CONFIG_FLAG_MAP_AVAILABLE));
    QCOMPARE(qRound(f.dm->GetTimeParam(4) * 100), 130);
}

// With CONFIG_FLAG_FUEL_CNG set, a null parameter pointer leaves type 10 in place. Applying type
// 32 sets element 1 of array 155 to 0 even after it was set to 1.0. Without the flag, applying
// type 10 leaves that element above 0.
void TstReloads::applyInjectorParamsOnCng()
{
    ReloadFixture f;
    f.dm->SetConfigFlag(CONFIG_FLAG_FUEL_CNG, true);
    f.editor->ApplyInjectorParams(nullptr);
    QCOMPARE(f.dm->GetInjectorType(1), 10);
    f.dm->SetArrayValue(155, 1, 1.0);
    f.editor->ApplyInjectorParams(static_cast<const std::uint32_t *>(injParam(32)));
    QCOMPARE(f.dm->GetArrayValue(155, 1), 0.0);
    QCOMPARE(f.dm->GetInjectorType(1), 32);
    QCOMPARE(f.editor->ShownInjectorType, 32);
    f.dm->SetConfigFlag(CONFIG_FLAG_FUEL_CNG, false);
    f.editor->ApplyInjectorParams(static_cast<const std::uint32_t *>(injParam(10)));
    QVERIFY(f.dm->GetArrayValue(155, 1) > 0.0);
}

// With the link closed, the fuel reload still runs its transfer and sets the CNG flag but sends no
// restart command.
void TstReloads::reloadWithLinkClosedRestartsNothing()
{
    ReloadFixture f;
    f.ecu.connected = false;
    f.dm->SetConfigFlag(CONFIG_FLAG_FULL_GROUP, true);
    f.ecu.journal.clear();
    f.boxes.answer(platform::IdYes);
    f.enter("ComboCarburante", 1);
    QCOMPARE(f.transfers.size(), 1);
    QVERIFY(f.dm->GetConfigFlag(CONFIG_FLAG_FUEL_CNG));
    QCOMPARE(f.restarts(), 0);
}

// Here index 0 carries code 1. The handler must take the item's code, not its index, so the result
// is sequential MJ with full group cleared.
void TstReloads::sequentialMjByCode()
{
    ReloadFixture f;
    auto *c = f.ctl<kit::TKeyComboBox>("ComboFullGroup");
    // The edition's label order with the mode as each item's code.
    c->clear();
    c->addItem("Sequenziale MJ", 1);
    c->addItem("Sequenziale", 0);
    c->addItem("Full group", 2);
    f.dm->SetConfigFlag(CONFIG_FLAG_FULL_GROUP, true);
    // The shown mode 2 matches the full-group flag set above, so choosing the item with code 1 is
    // a change.
    f.editor->ShownInjectionMode = 2;
    f.boxes.answer(platform::IdYes);
    f.enter("ComboFullGroup", 0);
    QVERIFY(f.dm->GetConfigFlag(CONFIG_FLAG_SEQUENTIAL_MJ));
    QVERIFY(!f.dm->GetConfigFlag(CONFIG_FLAG_FULL_GROUP));
}

void TstReloads::reducerPressure_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<int>("injector");
    QTest::addColumn<double>("point0");
    // Resource -1 means the reducer change reloads no K map. Only the edition 14 rows with
    // injector 32 reload: 1.60 gives resource 9 and 1.20 gives 100.
    QTest::addColumn<int>("resource"); // -1: no K-map reload
    QTest::newRow("1.27 computed") << "" << 1.27 << 10 << 0.716 << -1;
    QTest::newRow("1.16 exact") << "" << 1.16 << 10 << 0.628 << -1;
    QTest::newRow("1.27 first edition row") << "17" << 1.27 << 10 << 0.66 << -1;
    QTest::newRow("1.60 high-flow set") << "14" << 1.60 << 32 << 0.98 << 9;
    QTest::newRow("1.20 high-flow set") << "14" << 1.20 << 32 << 0.66 << 100;
}

// Enters a reducer pressure and checks the pressure curve: point 11 equals the pressure, point 0
// takes the expected value, and all 15 points rise strictly. It also checks the optional K-map
// reload, that the split loads are rewritten and still rising, and one restart.
void TstReloads::reducerPressure()
{
    QFETCH(QString, edition);
    QFETCH(double, pressure);
    QFETCH(int, injector);
    QFETCH(double, point0);
    QFETCH(int, resource);
    ReloadFixture f;
    if (edition == "17")
        TestEdition::bits |= 1u << 17;
    if (edition == "14")
        TestEdition::bits |= 1u << 14;
    f.dm->SetInjectorType(1, injector);
    // A shown value of 1.0 differs from every typed pressure, so each row is a change that asks
    // the question.
    f.editor->ShownReducerPressure = 1.0;
    f.ecu.journal.clear();
    f.boxes.answer(platform::IdYes, "modificherà");
    auto *e = f.ctl<kit::TNumericEdit>("EditRiduttore");
    e->SetValue(pressure);
    f.editor->EditRiduttoreKeyPress(kit::KeyEnter);
    QCOMPARE(f.editor->ShownReducerPressure, pressure);
    QCOMPARE(qRound(f.dm->GetPressurePoint(11) * 100), qRound(pressure * 100));
    QCOMPARE(qRound(f.dm->GetPressurePoint(0) * 100), qRound(point0 * 100));
    // Byte 11 of block 124 must be 0 and byte 0 above 0 in the fake ECU after the curve is
    // written.
    QCOMPARE(f.ecu.mem(124).at(11), 0);
    QVERIFY(f.ecu.mem(124).at(0) > 0);
    for (int i = 1; i < 15; ++i)
        QVERIFY(f.dm->GetPressurePoint(i) > f.dm->GetPressurePoint(i - 1));
    if (resource < 0) {
        QVERIFY(f.transfers.isEmpty());
    } else {
        QCOMPARE(f.transfers.size(), 1);
        QCOMPARE(f.transfers.first().resource, resource);
        QCOMPARE(f.transfers.first().mask, 0x02u);
        QVERIFY(f.transfers.first().notify);
    }
    QVERIFY(f.ecu.lastWriteTo(196).op != std::string_view(""));
    for (int i = 1; i < 10; ++i)
        QVERIFY(f.dm->GetSplitFuelLoad(i) > f.dm->GetSplitFuelLoad(i - 1));
    QCOMPARE(f.restarts(), 1);
}

// Under edition bit 17 the hint's title is the fixed range "[0,90 | 1,27]", with commas as decimal
// marks. Under the default edition it is a range written with " - ".
void TstReloads::reducerHint()
{
    ReloadFixture f;
    TestEdition::bits |= 1u << 17;
    f.editor->EditRiduttoreEnter();
    QCOMPARE(f.editor->BalloonHint->Title(), QStringLiteral("[0,90 | 1,27]"));
    TestEdition::bits = 0;
    f.editor->EditRiduttoreEnter();
    QVERIFY(f.editor->BalloonHint->Title().startsWith("["));
    QVERIFY(f.editor->BalloonHint->Title().contains(" - "));
}

void TstReloads::reducerType_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("point11");
    QTest::newRow("STD") << 0 << 0.9;
    QTest::newRow("MP") << 1 << 1.27;
    QTest::newRow("HP") << 2 << 1.8;
}

// Sets the previously shown type to one that differs from the chosen index, so every row is a
// change. After Yes, pressure point 11 takes the type's value (0.9, 1.27 or 1.8) and the ECU
// restarts once.
void TstReloads::reducerType()
{
    QFETCH(int, index);
    QFETCH(double, point11);
    ReloadFixture f;
    // The reducer list is the edition's choice; the CAMBIO loader selects from it again.
    TestEdition::bits |= 1u << 15;
    f.editor->ShownReducerType = index == 0 ? 1 : 0;
    f.boxes.answer(platform::IdYes);
    auto *c = f.ctl<kit::TKeyComboBox>("ComboRiduttore");
    c->setCurrentIndex(index);
    f.editor->ComboRiduttoreKeyPress(kit::KeyEnter);
    QCOMPARE(f.boxes.boxes().first().flags, 0x24u);
    QCOMPARE(qRound(f.dm->GetPressurePoint(11) * 100), qRound(point11 * 100));
    QCOMPARE(f.editor->ShownReducerType, index);
    QCOMPARE(f.restarts(), 1);
}

// A 25-letter name is cut to its first 19 letters, both in the model's buffer and in the edit.
void TstReloads::injectorNameKeepsTerminator()
{
    ReloadFixture f;
    auto *e = f.ctl<QLineEdit>("EditNameIniettore");
    e->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    f.editor->EditNameIniettoreKeyPress();
    QCOMPARE(f.dm->GetInjectorNameBuffer(), QByteArray("ABCDEFGHIJKLMNOPQRS"));
    QCOMPARE(e->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
}

// One value in the second-bank edit is copied into all 12 elements of array 158, and the edit
// keeps showing 7.
void TstReloads::secondBankIntoAllElements()
{
    ReloadFixture f;
    auto *e = f.ctl<kit::TNumericEdit>("EditCorrBancata2");
    e->SetValue(7);
    f.editor->EditCorrBancata2KeyPress(kit::KeyEnter);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(f.dm->GetArrayValue(158, i), 7.0);
    QCOMPARE(e->GetValue(), 7.0);
}

// The VYD names are added only when the edition's list lacks VYD102. Choosing VYD102 sets the
// three calibration values, sets CONFIG_FLAG_MAP_AVAILABLE, clears the VYD101 flag and restarts
// the ECU once.
void TstReloads::pressurePreset()
{
    ReloadFixture f;
    auto *c = f.ctl<kit::TKeyComboBox>("ComboSensorePressione");
    if (c->findText("VYD102") < 0)
        c->addItems({"VYD101", "VYD102"});
    c->setCurrentIndex(c->findText("VYD102"));
    f.editor->ComboSensorePressioneKeyPress(kit::KeyEnter);
    QCOMPARE(f.dm->GetPressureSensorCalibration(4), 35);
    QCOMPARE(f.dm->GetPressureSensorCalibration(5), 826);
    QCOMPARE(f.dm->GetPressureSensorCalibration(2), 100);
    QVERIFY(f.dm->GetConfigFlag(CONFIG_FLAG_MAP_AVAILABLE));
    QVERIFY(!f.dm->GetConfigFlag(CONFIG_FLAG_PRESSURE_SENSOR_VYD101));
    QCOMPARE(f.restarts(), 1);
}

// "Contagiri" writes the index of the pulse count equal to the cylinder count into parameter 20
// (8 cylinders once wrote the entry of 10 pulses, 10 cylinders nothing at all), from the
// ignition list and again from the cylinder list.
void TstReloads::tachometerSignalFollowsCylinders_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("pulses");
    // Each row is a code, an index and a pulse count. Code 20 maps to index 3 and 4 pulses, the
    // same as code 4; otherwise the pulse count equals the code.
    const int rows[][3] = {{2, 1, 2}, {3, 2, 3}, {4, 3, 4}, {20, 3, 4}, {5, 4, 5}, {6, 5, 6}, {8, 6, 8}, {10, 7, 10}};
    for (const auto &r : rows)
        QTest::addRow("code %d", r[0]) << r[0] << r[1] << r[2];
}

// Sets ECU type 53 and byte 7 of the capability slot to 0x10, then rebuilds the texts so the
// cylinder list gets the eight expected codes. Ignition item 2 then writes the row's index into
// parameter 20, and the cylinder list's Enter writes the same value again.
void TstReloads::tachometerSignalFollowsCylinders()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(int, pulses);
    ReloadFixture f;
    f.setType(53);
    f.dm->SetParamValid("EcuCapabilities", true);
    f.dm->Slot("EcuCapabilities")[7] = 0x10;
    f.editor->TranslateTexts();
    auto *cylinders = f.ctl<kit::TKeyComboBox>("ComboCilindri");
    QList<int> codes;
    for (int i = 0; i < cylinders->count(); ++i)
        codes << cylinders->itemCode(i);
    QCOMPARE(codes, (QList<int>{2, 3, 4, 20, 5, 6, 8, 10}));
    // indexOf finds the code's position in the list, so the order 2, 3, 4, 20, 5, 6, 8, 10 checked
    // above decides which item is selected.
    cylinders->setCurrentIndex(int(codes.indexOf(code)));
    auto *ignition = f.ctl<kit::TKeyComboBox>("ComboAccensione");
    ignition->setCurrentIndex(2);
    f.editor->ComboAccensioneKeyPress(kit::KeyEnter);
    QCOMPARE(f.dm->GetValue(20), double(index));
    // The model holds the index, while the ECU write carries the pulse count in its low six bits,
    // which the 0x3F mask keeps. For example, code 8 stores index 6 and writes 8 pulses.
    QCOMPARE(f.ecu.lastWriteTo(20).value & 0x3F, pulses);
    // The cylinder list rewrites it from its own code.
    f.dm->SetValue(20, 0);
    f.editor->ComboCilindriKeyPress(kit::KeyEnter);
    QCOMPARE(f.dm->GetValue(20), double(index));
}

QTEST_MAIN(TstReloads)
#include "tst_reloads.moc"
