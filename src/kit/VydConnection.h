#pragma once
// TVydConnection: loads the protocol library, checks its version, creates the one protocol
// object through which every exchange with the ECU passes, and releases object and library
// when unloaded or destroyed.
//
// Thread: every operation on the GUI thread. Lock guards Protocol for callers that use it
// from another thread: Unload() holds it for the whole teardown; such callers take it around
// each call of Protocol, after LoadLibrary() has returned true. LoadLibrary() takes no lock.
#include "kit/ProtocolObject.h"
#include "platform/Library.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>

// A critical section in the Windows manner (re-entrant on the same thread).
class TCriticalSection {
public:
    void Acquire() { m_mutex.lock(); }
    void Release() { m_mutex.unlock(); }
    // Takes the lock when it is free (or already held by this thread); false otherwise.
    bool TryAcquire() { return m_mutex.tryLock(); }
    // For std::lock_guard / QMutexLocker style use.
    void lock() { Acquire(); }
    void unlock() { Release(); }

private:
    QRecursiveMutex m_mutex;
};

class TVydConnection : public QObject {
    Q_OBJECT
public:
    explicit TVydConnection(QObject *owner = nullptr);
    ~TVydConnection() override;

    // The object made by the library: null until LoadLibrary() succeeds, and again after
    // Unload() or a failed load. Read it afresh before every call; keep no copy.
    ProtocolObject *Protocol = nullptr;
    TCriticalSection Lock;

    // Loads the library named by DllName from the program's folder ("Name.dll" ->
    // libName.so), resolves its three exports, checks its version and creates the object.
    // true when Protocol is usable. Already loaded: true at once, the library is not called.
    // Empty DllName: false without a message. Any other failure (library or export missing,
    // version rejected, no object created): "SER dll not found or out of date!" in an error
    // box captioned "Connection" with no owner, the library freed, Protocol null, false.
    // Once the object exists, a library that also exports _SetHostCallbacks (the simulated
    // ECU) is handed the program's host: platform::clock() for its time and (blocking) waits,
    // platform::postMessage / sendMessage to the window handle given to SetNotifyWindow, and
    // qWarning for its log. A library without that export loads as any other.
    bool LoadLibrary() { return LoadLibrary(true); }
    // The same; with showBox false a failure shows no box. The data-binding components load
    // through LoadLibrary(!FailureShown()), so a connection that keeps failing shows its box
    // once, not at every exchange.
    bool LoadLibrary(bool showBox);
    // The failure box was shown at least once by this connection.
    bool FailureShown() const { return m_failureShown; }
    // The version rule: major version at least 5 for "SerVydDL.dll" (exact name), else 1.
    bool CheckDllVersion();
    // Closes the link (Disconnect when connected, else Shutdown), destroys the object, takes
    // the host back from the library (when it was handed over) and frees the library, all
    // under Lock. Nothing when not loaded.
    void Unload();

    QString DllName() const { return m_dllName; }
    // Takes the name only while not loaded.
    void SetDllName(const QString &name);
    bool DllLoaded() const { return m_dllLoaded; }
    // Stored only: the component never loads by itself.
    bool AutoLoadLibrary() const { return m_autoLoadLibrary; }
    void SetAutoLoadLibrary(bool v) { m_autoLoadLibrary = v; }

private:
    bool m_autoLoadLibrary = false;
    QString m_dllName;
    bool m_dllLoaded = false;
    bool m_failureShown = false;
    CreateClassInstanceFn m_createClassInstance = nullptr;
    DestroyClassInstanceFn m_destroyClassInstance = nullptr;
    GetDLLVersionFn m_getDllVersion = nullptr;
    SetHostCallbacksFn m_setHostCallbacks = nullptr; // set only while the library holds m_host
    // The host record handed to the library; it stays valid while the library is loaded.
    VydHost m_host{};
    platform::Library m_dllHandle;
};
