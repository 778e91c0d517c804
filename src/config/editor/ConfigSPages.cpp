// The loaders of the CAMBIO, LAMBDA, SENSORI, EMISSIONI, MODIFICA CALIBR and CORREZIONI pages and
// the handlers of their changeover, probe-count, rpm-signal, level-sensor, threshold and
// petrol-return controls. A loader sets every control from the image and decides from the ECU
// type, its capabilities and the edition what is shown and enabled; it runs with Loading
// raised, so no handler it sets off writes into the ECU.
#include "config/editor/ConfigS.h"
#include "config/rules/PageRules.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/Cp1252.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <cmath>

namespace config {

namespace {
using edition::Feature;
using edition::has;
// Forwards to PersCodeMatches; a caller passes either one stored code or several stored codes
// joined into one byte array, as isS234 does.
bool is(const QByteArray &codes) { return PersCodeMatches(codes); }
// True when the stored personalization matches code 2, 3 or 4, tested in a single call on the
// three codes joined together.
bool isS234() { return is(PersStoredCode2() + PersStoredCode3() + PersStoredCode4()); }

// Raises Loading for its scope (restoring what it was).
class LoadingScope {
public:
    // Saves the flag's previous value, so a scope opened while Loading is already raised restores
    // it as raised instead of clearing it for the outer loader.
    explicit LoadingScope(TFormConfig &f) : m_form(f), m_was(f.Loading) { f.Loading = true; }
    ~LoadingScope() { m_form.Loading = m_was; }
    // Copying is refused: each copy's destructor would write the saved flag back again.
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    TFormConfig &m_form;
    bool m_was;
};
} // namespace

// ---- small control helpers (a missing control is left alone)

void TFormConfig::showCtl(const char *name, bool visible) const
{
    // Each helper below looks the control up by name and does nothing when control() returns null,
    // so a loader can name controls that a given form layout lacks.
    if (QWidget *w = control(name))
        w->setVisible(visible);
}

void TFormConfig::enableCtl(const char *name, bool enabled) const
{
    if (QWidget *w = control(name))
        w->setEnabled(enabled);
}

void TFormConfig::setNum(const char *name, double value) const
{
    // Passes the double unchanged, keeping any fraction.
    if (auto *e = ctl<kit::TNumericEdit>(name))
        e->SetValue(value);
}

void TFormConfig::setInt(const char *name, double value) const
{
    // Truncates toward zero before the integer set, e.g. 2.9 gives 2 and -1.5 gives -1.
    if (auto *e = ctl<kit::TNumericEdit>(name))
        e->SetAsInteger(int(std::trunc(value)));
}

void TFormConfig::setChecked(const char *name, bool checked) const
{
    if (auto *b = ctl<QAbstractButton>(name))
        b->setChecked(checked);
}

bool TFormConfig::isChecked(const char *name) const
{
    auto *b = ctl<QAbstractButton>(name);
    // A missing control reads as unchecked, so conditions built on it fall to false.
    return b && b->isChecked();
}

void TFormConfig::setItem(const char *name, int index) const
{
    // An index at or beyond the item count clears the selection rather than handing the combo an
    // out-of-range index.
    if (auto *c = ctl<kit::TKeyComboBox>(name))
        c->setCurrentIndex(index < c->count() ? index : -1);
}

void TFormConfig::setItemByCode(const char *name, int code) const
{
    // Finds the first item whose code equals the value: with codes {0, 4, 6, 8}, code 6 selects
    // index 2, and a code not in the list leaves -1, clearing the selection.
    if (auto *c = ctl<kit::TKeyComboBox>(name)) {
        int found = -1;
        for (int i = 0; i < c->count() && found < 0; ++i)
            if (c->itemCode(i) == code)
                found = i;
        c->setCurrentIndex(found);
    }
}

// ---------------------------------------------------------------- CAMBIO

void TFormConfig::TabCambioShow()
{
    // Every setChecked and setCurrentIndex below may fire a handler; with Loading raised, those
    // handlers write nothing back to the ECU.
    LoadingScope loading(*this);
    const int type = ecuType();
    const bool cng = m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG) != 0;

    // The three attention controls are hidden only in an edition with the AttentionHidden feature.
    const bool attention = !(has(Feature::AttentionHidden));
    for (const char *n : {"ImageAttenzione", "LabelRedAttention", "LabelAttention"})
        showCtl(n, attention);

    setItem("ComboCarburante", cng ? 1 : 0);
    ShownFuelIndex = cng ? 1 : 0;

