// The option handlers of the CAMBIO, SENSORI, LAMBDA and MODIFICA CALIBR pages: the side
// effects of their binding rows, and the handlers that compute something (level-sensor
// learning, the low-pressure table, the idle-correction shift, the lambda type).
#include "config/editor/ConfigSOptions.h"
#include "config/editor/ConfigS.h"
#include "config/rules/ReloadRules.h"

#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <cmath>

namespace config {

namespace {

using options::showNamed;

// False for a null widget or one that is not a button, so a handler given any other control treats
// it as unticked.
bool ticked(QWidget *box)
{
    auto *b = qobject_cast<QAbstractButton *>(box);
    return b && b->isChecked();
}

// Whole numbers rounded half to even.
int roundEven(double v) { return int(std::nearbyint(v)); }

// The light grey of the inputs whose type defaults are still to come (the light 3D colour of
// the classic system palette: the palette's own Light is white, like the inputs).
constexpr QColor kPendingDefaultGrey(0xE3, 0xE3, 0xE3);

} // namespace

namespace options {

// A name with no control is ignored, so the shared handlers also work on page layouts that lack
// some of the named controls.
void showNamed(TFormConfig &e, const char *name, bool on)
{
    if (QWidget *w = e.control(name))
        w->setVisible(on);
}

// The message shows only when the user ticks the box: not while the editor is loading values into
// the controls, and not on unticking.
void infoWhenTickedKeyOn(TFormConfig &e, QWidget *box)
{
    if (!e.Loading && ticked(box))
        e.infoBox(715);
}

// The low-gas-temperature input is refilled from threshold 2 on every call, so it shows what the
// data holds, and it is visible only while the box is ticked.
void lowGasTempShown(TFormConfig &e, QWidget *box)
{
    if (auto *edit = e.ctl<kit::TNumericEdit>("EditTempGasBassa")) {
        edit->SetValue(e.data().GetTempThreshold(2));
        edit->setVisible(ticked(box));
    }
}

// Unticking by the user warns with text 807. The two combos stay enabled when the box is ticked or
// when the data reports no rpm signal type support, so they are disabled only when support exists
// and the box is unticked.
void rpmSignalShown(TFormConfig &e, QWidget *box)
{
    const bool on = ticked(box);
    if (!e.Loading && !on)
        e.infoBox(807);
    const bool enabled = on || !e.data().SupportsRpmSignalType();
    for (const char *n : {"ComboSegnaleGiri", "ComboAccensione"})
        if (QWidget *w = e.control(n))
            w->setEnabled(enabled);
}

void earlyValvesInfo(TFormConfig &e, QWidget *box)
{
    if (!e.Loading && ticked(box))
        e.infoBox(566);
}

// The box is ignored: the heating input's visibility follows feature flag 6 as stored in the data.
void heatingShown(TFormConfig &e, QWidget *) { showNamed(e, "EditTempRiscaldamento", e.data().GetFeatureFlag(6) != 0); }

void extraInjPanel(TFormConfig &e, QWidget *box)
{
    if (QWidget *w = e.control("PanelTrackInj"))
        w->setEnabled(ticked(box));
}

// The extra-injection controls show only while the box is unticked, the reverse of the box's
// sense.
void extraInjCutShown(TFormConfig &e, QWidget *box)
{
    const bool on = !ticked(box);
    for (const char *n : {"CheckExtraInj", "ButtonMinusExtraInj", "ButtonPlusExtraInj", "TrackBarExtraInj"})
        showNamed(e, n, on);
}

// As with heating, the box is ignored and the four correction items follow the adaptivity flag
// stored in the data.
void adaptivityShown(TFormConfig &e, QWidget *)
{
    const bool on = e.data().GetConfigFlag(CONFIG_FLAG_ADAPTIVITY) != 0;
    for (const char *n : {"LabelCorrGas", "LabCorrGas", "LabUnitCorrGas", "ImageCorrGas"})
        showNamed(e, n, on);
}

void lambdaLayout(TFormConfig &e, QWidget *) { e.UpdateLambdaLayout(); }

// Ticked means threshold 2 is above -40: for example 0 reads as 1.0, while -40 or lower reads as
// 0.0.
double lowGasTemp(TStreamDati &d) { return d.GetTempThreshold(2) > -40 ? 1.0 : 0.0; }
// Ticking writes 0 and unticking writes -40, the value lowGasTemp reads back as off.
void setLowGasTemp(TStreamDati &d, double on) { d.SetTempThreshold(2, on != 0.0 ? 0.0 : -40.0); }
double rpmSignalType(TStreamDati &d) { return d.IsRpmSignalTypeSet() ? 1.0 : 0.0; }
void setRpmSignalType(TStreamDati &d, double on) { d.SetRpmSignalType(on != 0.0); }
double tankEmptying(TStreamDati &d) { return d.GetFeatureFlag(19) ? 1.0 : 0.0; }
// The flag is written only when the stored code matches and the data supports tank emptying;
// otherwise it keeps its value, and the row reads back unchanged.
void setTankEmptying(TStreamDati &d, double on)
{
    if (PersCodeMatches(PersStoredCode4()) && d.SupportsTankEmptying())
        d.SetFeatureFlag(19, on != 0.0);
}
// The combo index is the probe mode itself; the setters truncate the double to int.
double probe1Mode(TStreamDati &d) { return d.GetLambdaProbeMode(1); }
void setProbe1Mode(TStreamDati &d, double mode) { d.SetLambdaProbeMode(1, int(mode)); }
double probe2Mode(TStreamDati &d) { return d.GetLambdaProbeMode(2); }
void setProbe2Mode(TStreamDati &d, double mode) { d.SetLambdaProbeMode(2, int(mode)); }
// The last item, "None", is stored as 255.
constexpr int kObdNoneIndex = 8;
// Parameter 187 stores 255 for the last combo item, index 8; any other value is its own index, so
// 3 reads as 3 and 255 reads as 8.
double obdType(TStreamDati &d)
{
    const int v = int(d.GetValue(187));
    return v == 255 ? kObdNoneIndex : v;
}
// The reverse of obdType: index 8 writes 255, and any other index is written as it is.
void setObdType(TStreamDati &d, double index) { d.SetValue(187, int(index) == kObdNoneIndex ? 255 : int(index)); }
// Bit 0 of element 0 of array 185 set means inverted, so straight reads 1.0 only while that bit is
// clear.
double adaptStraight(TStreamDati &d) { return (int(d.GetArrayValue(185, 0)) & 1) ? 0.0 : 1.0; }
// Both setters ignore the value passed in and change only bit 0, keeping the element's other bits:
// straight clears it, inverted sets it. For example 6 becomes 7 when inverted and 6 again when
// straight.
void setAdaptStraight(TStreamDati &d, double) { d.SetArrayValue(185, 0, int(d.GetArrayValue(185, 0)) & ~1); }
void setAdaptInverted(TStreamDati &d, double) { d.SetArrayValue(185, 0, int(d.GetArrayValue(185, 0)) | 1); }

} // namespace options

// Shows the text numbered textNumber with the window title and an OK button; error picks the error
// icon instead of the information icon.
void TFormConfig::infoBox(int textNumber, bool error)
{
    platform::messageBoxes().show(this, text(textNumber), windowTitle(),
                                  platform::mb::Ok | (error ? platform::mb::IconError : platform::mb::IconInformation));
}

// With diagnosis disabled the tick is undone with signals blocked, so the toggled connection does
// not call this handler again. Otherwise bit 2 of error entry (0, 2) follows the box and the other
// bits are kept; for example 9 becomes 13 when ticked and stays 9 when unticked.
void TFormConfig::CheckPosterioreClick()
{
    auto *box = ctl<QCheckBox>("CheckPosteriore");
    if (!box || Loading)
        return;
    if (!m_data.GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED)) {
        const QSignalBlocker block(box);
        box->setChecked(false);
        return;
    }
    const int mask = m_data.GetErrorEntry(0, 2);
    m_data.SetErrorEntry(0, 2, box->isChecked() ? (mask | 4) : (mask & ~4));
}

