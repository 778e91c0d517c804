// The choices that reload a part of the edition's default configuration (fuel, injection
// mode, gas injector, MultiAir, "Azzera mappa"), the reducer pressure and type, "Azzera
// centralina", and the other handlers of the CAMBIO and SENSORI pages.
#include "config/editor/ConfigS.h"
#include "config/rules/PageRules.h"
#include "config/rules/ReloadRules.h"

#include "app/Animate.h"
#include "app/FormAttesa.h"
#include "app/FormMain.h"
#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/Cp1252.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "transfer/TransferTypes.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>
#include <memory>

namespace config {

using reload::ReducerEdition;

namespace {

// Twelve time points written into the first rows of the K map when full-group injection is in
// force after a reload. Rows past the map's row count, or past the twelfth, are not written.
constexpr double kFullGroupTimePoints[12] = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 8.0, 10.0, 13.0};

// The item of a list whose attached code is code (-1: none).
int indexOfCode(const kit::TKeyComboBox *c, int code)
{
    // Items without attached data are skipped, so a list with no codes always yields -1, which
    // selectQuietly then ignores.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).isValid() && c->itemCode(i) == code)
            return i;
    return -1;
}

// The code of the current item: its attached code, else its position.
int currentCode(const kit::TKeyComboBox *c)
{
    const int i = c->currentIndex();
    // Example: an item at position 3 with code 7 gives 7; a position-3 item with no data gives 3;
    // with nothing selected the result is -1.
    return i >= 0 && c->itemData(i).isValid() ? c->itemCode(i) : i;
}

// Changes the selection with the list's signals blocked, so the change does not run the list's own
// handlers again. A null list or a negative index leaves everything as it was.
void selectQuietly(kit::TKeyComboBox *c, int index)
{
    if (!c || index < 0)
        return;
    const QSignalBlocker block(c);
    c->setCurrentIndex(index);
}

// One pressure-sensor choice: the calibration words 4 and 5 it writes, the values of the two
// sensor flags and the gas temperature sensor type it sets.
struct Preset {
    const char *label;
    int offset, slope;
    bool vyd101, mapAvailable;
    int gasSensorType;
};
// Matched against the sensor list by item text in ComboSensorePressioneKeyPress. The VYD101 pair
// (-108, 542) is also the one runDefaultReload looks for and re-applies after an injector reload.
constexpr Preset kPressurePresets[] = {
    {"VYD101", -108, 542, true, false, 0},        {"VYD102", 35, 826, false, true, 0},
    {"Valtek Type 97", 125, 750, false, true, 2}, {"VYD103", 556, 2222, false, true, 0},
    {"SENSATA", -937, 2875, false, true, 5},
};

} // namespace

// Asks a yes/no question under the window title. With yesDefault false the default moves to the
// second button. The result is true only when Yes was pressed.
bool TFormConfig::askYesNo(int textNumber, bool yesDefault)
{
    unsigned style = platform::mb::YesNo | platform::mb::IconQuestion;
    if (!yesDefault)
        style |= platform::mb::DefButton2;
    return platform::messageBoxes().show(this, text(textNumber), windowTitle(), style) == platform::IdYes;
}

void TFormConfig::restartTimerDati()
{
    // A closed editor gave the poll back to the main window (FormClose): work that ends after
    // the close leaves the tick stopped and the main window polling.
    if (Closed)
        return;
    if (TimerDati)
        TimerDati->start();
    // While the editor is shown it is the only poller.
    m_data.StopPolling();
}

// Picks the default configuration resource from the ECU type, the CNG and full-group flags and
// injector type 1, so the handlers set those before calling it for a new choice.
int TFormConfig::defaultResourceId() const
{
    return edition::resourceId(ecuType(), m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG),
                               m_data.GetConfigFlag(CONFIG_FLAG_FULL_GROUP), m_data.GetInjectorType(1));
}

