#pragma once
// A protocol object that passes every call on to another one and notes, for each call, whether
// the connection's lock was held by someone at that moment (probed from another thread).
#include "kit/VydConnection.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>

#include <future>

inline bool lockHeld(TCriticalSection &lock)
{
    return std::async(std::launch::async,
                      [&lock] {
                          const bool got = lock.TryAcquire();
                          if (got)
                              lock.Release();
                          return !got;
                      })
        .get();
}

class LockProbe : public ProtocolObject {
public:
    LockProbe(ProtocolObject *inner, TCriticalSection &lock) : m_in(inner), m_lock(lock) {}
    // "Op+" (lock held) or "Op-" per call.
    QStringList calls;
    // A call came from another thread than the application's.
    bool offGuiThread = false;
    // Set false to skip the lock probe (it starts a thread per call).
    bool probeLock = true;

#define GW_PROBE(name, ret, params, args)                                                                              \
    ret name params override                                                                                           \
    {                                                                                                                  \
        if (QThread::currentThread() != QCoreApplication::instance()->thread())                                        \
            offGuiThread = true;                                                                                       \
        calls << QStringLiteral(#name) + (probeLock && lockHeld(m_lock) ? QLatin1Char('+') : QLatin1Char('-'));        \
        return m_in->name args;                                                                                        \
    }
    GW_PROBE(GetComPort, int, (), ())
    GW_PROBE(SetComPort, void, (int a), (a))
    GW_PROBE(SetLinkOption1, void, (int a), (a))
    GW_PROBE(SetLinkOption2, void, (int a), (a))
    GW_PROBE(SetLinkOption3, void, (int a), (a))
    GW_PROBE(Shutdown, void, (), ())
    GW_PROBE(SetCaption, void, (const char16_t *t), (t))
    GW_PROBE(SetMessageText, void, (const char16_t *t, int id), (t, id))
    GW_PROBE(SetNotifyWindow, void, (void *w), (w))
    GW_PROBE(BeginReconnect, void, (), ())
    GW_PROBE(EndReconnect, void, (), ())
    GW_PROBE(InitLink, void, (), ())
    GW_PROBE(SetTimeout, void, (int ms), (ms))
    GW_PROBE(ReadEcuInfo, bool, (EcuInfoRecord * i), (i))
    GW_PROBE(Connect, bool, (), ())
    GW_PROBE(Disconnect, void, (), ())
    GW_PROBE(Command, bool, (int code, std::uint8_t *d, int *c, int l), (code, d, c, l))
    GW_PROBE(ReadParameter, bool, (ParameterDescriptor p, std::int32_t *v), (p, v))
    GW_PROBE(ReadParameterRow, bool, (ParameterDescriptor p, std::int32_t *v, int i), (p, v, i))
    GW_PROBE(ReadParameterCell, bool, (ParameterDescriptor p, std::int32_t *v, int r, int c), (p, v, r, c))
    GW_PROBE(ReadPacket, bool, (int n, std::uint8_t *d, int *l), (n, d, l))
    GW_PROBE(ReadAtAddress, bool, (ParameterDescriptor p, int a, std::int32_t *v), (p, a, v))
    GW_PROBE(WriteParameter, bool, (ParameterDescriptor p, const std::int32_t *v), (p, v))
    GW_PROBE(WriteValue, bool, (ParameterDescriptor p, std::int32_t v), (p, v))
    GW_PROBE(WriteElement, bool, (ParameterDescriptor p, int i, std::int32_t v), (p, i, v))
    GW_PROBE(WriteCell, bool, (ParameterDescriptor p, int r, int c, std::int32_t v), (p, r, c, v))
    GW_PROBE(WriteRow, bool, (ParameterDescriptor p, const std::int32_t *v, int r), (p, v, r))
    GW_PROBE(WriteAtAddress, bool, (ParameterDescriptor p, int a, std::int32_t v), (p, a, v))
    GW_PROBE(GetElementSize, std::int8_t, (ParameterDescriptor p, int i), (p, i))
    GW_PROBE(OpenAndIdentify, bool, (EcuIdRecord * id), (id))
    GW_PROBE(CheckApplication, bool, (), ())
    GW_PROBE(IsConnected, bool, (), ())
    GW_PROBE(GetLastStatus, int, (), ())
    GW_PROBE(IsDevicePresent, bool, (), ())
    GW_PROBE(DeviceAction, void, (), ())
    GW_PROBE(ProgramFromFile, int, (const char *n, int p, int a, int b), (n, p, a, b))
    GW_PROBE(ProgramFromMemory, int, (const std::uint8_t *b, int p, int a3, int a4), (b, p, a3, a4))
#undef GW_PROBE

private:
    ProtocolObject *m_in;
    TCriticalSection &m_lock;
};