    // Injectors: the edition's own list, without the last item for LPG beyond two items.
    auto *injectors = ctl<kit::TKeyComboBox>("ComboTipoIniettore");
    // The combo's items are rebuilt only when the edition has its own injector list and the
    // library provides GetDefInjType; otherwise the items it already holds stay.
    if (injectors && has(Feature::OwnInjectorList) && PersLib().GetDefInjType) {
        QStringList names;
        // Reads at most 256 entries and stops at the first whose low byte is 255; only the low
        // byte names the injector.
        for (int i = 0; i < 256; ++i) {
            const int code = PersLib().GetDefInjType(edition::persProg(), i);
            if ((code & 0xFF) == 255)
                break;
            names << edition::injectorName(code & 0xFF);
        }
        // For LPG (no CNG flag), a list of three or more names loses its last entry; a list of one
        // or two stays whole.
        if (!cng && names.size() > 2)
            names.removeLast();
        injectors->clear();
        injectors->addItems(names);
    }
    const int injectorType = m_data.GetInjectorType(1);
    ShownInjectorType = injectorType;
    int injectorItem = -1;
    if (injectors) {
        // Selects by exact name, so an injector type whose name is not in the list leaves item -1.
        injectorItem = injectors->findText(edition::injectorName(injectorType), Qt::MatchExactly);
        injectors->setCurrentIndex(injectorItem);
    }
    const QString injectorName = cp1252::toUnicode(m_data.GetInjectorNameBuffer()).trimmed();
    // The free-text name replaces the combo only when the ECU's type matched no item and the image
    // holds a non-blank name; a listed type, or an unlisted type with a blank name, keeps the
    // combo.
    const bool nameShown = injectorItem < 0 && !injectorName.isEmpty();
    if (auto *e = ctl<QLineEdit>("EditNameIniettore"))
        e->setText(injectorName);
    showCtl("EditNameIniettore", nameShown);
    showCtl("ShapeNameIniettore", nameShown);
    showCtl("ComboTipoIniettore", !nameShown);
    bool injectorEnabled = true;
    // With InjectorLockOnType30, a type-30 ECU below firmware level 5 lets only a code-4
    // personalization change the injector; every other case leaves the combo enabled.
    if (has(Feature::InjectorLockOnType30) && type == 30 && m_data.GetFirmwareLevel() < 5)
        injectorEnabled = is(PersStoredCode4());
    enableCtl("ComboTipoIniettore", injectorEnabled);

    // Reducer: a list of three sizes, or the pressure itself.
    bool comboShown = false;
    bool editShown = false;
    // With the size list, the combo is shown for LPG only and the pressure edit never; without it,
    // the edit is shown, restricted to code 4 when the edition requires.
    if (has(Feature::ReducerSizeList)) {
        comboShown = !cng;
    } else {
        editShown = true;
        if (has(Feature::ReducerInputRestricted))
            editShown = is(PersStoredCode4());
    }
    showCtl("ComboRiduttore", comboShown);
    showCtl("EditRiduttore", editShown);
    showCtl("LabelRiduttore", comboShown || editShown);
    if (auto *e = ctl<kit::TNumericEdit>("EditRiduttore")) {
        if (has(Feature::ReducerPressureLimits)) {
            // The far limit first: a limit that would cross the other is refused.
            if (injectorType == 33) {
                // Limit 1 takes the larger value in both branches: going up to the 6.0–9.0 range
                // sets 1 first, going down to 0.8–2.5 sets 2 first, so the old range never crosses
                // the new one partway.
                e->SetLimit(1, 9.0);
                e->SetLimit(2, 6.0);
            } else {
                e->SetLimit(2, 0.8);
                e->SetLimit(1, 2.5);
            }
        }
        // Set after the limits so the value meets the new range; the shown pressure is read back
        // from the edit, not from the image.
        e->SetValue(m_data.GetPressurePoint(11));
        ShownReducerPressure = e->GetValue();
    }
    // Without the size list the combo gets -1, which clears it.
    const int reducer = has(Feature::ReducerSizeList) ? pages::reducerItem(m_data.GetPressurePoint(11)) : -1;
    setItem("ComboRiduttore", reducer);
    ShownReducerType = reducer;

    const bool hideIgnition = m_data.GetConfigFlag(CONFIG_FLAG_HIDE_IGNITION_AND_RPM_SIGNAL) != 0;
    const bool signalType = m_data.SupportsRpmSignalType();
    // The rpm-signal controls hide together when the image sets the hide-ignition flag; the check
    // box also needs an ECU that supports a signal type and is disabled on type 93.
    const bool signalComboShown = !hideIgnition;
    setChecked("CheckSegnaleGiri", m_data.IsRpmSignalTypeSet());
    showCtl("CheckSegnaleGiri", signalComboShown && signalType);
    enableCtl("CheckSegnaleGiri", type != 93);
    setItem("ComboSegnaleGiri", m_data.GetRpmSignalMode());
    showCtl("ComboSegnaleGiri", signalComboShown);
    // Read after setChecked, so it follows the image; an ECU without signal-type support always
    // enables the mode combo, and its label stands where the check box would.
    const bool signalEnabled = isChecked("CheckSegnaleGiri") || !signalType;
    enableCtl("ComboSegnaleGiri", signalEnabled);
    showCtl("LabelSegnaleGiri", signalComboShown && !signalType);

    // Cylinders come from parameter 52, truncated, and are matched by item code, not by position.
    setItemByCode("ComboCilindri", int(std::trunc(m_data.GetValue(52))));

    const bool full = m_data.GetConfigFlag(CONFIG_FLAG_FULL_GROUP) != 0;
    const bool mj = m_data.GetConfigFlag(CONFIG_FLAG_SEQUENTIAL_MJ) != 0;
    // The full-group and sequential-MJ flags are folded into one item code by the page rules.
    const int injectionMode = pages::injectionModeItem(full, mj);
    setItemByCode("ComboFullGroup", injectionMode);
    ShownInjectionMode = injectionMode;

    // The ignition item depends on both parameter 20 and the cylinder count; the combo is enabled
    // by the same rule as the rpm-signal mode combo.
    setItem("ComboAccensione", pages::ignitionItem(int(m_data.GetValue(20)), int(m_data.GetValue(52))));
    showCtl("LabelAccensione", !hideIgnition);
    showCtl("ComboAccensione", !hideIgnition);
    enableCtl("ComboAccensione", signalEnabled);