// The first feature found wins, checked from First to Seventh; an edition with none of them gets
// None.
ReducerEdition TFormConfig::reducerEdition() const
{
    using edition::Feature;
    if (edition::has(Feature::ReducerRulesFirst))
        return ReducerEdition::First;
    if (edition::has(Feature::ReducerRulesSecond))
        return ReducerEdition::Second;
    if (edition::has(Feature::ReducerRulesThird))
        return ReducerEdition::Third;
    if (edition::has(Feature::ReducerRulesFourth))
        return ReducerEdition::Fourth;
    if (edition::has(Feature::ReducerRulesFifth))
        return ReducerEdition::Fifth;
    if (edition::has(Feature::ReducerRulesSixth))
        return ReducerEdition::Sixth;
    if (edition::has(Feature::ReducerRulesSeventh))
        return ReducerEdition::Seventh;
    return ReducerEdition::None;
}

// ---- the default reloads

void TFormConfig::runDefaultReload(reload::Kind kind)
{
    // The steps of the kind decide the transferred groups, the wait window, the 200 ms pause, the
    // full-group restore, the injector restore, the petrol bounds and the reducer limits.
    const reload::Steps steps = reload::stepsOf(kind);
    // Polling stays stopped for the whole transfer; restartTimerDati at the end starts it again.
    if (TimerDati)
        TimerDati->stop();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (steps.sleep200)
        platform::clock().sleep(200);

    std::unique_ptr<app::TFormAttesa> wait;
    if (steps.waitWindow) {
        wait = std::make_unique<app::TFormAttesa>(this);
        wait->Animate->setResourceId(kind == reload::Kind::ZeroMap ? app::TAnimate::kClipConnect
                                                           : app::TAnimate::kClipTransfer);
        wait->Animate->setActive(true);
        wait->setWindowTitle(text(43));
        wait->Label->setText(text(46));
        wait->setSuffix(QStringLiteral(" ") + text(52) + QStringLiteral(" "));
        wait->showAtWorkArea();
    }

    // What must survive the reload.
    const bool savedFullGroup = m_data.GetConfigFlag(CONFIG_FLAG_FULL_GROUP) != 0;
    // Calibration words 4 and 5 are read before the transfer overwrites them, so the VYD101 check
    // below sees the values from before the reload.
    const int savedWord4 = m_data.GetPressureSensorCalibration(4);
    const int savedWord5 = m_data.GetPressureSensorCalibration(5);

    // Facts that let reload::resourceNumber choose another resource than the default for some
    // editions and injector setups; the reducer pressure goes in as hundredths of pressure point
    // 11.
    reload::OverrideFacts facts;
    facts.has12 = edition::has(edition::Feature::MultiAirEdition);
    facts.has14 = edition::has(edition::Feature::HighFlowInjectorSet);
    facts.multiAir = m_data.GetFeatureFlag(OPTION_MULTIAIR) != 0;
    facts.injectorType = m_data.GetInjectorType(1);
    facts.reducerHundredths = reload::hundredths(m_data.GetPressurePoint(11));
    const int resource = reload::resourceNumber(kind, defaultResourceId(), facts);
    // Sends the chosen file resource to the ECU, limited to the groups of steps.groupMask.
    m_data.TransferConfiguration({.flags = transfer::XFER_FROM_FILE | transfer::XFER_TO_ECU,
                                  .resourceId = resource,
                                  .groupMask = steps.groupMask,
                                  .notify = steps.notify});

    bool wrote = false;
    // With flagBefore the flag as it was before the reload decides and is then written back;
    // otherwise the flag the transferred file set decides.
    const bool fullGroup = steps.flagBefore ? savedFullGroup : m_data.GetConfigFlag(CONFIG_FLAG_FULL_GROUP) != 0;
    // Example: a map of 10 rows gets the first ten points, 1.0 to 8.0; a map of 15 rows gets all
    // twelve and rows 12 to 14 keep the file's values.
    if (fullGroup) {
        for (int i = 0; i < m_data.GetKMapRows() && i < 12; ++i)
            m_data.SetKMapTimePoint(i, kFullGroupTimePoints[i]);
        wrote = true;
    }
    if (steps.flagBefore)
        m_data.SetConfigFlag(CONFIG_FLAG_FULL_GROUP, savedFullGroup);

    // Brings back the parameters of the injector the page shows when the transfer left a different
    // injector type in slot 1.
    if (steps.keepInjector && m_data.GetInjectorType(1) != ShownInjectorType && edition::hasInjParam()) {
        ApplyInjectorParams(edition::injParam(ShownInjectorType));
        wrote = true;
    }
    // Only an injector reload that found the VYD101 calibration (-108, 542) before the transfer
    // restores that sensor's whole setting, words 2 to 5 and both flags.
    if (kind == reload::Kind::Injector && savedWord4 == -108 && savedWord5 == 542) {
        m_data.SetPressureSensorCalibration(2, 100);
        m_data.SetPressureSensorCalibration(3, 500);
        m_data.SetPressureSensorCalibration(4, -108);
        m_data.SetPressureSensorCalibration(5, 542);
        m_data.SetConfigFlag(CONFIG_FLAG_PRESSURE_SENSOR_VYD101, true);
        m_data.SetConfigFlag(CONFIG_FLAG_MAP_AVAILABLE, false);
        wrote = true;
    }
    // Any write after the transfer needs an ECU restart; a MultiAir reload restarts later instead,
    // after the page has been recomputed.
    if (wrote && kind != reload::Kind::MultiAir)
        m_data.RestartEcu();

    // Zeroing the map only redraws the K map and its header grid; every other kind recomputes the
    // map bounds, the split-fuel axis and the lambda layout.
    if (kind == reload::Kind::ZeroMap) {
        ComputeKMapCellBounds();
        ComputeKMapRange();
        LayoutHeaderGrid(ctl<kit::TDrawGrid>("DrawGridK"), control("PanelLabelMappa"), m_data.GetKMapCols() + 1,
                         m_data.GetKMapRows() + 1);
        if (auto *grid = ctl<kit::TDrawGrid>("DrawGridK"))
            grid->update();
    } else {
        ComputeKMapCellBounds();
        ComputeEmissionMapCellBounds();
        ComputeSplitFuelAxis();
        UpdateLambdaLayout();
        if (steps.petrolBounds)
            ComputePetrolMapBounds();
        if (steps.reducerLimits)
            refreshReducerLimits();
    }
    if (kind == reload::Kind::MultiAir)
        m_data.RestartEcu();

    // Closing the wait window can leave another window in front, so the editor is raised and
    // activated again.
    if (wait) {
        wait.reset();
        raise();
        activateWindow();
    }
    QGuiApplication::restoreOverrideCursor();
    // ZeroMap skips the CAMBIO page refresh; every kind ends by restarting the poll.
    if (kind != reload::Kind::ZeroMap)
        TabCambioShow();
    restartTimerDati();
}

