// TStreamDati: link supervision and polling, error flags, ECU restart, transfer progress.
#include "data/iodata.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace {
// kReconnectMs is the time a poll tick gives Reconnect after a failed read. kRetryStepMs is the
// pause between connection attempts in Reconnect and between run-state reads in WaitEcuReady.
constexpr int kReconnectMs = 4000;
constexpr int kRetryStepMs = 500;

// Shows the wait cursor for its own scope, but only when the application is a QGuiApplication.
// m_set makes the destructor restore only an override the constructor pushed, so the
// override-cursor stack stays balanced.
class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    ~BusyCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_set = false;
};
} // namespace

// Performs one poll exchange. The identity descriptor is read as a whole parameter into Identity.
// Any other target is read as a packet into PollBuffer. Returns the library's success result.
bool TStreamDati::ReadTarget()
{
    ProtocolObject &p = Proto();
    if (PollTarget == IdentityDescriptor)
        return p.ReadParameter(WholeSlotDesc("EcuIdentity"), Identity.data());
    // The buffer's whole room is offered to every read; PollSize then holds this read's count.
    PollSize = PollBufferSize;
    const bool ok = p.ReadPacket(PollTarget, PollBuffer.data(), &PollSize);
    // A count outside 0..PollBufferSize is not trusted: after a successful read it becomes the
    // full buffer, after a failed one 0. For example, a reported -1 after a good read gives
    // PollBufferSize.
    if (PollSize < 0 || PollSize > PollBufferSize)
        PollSize = ok ? PollBufferSize : 0;
    return ok;
}

// Makes one immediate Connect, then retries every kRetryStepMs until timeoutMs has elapsed.
// BeginReconnect and EndReconnect bracket all attempts, whatever the outcome.
bool TStreamDati::Reconnect(int timeoutMs)
{
    ProtocolObject &p = Proto();
    platform::Clock &clock = platform::clock();
    p.BeginReconnect();
    bool restored = p.Connect();
    if (!restored) {
        const quint32 start = clock.tickCount();
        // Unsigned subtraction keeps the elapsed time correct when the tick counter wraps past
        // zero.
        while (quint32(clock.tickCount() - start) < quint32(timeoutMs)) {
            // Windows repaint, but nothing the person does starts inside the reconnection.
            clock.sleepHoldingInput(kRetryStepMs);
            if (Proto().Connect()) {
                restored = true;
                break;
            }
        }
    }
    Proto().EndReconnect();
    return restored;
}

void TStreamDati::ShowLinkMessage(unsigned icon)
{
    platform::messageBoxes().show(nullptr, MessDllErrReply + QStringLiteral(" 2."), edition::appName(), icon);
}

void TStreamDati::StartPolling() { TimerIO->start(); }

void TStreamDati::StopPolling() { TimerIO->stop(); }

bool TStreamDati::IsPolling() const { return TimerIO->isActive(); }

