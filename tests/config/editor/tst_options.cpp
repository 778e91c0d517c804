// The option handlers of the editor's pages: the binding rows of the check boxes and lists,
// and the handlers that compute something, against the fake ECU.
#include "EditorFixture.h"

#include "config/editor/ConfigBindings.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {
// Counts the fake ECU journal entries whose op is "Command" and whose number is 0x12, and ignores
// every other entry. The scan covers the whole journal, so callers clear it first if the count
// should cover only the action under test.
int restarts(const FakeEcu &ecu)
{
    int n = 0;
    for (const auto &c : ecu.journal)
        if (std::string_view(c.op) == "Command" && c.number == 0x12)
            ++n;
    return n;
}
} // namespace

// Each test builds its own EditorFixture, so pages, fake ECU, message boxes and journal start
// fresh every time.
class TstOptions : public QObject {
    Q_OBJECT
private slots:
    // TestEdition is static and outlives a fixture: ritMin sets its bits and sub-edition, and
    // without this reset the next test would run under that edition.
    void init() { TestEdition::reset(); }
    void checkBoxes_data();
    void checkBoxes();
    void guardedWhileLoading();
    void rearValveNeedsDiagnosis();
    void tankEmptyingOnlyInItsEdition();
    void obdNone();
    void enrichmentBar_data();
    void enrichmentBar();
    void extraInjBar();
    void idleShift();
    void ritMin_data();
    void ritMin();
    void levelLearning_data();
    void levelLearning();
    void findLevel_data();
    void findLevel();
    void lowPressure_data();
    void lowPressure();
    void lambdaType();
    void switchRestartHoldsTheTick();
};

// Each row names a check box and how it maps onto the data model. Kind 0 reads a feature flag and
// kind 1 a config flag, both at the given number. Inverted means ticking clears the flag instead
// of setting it. Info is a text part of the box the tick must show. Every row expects zero
// restarts.
void TstOptions::checkBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("kind"); // 0 option, 1 flag
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("info"); // box text part shown on ticking ("" none)
    QTest::addColumn<int>("restarts");
    QTest::newRow("Valvetronik") << "CheckValvetronik" << 0 << 2 << false << "sotto chiave" << 0;
    QTest::newRow("Start and Stop") << "CheckStartAndStop" << 0 << 12 << false << "sotto chiave" << 0;
    QTest::newRow("early valves") << "CheckElettrovalvole" << 1 << 19 << false << "pompa benzina" << 0;
    QTest::newRow("heating") << "CheckRiscaldamentoIniettori" << 0 << 6 << false << "" << 0;
    QTest::newRow("extra sensitivity") << "CheckExtraInj" << 1 << 2 << true << "" << 0;
    QTest::newRow("extra cut") << "CheckTagliaExtraIniettate" << 0 << 0 << false << "" << 0;
    QTest::newRow("adaptivity") << "CheckAdattativita" << 1 << 25 << false << "" << 0;
    QTest::newRow("OBD clear") << "CheckAzzeraErroriObd" << 0 << 4 << false << "" << 0;
    QTest::newRow("OBD black list") << "CheckAzzeraBlackListObd" << 0 << 7 << false << "" << 0;
    QTest::newRow("adaptivity at idle") << "CheckBloccoAdattativitaAlMinimo" << 0 << 21 << false << "" << 0;
    QTest::newRow("hot start") << "CheckPartenzaGasCaldo" << 0 << 1 << false << "" << 0;
}

