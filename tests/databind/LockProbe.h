#pragma once
// A protocol object that passes every call on to another one and notes, for each call, whether
// the connection's lock was held by someone at that moment (probed from another thread).
#include "ForwardingProtocol.h"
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

class LockProbe : public ForwardingProtocol {
public:
    LockProbe(ProtocolObject *inner, TCriticalSection &lock) : ForwardingProtocol(inner)
    {
        before = [this, &lock](const ProtocolCall &c) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                offGuiThread = true;
            calls << QString::fromLatin1(c.op) + (probeLock && lockHeld(lock) ? QLatin1Char('+') : QLatin1Char('-'));
        };
    }
    // "Op+" (lock held) or "Op-" per call.
    QStringList calls;
    // A call came from another thread than the application's.
    bool offGuiThread = false;
    // Set false to skip the lock probe (it starts a thread per call).
    bool probeLock = true;
};
