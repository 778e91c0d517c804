// The BENZINA page: idle and high-rpm petrol strategies, the changeover boxes, the injection
// sequence advance and restore, and split fuel.
#include "config/editor/ConfigS.h"
#include "config/editor/ConfigSOptions.h"
#include "config/rules/ReloadRules.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <array>

namespace config {

namespace {

using options::showNamed;

// A sequence-table entry with this value has no mask to look up: FillSequenceCombo,
// ComboSequenzaChange and GridSequenzaSelectCell skip it, and CheckModificaSequenzaClick leaves
// the combo's choice as it is.
constexpr int kNoInjector = 182;

bool checkedNamed(const TFormConfig &e, const char *name)
{
    // A missing control reads as unticked, so callers cannot tell a missing button from an
    // unticked one.
    auto *b = e.ctl<QAbstractButton>(name);
    return b && b->isChecked();
}

bool enabledNamed(const TFormConfig &e, const char *name)
{
    // A missing control reads as disabled. applyPetrolRules relies on this: without a RadioGas
    // control, every input that depends on gasEnabled is switched off.
    QWidget *w = e.control(name);
    return w && w->isEnabled();
}

void enableNamed(TFormConfig &e, const char *name, bool on)
{
    // A name with no control is skipped without a message.
    if (QWidget *w = e.control(name))
        w->setEnabled(on);
}

// Ticks a radio button with its click handler running (the guard as it stands).
void tickNamed(TFormConfig &e, const char *name)
{
    // Qt emits toggled only when the state changes, so ticking a radio that is already ticked runs
    // no handler and writes nothing to m_data. That is why TabBenzinaShow checks the state before
    // ticking.
    if (auto *r = e.ctl<QRadioButton>(name))
        r->setChecked(true);
}

// Shows the sequence combo's item of this injector mask, its signals blocked; a mask without an
// item leaves the choice as it is.
void showSequenceMask(kit::TKeyComboBox &combo, int mask)
{
    // Finds the item by its code, not its position. The first item carrying the mask wins, even
    // when FillSequenceCombo added the same mask for more than one cylinder.
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemCode(i) == mask) {
            // Without the blocker, setCurrentIndex would fire ComboSequenzaChange, and that would
            // write the mask back into the sequence of whichever grid column is current.
            const QSignalBlocker block(&combo);
            combo.setCurrentIndex(i);
            return;
        }
}

} // namespace

// Bits 0 to 7 become the letters A to H, joined by '+', lowest bit first. For example, mask 5
// (bits 0 and 2) gives "A+C". Mask 0 gives an empty string, and bits above 7 are ignored.
QString TFormConfig::FormatSequenceMask(int mask)
{
    QString text;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('+');
        text += QChar(u'A' + bit);
    }
    return text;
}