void TFormConfig::refreshReducerLimits()
{
    // The size list shows only for editions that have it and not on CNG; the label shows when
    // either the list or the pressure input is shown.
    auto *combo = ctl<kit::TKeyComboBox>("ComboRiduttore");
    auto *edit = ctl<kit::TNumericEdit>("EditRiduttore");
    if (combo)
        combo->setVisible(edition::has(edition::Feature::ReducerSizeList)
                          && !m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG));
    if (auto *label = control("LabelRiduttore"))
        label->setVisible((combo && !combo->isHidden()) || (edit && !edit->isHidden()));
    if (edit && edition::has(edition::Feature::ReducerPressureLimits)) {
        // The far limit first, so that the range never turns over on the way.
        if (m_data.GetInjectorType(1) == 33) {
            // Example: from 0.8-2.5, max 9.0 goes first so that min 6.0 never passes max; going
            // back from 6.0-9.0, min 0.8 goes first, below the old max.
            edit->SetMaxValue(9.0);
            edit->SetMinValue(6.0);
        } else {
            edit->SetMinValue(0.8);
            edit->SetMaxValue(2.5);
        }
    }
}

void TFormConfig::ApplyInjectorParams(const std::uint32_t *r)
{
    // r holds the injector type in r[0] and eleven values in hundredths in r[1] to r[11]; a null r
    // writes nothing.
    if (!r)
        return;
    // Hundredths become units with 0.0005 added; example: 250 gives 2.5005.
    auto v = [r](int i) { return r[i] * 0.01 + 0.0005; };
    m_data.SetArrayValue(74, 0, v(1));
    m_data.SetValue(73, v(2));
    m_data.SetArrayValue(74, 1, v(3));
    m_data.SetValue(79, v(4));
    m_data.SetValue(56, v(5));
    m_data.SetValue(118, v(6));
    m_data.SetTimeParam(1, v(7));
    m_data.SetArrayValue(155, 2, v(8));
    m_data.SetTimeParam(2, v(9));
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 2; ++col)
            m_data.SetInjectorTiming(row, col, v(10));
    m_data.SetTimeParam(4, v(11));
    // On CNG element 1 of array 155 is zeroed, else it copies time parameter 4, so this must come
    // after SetTimeParam(4) above.
    m_data.SetArrayValue(155, 1, m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG) ? 0.0 : m_data.GetTimeParam(4));
    m_data.SetInjectorType(1, int(r[0]));
    // The type goes into both injector slots, and ShownInjectorType follows slot 1.
    m_data.SetInjectorType(0, int(r[0]));
    ShownInjectorType = m_data.GetInjectorType(1);
}