// Forces the box unticked, ticks it, then unticks it. The flag must follow both changes. For
// example, in the inverted "extra sensitivity" row, ticking leaves config flag 2 clear and
// unticking sets it.
void TstOptions::checkBoxes()
{
    QFETCH(QString, box);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(bool, inverted);
    QFETCH(QString, info);
    QFETCH(int, restarts);
    EditorFixture f;
    f.build();
    auto *b = f.ctl<QCheckBox>(box.toLatin1().constData());
    QVERIFY(b);
    {
        // With signals blocked, the forced untick runs no handler and writes nothing. The tick
        // below is then a real change that runs the handler exactly once.
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    // Cleared after the forced untick so the restart count and writes cover only the tick.
    f.ecu.journal.clear();
    // The Ok answer is queued before the tick because the handler's box is modal. It is only
    // queued for rows that expect a box.
    if (!info.isEmpty())
        f.boxes.answer(platform::IdOk, info);
    b->setChecked(true);
    // Kind picks the getter: 0 reads the feature flag and anything else the config flag.
    const bool on = kind == 0 ? f.dm->GetFeatureFlag(number) != 0 : f.dm->GetConfigFlag(number) != 0;
    QCOMPARE(on, !inverted);
    // Rows with an empty info string must show no box at all, so a stray message also fails the
    // row.
    QCOMPARE(f.boxes.boxes().size(), info.isEmpty() ? 0 : 1);
    if (!info.isEmpty()) {
        QVERIFY(f.boxes.boxes().first().expected);
        QCOMPARE(f.boxes.boxes().first().flags, 0x40u);
    }
    QCOMPARE(::restarts(f.ecu), restarts);
    // No answer is queued for the untick: turning an option off shows no box in any of these rows.
    b->setChecked(false);
    const bool off = kind == 0 ? f.dm->GetFeatureFlag(number) != 0 : f.dm->GetConfigFlag(number) != 0;
    QCOMPARE(off, inverted);
}

// While the editor's Loading flag is set, the handlers are expected to do nothing. Even
// CheckElettrovalvole, which shows a box when ticked normally, must neither write to the ECU nor
// show a message.
void TstOptions::guardedWhileLoading()
{
    EditorFixture f;
    f.build();
    f.editor->Loading = true;
    f.ecu.journal.clear();
    f.ctl<QCheckBox>("CheckValvetronik")->setChecked(true);
    f.ctl<QCheckBox>("CheckElettrovalvole")->setChecked(true);
    QVERIFY(f.ecu.writes().empty());
    QVERIFY(f.boxes.boxes().isEmpty());
}

// The rear box is refused while config flag CONFIG_FLAG_DIAGNOSIS_ENABLED is clear: the tick is
// undone and nothing is written. Once the flag is set, the box drives bit 2 (value 4) of error
// entry (0, 2).
void TstOptions::rearValveNeedsDiagnosis()
{
    EditorFixture f;
    f.build();
    f.dm->SetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED, false);
    f.ecu.journal.clear();
    auto *b = f.ctl<QCheckBox>("CheckPosteriore");
    b->setChecked(true);
    // The handler unticks the box again, so the screen does not show an option the ECU did not
    // get.
    QVERIFY(!b->isChecked());
    QVERIFY(f.ecu.writes().empty());
    f.dm->SetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED, true);
    b->setChecked(true);
    // Masking with 4 isolates that one bit, so the other bits of the entry do not affect the
    // compare.
    QCOMPARE(f.dm->GetErrorEntry(0, 2) & 4, 4);
    b->setChecked(false);
    QCOMPARE(f.dm->GetErrorEntry(0, 2) & 4, 0);
}

// Under the default test edition, ticking CheckSvuotamentoSerbatoio must leave feature flag 19
// clear and snap the box back.
void TstOptions::tankEmptyingOnlyInItsEdition()
{
    EditorFixture f;
    f.build();
    f.ecu.journal.clear();
    auto *b = f.ctl<QCheckBox>("CheckSvuotamentoSerbatoio");
    b->setChecked(true);
    // Not the edition of the stored code 4: nothing written, the box shows the option.
    QVERIFY(!f.dm->GetFeatureFlag(19));
    QVERIFY(!b->isChecked());
}

// Picks the last OBD item, then item 3, and checks what each writes to parameter 187. The last
// item writes 255 and stays selected; item 3 writes 3.
void TstOptions::obdNone()
{
    EditorFixture f;
    f.build();
    auto *c = f.ctl<kit::TKeyComboBox>("ComboTipoObd");
    c->setCurrentIndex(c->count() - 1);
    // Setting the index alone runs no handler, so the binding row for the combo is run explicitly.
    f.editor->runClickBinding(c);
    QCOMPARE(int(f.dm->GetValue(187)), 255);
    QCOMPARE(c->currentIndex(), c->count() - 1);
    c->setCurrentIndex(3);
    f.editor->runClickBinding(c);
    QCOMPARE(int(f.dm->GetValue(187)), 3);
    // The journal is never cleared in this test, so the expected 2 is counted over everything
    // since the fixture was built.
    QCOMPARE(restarts(f.ecu), 2);
}