// Runs once per poll tick. PollRead is cleared first, so every early return leaves it false.
void TStreamDati::TimerIOTimer()
{
    // A tick that starts while an earlier one is still inside its reconnect loop or its
    // message box (timers keep firing there) does nothing.
    PollRead = false;
    if (TransferBusy || m_tickRunning)
        return;
    // Sets m_tickRunning for the whole tick and clears it on every return path, including the
    // early ones below.
    struct Guard {
        bool &flag;
        explicit Guard(bool &f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_tickRunning);

    if (!Proto().IsConnected()) {
        // The whole frame reads 0, whatever count the last read left (a failed one may have
        // reported none).
        PollBuffer.fill(0);
        PollSize = PollBufferSize;
        return;
    }
    // The previous identity is copied before ReadTarget overwrites Identity, so the two can be
    // compared after the read.
    const bool identityPoll = PollTarget == IdentityDescriptor;
    if (identityPoll)
        std::copy(Identity.begin(), Identity.end(), PreviousIdentity.begin());
    PollRead = ReadTarget();
    if (!PollRead) {
        // If the reconnect fails, the tick reports and returns without updating LastPollTarget.
        if (!Reconnect(kReconnectMs)) {
            ShowLinkMessage(platform::mb::IconError);
            PostDatiEvent(DATI_EVENT_LINK_LOST, 0);
            return;
        }
        PollRead = ReadTarget();
    }
    if (identityPoll) {
        IdentityChanged = !IdentityEqualsPrevious();
        // A change is acted on only when the previous tick also polled the identity, that is, only
        // for two identity reads in a row.
        if (LastPollTarget == IdentityDescriptor && IdentityChanged) {
            // Another ECU: report it once and leave the rest of this tick's exchanges.
            Proto().Disconnect();
            ShowLinkMessage(platform::mb::IconInformation);
            PostDatiEvent(DATI_EVENT_LINK_LOST, 0);
        } else {
            std::int32_t mask = 0;
            // The parameter number depends on the layout: 178 for the extended one, 172 otherwise.
            const int number = UseExtendedLayout ? 178 : 172;
            // The link is dropped only when the read returned false and the status is a failure.
            // The excluded-injectors event below is posted in both cases.
            if (!Proto().ReadParameter(Desc(number, descr::Wide), &mask) && status::failed(Proto().GetLastStatus())) {
                Proto().Disconnect();
                ShowLinkMessage(platform::mb::IconInformation);
                PostDatiEvent(DATI_EVENT_LINK_LOST, 0);
            }
            PostDatiEvent(DATI_EVENT_EXCLUDED_INJECTORS, std::uintptr_t(std::uint32_t(mask)));
            CheckErrorFlags();
        }
    }
    LastPollTarget = PollTarget;
}

// Reads five error-flag words and posts DATI_EVENT_ERRORS only when "any flag set" changes.
// ErrorsPresent holds the last reported state. On a failed read it calls Connect and leaves that
// state untouched.
void TStreamDati::CheckErrorFlags()
{
    ProtocolObject &p = Proto();
    if (!p.IsConnected())
        return;
    std::int32_t *flags = Slot("ErrorFlags");
    p.ReadParameter(WholeSlotDesc("ErrorFlags"), flags);
    if (status::failed(Proto().GetLastStatus())) {
        Proto().Connect();
        return;
    }
    bool present = false;
    for (int i = 0; i < 5; ++i)
        present = present || flags[i] != 0;
    if (present != ErrorsPresent) {
        PostDatiEvent(DATI_EVENT_ERRORS, present ? 1 : 0);
        ErrorsPresent = present;
    }
}

void TStreamDati::RestartEcu()
{
    if (!Proto().IsConnected())
        return;
    // The wait cursor stays up through the whole restart wait below.
    BusyCursor cursor;
    std::uint8_t data[8] = {};
    int count = 1;
    // Sends command 0x12 with one zero data byte, then allows up to 20 s for the ECU to come back.
    Proto().Command(0x12, data, &count, 5);
    WaitEcuRestart(20000);
}

// Disconnects and pauses the poll timer so no tick reads during the restart. The timer is
// restarted only if it was running before, whether or not the restart succeeded.
bool TStreamDati::WaitEcuRestart(int timeoutMs)
{
    Proto().Disconnect();
    const bool wasEnabled = TimerIO->isActive();
    if (wasEnabled)
        TimerIO->stop();
    // Windows repaint, but nothing the person does (a key, a click, a close) starts inside the
    // restart: it waits until the ECU is back.
    platform::clock().sleepHoldingInput(800);
    const bool restored = Reconnect(timeoutMs);
    // Because of the short-circuit, WaitEcuReady runs only after a successful reconnect.
    const bool result = restored && WaitEcuReady(30000);
    if (wasEnabled)
        TimerIO->start();
    return result;
}

// Rereads EcuRunState every kRetryStepMs until it holds 172 or timeoutMs passes. The result is
// judged on the last value read.
bool TStreamDati::WaitEcuReady(int timeoutMs)
{
    platform::Clock &clock = platform::clock();
    std::int32_t v = 0;
    Proto().ReadParameter(SlotDesc("EcuRunState"), &v);
    const quint32 start = clock.tickCount();
    while (v != 172 && quint32(clock.tickCount() - start) < quint32(timeoutMs)) {
        clock.sleepHoldingInput(kRetryStepMs);
        Proto().ReadParameter(SlotDesc("EcuRunState"), &v);
    }
    return v == 172;
}

std::uint32_t TStreamDati::DescriptorBytes(std::int32_t d) { return std::uint32_t(descr::byteSize(d)); }

// Adds the descriptor's byte size to TransferDone even when notify is false. The percentage uses
// the running total, and a total of 0 gives 0. For example, 300 bytes done of 1200 gives 25.
void TStreamDati::AddTransferProgress(std::int32_t descriptor, std::uint32_t total, bool notify)
{
    TransferDone += DescriptorBytes(descriptor);
    if (!notify)
        return;
    const std::uint32_t percent = total ? TransferDone * 100u / total : 0u;
    platform::forms::sendToAll(platform::WM_DATI_PROGRESS, percent, 0);
}