    // Shared with ComboCambioKeyPress, which reloads these rows after changing the changeover.
    loadChangeoverRows();

    enableCtl("LabelIstantaneo", type != 93);

    // On types 55 and 56 whose image has FeatureFlags, several option boxes are enabled regardless
    // of the ECU's Supports answers.
    const bool special = m_data.IsParamValid("FeatureFlags") && (type == 55 || type == 56);
    setChecked("CheckTagliaExtraIniettate", m_data.GetFeatureFlag(OPTION_EXTRA_INJECTION_CUT));
    enableCtl("CheckTagliaExtraIniettate",
              special || m_data.SupportsExtraInjectionCut() || (type == 50 && has(Feature::ExtraInjectionCutType50)));
    setChecked("CheckPartenzaGasCaldo", m_data.GetFeatureFlag(OPTION_HOT_START_ON_GAS));
    enableCtl("CheckPartenzaGasCaldo", special || m_data.SupportsHotGasStart());
    setChecked("CheckValvetronik", m_data.GetFeatureFlag(OPTION_VALVETRONIK));
    enableCtl("CheckValvetronik", special || m_data.SupportsValvetronikMultiAir());
    setChecked("CheckStartAndStop", m_data.GetFeatureFlag(OPTION_START_AND_STOP));
    enableCtl("CheckStartAndStop", m_data.SupportsStartAndStop());
    setChecked("CheckMultiAir", m_data.GetFeatureFlag(OPTION_MULTIAIR));
    enableCtl("CheckMultiAir", special || m_data.SupportsValvetronikMultiAir());
    const double lowGasTemp = m_data.GetTempThreshold(2);
    // Checked only when the low-gas threshold is above -40; the edit is shown only while the box
    // is checked.
    setChecked("CheckTempGasBassa", lowGasTemp > -40);
    enableCtl("CheckTempGasBassa", m_data.SupportsLowGasTempChangeover());
    setInt("EditTempGasBassa", lowGasTemp);
    showCtl("EditTempGasBassa", isChecked("CheckTempGasBassa"));
    enableCtl("EditTempGasBassa", m_data.SupportsLowGasTempChangeover());

    // Shown for codes 2–4 or editions with the feature; enabled separately by the ECU's
    // starts-limit support.
    const bool starts = isS234() || has(Feature::EmergencyStarts);
    setInt("EditPartenzeEmergenza", m_data.GetValue(213));
    for (const char *n : {"LabelPartenzeEmergenza", "EditPartenzeEmergenza", "LabelPartenze", "ButtonPartenze"})
        showCtl(n, starts);
    enableCtl("EditPartenzeEmergenza", m_data.SupportsStartsLimit());
    enableCtl("LabelPartenzeEmergenza", m_data.SupportsStartsLimit());
    // Parameter 78 shown as a whole number with a slash, e.g. 12 gives "12/".
    if (auto *l = ctl<QLabel>("LabelPartenze"))
        l->setText(QString::number(int(m_data.GetValue(78))) + QLatin1Char('/'));

    setInt("EditIstantaneoValue", m_data.GetArrayValue(226, 2));
    // Also depends on CheckModificaSequenza's current state, which this loader does not set.
    enableCtl("EditIstantaneoValue",
              m_data.IsParamValid("InstantChangeoverValues") && !isChecked("CheckModificaSequenza")
                  && m_data.GetFirmwareLevel() >= 2);
    if (auto *l = ctl<QLabel>("LabelNoteConfig"))
        l->setText(cp1252::toUnicode(m_data.GetConfigNote()).trimmed());
}