// Fills the page from m_data and works out which strategy radios to tick from the stored values. A
// few corrections after Loading is cleared are written back through the click handlers.
void TFormConfig::TabBenzinaShow()
{
    // Slot 0 of array 161 feeds the idle edit and slot 1 the high-rpm edit; RadioGasClick and
    // RadioGasAltiGiriClick write the same slots.
    if (auto *e = ctl<kit::TNumericEdit>("EditGiriMinimoPerBenzina"))
        e->SetAsInteger(int(m_data.GetArrayValue(161, 0)));
    if (auto *e = ctl<kit::TNumericEdit>("EditGiriPerBenzina"))
        e->SetAsInteger(int(m_data.GetArrayValue(161, 1)));
    if (auto *e = ctl<kit::TNumericEdit>("EditGiriSupBenzina")) {
        e->SetValue(m_data.GetValue(100));
        e->setEnabled(m_data.IsParamValid("PetrolRangeUpperRpm"));
    }
    if (auto *e = ctl<kit::TNumericEdit>("EditTempoBenzina1"))
        e->SetValue(m_data.GetArrayValue(160, 1));
    if (auto *e = ctl<kit::TNumericEdit>("EditTempoBenzina3"))
        e->SetValue(m_data.GetArrayValue(160, 3));

    // While Loading is set, the handlers that the setChecked calls below trigger only refresh
    // controls; they write nothing to m_data.
    Loading = true;
    if (auto *box = ctl<QCheckBox>("CheckModificaSequenza")) {
        const bool advanced = m_data.GetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE) != 0;
        // When the box already shows the stored state, setChecked would emit nothing, so the
        // handler is called directly. This way the sequence grid, combo and rules are refreshed on
        // every show.
        if (box->isChecked() == advanced)
            CheckModificaSequenzaClick();
        else
            box->setChecked(advanced);
    }
    // Both the flag and a nonzero idle rpm give RadioBenzina, exactly one of them gives
    // RadioRientro, and neither gives RadioGas. For example, flag clear with rpm 1100 ticks
    // RadioRientro.
    const bool idleFlag = m_data.GetConfigFlag(CONFIG_FLAG_PETROL_AT_IDLE) != 0;
    const bool idleRpm = int(m_data.GetArrayValue(161, 0)) != 0;
    tickNamed(*this, idleFlag && idleRpm ? "RadioBenzina" : (idleFlag || idleRpm) ? "RadioRientro" : "RadioGas");
    // Checks run in order: the flag gives contribution, then an rpm below 8500 gives petrol, then
    // a time below 30 gives petrol; otherwise gas. For example, flag clear, rpm 8500 and time 30
    // (the values RadioGasAltiGiriClick writes for gas) tick RadioGasAltiGiri.
    const char *high = "RadioGasAltiGiri";
    if (m_data.GetConfigFlag(CONFIG_FLAG_PETROL_AT_HIGH_RPM))
        high = "RadioContributoAltiGiri";
    else if (m_data.GetArrayValue(161, 1) < 8500)
        high = "RadioBenzinaAltiGiri";
    else if (auto *t3 = ctl<kit::TNumericEdit>("EditTempoBenzina3"); t3 && t3->GetValue() < 30)
        high = "RadioBenzinaAltiGiri";
    tickNamed(*this, high);
    // The box is ticked when the non-sequential flag is clear. CheckIstantaneoClick writes the
    // same inversion back.
    if (auto *b = ctl<QCheckBox>("CheckIstantaneo"))
        b->setChecked(!m_data.GetConfigFlag(CONFIG_FLAG_NON_SEQUENTIAL_CHANGEOVER));
    if (auto *b = ctl<QCheckBox>("CheckSplitFuel"))
        b->setChecked(m_data.GetFeatureFlag(OPTION_SPLIT_FUEL) != 0);
    if (auto *b = ctl<QCheckBox>("CheckParzializza"))
        b->setChecked(!m_data.GetConfigFlag(CONFIG_FLAG_NO_HIGH_RPM_PARTIALISATION));
    if (auto *b = ctl<QCheckBox>("CheckGoToPetrolWhenTGasMin")) {
        b->setVisible(edition::has(edition::Feature::PetrolAtMinGasTimeShown));
        // The box is disabled whenever the sequence-advance box is ticked, and
        // CheckModificaSequenzaClick keeps it that way.
        b->setEnabled(m_data.SupportsPetrolOnMinGasTime() && !checkedNamed(*this, "CheckModificaSequenza"));
        b->setChecked(m_data.GetFeatureFlag(OPTION_PETROL_AT_MIN_GAS_TIME) != 0);
    }
    // Cleared before the corrections below so that the ticks they make write their strategy values
    // into m_data.
    Loading = false;

    // An older firmware runs on gas in both strategies: writing them puts the ECU in line.
    if (m_data.GetFirmwareLevel() < 2) {
        if (!checkedNamed(*this, "RadioGas"))
            tickNamed(*this, "RadioGas");
        if (!checkedNamed(*this, "RadioGasAltiGiri"))
            tickNamed(*this, "RadioGasAltiGiri");
    }
    // For ecuType 50 a stored contribution strategy is replaced by gas. Because Loading is clear,
    // the gas row's values are written to m_data.
    if (ecuType() == 50 && checkedNamed(*this, "RadioContributoAltiGiri"))
        tickNamed(*this, "RadioGasAltiGiri");
    // showForm true is the only case in which ecuType 50 can keep the contribution radio visible,
    // and it also re-evaluates whether the split-fuel box is enabled.
    applyPetrolRules(true, false);
    // Must follow applyPetrolRules, because the split-fuel pictures depend on whether
    // CheckSplitFuel is enabled.
    splitFuelVisibility();
    if (auto *e = ctl<kit::TNumericEdit>("EditRpmForSplitFuel"))
        e->SetValue(m_data.GetValue(200));
}