// The sender's Tag picks the panel: 0 shows PanelMonofuel, 1 shows PanelMonofuel2, and any other
// tag hides both. A null sender counts as tag 0.
void TFormConfig::RadioMonofuelClick(QWidget *sender)
{
    const int tag = sender ? sender->property("Tag").toInt() : 0;
    showNamed(*this, "PanelMonofuel", tag == 0);
    showNamed(*this, "PanelMonofuel2", tag == 1);
}

// Acts only on Enter, with the list closed and not while loading. The chosen index goes to
// parameter 4, the dependent inputs turn grey to mark their defaults as pending, and then the
// targets are reset and the ECU is restarted.
void TFormConfig::ComboTipoLambdaKeyPress(QChar key)
{
    auto *c = ctl<kit::TKeyComboBox>("ComboTipoLambda");
    if (key != kit::KeyEnter || !c || c->DroppedDown() || Loading)
        return;
    m_data.SetValue(4, c->currentIndex());
    LambdaDefaultsPending = true;
    LambdaDefaultsTicks = 0;
    for (const char *n : {"EditRifLambda", "EditRifSupFredda", "EditRifInfFredda", "EditRifSupCalda", "EditRifInfCalda",
                          "EditLambdaOffset", "EditLivEmulAlto", "EditLivEmulBasso"})
        if (QWidget *w = control(n)) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, kPendingDefaultGrey);
            w->setPalette(p);
        }
    m_data.ResetLambdaTargets();
    m_data.RestartEcu();
}

