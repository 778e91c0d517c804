// TFormVisualizza: the standard auto-calibration (start, the step of every tick, completion
// and stops) and the start and end of the advanced one.
#include "live/liveview/visualizza.h"
#include "app/BusyCursor.h"

#include "app/Edition.h"
#include "app/FormMain.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/NumberText.h"
#include "kit/controls/PanelImage.h"
#include "live/liveview/visualizza_rules.h"
#include "platform/MessageBoxes.h"
#include "transfer/TransferTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <array>

namespace live {

using app::BusyCursor;

using namespace visualizza;

namespace {

// The codes passed to ProtocolObject::Command: start and stop come from the start button and the
// stop paths, tick from every calibrationStep, and restart only from completion.
enum CalibrationCommand : int {
    CMD_RESTART = 18,
    CMD_CALIBRATION_START = 19,
    CMD_CALIBRATION_TICK = 20,
    CMD_CALIBRATION_STOP = 21,
};

// One calibration command: data "00" (or two zero bytes for the restart), length 2; the reply
// comes back in the same buffer.
struct CommandBuffer {
    std::array<std::uint8_t, 8> bytes{};
};

// The buffer is zeroed on every send, so a reply left over from an earlier command never goes out
// as data; only the restart sends a count of 1. The reply overwrites the buffer, and the result is
// Command's own.
bool send(ProtocolObject &proto, int code, CommandBuffer &buf)
{
    buf.bytes.fill(0);
    int count = 0;
    if (code == CMD_RESTART) {
        count = 1;
    } else {
        buf.bytes[0] = '0';
        buf.bytes[1] = '0';
    }
    return proto.Command(code, buf.bytes.data(), &count, 2);
}

// Marks a calibration sequence as running: ticks that arrive in its waits run no step.
struct StepGuard {
    bool &flag;
    bool previous;
    // The destructor restores the previous value instead of false, so when guards nest the outer
    // one keeps the flag set until it ends.
    explicit StepGuard(bool &f) : flag(f), previous(f) { flag = true; }
    ~StepGuard() { flag = previous; }
    StepGuard(const StepGuard &) = delete;
    StepGuard &operator=(const StepGuard &) = delete;
};

} // namespace

void TFormVisualizza::ButtonAvviaClick()
{
    // Only mode 1 has the start button and the checkbox; the checkbox picks which sequence the
    // button drives.
    if (m_mode != 1)
        return;
    if (CheckCalibrazioneAvanzata->isChecked())
        AvviaCalibrazioneAvanzata();
    else
        AvviaCalibrazioneStandard();
}

void TFormVisualizza::AvviaCalibrazioneStandard()
{
    // A click that arrives during a wait is ignored, so no second start or stop can begin inside a
    // running sequence.
    if (m_stepRunning)
        return;
    ProtocolObject &proto = m_data.Proto();
    CommandBuffer buf;
    // While a calibration runs, the same button stops it; a close asked during the stop's waits is
    // carried out afterwards.
    if (m_calState == 1) {
        stopByUser();
        closeIfDeferred();
        return;
    }
    // If the start fails, the state stays 0 and the controls stay as they were.
    if (!send(proto, CMD_CALIBRATION_START, buf)) {
        box(text(430), windowTitle(), platform::mb::IconError);
        return;
    }
    m_calState = 1;
    setProgress(0);
    PanelProgressBar->show();
    LabelNota->hide();
    PanelMessage->show();
    ButtonAvvia->SetCaption(text(703));
    PanelFuel->setEnabled(false);
    PanelCalibrazioneAvanzata->hide();
}

void TFormVisualizza::stopAndWaitRestart()
{
    // The guard comes first so the ticks that arrive during both waits run no step. The stop's
    // result is not checked: the waits happen even when the command fails.
    StepGuard step(m_stepRunning);
    BusyCursor busy;
    CommandBuffer buf;
    send(m_data.Proto(), CMD_CALIBRATION_STOP, buf);
    wait(3000);
    m_data.WaitEcuRestart(20000);
}

void TFormVisualizza::stopByUser()
{
    stopAndWaitRestart();
    // Back to idle (0), unlike the diagnosis stop, which ends in state 2.
    m_calState = 0;
    setProgress(0);
    PanelProgressBar->hide();
    PanelMessage->hide();
    ButtonAvvia->SetCaption(text(702));
    PanelFuel->setEnabled(true);
    PanelCalibrazioneAvanzata->setVisible(m_data.IsAutocalAvailable());
    m_data.ClearModified();
}

void TFormVisualizza::calibrationStep()
{
    StepGuard step(m_stepRunning);
    ProtocolObject &proto = m_data.Proto();
    // 1.
    int rpm = kit::numbertext::truncateToInt(m_data.GetValue(150));
    // 2.
    CommandBuffer buf;
    // A failed tick ends the calibration in state 2; the stop is still sent and then the link is
    // closed.
    if (!send(proto, CMD_CALIBRATION_TICK, buf)) {
        // 3. The link is lost.
        LabelOperazione->setText(text(439) + text(431));
        PanelProgressBar->hide();
        PanelCalibrazioneAvanzata->setVisible(m_data.IsAutocalAvailable());
        ButtonAvvia->SetCaption(text(702));
        repaint();
        m_calState = 2;
        ButtonExit->setFocus();
        CommandBuffer stop;
        send(proto, CMD_CALIBRATION_STOP, stop);
        proto.Disconnect();
        return;
    }
    // 4. The ECU's error flags end the calibration; the state allows a new start at once.
    if (const int flags = buf.bytes[1]) {
        LabelOperazione->setText(calibrationErrorText(flags, buf.bytes[2],
                                                      app::edition::has(edition::Feature::InjectionTimeNote),
                                                      [this](int n) { return text(n); }));
        PanelCalibrazioneAvanzata->setVisible(m_data.IsAutocalAvailable());
        m_calState = 0;
        PanelProgressBar->hide();
        setProgress(0);
        ButtonAvvia->SetCaption(text(702));
        return;
    }
    // 5. The phase's text.
    const int phase = std::int8_t(buf.bytes[0]);
    if (phase == 2) {
        std::int32_t fresh = 0;
        // In phase 2 the rpm is read fresh from the ECU; if that read fails, the value from
        // GetValue(150) stays.
        if (proto.ReadParameter(TStreamDati::Desc(150, 0x200), &fresh))
            rpm = fresh;
    }
    // Only the two handled kinds change the label; any other kind leaves the previous text
    // showing.
    const PhaseText shown = phaseText(phase, rpm);
    if (shown.kind == PhaseText::Text)
        LabelOperazione->setText(text(shown.number));
    else if (shown.kind == PhaseText::RpmText)
        LabelOperazione->setText(m_rpmText);
    // 6.
    if (phase == 12)
        completion();
    // 7.
    setProgress(calibrationProgress(phase));
}

void TFormVisualizza::completion()
{
    ProtocolObject &proto = m_data.Proto();
    // 1.
    LabelOperazione->setText(text(437));
    setProgress(95);
    repaint();
    // 2. The ECU restarts with what it learnt.
    CommandBuffer buf;
    // The ECU restarts before the read-back, so the maps read back are the ones it learnt; the
    // modified mark is cleared after the restart.
    send(proto, CMD_RESTART, buf);
    wait(3000);
    m_data.WaitEcuRestart(20000);
    m_data.ClearModified();
    // 3. The learnt map set is read back into the image.
    const bool readBack = m_data.TransferConfiguration(
        {.flags = transfer::XFER_FROM_ECU, .groupMask = transfer::XFER_GROUP_KMAP, .notify = false});
    // 4.
    setProgress(100);
    wait(1000);
    repaint();
    PanelProgressBar->hide();
    PanelCalibrazioneAvanzata->setVisible(m_data.IsAutocalAvailable());
    m_calState = 2;
    // Even when the read-back fails, the state is 2 (ended).
    if (!readBack) {
        // The image does not hold the learnt maps: no success is reported.
        LabelOperazione->setText(text(439) + text(431));
        LabelNota->hide();
    } else {
        LabelOperazione->setText(text(438));
        repaint();
        // 5. The injection-time note.
        QString note = text(451);
        // With this feature the note comes from the heating parameters, built only when the read
        // reports status 0 and elements 2 to 4 are non-zero. t = GetTimeParam(1) × (value + 100) /
        // 100, so 2.0 with value 25 gives 2.5 ms. When nothing is built, the note falls back to
        // text 438.
        if (app::edition::has(edition::Feature::InjectionTimeNote)) {
            std::array<std::int32_t, 6> heating{};
            proto.ReadParameter(TStreamDati::Desc(219, 0x6300), heating.data());
            QString built;
            if (proto.GetLastStatus() == 0 && heating[2] && heating[3] && heating[4]) {
                const unsigned low = unsigned(heating[2]), high = unsigned(heating[3]), value = unsigned(heating[4]);
                if (const auto number = injectionNoteText(low, high, value)) {
                    const double t = m_data.GetTimeParam(1) * (double(value) + 100) * 0.01;
                    built = text(*number) + QStringLiteral(" (t.gas ") + fixed(t, 4, 2) + QStringLiteral("ms)");
                }
            }
            note = built.isEmpty() ? text(438) : built;
            LabelOperazione->setText(text(973));
        }
        // 6-7. The edition's default K average.
        const unsigned average = kMapAverage();
        // The default K average is appended only when PersCodeMatches accepts the sum of the three
        // stored codes and the edition does not hide nozzle size.
        if (PersCodeMatches(PersStoredCode2() + PersStoredCode3() + PersStoredCode4())
            && !app::edition::has(edition::Feature::NozzleSizeHidden))
            note += QStringLiteral("\n(Default = ") + QString::number(average) + QLatin1Char(')');
        LabelNota->setText(note);
        LabelNota->show();
    }
    // 8.
    ButtonAvvia->SetCaption(text(702));
    ButtonExit->setFocus();
    PanelFuel->setEnabled(true);
}

void TFormVisualizza::stopByDiagnosis()
{
    stopAndWaitRestart();
    m_data.ClearModified();
    m_calState = 2;
    LabelOperazione->setText(text(600));
    PanelProgressBar->hide();
    PanelCalibrazioneAvanzata->setVisible(m_data.IsAutocalAvailable());
    setProgress(0);
    ButtonAvvia->SetCaption(text(702));
    PanelFuel->setEnabled(true);
}

void TFormVisualizza::stopOnClose()
{
    // Only stops and clears the modified mark; the window is closing, so no controls are reset.
    stopAndWaitRestart();
    m_data.ClearModified();
}

void TFormVisualizza::resetAdvancedControls()
{
    ButtonAvvia->SetSelected(false);
    ButtonAvvia->SetCaption(text(702));
    CheckCalibrazioneAvanzata->setChecked(false);
    CheckCalibrazioneAvanzata->setEnabled(true);
    ButtonExit->setEnabled(true);
}

int TFormVisualizza::advancedCalibrationStatus()
{
    // The ECU ends an advanced calibration by itself or on the end command, so the image's copy
    // is read again each time the window decides on it.
    if (m_data.Proto().IsConnected())
        m_data.Proto().ReadParameter(m_data.WholeSlotDesc("AutocalStatus"), m_data.Slot("AutocalStatus"));
    return kit::numbertext::truncateToInt(m_data.GetArrayValue(217, 0));
}

void TFormVisualizza::AvviaCalibrazioneAvanzata()
{
    if (m_mode != 1)
        return;
    // 1.
    if (!m_data.Proto().IsConnected()) {
        box(text(430), windowTitle(), platform::mb::IconError);
        return;
    }
    // 2.
    const int status = advancedCalibrationStatus();
    // Bit 0 set means one runs, so the button ends it: with advanced support through AutocalStart,
    // and if that fails the controls are left as they are. Without support, only the image's bit 0
    // is cleared.
    if (status & 1) {
        // 3. Running: the user ends it.
        if (m_data.SupportsAdvancedAutocal()) {
            if (!m_data.AutocalStart()) {
                box(text(959), app::edition::appName(), platform::mb::IconInformation);
                return;
            }
            box(text(960), app::edition::appName(), platform::mb::IconInformation);
        } else {
            m_data.SetArrayValue(217, 0, status & ~1);
        }
        resetAdvancedControls();
        return;
    }
    // 4. Start: the editor follows it on its auto-calibration page.
    m_data.SetArrayValue(217, 0, status | 1);
    if (kit::numbertext::truncateToInt(m_data.GetArrayValue(217, 0)) & 1)
        m_main.OpenConfigurationForm();
    else
        box(text(430), windowTitle(), platform::mb::IconError);
}

} // namespace live