// Changes only the enabled and visible state of controls, never values. A ticked sequence box, or
// a firmware level below 2, disables the idle radios, and every control gated on gasEnabled
// follows them.
void TFormConfig::applyPetrolRules(bool showForm, bool fromSequence)
{
    const bool sequence = checkedNamed(*this, "CheckModificaSequenza");
    const bool level2 = m_data.GetFirmwareLevel() >= 2;
    const bool noPartialisation = m_data.GetConfigFlag(CONFIG_FLAG_NO_HIGH_RPM_PARTIALISATION) != 0;
    // Called from the sequence box's own handler with fromSequence set, so the box's enabled state
    // is left alone.
    if (!fromSequence)
        enableNamed(*this, "CheckModificaSequenza", ecuType() != 53);
    for (const char *n : {"RadioGas", "RadioRientro", "RadioBenzina"})
        enableNamed(*this, n, !sequence && level2);
    // Read back from the widget after the loop, so it reflects the state just set: sequence
    // unticked and level 2 or above.
    const bool gasEnabled = enabledNamed(*this, "RadioGas");
    enableNamed(*this, "CheckParzializza", gasEnabled && !PersCodeMatches(PersStoredCode1()));
    enableNamed(*this, "RadioGasAltiGiri", gasEnabled && !noPartialisation);
    enableNamed(*this, "RadioBenzinaAltiGiri", gasEnabled && !noPartialisation);
    enableNamed(*this, "CheckIstantaneo", gasEnabled);
    enableNamed(*this, "RadioContributoAltiGiri", !sequence && level2 && !noPartialisation);
    // Calls with neither flag leave the box's enabled state as it was. It is judged by the stored
    // advance flag, which CheckModificaSequenzaClick writes before it calls this method.
    if (showForm || fromSequence)
        enableNamed(*this, "CheckSplitFuel",
                    m_data.IsParamValid("SplitFuelLoads")
                        && !m_data.GetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE) && ecuType() != 93);
    // The contribution radio is hidden for ecuType 50 unless this is a show and PersCodeMatches
    // accepts PersStoredCode4. Any later call hides it again for that type.
    bool contribution = ecuType() != 50;
    if (showForm && ecuType() == 50 && PersCodeMatches(PersStoredCode4()))
        contribution = true;
    showNamed(*this, "RadioContributoAltiGiri", contribution);
}

void TFormConfig::splitFuelVisibility()
{
    // The grid and its captions appear only when the stored feature is on and the box is enabled.
    // A box that is ticked but disabled shows nothing.
    const bool on = m_data.GetFeatureFlag(OPTION_SPLIT_FUEL) != 0 && enabledNamed(*this, "CheckSplitFuel");
    for (const char *n :
         {"DrawGridSplitFuel", "LabelRifSplitFuel", "LabelCoeffSplitFuel", "ImageRifSplitFuel", "ImageCoeffSplitFuel"})
        showNamed(*this, n, on);
    // The rpm edit also needs the RpmForSplitFuel parameter to be valid.
    const bool rpm = on && m_data.IsParamValid("RpmForSplitFuel");
    showNamed(*this, "EditRpmForSplitFuel", rpm);
    showNamed(*this, "LabelRpmForSplitFuel", rpm);
}

