#pragma once
// TDataRefresher: periodic reading for data objects and controls. A subscriber names what it
// wants read (a descriptor and an element or row index, -1 for the whole parameter or packet)
// and how often (ms). The refresher's thread wakes every SleepTime ms and hands one pass to the
// GUI thread, which reads each item whose interval has run out and delivers it: a data object
// through SetFromBuffer, a control through WM_SERIAL_DATA_PACKET (wParam: the buffer, valid only
// during the message). Deliveries start at the first active subscription and stop when none
// is left. GUI thread only (see RefreshThread.h for the thread's side).
#include "databind/RefreshThread.h"
#include "kit/VydConnection.h"

#include <QObject>
#include <QPointer>

class TDataRefresher : public QObject {
    Q_OBJECT
    Q_PROPERTY(TVydConnection *Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(int SleepTime READ SleepTime WRITE SetSleepTime)
    Q_PROPERTY(TThreadPriority Priority READ Priority WRITE SetPriority)
public:
    enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
    Q_ENUM(TThreadPriority)

    explicit TDataRefresher(QObject *owner = nullptr);
    // Stops the thread, waits for it and frees it (safe inside one of its own deliveries).
    ~TDataRefresher() override;

    // A destroyed connection is forgotten; the thread then has none and reads nothing.
    TVydConnection *Connection() const { return m_connection; }
    void SetConnection(TVydConnection *c);
    int SleepTime() const { return m_sleepTime; }
    // Values <= 0 are ignored.
    void SetSleepTime(int ms);
    TThreadPriority Priority() const { return m_priority; }
    void SetPriority(TThreadPriority p);
    static QThread::Priority threadPriority(TThreadPriority p);

    bool Subscribe(QObject *target, int interval, ParameterDescriptor descriptor, int index);
    void Unsubscribe(QObject *target, ParameterDescriptor descriptor, int index);
    void PauseSubscription(QObject *target, ParameterDescriptor descriptor, int index);
    void ResumeSubscription(QObject *target, ParameterDescriptor descriptor, int index);

    TRefreshThread *Thread() const { return m_thread; }

private:
    TRefreshThread *m_thread = nullptr;
    int m_sleepTime = 20;
    TThreadPriority m_priority = tpNormal;
    QPointer<TVydConnection> m_connection;
};