// The slider moves by delta with signals blocked. In the older layout the new value is written to
// parameter 116 and read back onto the bar, so the bar shows what the data kept rather than what
// was requested.
void TFormConfig::moveEnrichment(int delta)
{
    auto *bar = ctl<QSlider>("TrackBarArricchimento");
    if (!bar)
        return;
    const QSignalBlocker block(bar);
    bar->setValue(bar->value() + delta); // the bar keeps its range
    // The extended layout has another parameter under this number.
    if (m_data.UseExtendedLayout)
        return;
    m_data.SetValue(116, bar->value());
    bar->setValue(int(m_data.GetValue(116)));
}

void TFormConfig::moveExtraInj(int delta)
{
    auto *bar = ctl<QSlider>("TrackBarExtraInj");
    if (!bar)
        return;
    const QSignalBlocker block(bar);
    bar->setValue(bar->value() + delta);
    // The bar counts in steps of 0.2: for example bar 7 writes 1.4 to element 1 of array 155.
    m_data.SetArrayValue(155, 1, bar->value() * 0.2);
    const double element = m_data.GetArrayValue(155, 1);
    // The stored value is multiplied back by 5 and rounded rather than truncated, because 1.4 * 5
    // may come out just under 7 in floating point, and int() would turn that into 6.
    bar->setValue(roundEven(element * 5));
    if (auto *edit = ctl<kit::TNumericEdit>("EditTempoExtrainiettate"))
        edit->SetValue(element);
}