void TFormConfig::RadioGasClick(QWidget *sender)
{
    // A null sender gives tag -1, and any tag outside 0..2 skips the write, leaving only the
    // display refresh.
    const int tag = sender ? sender->property("Tag").toInt() : -1;
    if (!Loading && tag >= 0 && tag <= 2) {
        // Tag 0 writes flag clear with rpm 0, tag 1 writes flag clear with rpm 1100, and tag 2
        // writes flag set with rpm 1100. TabBenzinaShow reads these pairs back as gas, one-of-two
        // and both.
        m_data.SetConfigFlag(CONFIG_FLAG_PETROL_AT_IDLE, tag == 2);
        m_data.SetArrayValue(161, 0, tag == 0 ? 0 : 1100);
    }
    // Shows the stored value, so during Loading the edit reflects m_data rather than the tag
    // defaults.
    if (auto *e = ctl<kit::TNumericEdit>("EditGiriMinimoPerBenzina"))
        e->SetAsInteger(int(m_data.GetArrayValue(161, 0)));
    const bool gas = checkedNamed(*this, "RadioGas");
    showNamed(*this, "EditGiriMinimoPerBenzina", !gas);
    showNamed(*this, "LabelGiriMinimoPerBenzina", !gas);
}

void TFormConfig::RadioGasAltiGiriClick(QWidget *sender)
{
    struct Row {
        bool flag;
        int rpm;
        double contribution, time;
    };
    // Rows by tag: 0 is 8500 rpm with time 30, 1 is 4500 rpm with time 15, and 2 sets the flag,
    // 4500 rpm, contribution 2.0 and time 15. TabBenzinaShow reads them back as gas, petrol and
    // contribution.
    static constexpr Row rows[3] = {{false, 8500, 0, 30.0}, {false, 4500, 0, 15.0}, {true, 4500, 2.0, 15.0}};
    const int tag = sender ? sender->property("Tag").toInt() : -1;
    if (!Loading && tag >= 0 && tag <= 2) {
        const Row &r = rows[tag];
        m_data.SetConfigFlag(CONFIG_FLAG_PETROL_AT_HIGH_RPM, r.flag);
        m_data.SetArrayValue(161, 1, r.rpm);
        m_data.SetArrayValue(160, 1, r.contribution);
        m_data.SetArrayValue(160, 3, r.time);
        // Every choice resets the upper rpm to 9000, whatever the user had entered before.
        m_data.SetValue(100, 9000);
    }
    if (auto *e = ctl<kit::TNumericEdit>("EditGiriPerBenzina"))
        e->SetAsInteger(int(m_data.GetArrayValue(161, 1)));
    if (auto *e = ctl<kit::TNumericEdit>("EditGiriSupBenzina"))
        e->SetValue(m_data.GetValue(100));
    if (auto *e = ctl<kit::TNumericEdit>("EditTempoBenzina1"))
        e->SetValue(m_data.GetArrayValue(160, 1));
    if (auto *e = ctl<kit::TNumericEdit>("EditTempoBenzina3"))
        e->SetValue(m_data.GetArrayValue(160, 3));
    // With gas ticked, the whole rpm range is hidden. The petrol time shows for the petrol and
    // contribution choices, and the second time shows only for contribution.
    const bool gas = checkedNamed(*this, "RadioGasAltiGiri");
    const bool contribution = checkedNamed(*this, "RadioContributoAltiGiri");
    for (const char *n : {"LabelGiriPerBenzina", "EditGiriPerBenzina", "LabelRpmRangeStart", "LabelRpmRangeStop",
                          "EditGiriSupBenzina", "ShapeBenzina"})
        showNamed(*this, n, !gas);
    const bool petrolTime = checkedNamed(*this, "RadioBenzinaAltiGiri") || contribution;
    showNamed(*this, "LabelTempiBenzina", petrolTime);
    showNamed(*this, "EditTempoBenzina3", petrolTime);
    showNamed(*this, "LabelTempoBenzina1", contribution);
    showNamed(*this, "EditTempoBenzina1", contribution);
    if (auto *l = ctl<QLabel>("LabelGiriPerBenzina"))
        l->setText(text(contribution ? 618 : 573));
    if (auto *l = ctl<QLabel>("LabelTempiBenzina"))
        l->setText(text(contribution ? 619 : 574));
}