// The rows from LabelCambio to the filter inputs: shown again after a change of the changeover.
void TFormConfig::loadChangeoverRows()
{
    // Monofuel overrides the stored mode: the combo shows item 3 whatever GetChangeoverMode
    // returns.
    const bool mono = m_data.GetConfigFlag(CONFIG_FLAG_MONOFUEL) != 0;
    const int changeover = m_data.GetChangeoverMode();
    // Shown for code 1 when not monofuel, for any of codes 2–4, or when the edition has the
    // changeover label.
    const bool labelCambio = (is(PersStoredCode1()) && !mono) || isS234() || has(Feature::ChangeoverLabel);
    showCtl("LabelCambio", labelCambio);
    showCtl("ComboCambio", labelCambio);
    setItem("ComboCambio", mono ? 3 : changeover);

    // Mode 2 or monofuel hides the whole block of changeover rows.
    const bool group = changeover != 2 && !mono;
    for (const char *n :
         {"LabelGiriCambio", "EditGiriCambio", "CheckPartenzaGasCaldo", "LabelTempRiduttore", "EditTempRiduttore",
          "LabelRitardoCambio", "EditRitMin", "PanelParametriCambio", "LabelSovrapposizione", "EditSovrapposizione"})
        showCtl(n, group);
    setInt("EditGiriCambio", m_data.GetValue(16));
    setNum("EditTempRiduttore", m_data.GetValue(15));
    setInt("EditTempGasBassa", m_data.GetTempThreshold(2));
    // Parameter 178 holds the high byte only in the older layout.
    const double high = m_data.UseExtendedLayout ? 0.0 : m_data.GetValue(178);
    // Older layout example: parameter 17 = 44 and parameter 178 = 1 give 44 + 256 = 300; the
    // extended layout uses parameter 17 alone.
    setInt("EditRitMin", m_data.GetValue(17) + 256.0 * high);
    setNum("EditSovrapposizione", m_data.GetValue(109));

    // Shown only for codes 2–4 on monofuel.
    const bool cicchetto = isS234() && mono;
    showCtl("LabelCicchetto", cicchetto);
    showCtl("EditCicchetto", cicchetto);
    setNum("EditCicchetto", m_data.GetValue(110));

    if (QWidget *panel = control("PanelMonofuel")) {
        // MonofuelRadios takes precedence over MonofuelPanel; an edition with neither leaves the
        // panel's visibility as it was.
        if (has(Feature::MonofuelRadios)) {
            const bool shown = is(PersStoredCode3() + PersStoredCode4()) && mono;
            panel->setVisible(shown);
            showCtl("RadioMonofuel1", shown);
            showCtl("RadioMonofuel2", shown);
        } else if (has(Feature::MonofuelPanel)) {
            panel->setVisible(isS234() && mono);
        }
    }
    // These values load even while hidden, so rows shown again after a changeover change hold the
    // image's values.
    setInt("EditTempMinMonofuel", m_data.GetReducerTempLimit(0));
    setInt("EditTempMaxMonofuel", m_data.GetReducerTempLimit(1));
    setInt("EditIniettateMinMonofuel", m_data.GetArrayValue(105, 0));
    setInt("EditIniettateMaxMonofuel", m_data.GetArrayValue(105, 1));
    setNum("EditTempoMinMonofuel", m_data.GetArrayValue(105, 2));
    setNum("EditTempoMaxMonofuel", m_data.GetArrayValue(105, 3));

    setInt("EditGiriFiltro", m_data.GetValue(48));
    setNum("EditTempoFiltro", m_data.GetValue(98));
    setInt("EditAttivitaFiltro", m_data.GetValue(108));
}

void TFormConfig::ComboCambioKeyPress()
{
    auto *combo = ctl<kit::TKeyComboBox>("ComboCambio");
    if (!combo || Loading)
        return;
    const int item = combo->currentIndex();
    // Item 3 stands for monofuel: after an information box it sets only the monofuel flag and
    // leaves the stored changeover mode as it was; no selection (-1) writes nothing but still
    // reloads the rows.
    if (item == 3) {
        platform::messageBoxes().show(this, text(634), windowTitle(), platform::mb::IconInformation);
        m_data.SetConfigFlag(CONFIG_FLAG_MONOFUEL, true);
    } else if (item >= 0) {
        m_data.SetChangeoverMode(item);
        m_data.SetConfigFlag(CONFIG_FLAG_MONOFUEL, false);
    }
    // Raised only after the writes, so handlers fired while the rows are refreshed cannot write
    // again.
    LoadingScope loading(*this);
    loadChangeoverRows();
}

// ---------------------------------------------------------------- LAMBDA

void TFormConfig::TabLambdaShow()
{
    LoadingScope loading(*this);
    const int type = ecuType();
    const bool modes = m_data.IsParamValid("TipiLambda");
    // The probe-count item is the count minus one: one probe selects item 0, two select item 1.
    setItem("ComboTipoLambda", int(m_data.GetValue(4)));
    setItem("ComboNumeroSonde", m_data.GetLambdaProbeCount() - 1);
    // Probe 1's mode shows with TipiLambda or code 4; probe 2's also needs a type other than 50,
    // unless code 4.
    const bool sonda1 = modes || is(PersStoredCode4());
    setItem("ComboSonda1", m_data.GetLambdaProbeMode(1));
    showCtl("ComboSonda1", sonda1);
    showCtl("LabelTipoSonda1", sonda1);
    const bool sonda2 = (sonda1 && type != 50) || is(PersStoredCode4());
    setItem("ComboSonda2", m_data.GetLambdaProbeMode(2));
    showCtl("ComboSonda2", sonda2);
    showCtl("LabelTipoSonda2", sonda2);
}

void TFormConfig::ComboNumeroSondeKeyPress()
{
    auto *combo = ctl<kit::TKeyComboBox>("ComboNumeroSonde");
    if (!combo || Loading || combo->currentIndex() < 0)
        return;
    // Item i stores i + 1 probes.
    m_data.SetLambdaProbeCount(combo->currentIndex() + 1);
    UpdateLambdaLayout();
    if (auto *box = ctl<QAbstractButton>("CheckModificaSequenza")) {
        // setChecked does not emit clicked, so the box's click binding is run explicitly to make
        // its dependants follow the now-unchecked state.
        box->setChecked(false);
        runClickBinding(box);
    }
}