void TFormConfig::ComboCarburanteKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboCarburante");
    // Acts only on Enter with the list closed, and only when the fuel differs from the one shown;
    // a refusal puts the shown fuel back without running the handlers.
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    const int index = c->currentIndex();
    if (index == ShownFuelIndex)
        return;
    if (!askYesNo(418)) {
        selectQuietly(c, ShownFuelIndex);
        return;
    }
    // Any item but the first means CNG; the flag is set before the reload so that
    // defaultResourceId picks the matching resource.
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_CNG, index != 0);
    runDefaultReload(reload::Kind::Fuel);
}

void TFormConfig::ComboFullGroupKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboFullGroup");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    // Code 2 sets full group, code 1 sequential MJ and any other code clears both, as the flags
    // are written below.
    const int mode = currentCode(c);
    if (mode == ShownInjectionMode)
        return;
    if (!askYesNo(419)) {
        const int back = indexOfCode(c, ShownInjectionMode);
        // When no item carries the shown mode's code, the shown mode is used as a position,
        // matching currentCode's fallback for items without data.
        selectQuietly(c, back >= 0 ? back : ShownInjectionMode);
        return;
    }
    m_data.SetConfigFlag(CONFIG_FLAG_FULL_GROUP, mode == 2);
    m_data.SetConfigFlag(CONFIG_FLAG_SEQUENTIAL_MJ, mode == 1);
    runDefaultReload(reload::Kind::InjectionMode);
}