void TFormConfig::CheckIstantaneoClick()
{
    // The stored flag is the inverse of the box, matching TabBenzinaShow.
    if (!Loading)
        m_data.SetConfigFlag(CONFIG_FLAG_NON_SEQUENTIAL_CHANGEOVER, !checkedNamed(*this, "CheckIstantaneo"));
}

void TFormConfig::CheckGoToPetrolWhenTGasMinClick()
{
    if (!Loading)
        m_data.SetFeatureFlag(OPTION_PETROL_AT_MIN_GAS_TIME, checkedNamed(*this, "CheckGoToPetrolWhenTGasMin"));
}

void TFormConfig::CheckParzializzaClick()
{
    // Unticking the box sets the no-partialisation flag and forces the gas high-rpm choice. That
    // tick writes the gas row's values, because Loading is clear.
    if (!Loading) {
        m_data.SetConfigFlag(CONFIG_FLAG_NO_HIGH_RPM_PARTIALISATION, !checkedNamed(*this, "CheckParzializza"));
        if (m_data.GetConfigFlag(CONFIG_FLAG_NO_HIGH_RPM_PARTIALISATION) && !checkedNamed(*this, "RadioGasAltiGiri"))
            tickNamed(*this, "RadioGasAltiGiri");
    }
    // Runs even while loading, so RadioGasAltiGiri and RadioBenzinaAltiGiri are disabled as soon
    // as the flag is set.
    applyPetrolRules(false, false);
}

void TFormConfig::EditGiriPerBenzinaKeyPress(kit::TNumericEdit *e, QChar key)
{
    // Only Enter commits; other keys and a null edit do nothing.
    if (key != kit::KeyEnter || !e)
        return;
    // The Tag property picks the slot of array 161: connectPetrolHandlers routes
    // EditGiriMinimoPerBenzina and EditGiriPerBenzina here.
    const int tag = e->property("Tag").toInt();
    m_data.SetArrayValue(161, tag, e->GetAsInteger());
    // Reads the value back, so the edit shows what m_data holds after the write, not what was
    // typed.
    e->SetAsInteger(int(m_data.GetArrayValue(161, tag)));
}

void TFormConfig::EditTempoBenzina0KeyPress(kit::TNumericEdit *e, QChar key)
{
    if (key != kit::KeyEnter || !e)
        return;
    // Same pattern as the rpm edits, on array 160 with fractional values, for the four
    // EditTempoBenzina edits.
    const int tag = e->property("Tag").toInt();
    m_data.SetArrayValue(160, tag, e->GetValue());
    e->SetValue(m_data.GetArrayValue(160, tag));
}

bool TFormConfig::CanChangeSequence()
{
    // Every refusal shows an error box and returns false, so the caller only has to undo its own
    // changes.
    auto refuse = [this](const QString &message) {
        platform::messageBoxes().show(this, message, windowTitle(), platform::mb::Ok | platform::mb::IconError);
        return false;
    };
    if (!m_data.Proto().IsConnected())
        return refuse(text(590));
    // Refused when bit 0x10 of LiveStatusWord is set, when bit 0x80 is clear, or when LiveRpm is
    // above 1500 (1500 itself passes).
    if ((LiveStatusWord & 0x10) || !(LiveStatusWord & 0x80) || LiveRpm > 1500)
        return refuse(text(591));
    // A nonzero code is appended after a space; for example, code 3 gives the message text
    // followed by " 3".
    if (const int code = m_data.ReadInjectionSequence(); code != 0)
        return refuse(text(592) + QStringLiteral(" ") + QString::number(code));
    return true;
}