void TFormConfig::UpdateLambdaLayout()
{
    const int type = ecuType();
    const bool modes = m_data.IsParamValid("TipiLambda");
    const bool second = m_data.HasSecondLambdaProbe();
    // With a second probe, bank-2 lambda shows unless the type is 50 without code 4; without one,
    // the image must also have TipiLambda.
    bool lambda2;
    if (second)
        lambda2 = type != 50 || is(PersStoredCode4());
    else
        lambda2 = modes && (type != 50 || is(PersStoredCode4()));
    for (const char *n : {"LabelLambda2", "LabLambda2", "LabelUnitLambda2", "ImageLambda2"})
        showCtl(n, lambda2);
    for (const char *n : {"LabApMot2", "LabApMot2Benz", "ImageTInjGas", "ImageTInjBenz"})
        showCtl(n, second);
    // A read-out moved over a picture made after it is raised above it.
    const auto placeAt = [this](const char *name, int x) {
        if (QWidget *w = control(name)) {
            w->move(x, w->y());
            w->raise();
        }
    };
    // A missing control counts as x = 0.
    const auto leftOf = [this](const char *name) {
        QWidget *w = control(name);
        return w ? w->x() : 0;
    };
    if (second) {
        // With two banks, each bank-1 read-out sits 2 px right of its picture's left edge.
        placeAt("LabApMot", leftOf("ImageTInjGas") + 2);
        placeAt("LabApMotBenz", leftOf("ImageTInjBenz") + 2);
    } else {
        // In the bank-2 place, ending where that read-out ends: clear of the unit beside it.
        const auto endingAt = [this](const char *name, const char *other) {
            QWidget *w = control(name);
            QWidget *o = control(other);
            // Example: LabApMot2 ends at x 159 and LabApMot is 40 wide, so it moves to 159 + 1 -
            // 40 = 120, ending at 159 too; a missing control gives 0.
            return w && o ? o->geometry().right() + 1 - w->width() : 0;
        };
        placeAt("LabApMot", endingAt("LabApMot", "LabApMot2"));
        placeAt("LabApMotBenz", endingAt("LabApMotBenz", "LabApMot2Benz"));
    }
    styleReadouts(); // the injection times' digits in the colour of the pictures they now stand on
    // Uses the stored probe count, not HasSecondLambdaProbe, so these rows can differ from the
    // bank-2 read-outs.
    const bool twoProbes = m_data.GetLambdaProbeCount() == 2;
    showCtl("LabelCorrBancata2", twoProbes);
    showCtl("EditCorrBancata2", twoProbes);
    setInt("EditCorrBancata2", m_data.GetArrayValue(158, 0));
}

// ---------------------------------------------------------------- EMISSIONI

void TFormConfig::TabEmissioniShow()
{
    LoadingScope loading(*this);
    // The delay panel follows whether the delay grid is hidden.
    showCtl("PanelMappaDelay", !control("DrawGridDelay")->isHidden());
    // Each show starts the page scrolled to the top.
    if (auto *scroll = ctl<QScrollArea>("ScrollBoxEmissioni"))
        scroll->verticalScrollBar()->setValue(0);
    // The high, low and offset levels can be edited only when the lambda type is unsigned.
    const bool unsignedType = !m_data.IsLambdaTypeSigned();
    for (const char *n : {"EditLivEmulAlto", "EditLivEmulBasso", "EditLambdaOffset"})
        enableCtl(n, unsignedType);
    // The stabilized and cut-off levels, array 170 items 1 and 0, need TipiLambda or code 4.
    const bool modes = m_data.IsParamValid("TipiLambda") || is(PersStoredCode4());
    enableCtl("EditLivEmulStabilizzato", modes);
    enableCtl("EditLivEmulCutoff", modes);
    setNum("EditLambdaOffset", m_data.GetValue(176));
    setNum("EditLivEmulAlto", m_data.GetValue(71));
    setNum("EditLivEmulBasso", m_data.GetValue(72));
    setNum("EditLivEmulStabilizzato", m_data.GetArrayValue(170, 1));
    setNum("EditLivEmulCutoff", m_data.GetArrayValue(170, 0));
    setNum("EditRitardoGiriEmulazione", m_data.GetValue(135));
    setNum("EditSmagrRientroCutoff", m_data.GetValue(136));
    setNum("EditNumeroIniettateSmagr", m_data.GetValue(137));
    setInt("EditGiriCutoff", m_data.GetCutoffParam(0));
    setNum("EditTempoCutoff", m_data.GetCutoffParam(1));
    // On type 93, EnableChildren is called with false for each of the four panels that exists.
    const bool enabled = ecuType() != 93;
    for (const char *n : {"PanelMappaEmissioni", "PanelMappaDelay", "PanelEmulazioneEmissioni", "PanelObdLambda"})
        if (QWidget *p = control(n))
            EnableChildren(p, enabled);
}

// ---------------------------------------------------------------- SENSORI

void TFormConfig::ShowLevelSensorRefs()
{
    // The thresholds are loaded even when the page rules hide their group.
    showCtl("GroupRifSensore", pages::levelRefsVisible(m_data.GetLevelSensorTypeIndex()));
    const char *names[4] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
    for (int i = 0; i < 4; ++i)
        setInt(names[i], m_data.GetLevelThreshold(i));
    auto *combo = ctl<kit::TKeyComboBox>("ComboSensore");
    auto *box = ctl<QAbstractButton>("CheckRitornoBenzina");
    auto *input = ctl<kit::TNumericEdit>("EditRitornoBenzina");
    // The next/previous chain and the Qt tab order run through the petrol-return box only while it
    // is not explicitly hidden; otherwise the combo leads straight to the delay edit.
    if (combo && input) {
        const bool viaBox = box && !box->isHidden();
        combo->SetNextControl(viaBox ? static_cast<QWidget *>(box) : input);
        input->SetPrevControl(viaBox ? static_cast<QWidget *>(box) : combo);
        if (viaBox)
            setTabOrder(combo, box), setTabOrder(box, input);
        else
            setTabOrder(combo, input);
    }
}