void TFormConfig::ComboTipoIniettoreKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboTipoIniettore");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    // The shown injector is found by name; a name missing from the list gives -1, so every Enter
    // counts as a change and a refusal then leaves the list as it is.
    const int shownIndex = c->findText(edition::injectorName(ShownInjectorType));
    const int index = c->currentIndex();
    if (index == shownIndex)
        return;
    auto refuse = [c, shownIndex] { selectQuietly(c, shownIndex); };
    if (!askYesNo(419))
        return refuse();
    // The code comes from the item text in CP1252, kept to its low byte; its low six bits are
    // compared with slot 0 below.
    const int code = edition::injCode(cp1252::fromUnicode(c->currentText())) & 0xFF;

    std::int32_t marker = 0;
    // Only a value of 1 read from parameter 21 on ECU type 55 adds the second question, and only
    // when the new injector differs from slot 0.
    m_data.Proto().ReadParameter(TStreamDati::Desc(21), &marker);
    if (ecuType() == 55 && marker == 1 && (code & 0x3F) != m_data.GetInjectorType(0) && !askYesNo(420))
        return refuse();

    // Injector 23 needs a minimum firmware on ECU types 31 and 30, checked only while connected.
    // Example: type 30 with firmware 4.5 is refused with text 535, 4.6 passes.
    if (edition::has(edition::Feature::InjectorFirmwareCheck) && m_data.Proto().IsConnected() && code == 23) {
        const int major = m_data.EcuInfo.firmwareMajor;
        const int minor = m_data.EcuInfo.firmwareMinor;
        int refusal = 0;
        if (ecuType() == 31 && major < 10)
            refusal = 536;
        else if (ecuType() == 30 && (major < 4 || (major == 4 && minor < 6)))
            refusal = 535;
        if (refusal) {
            platform::messageBoxes().show(this, text(refusal), windowTitle(),
                                          platform::mb::Ok | platform::mb::IconError);
            return refuse();
        }
    }

    // The new type is stored and shown before the reload, so defaultResourceId and the
    // keepInjector step both see the new injector.
    m_data.SetInjectorType(1, code);
    ShownInjectorType = m_data.GetInjectorType(1);
    runDefaultReload(reload::Kind::Injector);
}

void TFormConfig::CheckMultiAirClick()
{
    auto *box = ctl<QCheckBox>("CheckMultiAir");
    // While Loading is set the box is being filled from the data, so its toggle is not a user
    // choice.
    if (!box || Loading)
        return;
    const bool on = box->isChecked();
    if (!askYesNo(419)) {
        // Blocking the signal keeps the undo from entering this handler again through toggled.
        const QSignalBlocker block(box);
        box->setChecked(!on);
        return;
    }
    m_data.SetFeatureFlag(OPTION_MULTIAIR, on);
    // Editions without MultiAir only store the flag and restart the ECU, with no reload.
    if (edition::has(edition::Feature::MultiAirEdition))
        runDefaultReload(reload::Kind::MultiAir);
    else
        m_data.RestartEcu();
}

void TFormConfig::ButtonAzzeraMappaClick()
{
    if (!askYesNo(643))
        return;
    runDefaultReload(reload::Kind::ZeroMap);
}

// ---- the reducer

void TFormConfig::EditRiduttoreEnter()
{
    auto *edit = ctl<kit::TNumericEdit>("EditRiduttore");
    // No hint without the balloon; its title lists the edition's allowed pressures, or else the
    // input's own range.
    if (!edit || !BalloonHint)
        return;
    QString title = reload::allowedPressures(reducerEdition(), m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG) != 0,
                                             m_data.GetInjectorType(1));
    if (title.isEmpty())
        title = rangeHintTitle(edit->MinValue(), edit->MaxValue(), edit->locale());
    BalloonHint->SetTitle(title);
    BalloonHint->ShowHint(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()));
}

void TFormConfig::EditRiduttoreExit()
{
    if (BalloonHint)
        BalloonHint->HideHint();
}