void TFormConfig::CheckModificaSequenzaClick()
{
    auto *box = ctl<QCheckBox>("CheckModificaSequenza");
    if (!box)
        return;
    // Unticking the box under Loading fires this handler again through toggled, and that nested
    // call skips the writing branch. Loading is restored to its earlier value, so this also works
    // during a show. It releases the wait cursor set below, keeping each override paired with one
    // restore.
    auto undo = [this, box] {
        const bool wasLoading = Loading;
        Loading = true;
        m_data.SetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE, false);
        box->setChecked(false);
        Loading = wasLoading;
        QGuiApplication::restoreOverrideCursor();
    };
    if (!Loading) {
        const bool ticked = box->isChecked();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_data.SetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE, ticked);
        // The sequence is reset in both directions, before any connection check.
        m_data.ResetInjectionSequence();
        if (ticked) {
            if (!CanChangeSequence())
                return undo();
            // Only the low four bits of value 52 count. For example, 6 or more cylinders, or 4
            // with a second lambda probe, rotate by 2; every other case rotates by 1.
            const int cylinders = int(m_data.GetValue(52)) & 0x0F;
            const int n = cylinders >= 6 || (cylinders == 4 && m_data.HasSecondLambdaProbe()) ? 2 : 1;
            if (!m_data.RotateInjectionSequence(n)) {
                platform::messageBoxes().show(this, text(589), windowTitle(),
                                              platform::mb::Ok | platform::mb::IconError);
                return undo();
            }
            // The sequence needs gas in both strategies. These ticks write the gas values, because
            // Loading is clear here.
            tickNamed(*this, "RadioGas");
            tickNamed(*this, "RadioGasAltiGiri");
            m_data.SetFeatureFlag(OPTION_SPLIT_FUEL, false);
            // Unticking runs CheckGoToPetrolWhenTGasMinClick, which clears the stored option.
            if (auto *b = ctl<QCheckBox>("CheckGoToPetrolWhenTGasMin"))
                b->setChecked(false);
            // Every gas injector back on gas; the mask's number follows the layout.
            m_data.Proto().WriteValue(TStreamDati::Desc(m_data.UseExtendedLayout ? 178 : 172, descr::Wide), 0);
        }
        // The restart and the information box run for both ticking and unticking, but not after a
        // refusal or a failed rotation.
        m_data.RestartEcu();
        platform::messageBoxes().show(this, text(ticked ? 593 : 594), windowTitle(),
                                      platform::mb::Ok | platform::mb::IconInformation);
        QGuiApplication::restoreOverrideCursor();
    }
    // fromSequence re-evaluates the split-fuel box from the advance flag just written, leaving the
    // sequence box's own enabled state alone.
    applyPetrolRules(false, true);
    if (auto *b = ctl<QCheckBox>("CheckGoToPetrolWhenTGasMin"))
        b->setEnabled(m_data.SupportsPetrolOnMinGasTime() && !box->isChecked());
    enableNamed(*this, "EditIstantaneoValue",
                m_data.IsParamValid("InstantChangeoverValues") && enabledNamed(*this, "RadioGas"));
    // Resynced under Loading, so CheckSplitFuelClick only updates the view and shows no message
    // when the option was just cleared.
    if (auto *b = ctl<QCheckBox>("CheckSplitFuel")) {
        const bool wasLoading = Loading;
        Loading = true;
        b->setChecked(m_data.GetFeatureFlag(OPTION_SPLIT_FUEL) != 0);
        Loading = wasLoading;
    }
    // A second pass, now with the sequence box's enabled state re-evaluated too.
    applyPetrolRules(false, false);
    splitFuelVisibility();
    // When PersCodeMatches accepts PersStoredCode1, the grid and combo are left as they are.
    if (!PersCodeMatches(PersStoredCode1())) {
        const bool on = box->isChecked();
        showNamed(*this, "GridSequenza", on);
        showNamed(*this, "ComboSequenza", on);
        if (on) {
            FillSequenceCombo();
            auto *combo = ctl<kit::TKeyComboBox>("ComboSequenza");
            // Row 0 of the sequence maps a cylinder to an index and row 1 holds that index's mask.
            // Column 1 of the grid is cylinder 0.
            const int a = m_data.GetInjectionSequence(0, 0);
            if (combo && a != kNoInjector)
                showSequenceMask(*combo, m_data.GetInjectionSequence(1, a));
            placeSequenceCombo(1, 2);
            if (auto *grid = ctl<kit::TDrawGrid>("GridSequenza")) {
                grid->setCurrent(1, 2);
                grid->update();
            }
        }
    }
}