void TFormConfig::TabSensoreShow()
{
    const int type = ecuType();
    const bool cng = m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG) != 0;
    const bool mono = m_data.GetConfigFlag(CONFIG_FLAG_MONOFUEL) != 0;
    const bool noVyd101 = has(Feature::NoVyd101);
    LoadingScope loading(*this);

    setItemByCode("ComboSensore", m_data.GetLevelSensorTypeIndex());
    ShowLevelSensorRefs();

    // Parameter 18 packs the minimum in its low byte and the maximum in the next one: 0x0A05 shows
    // 5 and 10.
    const int levels = int(m_data.GetValue(18));
    if (auto *l = ctl<QLabel>("LabelMinLevel"))
        l->setText(QString::number(levels & 0xFF));
    if (auto *l = ctl<QLabel>("LabelMaxLevel"))
        l->setText(QString::number((levels >> 8) & 0xFF));

    // Only type 50 with the edition's switch choice shows the combo; the flag's value is used as
    // the item index.
    const bool switchShown = type == 50 && has(Feature::SwitchTypeChoice);
    showCtl("LabelCommutatore", switchShown);
    showCtl("ComboCommutatore", switchShown);
    setItem("ComboCommutatore", m_data.GetConfigFlag(CONFIG_FLAG_SWITCH_BUTTON_ONLY));

    const int injectorType = m_data.GetInjectorType(1);
    if (auto *c = ctl<kit::TKeyComboBox>("ComboSensorePressione")) {
        c->clear();
        // The list is rebuilt on each show; the selection starts cleared and stays -1 when the
        // calibration gives an empty name or one not in the list.
        c->addItems(pages::pressureSensorList(has(Feature::PressureSensorList), injectorType == 33, noVyd101));
        c->setCurrentIndex(-1);
        const QString name = pages::pressureSensorName(m_data.GetPressureSensorCalibration(4),
                                                       m_data.GetPressureSensorCalibration(5), noVyd101);
        if (!name.isEmpty())
            c->setCurrentIndex(c->findText(name, Qt::MatchExactly));
    }
    // The differential offset and slope rows are always hidden here.
    for (const char *n : {"LabelOffsetDiff", "EditOffsetDiff", "LabelPendenzaDiff", "EditPendenzaDiff"})
        showCtl(n, false);

    showCtl("LabelTipoTempGas", type != 93);
    showCtl("ComboTempRiduttore", type != 93);
    setItemByCode("ComboTempRiduttore", m_data.GetGasTempSensorType());
    // Enabled only when the reducer sensor type is supported and ReadTempSensorTypes returns true.
    enableCtl("ComboTempMotore", m_data.SupportsReducerTempSensorType() && m_data.ReadTempSensorTypes());
    setItemByCode("ComboTempMotore", m_data.GetReducerTempSensorType());

    if (auto *box = ctl<QAbstractButton>("CheckRitornoBenzina")) {
        // Hidden for mode 2 or monofuel; parameter 62 set to 255 means no petrol return. The
        // handler is called directly because setChecked does not emit clicked; with Loading
        // raised, it writes nothing.
        box->setVisible(m_data.GetChangeoverMode() != 2 && !mono);
        box->setChecked(int(m_data.GetValue(62)) != 255);
        CheckRitornoBenzinaClick();
    }
    setChecked("CheckElettrovalvole", m_data.GetConfigFlag(CONFIG_FLAG_EARLY_GAS_VALVES));
    showCtl("CheckPosteriore", type != 50 && type != 79 && type != 93);
    enableCtl("CheckPosteriore", m_data.GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED));
    // Bit 2 (value 4) of error entry (0, 2) sets the rear check.
    setChecked("CheckPosteriore", (m_data.GetErrorEntry(0, 2) & 4) != 0);
    const bool heating = m_data.GetFeatureFlag(OPTION_INJECTOR_HEATING) != 0;
    setChecked("CheckRiscaldamentoIniettori", heating);
    enableCtl("CheckRiscaldamentoIniettori", m_data.SupportsInjectorHeating());

    showCtl("EditTempRiscaldamento", heating);
    setInt("EditTempRiscaldamento", m_data.GetArrayValue(231, 0));
    setNum("EditPiccoRiscaldamento", m_data.GetArrayValue(219, 0));
    setNum("EditPeriodoRiscaldamento", m_data.GetArrayValue(219, 1));
    setInt("EditRitardoAttivazioneIniettori", m_data.GetValue(207));
    enableCtl("EditRitardoAttivazioneIniettori", m_data.IsParamValid("InjectorActivationDelay"));

    if (auto *e = ctl<kit::TNumericEdit>("EditBassaPressione")) {
        if (has(Feature::ReducerPressureLimits)) {
            // The lower limit drops to 0 first so the upper one set next cannot cross it. Codes 3
            // and 4 get the reducer pressure as their upper limit, CNG 1.6 over 0.8 (5.5 over 3.5
            // for type 33), and LPG 0.7 over 0.3.
            e->SetLimit(2, 0);
            if (is(PersStoredCode3() + PersStoredCode4())) {
                e->SetLimit(1, m_data.GetPressurePoint(11));
            } else if (cng) {
                e->SetLimit(1, injectorType == 33 ? 5.5 : 1.6);
                e->SetLimit(2, injectorType == 33 ? 3.5 : 0.8);
            } else {
                e->SetLimit(1, 0.7);
                e->SetLimit(2, 0.3);
            }
        }
        e->SetValue(m_data.GetPressurePoint(0));
    }

    const bool highTemp = has(Feature::HighTempThreshold) && isS234();
    showCtl("LabelHighTemp", highTemp);
    showCtl("EditHighTemp", highTemp);
    setInt("EditHighTemp", m_data.GetTempThreshold(1));
    // Also needs bit 0 of error entry (2, 2).
    enableCtl("EditHighTemp", m_data.SupportsHighTempDiagnosis() && (m_data.GetErrorEntry(2, 2) & 1) != 0);

    // Inside the Loading bracket, so its handler writes nothing while the page loads.
    showCtl("CheckSvuotamentoSerbatoio", is(PersStoredCode4()) && m_data.SupportsTankEmptying());
    setChecked("CheckSvuotamentoSerbatoio", m_data.GetFeatureFlag(OPTION_GREATER_TANK_EMPTYING));
}