void TstOptions::enrichmentBar_data()
{
    // Written is -1000 because real values can be negative (the first row writes -50), so -1000
    // cannot be mistaken for one of them.
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<int>("written"); // -1000: nothing written
    // Minus at -50 still writes -50: the value does not go below -50. Plus from 10 writes 15, a
    // step of 5.
    QTest::newRow("minus at -50") << false << -50 << false << -50;
    QTest::newRow("plus") << false << 10 << true << 15;
    QTest::newRow("extended layout writes nothing") << true << 10 << true << -1000;
}

// Sets the bar's start, presses plus or minus, and checks parameter 116 and the bar. Both must
// agree on the written value.
void TstOptions::enrichmentBar()
{
    QFETCH(bool, extended);
    QFETCH(int, start);
    QFETCH(bool, plus);
    QFETCH(int, written);
    // The fixture's argument selects the extended parameter layout. In that layout the buttons
    // must not touch parameter 116.
    EditorFixture f(extended);
    f.build();
    auto *bar = f.ctl<QSlider>("TrackBarArricchimento");
    bar->setValue(start);
    f.ecu.journal.clear();
    plus ? f.editor->ButtonPlusClick() : f.editor->ButtonMinusClick();
    if (written == -1000) {
        // An op of "" from lastWriteTo means no write to 116 since the journal was cleared.
        QCOMPARE(f.ecu.lastWriteTo(116).op, "");
        return;
    }
    QCOMPARE(int(f.dm->GetValue(116)), written);
    QCOMPARE(bar->value(), written);
}

// From 4, plus moves the bar to 5 and stores 1.0 in element 1 of array 155. The 0.01 tolerance
// allows for the double stored in the model.
void TstOptions::extraInjBar()
{
    EditorFixture f;
    f.build();
    auto *bar = f.ctl<QSlider>("TrackBarExtraInj");
    bar->setValue(4);
    f.editor->ButtonPlusExtraInjClick();
    QVERIFY(qAbs(f.dm->GetArrayValue(155, 1) - 1.0) < 0.01);
    QCOMPARE(bar->value(), 5);
}

// Sets idle correction (0,0) to 50 and (1,0) to 45, then runs UpDownMapClick(true). Afterwards
// both cells must read 50, and the low-pressure edit must show 50 too.
void TstOptions::idleShift()
{
    EditorFixture f;
    f.build();
    // ShiftIdleCorrection moves a cell by a delta, so shifting by 50 minus the current value
    // leaves exactly 50 whatever the default was.
    f.dm->ShiftIdleCorrection(0, 0, 50 - f.dm->GetIdleCorrection(0, 0));
    f.dm->ShiftIdleCorrection(1, 0, 45 - f.dm->GetIdleCorrection(1, 0));
    QCOMPARE(f.dm->GetIdleCorrection(0, 0), 50);
    f.editor->UpDownMapClick(true);
    QCOMPARE(f.dm->GetIdleCorrection(0, 0), 50);
    QCOMPARE(f.dm->GetIdleCorrection(1, 0), 50);
    QCOMPARE(f.ctl<kit::TNumericEdit>("EditCorrCarbBassoM")->GetAsInteger(), 50);
}

// The changeover delay is split over parameter 17 (low byte) and, in the older layout, 178
// (high byte): 300 s (an edition whose limit is 1800) writes 44 and 1.
void TstOptions::ritMin_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("low");
    // A high of -1 means parameter 178 must get no write, as in the extended layout.
    QTest::addColumn<int>("high"); // -1: not written
    QTest::newRow("older layout") << false << 250 << 250 << 0;
    QTest::newRow("older layout above one byte") << false << 300 << 44 << 1;
    QTest::newRow("extended layout") << true << 250 << 250 << -1;
}