void TFormConfig::FillSequenceCombo()
{
    auto *combo = ctl<kit::TKeyComboBox>("ComboSequenza");
    if (!combo)
        return;
    // Blocked so that clear and addItem do not fire ComboSequenzaChange and overwrite a cylinder's
    // mask.
    const QSignalBlocker block(combo);
    combo->clear();
    // One item per cylinder 0..7 whose row-0 index lies in 0..7. The item's text is the formatted
    // mask and its code is the mask, so two cylinders sharing a mask give two identical items.
    for (int c = 0; c < 8; ++c) {
        const int a = m_data.GetInjectionSequence(0, c);
        if (a == kNoInjector || a < 0 || a > 7)
            continue;
        const int mask = m_data.GetInjectionSequence(1, a);
        combo->addItem(FormatSequenceMask(mask), mask);
    }
}

void TFormConfig::ComboSequenzaChange()
{
    auto *combo = ctl<kit::TKeyComboBox>("ComboSequenza");
    auto *grid = ctl<kit::TDrawGrid>("GridSequenza");
    if (!combo || !grid || combo->currentIndex() < 0)
        return;
    // Column 0 is the header; column c edits cylinder c-1.
    const int column = grid->Col();
    if (column < 1)
        return;
    const int a = m_data.GetInjectionSequence(0, column - 1);
    if (a == kNoInjector || a < 0 || a > 7)
        return;
    // The item's code is the mask itself, stored at the cylinder's row-0 index.
    m_data.SetInjectionSequence(1, a, combo->itemCode(combo->currentIndex()));
    grid->update();
}

void TFormConfig::CheckSplitFuelClick()
{
    auto *box = ctl<QCheckBox>("CheckSplitFuel");
    if (!box)
        return;
    // The information box appears only when the user ticks the box, not on a load or untick.
    if (!Loading) {
        m_data.SetFeatureFlag(OPTION_SPLIT_FUEL, box->isChecked());
        if (box->isChecked())
            platform::messageBoxes().show(this, text(841), windowTitle(),
                                          platform::mb::Ok | platform::mb::IconInformation);
    }
    // Runs even while loading, so a resync under Loading still updates the grid's visibility.
    splitFuelVisibility();
    MarkScopeOnMapEdit();
}

void TFormConfig::ApplySplitFuelEdit(int row, int first, int last, double value, int mode)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Polling is paused during the edit and restarted after it, so no refresh reads half-written
    // values.
    if (TimerDati)
        TimerDati->stop();
    // The range is clamped to indices 0..9; for example, first -3 and last 12 edit 0 through 9.
    for (int i = std::max(0, first); i <= std::min(9, last); ++i) {
        if (row == 1) {
            const double v = reload::editedValue(m_data.GetSplitFuelValue(i), value, mode, true);
            // Split-fuel values are stored as integers, so the edited value is truncated (for
            // example, 12.7 becomes 12).
            m_data.SetSplitFuelValue(i, int(v));
            continue;
        }
        std::array<double, 10> loads{};
        // Re-read on each pass, so a load written at an earlier index takes part in the order
        // check for the next.
        for (int k = 0; k < 10; ++k)
            loads[std::size_t(k)] = m_data.GetSplitFuelLoad(k);
        const double v = reload::editedValue(loads[std::size_t(i)], value, mode, false);
        // The order holds for the load as the ECU keeps it (0.05 bar steps, limited).
        if (reload::loadKeepsOrder(loads, i, m_data.SplitFuelLoadAsStored(v)))
            m_data.SetSplitFuelLoad(i, v);
    }
    if (auto *grid = ctl<kit::TDrawGrid>("DrawGridSplitFuel"))
        grid->update();
    restartTimerDati();
    QGuiApplication::restoreOverrideCursor();
}

