#include "kit/VydConnection.h"

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"

#include <QtDebug>

namespace {
// The host's callbacks reach the platform services afresh on every call, so a clock installed
// later (a test's VirtualClock) is followed at once. They keep no state: context is unused.
std::uint32_t hostTickMs(void *) { return platform::clock().tickCount(); }

// The library waits while an exchange is on the wire. Like a caller blocked on a serial port it
// processes no event meanwhile: a message it has posted (link opened) must not be handled in
// the middle of the program's own sequence of calls. The program keeps its windows alive
// between calls.
void hostSleepMs(void *, int ms) { platform::clock().block(ms); }

// window is the handle the program gave to SetNotifyWindow (a QObject of a form).
void hostNotify(void *, void *window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool send)
{
    QObject *target = platform::objectOf(window);
    if (send)
        platform::sendMessage(target, msg, wParam, lParam);
    else
        platform::postMessage(target, msg, wParam, lParam);
}

void hostLog(void *, const char *text)
{
    if (text)
        qWarning("protocol library: %s", text);
}
} // namespace

TVydConnection::TVydConnection(QObject *owner) : QObject(owner)
{
    m_host.size = sizeof(VydHost);
    m_host.context = nullptr;
    m_host.tickMs = &hostTickMs;
    m_host.sleepMs = &hostSleepMs;
    m_host.notify = &hostNotify;
    m_host.log = &hostLog;
}

TVydConnection::~TVydConnection()
{
    if (m_dllLoaded)
        Unload();
}

void TVydConnection::SetDllName(const QString &name)
{
    if (!m_dllLoaded)
        m_dllName = name;
}

bool TVydConnection::CheckDllVersion()
{
    if (!m_getDllVersion)
        return false;
    const quint32 required = m_dllName == QLatin1String("SerVydDL.dll") ? 5 : 1;
    DllVersionRecord record{};
    if (!m_getDllVersion(&record))
        return false;
    return record.major >= required;
}

bool TVydConnection::LoadLibrary(bool showBox)
{
    if (m_dllLoaded)
        return true;
    if (m_dllName.isEmpty())
        return false;

    QString reason;
    if (!m_dllHandle.load(m_dllName)) {
        reason = m_dllHandle.errorString();
    } else {
        m_createClassInstance =
            reinterpret_cast<CreateClassInstanceFn>(m_dllHandle.resolve(kCreateClassInstanceExport));
        m_destroyClassInstance =
            reinterpret_cast<DestroyClassInstanceFn>(m_dllHandle.resolve(kDestroyClassInstanceExport));
        m_getDllVersion = reinterpret_cast<GetDLLVersionFn>(m_dllHandle.resolve(kGetDLLVersionExport));
        if (!m_createClassInstance || !m_destroyClassInstance || !m_getDllVersion) {
            reason = QStringLiteral("an export is missing");
        } else if (!CheckDllVersion()) {
            reason = QStringLiteral("version rejected");
        } else {
            Protocol = m_createClassInstance();
            // A library that makes no object is a failed load: a null object would only be
            // called later.
            if (Protocol) {
                m_dllLoaded = true;
                // Optional: only the simulated ECU has it.
                m_setHostCallbacks = reinterpret_cast<SetHostCallbacksFn>(m_dllHandle.resolve(kSetHostCallbacksExport));
                if (m_setHostCallbacks)
                    m_setHostCallbacks(&m_host);
                return true;
            }
            reason = QStringLiteral("no protocol object made");
        }
        m_dllHandle.unload();
    }
    qWarning().noquote() << "protocol library" << m_dllName << "not loaded:" << reason;

    m_createClassInstance = nullptr;
    m_destroyClassInstance = nullptr;
    m_getDllVersion = nullptr;
    Protocol = nullptr;
    if (showBox) {
        m_failureShown = true;
        platform::messageBoxes().show(nullptr, QStringLiteral("SER dll not found or out of date!"),
                                      QStringLiteral("Connection"), platform::mb::IconError);
    }
    return false;
}

void TVydConnection::Unload()
{
    if (!m_dllLoaded)
        return;
    Lock.Acquire();
    if (Protocol) {
        if (Protocol->IsConnected())
            Protocol->Disconnect();
        else
            Protocol->Shutdown();
        m_destroyClassInstance(Protocol);
        Protocol = nullptr;
    }
    // The library may stay mapped (another handle on it): it must not keep calling a host
    // that goes away with this component.
    if (m_setHostCallbacks)
        m_setHostCallbacks(nullptr);
    m_setHostCallbacks = nullptr;
    m_dllHandle.unload();
    m_createClassInstance = nullptr;
    m_destroyClassInstance = nullptr;
    m_getDllVersion = nullptr;
    m_dllLoaded = false;
    Lock.Release();
}