void TFormConfig::EditRiduttoreKeyPress(QChar key)
{
    auto *edit = ctl<kit::TNumericEdit>("EditRiduttore");
    if (key != kit::KeyEnter || !edit)
        return;
    const double p = edit->GetValue();
    // Compared in hundredths so that a difference below 0.01 in the input is not a change.
    const int h = reload::hundredths(p);
    if (h == reload::hundredths(ShownReducerPressure))
        return;
    if (!askYesNo(419)) {
        edit->SetValue(ShownReducerPressure);
        return;
    }
    if (TimerDati)
        TimerDati->stop();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    ShownReducerPressure = p;

    const bool cng = m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG) != 0;
    // fixedTable may replace the computed table for the reducer edition, pressure and fuel; all 15
    // points and corrections are then written.
    reload::PressureTable table = reload::computedTable(p);
    reload::fixedTable(reducerEdition(), h, cng, table);
    for (int i = 0; i < 15; ++i) {
        m_data.SetPressurePoint(i, table.bar[std::size_t(i)]);
        m_data.SetPressureCorrection(i, table.percent[std::size_t(i)]);
    }
    const int injector = m_data.GetInjectorType(1);
    if (edition::has(edition::Feature::HighFlowInjectorSet) && injector == 32) {
        // With the high-flow set and injector 32, pressure 1.60 (160 hundredths) loads the K map
        // of resource 9, and any other pressure that of the default resource.
        const int resource = h == 160 ? 9 : defaultResourceId();
        m_data.TransferConfiguration({.flags = transfer::XFER_FROM_FILE | transfer::XFER_TO_ECU,
                                      .resourceId = resource,
                                      .groupMask = transfer::XFER_GROUP_KMAP});
        ComputeKMapCellBounds();
    }
    // The split-fuel loads are rebuilt from pressure point 11, just written, in steps of 0.5 for
    // injector 33 on editions with the half step, else 0.1.
    const double step = edition::has(edition::Feature::SplitFuelHalfStep) && injector == 33 ? 0.5 : 0.1;
    const auto loads = reload::splitFuelLoads(m_data.GetPressurePoint(11), step);
    for (int i = 0; i < 10; ++i)
        m_data.SetSplitFuelLoad(i, loads[std::size_t(i)]);
    ComputeSplitFuelAxis();
    m_data.RestartEcu();
    QGuiApplication::restoreOverrideCursor();
    TabCambioShow();
    restartTimerDati();
}

void TFormConfig::ComboRiduttoreKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboRiduttore");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    const int index = c->currentIndex();
    // A negative index, nothing chosen, is ignored; this question defaults to Yes, unlike the
    // other reload questions.
    if (index == ShownReducerType || index < 0)
        return;
    if (!askYesNo(419, true)) {
        selectQuietly(c, ShownReducerType);
        return;
    }
    if (TimerDati)
        TimerDati->stop();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    ShownReducerType = index;
    // The table is chosen by list position, so the list's item order must match
    // reload::reducerTypeTable.
    const reload::PressureTable table = reload::reducerTypeTable(index);
    for (int i = 0; i < 15; ++i) {
        m_data.SetPressurePoint(i, table.bar[std::size_t(i)]);
        m_data.SetPressureCorrection(i, table.percent[std::size_t(i)]);
    }
    m_data.RestartEcu();
    QGuiApplication::restoreOverrideCursor();
    TabCambioShow();
    restartTimerDati();
}

// ---- "Azzera centralina"

void TFormConfig::ButtonResetClick()
{
    if (TimerDati)
        TimerDati->stop();
    // The reset itself runs in the main window; afterwards the title shows the configuration name
    // and every map and layout is recomputed, since all data may have changed.
    if (m_main)
        m_main->ActionResetDaPcExecute();
    setWindowTitle(text(86) + QStringLiteral(" - ") + text(27) + QStringLiteral(": ")
                   + cp1252::toUnicode(m_data.GetConfigName()));
    UpdateLambdaLayout();
    ComputeKMapCellBounds();
    ComputeEmissionMapCellBounds();
    ComputeSplitFuelAxis();
    ComputePetrolMapBounds();
    TabCambioShow();
    raise();
    activateWindow();
    restartTimerDati();
}

// ---- ignition, cylinders, injector name

void TFormConfig::ComboAccensioneKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboAccensione");
    auto *cyl = ctl<kit::TKeyComboBox>("ComboCilindri");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    const int index = c->currentIndex();
    // Position 2 of the ignition list stores a signal index derived from the cylinder code; any
    // other position is stored as it is.
    const int signal = index == 2 && cyl ? pages::tachometerSignalIndex(currentCode(cyl)) : index;
    m_data.SetValue(20, signal);
    m_data.RestartEcu();
}

