// The editor's input paths: the generic Enter of a numeric input, the range hint, Enter on a
// check box as one click, the click path of the bound boxes and lists, and the carburation
// corrections.
#include "config/editor/ConfigBindings.h"
#include "config/editor/ConfigS.h"
#include "config/rules/PageRules.h"

#include "data/iodata.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <cstring>

namespace config {

namespace {

// Inputs without a binding whose Enter goes through the generic path (it writes nothing).
constexpr const char *kUnboundGenericInputs[] = {"EditSondaFredda",
                                                 "EditRifInfFredda",
                                                 "EditRifSupFredda",
                                                 "EditRifInfCalda",
                                                 "EditRifSupCalda",
                                                 "EditRifLambda",
                                                 "EditRitardoLbd",
                                                 "EditChangeOverSim",
                                                 "EditChangeOverReal",
                                                 "EditTempIntervallo",
                                                 "EditSmagrimentoMin",
                                                 "EditLivello1",
                                                 "EditLivello2",
                                                 "EditLivello3",
                                                 "EditLivello4",
                                                 "EditTempoBenzExtra",
                                                 "EditTempoGasExtra",
                                                 "EditTMaxExtraInjBenz",
                                                 "EditTempoMassimaCorrente",
                                                 "EditCorrenteCutoff",
                                                 "EditParamInj",
                                                 "EditTempoInterSpegnimento",
                                                 "EditValPercHoldingCurrent",
                                                 "EditCorrente",
                                                 "EditImpedenzaIniettori",
                                                 "EditIniezioneContinua",
                                                 "EditTInjBenzMaxPerCambio",
                                                 "EditSafeDelay",
                                                 "EditAperturaExtra",
                                                 "EditGiriAutotaratura",
                                                 "EditTempTaratura",
                                                 "EditMinUgelli",
                                                 "EditMaxUgelli",
                                                 "EditScartoMinAlMin",
                                                 "EditSafetyTime",
                                                 "EditDeltaK",
                                                 "EditNumControlliOk",
                                                 "EditNumControlli",
                                                 "EditRiconoscimentoExtrainiettate",
                                                 "EditTestWord",
                                                 "EditTestByte",
                                                 "EditTestTempo",
                                                 "EditRiccoForzato"};

// Bound inputs whose Enter has a handler of its own.
constexpr const char *kOwnEnterInputs[] = {"EditCodeIniettore", "EditCorrBancata2", "EditRitMin"};

// Numeric inputs without the range hint (their own pairs or none).
constexpr const char *kNoHintInputs[] = {
    "EditCodeIniettore", "EditRiduttore", "EditCorrBancata2", "EditRPullUp",
    "EditDeltaT",        "EditTMax",      "EditTMin",         "EditTempoExtrainiettate"};

// These inputs are connected to EditCorrCarbMinimoMKeyPress, which splits their Tag property into
// a row and a column.
constexpr const char *kCarburationInputs[] = {"EditCorrCarbMinimoM",  "EditCorrCarbMinimoFM", "EditCorrCarbBassoM",
                                              "EditCorrCarbBassoFM",  "EditCorrCarbMedioM",   "EditCorrCarbMedioFM",
                                              "EditCorrCarbMassimoM", "EditCorrCarbMassimoFM"};

template <std::size_t N>
bool listed(const char *const (&names)[N], const QByteArray &name)
{
    // Each entry is compared with the name as a string, not as a pointer.
    for (const char *n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

const Binding *TFormConfig::bindingOf(const QWidget *w) const
{
    // The binding is looked up by the object name in Latin-1; a null widget gives no binding.
    return w ? findBinding(w->objectName().toLatin1().constData()) : nullptr;
}

void TFormConfig::connectInputs()
{
    // Wires each control once by its kind; calling this again would connect the same lambdas a
    // second time.
    for (QWidget *w : allControls()) {
        const QByteArray name = w->objectName().toLatin1();
        if (auto *e = qobject_cast<kit::TNumericEdit *>(w)) {
            // Carburation inputs take only their own Enter path, without the generic path or the
            // range hint.
            if (listed(kCarburationInputs, name)) {
                connect(e, &kit::TNumericEdit::keyPressed, this,
                        [this, e](QChar k) { EditCorrCarbMinimoMKeyPress(e, k); });
                continue;
            }
            // The generic Enter goes to the listed unbound inputs and to every bound input
            // (DataCode >= 0) that lacks a handler of its own.
            const bool generic =
                listed(kUnboundGenericInputs, name) || (e->DataCode() >= 0 && !listed(kOwnEnterInputs, name));
            if (generic)
                connect(e, &kit::TNumericEdit::keyPressed, this, [this, e](QChar k) { EditRifLambdaKeyPress(e, k); });
            if (!listed(kNoHintInputs, name)) {
                connect(e, &kit::TNumericEdit::entered, this, [this, e] { EditGiriCambioEnter(e); });
                connect(e, &kit::TNumericEdit::exited, this, [this, e] { EditGiriCambioExit(e); });
            }
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            // Every check box gets this form as event filter, bound or not.
            box->installEventFilter(this);
            if (findBinding(name.constData()))
                connect(box, &QCheckBox::toggled, this, [this, box] { runClickBinding(box); });
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            if (findBinding(name.constData()))
                connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
                    if (on)
                        runClickBinding(radio);
                });
        } else if (auto *combo = qobject_cast<kit::TKeyComboBox *>(w)) {
            if (findBinding(name.constData()))
                connect(combo, &kit::TKeyComboBox::keyPressed, this, [this, combo](QChar k) {
                    // Enter is ignored while the list is dropped down.
                    if (k == kit::KeyEnter && !combo->DroppedDown())
                        runClickBinding(combo);
                });
        } else if (auto *bar = qobject_cast<QSlider *>(w)) {
            if (findBinding(name.constData()))
                connect(bar, &QSlider::sliderReleased, this, [this, bar] { runClickBinding(bar); });
        }
    }
}

void TFormConfig::EditRifLambdaKeyPress(kit::TNumericEdit *edit, QChar key)
{
    if (key != kit::KeyEnter || !edit)
        return;
    const int code = edit->DataCode();
    // A negative data code means the input writes nothing.
    if (code < 0)
        return;
    const int index = edit->DataIndex();
    double value = edit->GetValue();
    // Limits of 0 and 0 count as none, and DisableLimit also skips the check.
    if (!edit->DisableLimit() && (edit->MinValue() != 0.0 || edit->MaxValue() != 0.0)) {
        // What the ECU keeps stays within the input's limits.
        value = pages::valueKeptWithin(value, edit->MinValue(), edit->MaxValue(), [&](double v) {
            const double kept = m_data.StoredValue(code, index, v);
            return kept == NotServed ? v : kept;
        });
    }
    // A negative index writes a scalar, otherwise an array element. The input then shows the value
    // read back, which can differ from what was typed.
    if (index < 0) {
        m_data.SetValue(code, value);
        edit->SetValue(m_data.GetValue(code));
    } else {
        m_data.SetArrayValue(code, index, value);
        edit->SetValue(m_data.GetArrayValue(code, index));
    }
    // Codes for which restartsEcu holds restart the ECU after the write.
    if (restartsEcu(code))
        m_data.RestartEcu();
}

QString TFormConfig::rangeHintTitle(double min, double max, const QLocale &locale)
{
    // A copy is made so the caller's locale keeps its options.
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // With no group separator, 'g' and 15 digits, the title reads like "[0 - 12000]" or "[0.5 -
    // 1.5]".
    auto number = [&l](double v) { return l.toString(v, 'g', 15); };
    return QStringLiteral("[") + number(min) + QStringLiteral(" - ") + number(max) + QStringLiteral("]");
}

void TFormConfig::EditGiriCambioEnter(kit::TNumericEdit *edit)
{
    if (!edit || !BalloonHint)
        return;
    BalloonHint->SetTitle(rangeHintTitle(edit->MinValue(), edit->MaxValue(), edit->locale()));
    // The hint is anchored to the input's rectangle in global coordinates.
    BalloonHint->ShowHint(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()));
}

void TFormConfig::EditGiriCambioExit(kit::TNumericEdit *)
{
    if (BalloonHint)
        BalloonHint->HideHint();
}

void TFormConfig::CheckTpsBlocKeyPress(QWidget *box, QChar key)
{
    if (key != kit::KeyEnter)
        return;
    // Enter clicks the button, so it toggles and emits the same signals a mouse click does.
    if (auto *b = qobject_cast<QAbstractButton *>(box))
        b->click();
}

void TFormConfig::runClickBinding(QWidget *sender)
{
    const Binding *b = bindingOf(sender);
    if (!b)
        return;
    // Buttons give 1 or 0, combo boxes their current index, and sliders their value.
    double value = 0.0;
    if (auto *ab = qobject_cast<QAbstractButton *>(sender))
        value = ab->isChecked() ? 1.0 : 0.0;
    else if (auto *c = qobject_cast<kit::TKeyComboBox *>(sender))
        value = c->currentIndex();
    else if (auto *s = qobject_cast<QSlider *>(sender))
        value = s->value();
    // While Loading, guarded bindings skip the write and the readback, but after still runs.
    if (!(Loading && b->guarded)) {
        // No poll of the tick while the ECU restarts.
        if (b->pausesTimer && TimerDati)
            TimerDati->stop();
        writeBinding(*b, m_data, value);
        if (b->pausesTimer)
            restartTimerDati();
        // Show what the image holds now.
        const double shown = readBinding(*b, m_data);
        if (auto *ab = qobject_cast<QAbstractButton *>(sender);
            ab && ab->isCheckable() && !qobject_cast<QRadioButton *>(sender)) {
            // Signals are blocked so that setting the control does not re-enter runClickBinding.
            // Radio buttons are not set from the readback.
            const QSignalBlocker block(ab);
            ab->setChecked(shown != 0.0);
        } else if (auto *c = qobject_cast<kit::TKeyComboBox *>(sender)) {
            const QSignalBlocker block(c);
            c->setCurrentIndex(int(shown));
        } else if (auto *s = qobject_cast<QSlider *>(sender)) {
            const QSignalBlocker block(s);
            s->setValue(int(shown));
        }
    }
    // after runs on both paths and receives the sending control.
    if (b->after)
        b->after(*this, sender);
}

void TFormConfig::EditCorrCarbMinimoMKeyPress(kit::TNumericEdit *edit, QChar key)
{
    if (key != kit::KeyEnter || !edit)
        return;
    const int tag = edit->property("Tag").toInt();
    // For example, Tag 5 gives row 2 and column 1.
    const int row = tag / 2;
    const int column = tag % 2;
    // A correction rewrites the K map's cells of its zone.
    if (refuseKMapEdit()) {
        edit->SetAsInteger(m_data.GetIdleCorrection(row, column));
        return;
    }
    // The wait cursor covers only the shift and is restored before the repaint.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int current = m_data.GetIdleCorrection(row, column);
    const int typed = edit->GetAsInteger();
    // Shifts by the difference between typed and stored values: stored 3 and typed 5 shift by +2.
    // The input then shows what the data holds.
    m_data.ShiftIdleCorrection(row, column, typed - current);
    edit->SetAsInteger(m_data.GetIdleCorrection(row, column));
    QGuiApplication::restoreOverrideCursor();
    // Repaints the whole form so the rewritten K-map cells show.
    repaint();
}

} // namespace config