void TFormConfig::GridSequenzaSelectCell(int column, int row, bool &canSelect)
{
    // Only row 2, columns from 1, and cylinders that IsCylinderSelectable accepts can be selected;
    // refusing returns with nothing else changed.
    canSelect = row == 2 && column >= 1 && m_data.IsCylinderSelectable(column - 1);
    if (!canSelect)
        return;
    auto *combo = ctl<kit::TKeyComboBox>("ComboSequenza");
    auto *grid = ctl<kit::TDrawGrid>("GridSequenza");
    if (!combo || !grid)
        return;
    const int a = m_data.GetInjectionSequence(0, column - 1);
    // The combo shows the cylinder's mask without firing a change, then moves over the cell and
    // takes the focus.
    if (a != kNoInjector && a >= 0 && a <= 7)
        showSequenceMask(*combo, m_data.GetInjectionSequence(1, a));
    placeSequenceCombo(column, row);
    combo->setFocus();
}

void TFormConfig::connectPetrolHandlers()
{
    // toggled fires for both the radio being unticked and the one being ticked. Forwarding only
    // when on is true gives exactly one handler call per change of choice.
    for (const char *n : {"RadioGas", "RadioRientro", "RadioBenzina"})
        if (auto *r = ctl<QRadioButton>(n))
            connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
                if (on)
                    RadioGasClick(r);
            });
    for (const char *n : {"RadioGasAltiGiri", "RadioBenzinaAltiGiri", "RadioContributoAltiGiri"})
        if (auto *r = ctl<QRadioButton>(n))
            connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
                if (on)
                    RadioGasAltiGiriClick(r);
            });
    // Checkboxes forward both directions; each handler reads the box's state itself.
    auto box = [this](const char *name, void (TFormConfig::*handler)()) {
        if (auto *b = ctl<QCheckBox>(name))
            connect(b, &QCheckBox::toggled, this, [this, handler] { (this->*handler)(); });
    };
    box("CheckIstantaneo", &TFormConfig::CheckIstantaneoClick);
    box("CheckParzializza", &TFormConfig::CheckParzializzaClick);
    box("CheckGoToPetrolWhenTGasMin", &TFormConfig::CheckGoToPetrolWhenTGasMinClick);
    box("CheckModificaSequenza", &TFormConfig::CheckModificaSequenzaClick);
    box("CheckSplitFuel", &TFormConfig::CheckSplitFuelClick);
    // Each edit passes itself, so the handler reads its Tag to pick the slot. Each call of this
    // method adds another set of connections.
    for (const char *n : {"EditGiriMinimoPerBenzina", "EditGiriPerBenzina"})
        if (auto *e = ctl<kit::TNumericEdit>(n))
            connect(e, &kit::TNumericEdit::keyPressed, this, [this, e](QChar k) { EditGiriPerBenzinaKeyPress(e, k); });
    for (const char *n : {"EditTempoBenzina0", "EditTempoBenzina1", "EditTempoBenzina2", "EditTempoBenzina3"})
        if (auto *e = ctl<kit::TNumericEdit>(n))
            connect(e, &kit::TNumericEdit::keyPressed, this, [this, e](QChar k) { EditTempoBenzina0KeyPress(e, k); });
    if (auto *c = ctl<kit::TKeyComboBox>("ComboSequenza"))
        connect(c, &kit::TKeyComboBox::changed, this, [this] { ComboSequenzaChange(); });
    connectOptionGrids();
}

} // namespace config