void TFormConfig::ComboCilindriKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboCilindri");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    const int code = currentCode(c);
    m_data.SetValue(52, code);
    // Keeps value 20 in step with the new cylinder code when the ignition list is at position 2.
    if (auto *ign = ctl<kit::TKeyComboBox>("ComboAccensione"); ign && ign->currentIndex() == 2)
        m_data.SetValue(20, pages::tachometerSignalIndex(code));
    // Unticking restores the standard injection sequence through the box's own handler.
    if (auto *box = ctl<QCheckBox>("CheckModificaSequenza"))
        box->setChecked(false);
    m_data.RestartEcu();
}

void TFormConfig::EditNameIniettoreKeyPress()
{
    auto *edit = ctl<QLineEdit>("EditNameIniettore");
    if (!edit || edit->text().isEmpty())
        return;
    // The buffer keeps its terminating zero: 19 characters at most.
    QByteArray &buffer = m_data.GetInjectorNameBuffer();
    // Example: a 25-character name keeps its first 19 bytes and the input shows the cut text, so
    // it matches the buffer; an empty input leaves the buffer unchanged.
    buffer = cp1252::fromUnicode(edit->text()).left(19);
    edit->setText(cp1252::toUnicode(buffer));
}

// ---- sensors

void TFormConfig::ComboSensorePressioneKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboSensorePressione");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    const int index = c->currentIndex();
    bool vyd101 = false;
    // Only the preset whose label sits at the current position is applied; when none matches, no
    // calibration or flag is written and vyd101 stays false, so the MAP list is enabled.
    for (const Preset &p : kPressurePresets) {
        if (c->findText(QLatin1String(p.label)) != index || index < 0)
            continue;
        vyd101 = p.vyd101;
        m_data.SetPressureSensorCalibration(4, p.offset);
        m_data.SetPressureSensorCalibration(5, p.slope);
        m_data.SetConfigFlag(CONFIG_FLAG_PRESSURE_SENSOR_VYD101, p.vyd101);
        m_data.SetConfigFlag(CONFIG_FLAG_MAP_AVAILABLE, p.mapAvailable);
        m_data.SetGasTempSensorType(p.gasSensorType);
        for (const char *n : {"LabelOffsetDiff", "EditOffsetDiff", "LabelPendenzaDiff", "EditPendenzaDiff"})
            if (QWidget *w = control(n))
                w->setVisible(false);
        break;
    }
    auto *map = ctl<kit::TKeyComboBox>("ComboSensoreMap");
    if (map) {
        selectQuietly(map, 0);
        map->setEnabled(!vyd101);
    }
    // Words 2 and 3 go back to 100 and 500 for every choice, the same values the injector reload
    // writes for VYD101.
    m_data.SetPressureSensorCalibration(2, 100);
    m_data.SetPressureSensorCalibration(3, 500);
    // The MAP sensor list shows only when the code in force is stored code 3 or 4.
    const bool mapShown = PersCodeMatches(PersStoredCode3() + PersStoredCode4());
    if (QWidget *label = control("LabelSensoreMap"))
        label->setVisible(mapShown);
    if (map)
        map->setVisible(mapShown);
    for (const char *n : {"LabelOffset", "EditOffset", "LabelPendenza", "EditPendenza"})
        if (QWidget *w = control(n))
            w->setVisible(false);
    // Both temperature lists are re-selected from the data, since a preset may have changed the
    // gas sensor type; a code not in the list gives -1 and leaves that list as it is.
    if (auto *gas = ctl<kit::TKeyComboBox>("ComboTempRiduttore"))
        selectQuietly(gas, indexOfCode(gas, m_data.GetGasTempSensorType()));
    if (auto *red = ctl<kit::TKeyComboBox>("ComboTempMotore"))
        selectQuietly(red, indexOfCode(red, m_data.GetReducerTempSensorType()));
    repaint();
    m_data.RestartEcu();
}