void TFormConfig::ComboSensoreKeyPress()
{
    auto *combo = ctl<kit::TKeyComboBox>("ComboSensore");
    if (!combo || Loading || combo->currentIndex() < 0)
        return;
    // Works with the item's code, not its position in the list.
    const int index = combo->itemCode(combo->currentIndex());
    // Code 5 on CNG needs confirmation, defaulting to No; any answer but Yes puts the image's type
    // back under Loading and writes nothing.
    if (index == 5 && m_data.GetConfigFlag(CONFIG_FLAG_FUEL_CNG)) {
        const int answer = platform::messageBoxes().show(
            this, text(936), windowTitle(), platform::mb::YesNo | platform::mb::IconWarning | platform::mb::DefButton2);
        if (answer != platform::IdYes) {
            LoadingScope loading(*this);
            setItemByCode("ComboSensore", m_data.GetLevelSensorTypeIndex());
            ShowLevelSensorRefs();
            return;
        }
    }
    // The type is stored, the reference rows are refreshed and the form repainted before the ECU
    // restarts.
    m_data.SetLevelSensorType(index);
    ShowLevelSensorRefs();
    update();
    m_data.RestartEcu();
}

void TFormConfig::ButtonAccettaClick()
{
    // An edit that is missing leaves its threshold at 0.
    std::array<int, 4> levels{};
    const char *names[4] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
    for (int i = 0; i < 4; ++i)
        if (auto *e = ctl<kit::TNumericEdit>(names[i]))
            levels[i] = e->GetAsInteger();
    // The order check takes the inverted-sensor flag into account; on failure an error box appears
    // and none of the four values is written.
    if (!pages::levelThresholdsInOrder(levels, m_data.IsLevelSensorInverted())) {
        platform::messageBoxes().show(this, text(218), windowTitle(), platform::mb::IconError);
        return;
    }
    // All four are written before one single restart.
    for (int i = 0; i < 4; ++i)
        m_data.SetLevelThreshold(i, levels[i]);
    m_data.RestartEcu();
}

void TFormConfig::CheckRitornoBenzinaClick()
{
    auto *box = ctl<QAbstractButton>("CheckRitornoBenzina");
    if (!box)
        return;
    const bool on = box->isChecked();
    // The delay row shows only while the box is checked and not explicitly hidden.
    const bool shown = on && !box->isHidden();
    showCtl("LabelRitornoBenzina", shown);
    showCtl("EditRitornoBenzina", shown);
    if (on) {
        // Example: with parameter 62 at 30, unchecking saves 30 and writes 255; checking again
        // writes 30 back. With nothing saved, 0 is written.
        if (!Loading)
            m_data.SetValue(62, LastReturnDelay > 0 ? LastReturnDelay : 0);
        // Refreshed even during Loading, so the edit shows the image's delay.
        setInt("EditRitornoBenzina", m_data.GetValue(62));
    } else if (!Loading) {
        LastReturnDelay = int(std::trunc(m_data.GetValue(62)));
        m_data.SetValue(62, 255);
    }
}

void TFormConfig::ComboSegnaleGiriKeyPress()
{
    auto *combo = ctl<kit::TKeyComboBox>("ComboSegnaleGiri");
    if (!combo || Loading || combo->currentIndex() < 0)
        return;
    // Item 0 stores false and any other item true.
    m_data.SetRpmSignalMode(combo->currentIndex() != 0);
    m_data.RestartEcu();
}

// ---------------------------------------------------------------- MODIFICA CALIBR and CORREZIONI