void TFormConfig::UpDownMapClick(bool up)
{
    // The arrows rewrite the whole K map through the corrections.
    if (refuseKMapEdit())
        return;
    // The wait cursor is pushed only after refuseKMapEdit lets the edit go ahead, and it is popped
    // after the inputs are refreshed.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Each of the 4 zones and 2 columns moves by 5 in the arrow's direction, but only while it is
    // below 50 going up or at least -49 going down. For example 48 becomes 53, while 52 stays 52.
    for (int zone = 0; zone < 4; ++zone)
        for (int column = 0; column < 2; ++column) {
            const int v = m_data.GetIdleCorrection(zone, column);
            if (up && v < 50)
                m_data.ShiftIdleCorrection(zone, column, 5);
            else if (!up && v >= -49)
                m_data.ShiftIdleCorrection(zone, column, -5);
        }
    // Input i shows zone i/2 and column i%2: each zone's M input is column 0 and its FM input is
    // column 1.
    static constexpr const char *inputs[8] = {"EditCorrCarbMinimoM",  "EditCorrCarbMinimoFM", "EditCorrCarbBassoM",
                                              "EditCorrCarbBassoFM",  "EditCorrCarbMedioM",   "EditCorrCarbMedioFM",
                                              "EditCorrCarbMassimoM", "EditCorrCarbMassimoFM"};
    for (int i = 0; i < 8; ++i)
        if (auto *e = ctl<kit::TNumericEdit>(inputs[i]))
            e->SetAsInteger(m_data.GetIdleCorrection(i / 2, i % 2));
    QGuiApplication::restoreOverrideCursor();
}

// The typed value is split into a low byte at 17 and, in the older layout, a high byte at 178. For
// example 700 stores 188 and 2 and reads back as 188 + 256 * 2 = 700; in the extended layout the
// same entry shows only 188.
void TFormConfig::EditRitMinKeyPress(QChar key)
{
    auto *e = ctl<kit::TNumericEdit>("EditRitMin");
    if (key != kit::KeyEnter || !e)
        return;
    const int v = e->GetAsInteger();
    m_data.SetValue(17, v % 256);
    // Parameter 178 holds the high byte only in the older layout.
    if (m_data.UseExtendedLayout) {
        e->SetValue(m_data.GetValue(17));
        return;
    }
    m_data.SetValue(178, v / 256);
    e->SetValue(m_data.GetValue(17) + 256 * m_data.GetValue(178));
}

// The edit's Tag selects which reducer temperature limit it edits. The readback shows the value
// the data actually stored.
void TFormConfig::EditTempMonofuelKeyPress(kit::TNumericEdit *e, QChar key)
{
    if (key != kit::KeyEnter || !e)
        return;
    const int tag = e->property("Tag").toInt();
    m_data.SetReducerTempLimit(tag, e->GetAsInteger());
    e->SetValue(m_data.GetReducerTempLimit(tag));
}

void TFormConfig::EditTempGasBassaKeyPress(QChar key)
{
    auto *e = ctl<kit::TNumericEdit>("EditTempGasBassa");
    if (key != kit::KeyEnter || !e)
        return;
    m_data.SetTempThreshold(2, e->GetValue());
    e->SetValue(m_data.GetTempThreshold(2));
}

void TFormConfig::EditPartenzeEmergenzaKeyPress(QChar key)
{
    auto *e = ctl<kit::TNumericEdit>("EditPartenzeEmergenza");
    if (key != kit::KeyEnter || !e)
        return;
    m_data.SetValue(213, e->GetAsInteger());
    e->SetValue(m_data.GetValue(213));
}

void TFormConfig::EditIstantaneoValueKeyPress(QChar key)
{
    auto *e = ctl<kit::TNumericEdit>("EditIstantaneoValue");
    if (key != kit::KeyEnter || !e)
        return;
    // Element 0 is zeroed before element 2 takes the typed value, and only element 2 is shown
    // back.
    m_data.SetArrayValue(226, 0, 0);
    m_data.SetArrayValue(226, 2, e->GetAsInteger());
    e->SetValue(m_data.GetArrayValue(226, 2));
}

// Clears counter 78 and shows the stored value followed by a slash.
void TFormConfig::ButtonPartenzeClick()
{
    m_data.SetValue(78, 0);
    if (auto *l = ctl<QLabel>("LabelPartenze"))
        l->setText(QString::number(int(m_data.GetValue(78))) + QStringLiteral("/"));
}

void TFormConfig::EditHighTempKeyPress(QChar key)
{
    auto *e = ctl<kit::TNumericEdit>("EditHighTemp");
    if (key != kit::KeyEnter || !e)
        return;
    m_data.SetTempThreshold(1, e->GetValue());
    e->SetValue(m_data.GetTempThreshold(1));
}