void TFormConfig::ComboTempRiduttoreKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboTempRiduttore");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    m_data.SetGasTempSensorType(currentCode(c));
    m_data.RestartEcu();
}

void TFormConfig::ComboTempMotoreKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboTempMotore");
    if (key != kit::KeyEnter || !c || c->DroppedDown())
        return;
    m_data.SetReducerTempSensorType(currentCode(c));
    m_data.RestartEcu();
}

void TFormConfig::EditCorrBancata2KeyPress(QChar key)
{
    auto *edit = ctl<kit::TNumericEdit>("EditCorrBancata2");
    if (key != kit::KeyEnter || !edit)
        return;
    // Without a data code of its own the input writes array 158; the integer goes into all 12
    // elements and the input then shows element 0, truncated, as stored.
    const int code = edit->DataCode() >= 0 ? edit->DataCode() : 158;
    const int value = edit->GetAsInteger();
    for (int i = 0; i < 12; ++i)
        m_data.SetArrayValue(code, i, value);
    edit->SetValue(std::trunc(m_data.GetArrayValue(code, 0)));
}

// ---- wiring

void TFormConfig::connectReloadHandlers()
{
    // Each list handler is called with the key from keyPressed; a list missing from the page is
    // skipped.
    auto combo = [this](const char *name, void (TFormConfig::*handler)(QChar)) {
        if (auto *c = ctl<kit::TKeyComboBox>(name))
            connect(c, &kit::TKeyComboBox::keyPressed, this, [this, handler](QChar k) { (this->*handler)(k); });
    };
    combo("ComboCarburante", &TFormConfig::ComboCarburanteKeyPress);
    combo("ComboFullGroup", &TFormConfig::ComboFullGroupKeyPress);
    combo("ComboTipoIniettore", &TFormConfig::ComboTipoIniettoreKeyPress);
    combo("ComboRiduttore", &TFormConfig::ComboRiduttoreKeyPress);
    combo("ComboAccensione", &TFormConfig::ComboAccensioneKeyPress);
    combo("ComboCilindri", &TFormConfig::ComboCilindriKeyPress);
    combo("ComboSensorePressione", &TFormConfig::ComboSensorePressioneKeyPress);
    combo("ComboTempRiduttore", &TFormConfig::ComboTempRiduttoreKeyPress);
    combo("ComboTempMotore", &TFormConfig::ComboTempMotoreKeyPress);
    if (auto *box = ctl<QCheckBox>("CheckMultiAir"))
        connect(box, &QCheckBox::toggled, this, [this] { CheckMultiAirClick(); });
    if (auto *b = ctl<QAbstractButton>("ButtonAzzeraMappa"))
        connect(b, &QAbstractButton::clicked, this, [this] { ButtonAzzeraMappaClick(); });
    if (auto *b = ctl<QAbstractButton>("ButtonReset"))
        connect(b, &QAbstractButton::clicked, this, [this] { ButtonResetClick(); });
    if (auto *e = ctl<kit::TNumericEdit>("EditRiduttore")) {
        connect(e, &kit::TNumericEdit::keyPressed, this, [this](QChar k) { EditRiduttoreKeyPress(k); });
        connect(e, &kit::TNumericEdit::entered, this, [this] { EditRiduttoreEnter(); });
        connect(e, &kit::TNumericEdit::exited, this, [this] { EditRiduttoreExit(); });
    }
    if (auto *e = ctl<kit::TNumericEdit>("EditCorrBancata2"))
        connect(e, &kit::TNumericEdit::keyPressed, this, [this](QChar k) { EditCorrBancata2KeyPress(k); });
    if (auto *e = ctl<QLineEdit>("EditNameIniettore"))
        connect(e, &QLineEdit::returnPressed, this, [this] { EditNameIniettoreKeyPress(); });
    // The other handler groups of the page are wired after these.
    connectOptionHandlers();
    connectPetrolHandlers();
    connectAutocalHandlers();
}

} // namespace config