void TFormConfig::TabAutoTarShow()
{
    LoadingScope loading(*this);
    const int type = ecuType();
    // The OBD controls depend on type and firmware level through the page rules.
    const bool obd = pages::obdCapable(type, m_data.GetFirmwareLevel());
    enableCtl("ComboTipoObd", obd);
    for (const char *n : {"CheckAdattativita", "RadioAdattaDiritti", "RadioAdattaInvertiti"})
        enableCtl(n, obd);
    // Full clearing is also possible on types 55, 56 and 88 whose image has FeatureFlags.
    enableCtl("CheckAzzeraErroriObd",
              obd
                  && ((m_data.IsParamValid("FeatureFlags") && (type == 55 || type == 56 || type == 88))
                      || m_data.SupportsObdFullErrorClear()));
    enableCtl("CheckAzzeraBlackListObd", obd && m_data.SupportsObdSelectiveErrorClear());

    // Each edit reads GetIdleCorrection(a, b): a runs 0 to 3 from Minimo to Massimo, b is 0 for M
    // and 1 for FM.
    const struct {
        const char *name;
        int a, b;
    } corrections[] = {{"EditCorrCarbMinimoM", 0, 0},  {"EditCorrCarbMinimoFM", 0, 1}, {"EditCorrCarbBassoM", 1, 0},
                       {"EditCorrCarbBassoFM", 1, 1},  {"EditCorrCarbMedioM", 2, 0},   {"EditCorrCarbMedioFM", 2, 1},
                       {"EditCorrCarbMassimoM", 3, 0}, {"EditCorrCarbMassimoFM", 3, 1}};
    for (const auto &c : corrections)
        setInt(c.name, m_data.GetIdleCorrection(c.a, c.b));
    setInt("EditSmagrimento", m_data.GetValue(22));
    if (auto *t = ctl<QSlider>("TrackBarArricchimento"))
        t->setValue(int(std::trunc(m_data.GetValue(116))));
    if (auto *t = ctl<QSlider>("TrackBarExtraInj"))
        t->setValue(int(std::lround(m_data.GetArrayValue(155, 1) * 5)));

    if (auto *box = ctl<QAbstractButton>("CheckExtraInj")) {
        // Checked when the sensitivity-off flag is clear; the click binding runs under Loading so
        // its dependants follow.
        box->setChecked(m_data.GetConfigFlag(CONFIG_FLAG_EXTRA_INJECTION_SENSITIVITY_OFF) == 0);
        runClickBinding(box);
    }
    setNum("EditTempoExtrainiettate", m_data.GetArrayValue(155, 1));
    setNum("EditRiconoscimentoExtrainiettate", m_data.GetValue(156));
    setChecked("CheckAdattativita", m_data.GetConfigFlag(CONFIG_FLAG_ADAPTIVITY));
    setChecked("CheckAzzeraErroriObd", m_data.GetFeatureFlag(OPTION_FULL_OBD_ERROR_CLEARING));
    setChecked("CheckAzzeraBlackListObd", m_data.GetFeatureFlag(OPTION_SELECTIVE_OBD_ERROR_CLEARING));
    setChecked("CheckBloccoAdattativitaAlMinimo", m_data.GetFeatureFlag(OPTION_ADAPTIVITY_LOCK_AT_IDLE));
    const bool inverted = (int(m_data.GetArrayValue(185, 0)) & 1) != 0;
    // Bit 0 of array 185 item 0 picks which radio is checked.
    setChecked(inverted ? "RadioAdattaInvertiti" : "RadioAdattaDiritti", true);
    if (auto *c = ctl<kit::TKeyComboBox>("ComboTipoObd"))
        c->setCurrentIndex(pages::obdItem(int(m_data.GetValue(187)), c->count()));

    CursorUnchangedTicks = 50;

    // Type 93 has no lean-out, enrichment or OBD panel: the extra-injection panel moves up into
    // their place; any other type shows them at their places again.
    const bool type93 = type == 93;
    // AutoTarType93Layout remembers the layout last applied, so the 237 px move happens only when
    // the type-93 state changes and repeated shows do not shift the panel again.
    if (type93 != AutoTarType93Layout) {
        for (const char *n : {"PanelSmagrimento", "PanelArricchimentoAcc", "PanelObd"})
            showCtl(n, !type93);
        if (QWidget *p = control("PanelExtraInj"))
            p->move(p->x(), p->y() + (type93 ? -px(237) : px(237)));
        AutoTarType93Layout = type93;
    }
}

// The gas-temperature correction panel is hidden on type 93.
void TFormConfig::TabCorrezioniShow() { showCtl("PanelCorrezioniTemperaturaGas", ecuType() != 93); }

// The loaders and handlers that do nothing.
void TFormConfig::TabTaraturaShow() {}
void TFormConfig::TabIniezioneShow() {}
void TFormConfig::TabPressioneShow() {}

void TFormConfig::connectPageHandlers()
{
    // Enter (character 13) runs the handler only while the drop-down list is closed; other keys,
    // and Enter inside an open list, do nothing.
    const auto onEnter = [this](const char *name, void (TFormConfig::*handler)()) {
        if (auto *c = ctl<kit::TKeyComboBox>(name))
            connect(c, &kit::TKeyComboBox::keyPressed, this, [this, c, handler](QChar key) {
                if (key == QChar(13) && !c->DroppedDown())
                    (this->*handler)();
            });
    };
    onEnter("ComboCambio", &TFormConfig::ComboCambioKeyPress);
    onEnter("ComboNumeroSonde", &TFormConfig::ComboNumeroSondeKeyPress);
    onEnter("ComboSegnaleGiri", &TFormConfig::ComboSegnaleGiriKeyPress);
    onEnter("ComboSensore", &TFormConfig::ComboSensoreKeyPress);
    // clicked fires on user clicks, not on setChecked, which is why the loaders call
    // CheckRitornoBenzinaClick directly.
    if (auto *b = ctl<QAbstractButton>("ButtonAccetta"))
        connect(b, &QAbstractButton::clicked, this, &TFormConfig::ButtonAccettaClick);
    if (auto *b = ctl<QAbstractButton>("CheckRitornoBenzina"))
        connect(b, &QAbstractButton::clicked, this, &TFormConfig::CheckRitornoBenzinaClick);
}

} // namespace config