// Enters the delay with Enter and checks the low byte in 17 and, where expected, the high byte in
// 178. Worked example: 300 = 1 × 256 + 44.
void TstOptions::ritMin()
{
    QFETCH(bool, extended);
    QFETCH(int, delay);
    QFETCH(int, low);
    QFETCH(int, high);
    EditorFixture f(extended);
    // Only the 300 s row needs the edition with the larger limit; 250 fits the default maximum.
    if (delay > 250) {
        // The edition whose changeover delay goes up to 1800 s.
        TestEdition::bits = (1u << 23) | (1u << 16);
        TestEdition::sub = 5;
    }
    // ApplyProfileVisibility runs after the edition bits are set, so EditRitMin already has that
    // edition's maximum when it is checked below.
    f.build().ApplyProfileVisibility();
    auto *e = f.ctl<kit::TNumericEdit>("EditRitMin");
    // Makes sure the edit can hold the delay before it is entered, so a low limit fails here and
    // not as a wrong byte.
    QVERIFY(e->MaxValue() >= delay);
    e->SetValue(delay);
    f.ecu.journal.clear();
    f.editor->EditRitMinKeyPress(kit::KeyEnter);
    QCOMPARE(f.ecu.lastWriteTo(17).value, low);
    QCOMPARE(int(f.dm->GetValue(17)), low);
    if (high < 0) {
        QCOMPARE(f.ecu.lastWriteTo(178).op, "");
    } else {
        QCOMPARE(f.ecu.lastWriteTo(178).value, high);
        QCOMPARE(int(f.dm->GetValue(178)), high);
    }
    // The edit keeps the whole delay, not just the byte written to 17.
    QCOMPARE(e->GetValue(), double(delay));
}

void TstOptions::levelLearning_data()
{
    // Three causes of refusal: status 0x10, zero rpm, or a closed link. Only the "on petrol" row,
    // at 800 rpm with status 0, is accepted.
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rpm");
    QTest::addColumn<bool>("refused");
    QTest::newRow("on petrol") << true << 0 << 800 << false;
    QTest::newRow("on gas") << true << 0x10 << 800 << true;
    QTest::newRow("engine off") << true << 0 << 0 << true;
    QTest::newRow("link closed") << false << 0 << 800 << true;
}

// Parameter 18 holds the minimum level in its low byte and the maximum in its high byte. Starting
// from 0x1100, learning at live level 40 (0x28) gives 0x1128: the high byte is kept and only the
// low byte is replaced.
void TstOptions::levelLearning()
{
    QFETCH(bool, linked);
    QFETCH(int, status);
    QFETCH(int, rpm);
    QFETCH(bool, refused);
    EditorFixture f;
    f.build();
    f.dm->SetValue(18, 0x1100);
    f.ecu.connected = linked;
    f.editor->LiveStatusWord = status;
    f.editor->LiveRpm = rpm;
    f.editor->LiveLevel = 40;
    f.ecu.journal.clear();
    // A refusal shows a modal box, so the Ok answer is queued before the click.
    if (refused)
        f.boxes.answer(platform::IdOk);
    f.editor->ButtonMinLevelClick();
    if (refused) {
        QCOMPARE(f.boxes.boxes().size(), 1);
        QCOMPARE(f.boxes.boxes().first().flags, 0x10u);
        // A refused learning leaves parameter 18 unwritten.
        QCOMPARE(f.ecu.lastWriteTo(18).op, "");
        return;
    }
    QCOMPARE(int(f.dm->GetValue(18)), 0x1128);
    QCOMPARE(f.ctl<QLabel>("LabelMinLevel")->text(), QStringLiteral("40"));
}

void TstOptions::findLevel_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // An empty threshold list marks a refused row; an equal minimum and maximum is refused just
    // like a reversed pair.
    QTest::addColumn<QList<int>>("thresholds"); // empty: refused
    // The four thresholds split 40 to 240 into five equal steps of (240 − 40) / 5 = 40, giving 80,
    // 120, 160 and 200.
    QTest::newRow("40 to 240") << 40 << 240 << QList<int>{80, 120, 160, 200};
    QTest::newRow("equal") << 100 << 100 << QList<int>{};
    QTest::newRow("reversed") << 200 << 100 << QList<int>{};
}

// On success the thresholds fill the four level edits, and parameter 18 and the maximum label both
// go back to 0. On refusal one box is shown and parameter 18 keeps its packed value.
void TstOptions::findLevel()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QList<int>, thresholds);
    EditorFixture f;
    f.build();
    // Packs the minimum into the low byte and the maximum into the high byte, the same layout that
    // levelLearning reads.
    f.dm->SetValue(18, min | (max << 8));
    if (thresholds.isEmpty()) {
        f.boxes.answer(platform::IdOk);
        f.editor->ButtonFindLevelClick();
        QCOMPARE(f.boxes.boxes().size(), 1);
        QCOMPARE(int(f.dm->GetValue(18)), min | (max << 8));
        return;
    }
    f.editor->ButtonFindLevelClick();
    const char *inputs[4] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.ctl<kit::TNumericEdit>(inputs[i])->GetAsInteger(), thresholds[i]);
    QCOMPARE(int(f.dm->GetValue(18)), 0);
    QCOMPARE(f.ctl<QLabel>("LabelMaxLevel")->text(), QStringLiteral("0"));
}