void TFormConfig::EditBassaPressioneKeyPress(QChar key)
{
    auto *e = ctl<kit::TNumericEdit>("EditBassaPressione");
    if (key != kit::KeyEnter || !e)
        return;
    // The input reverts to pressure point 0 when point 11 is not positive, or when the typed low
    // pressure is not below point 11.
    const double low = e->GetValue();
    const double p = m_data.GetPressurePoint(11);
    // A low pressure at or above the reducer pressure gives no table.
    if (p <= 0 || low >= p) {
        e->SetValue(m_data.GetPressurePoint(0));
        return;
    }
    // The data timer is stopped while all 15 points and their corrections are rewritten, and
    // restarted afterwards.
    if (TimerDati)
        TimerDati->stop();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The table holds 15 pressures and 15 percentages, indexed by point number.
    const reload::PressureTable t = reload::lowPressureTable(low, p);
    for (int i = 0; i < 15; ++i) {
        m_data.SetPressurePoint(i, t.bar[std::size_t(i)]);
        m_data.SetPressureCorrection(i, t.percent[std::size_t(i)]);
    }
    QGuiApplication::restoreOverrideCursor();
    restartTimerDati();
}

void TFormConfig::EditGiriCutoffKeyPress(kit::TNumericEdit *e, QChar key)
{
    if (key != kit::KeyEnter || !e)
        return;
    // The edit's DataIndex selects the cutoff parameter, so the rpm and time inputs share this
    // handler.
    const int index = e->DataIndex();
    m_data.SetCutoffParam(index, e->GetValue());
    e->SetValue(m_data.GetCutoffParam(index));
}

void TFormConfig::learnLevel(bool max)
{
    // Refuses with an error box unless the device is connected, status bit 0x10 is clear and the
    // live rpm is nonzero.
    if (!m_data.Proto().IsConnected() || (LiveStatusWord & 0x10) || LiveRpm == 0) {
        infoBox(838, true);
        return;
    }
    const int stored = int(m_data.GetValue(18));
    const int level = LiveLevel & 0xFF;
    // Parameter 18 keeps the minimum in its low byte and the maximum in its high byte. For
    // example, stored 0x2010 with live level 0x55 becomes 0x5510 when learning the maximum, and
    // 0x2055 when learning the minimum.
    const int value = max ? ((stored & 0x00FF) | (level << 8)) : ((stored & 0xFF00) | level);
    m_data.SetValue(18, value);
    if (auto *l = ctl<QLabel>(max ? "LabelMaxLevel" : "LabelMinLevel"))
        l->setText(QString::number(level));
}

void TFormConfig::ButtonFindLevelClick()
{
    const int stored = int(m_data.GetValue(18));
    const int min = stored & 0xFF;
    const int max = (stored >> 8) & 0xFF;
    const bool inverted = m_data.IsLevelSensorInverted();
    // Needs the maximum above the minimum, or below it for an inverted sensor; equal values are
    // refused too.
    if (inverted ? !(max < min) : !(min < max)) {
        infoBox(839, true);
        return;
    }
    int thresholds[4];
    if (inverted) {
        // Four thresholds split the range into fifths. With min 20 and max 120 the step is 20,
        // giving 40, 60, 80 and 100; inverted, with min 120 and max 20, the thresholds are 100,
        // 80, 60 and 40.
        const double step = (min - max) * 0.2;
        for (int i = 0; i < 4; ++i)
            thresholds[i] = max + roundEven((4 - i) * step);
    } else {
        const double step = (max - min) * 0.2;
        for (int i = 0; i < 4; ++i)
            thresholds[i] = min + roundEven((i + 1) * step);
    }
    static constexpr const char *inputs[4] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
    for (int i = 0; i < 4; ++i)
        if (auto *e = ctl<kit::TNumericEdit>(inputs[i]))
            e->SetValue(thresholds[i]);
    // The page's confirm button stores the thresholds.
    if (auto *accept = ctl<QAbstractButton>("ButtonAccetta"))
        accept->click();
    // After the thresholds are stored, both learned bytes are cleared and the labels show 0 to
    // match.
    m_data.SetValue(18, 0);
    for (const char *n : {"LabelMinLevel", "LabelMaxLevel"})
        if (auto *l = ctl<QLabel>(n))
            l->setText(QStringLiteral("0"));
}