void TstOptions::lowPressure_data()
{
    // The low pressure must stay below the reducer pressure (pressure point 11). Entering 1.5
    // against 1.0 is refused.
    QTest::addColumn<double>("reducer");
    QTest::addColumn<double>("low");
    QTest::addColumn<bool>("written");
    QTest::newRow("below the reducer pressure") << 1.27 << 0.7 << true;
    QTest::newRow("above the reducer pressure") << 1.0 << 1.5 << false;
}

// Enters a low pressure and checks either that it is stored as pressure point 0, or that nothing
// goes to parameters 123 and 124 and the edit falls back to point 0.
void TstOptions::lowPressure()
{
    QFETCH(double, reducer);
    QFETCH(double, low);
    QFETCH(bool, written);
    EditorFixture f;
    f.build();
    f.dm->SetPressurePoint(11, reducer);
    f.ecu.journal.clear();
    auto *e = f.ctl<kit::TNumericEdit>("EditBassaPressione");
    e->SetValue(low);
    f.editor->EditBassaPressioneKeyPress(kit::KeyEnter);
    if (!written) {
        QCOMPARE(f.ecu.lastWriteTo(123).op, "");
        QCOMPARE(f.ecu.lastWriteTo(124).op, "");
        QCOMPARE(e->GetValue(), f.dm->GetPressurePoint(0));
        return;
    }
    // Compares in hundredths with qRound so that storing the pressure in the ECU's format does not
    // fail an exact double compare.
    QCOMPARE(qRound(f.dm->GetPressurePoint(0) * 100), qRound(low * 100));
    QCOMPARE(qRound(f.dm->GetPressurePoint(11) * 100), qRound(reducer * 100));
    // After the write, byte 11 of the fake ECU's block 124 must be 0, and point 11 must still hold
    // the reducer pressure checked above.
    QCOMPARE(f.ecu.mem(124).at(11), 0);
    QCOMPARE(restarts(f.ecu), 0);
}

// Enter on the lambda list writes parameter 4 and restarts the ECU once. It also leaves
// LambdaDefaultsPending set with LambdaDefaultsTicks at 0, for a later tick to act on.
void TstOptions::lambdaType()
{
    EditorFixture f;
    f.build();
    auto *c = f.ctl<kit::TKeyComboBox>("ComboTipoLambda");
    c->setCurrentIndex(1);
    f.ecu.journal.clear();
    f.editor->ComboTipoLambdaKeyPress(kit::KeyEnter);
    QVERIFY(f.editor->LambdaDefaultsPending);
    QCOMPARE(f.editor->LambdaDefaultsTicks, 0);
    QVERIFY(f.ecu.lastWriteTo(4).op != std::string_view(""));
    QCOMPARE(restarts(f.ecu), 1);
}

// The switch-type list restarts the ECU with TimerDati stopped: no tick polls the ECU between
// the restart's command and its end, and the tick runs again afterwards.
void TstOptions::switchRestartHoldsTheTick()
{
    EditorFixture f;
    f.build();
    auto *combo = f.ctl<kit::TKeyComboBox>("ComboCommutatore");
    combo->setCurrentIndex(1);
    // The timer is started so that the probe can see it stopped during the restart.
    f.editor->TimerDati->start();
    f.ecu.journal.clear();
    // The restart's wait processes pending events: the probe runs inside it.
    int restartsSeen = -1;
    bool tickRunning = true;
    // With f.editor as the context, Qt drops the call if the editor is destroyed first. A delay of
    // 0 means the call only runs when events are processed.
    QTimer::singleShot(0, f.editor.get(), [&] {
        restartsSeen = restarts(f.ecu);
        tickRunning = f.editor->TimerDati->isActive();
    });
    f.editor->runClickBinding(combo);
    // Seeing exactly one restart shows the probe ran after the restart command was journalled. A
    // stopped timer at that moment shows no tick could poll in between.
    QCOMPARE(restartsSeen, 1);
    QVERIFY(!tickRunning);
    QVERIFY(f.dm->GetConfigFlag(CONFIG_FLAG_SWITCH_BUTTON_ONLY));
    // After the restart the timer runs again, so the page does not stay without live data.
    QVERIFY(f.editor->TimerDati->isActive());
}

QTEST_MAIN(TstOptions)
#include "tst_options.moc"