// Controls missing from the page are skipped. Calling this again would connect each handler a
// second time.
void TFormConfig::connectOptionHandlers()
{
    if (auto *box = ctl<QCheckBox>("CheckPosteriore"))
        connect(box, &QCheckBox::toggled, this, [this] { CheckPosterioreClick(); });
    for (const char *n : {"RadioMonofuel1", "RadioMonofuel2"})
        if (auto *r = ctl<QRadioButton>(n))
            connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
                // Only the radio turning on calls the handler, so switching between the two runs
                // it once.
                if (on)
                    RadioMonofuelClick(r);
            });
    if (auto *c = ctl<kit::TKeyComboBox>("ComboTipoLambda"))
        connect(c, &kit::TKeyComboBox::keyPressed, this, [this](QChar k) { ComboTipoLambdaKeyPress(k); });
    auto button = [this](const char *name, auto handler) {
        if (auto *b = ctl<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, handler);
    };
    button("ButtonMinus", [this] { ButtonMinusClick(); });
    button("ButtonPlus", [this] { ButtonPlusClick(); });
    button("ButtonMinusExtraInj", [this] { ButtonMinusExtraInjClick(); });
    button("ButtonPlusExtraInj", [this] { ButtonPlusExtraInjClick(); });
    button("ButtonPartenze", [this] { ButtonPartenzeClick(); });
    button("ButtonMinLevel", [this] { ButtonMinLevelClick(); });
    button("ButtonMaxLevel", [this] { ButtonMaxLevelClick(); });
    button("ButtonFindLevel", [this] { ButtonFindLevelClick(); });
    // The spin box acts as a pair of arrows. Each change is reset to 0 with signals blocked, so
    // the reset fires no second call, and the sign of the new value picks the direction.
    if (auto *u = ctl<QSpinBox>("UpDownMap")) {
        u->setValue(0);
        connect(u, &QSpinBox::valueChanged, this, [this, u](int v) {
            {
                const QSignalBlocker block(u);
                u->setValue(0);
            }
            if (v != 0)
                UpDownMapClick(v > 0);
        });
    }
    // Connects the key presses of the numeric edit with that name to the given member handler.
    auto enter = [this](const char *name, void (TFormConfig::*handler)(QChar)) {
        if (auto *e = ctl<kit::TNumericEdit>(name))
            connect(e, &kit::TNumericEdit::keyPressed, this, [this, handler](QChar k) { (this->*handler)(k); });
    };
    enter("EditRitMin", &TFormConfig::EditRitMinKeyPress);
    enter("EditTempGasBassa", &TFormConfig::EditTempGasBassaKeyPress);
    enter("EditPartenzeEmergenza", &TFormConfig::EditPartenzeEmergenzaKeyPress);
    enter("EditIstantaneoValue", &TFormConfig::EditIstantaneoValueKeyPress);
    enter("EditHighTemp", &TFormConfig::EditHighTempKeyPress);
    enter("EditBassaPressione", &TFormConfig::EditBassaPressioneKeyPress);
    for (const char *n : {"EditTempMinMonofuel", "EditTempMaxMonofuel"})
        if (auto *e = ctl<kit::TNumericEdit>(n))
            connect(e, &kit::TNumericEdit::keyPressed, this, [this, e](QChar k) { EditTempMonofuelKeyPress(e, k); });
    for (const char *n : {"EditGiriCutoff", "EditTempoCutoff"})
        if (auto *e = ctl<kit::TNumericEdit>(n))
            connect(e, &kit::TNumericEdit::keyPressed, this, [this, e](QChar k) { EditGiriCutoffKeyPress(e, k); });
}

} // namespace config
