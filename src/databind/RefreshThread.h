#pragma once
// TRefreshThread: the thread of a TDataRefresher. It only keeps time: every SleepTime ms it
// asks the GUI thread for one pass, and there the pass reads every subscribed item whose
// interval has run out and delivers it.
//
// Thread contract.
// - GUI thread: the object itself (it lives there), its REFRESH_ELEMENT list with their
//   REFRESH_SUBSCRIPTIONs, the connection, Subscribe, Unsubscribe, PauseSubscription,
//   ResumeSubscription, SetConnection, SetSleepTime, RefreshPass, StopThread and the destructor.
//   Every read of the protocol object and every delivery happens there, inside RefreshPass.
// - Worker (run): touches only the running flag, the stop request, the sleep time and the
//   pass-pending flag, all under m_mutex, and waits on m_wake. It never touches a data object,
//   a control, the protocol object or platform::clock().
// - Hand-over: the worker sleeps SleepTime (a stop wakes it early), sets pass-pending, emits
//   passRequested (queued to this object, so the pass runs on the GUI thread) and waits until
//   the pass has ended or a stop is asked. At most one request is outstanding; a request still
//   queued when the object is destroyed goes with it.
// - Running: on while at least one subscription is active, off otherwise; while it is off the
//   worker waits and asks for nothing.
// - Teardown: StopThread, then wait(), then delete (TDataRefresher's destructor does this).
#include "kit/ProtocolObject.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <memory>
#include <vector>

class TVydConnection;

struct REFRESH_SUBSCRIPTION {
    bool active = true;
    bool everDelivered = false; // false: never delivered (due at the next pass)
    quint32 lastDelivery = 0;   // tick count of the last delivery
    int interval = 0;           // ms between deliveries
    QPointer<QObject> target;   // a control or a data object
    bool removed = false;       // unsubscribed (possibly during a pass)
};

struct REFRESH_ELEMENT {
    ParameterDescriptor descriptor = 0;
    int index = -1; // element or row; -1 whole parameter or packet
    // Packets: the received length (first int), then the bytes. Otherwise one int per value.
    std::vector<std::int32_t> buffer;
    std::vector<std::shared_ptr<REFRESH_SUBSCRIPTION>> subscriptions;
    bool removed = false;
};

class TRefreshThread : public QThread {
    Q_OBJECT
public:
    // Starts the worker at once. running = !createSuspended; sleep time at least 20 ms.
    TRefreshThread(bool createSuspended, QThread::Priority priority, int sleepTime);
    ~TRefreshThread() override;

    bool Subscribe(QObject *target, int interval, ParameterDescriptor descriptor, int index);
    void Unsubscribe(QObject *target, ParameterDescriptor descriptor, int index);
    void PauseSubscription(QObject *target, ParameterDescriptor descriptor, int index);
    void ResumeSubscription(QObject *target, ParameterDescriptor descriptor, int index);
    void SetConnection(TVydConnection *connection) { m_connection = connection; }
    TVydConnection *Connection() const { return m_connection; }
    void SetSleepTime(int ms);
    int SleepTime() const;
    bool Running() const;
    // Destroys every element, asks the worker to end and wakes it from any wait.
    void StopThread();
    // One pass (GUI thread).
    void RefreshPass();
    // Inside RefreshPass (a delivery may destroy the refresher; see TDataRefresher).
    bool InPass() const { return m_inPass; }
    // Set by a refresher destroyed during a pass: the object deletes itself once the pass ends.
    void DeleteAfterPass() { m_deleteAfterPass = true; }

    const std::vector<std::shared_ptr<REFRESH_ELEMENT>> &Elements() const { return m_elements; }
    // Passes the worker asked for and that were run (tests).
    int PassesRun() const { return m_passesRun; }

signals:
    void passRequested();

protected:
    void run() override;

private:
    void onPassRequested();
    void updateRunning();
    bool readElement(ProtocolObject *p, REFRESH_ELEMENT &e);
    std::shared_ptr<REFRESH_ELEMENT> findElement(ParameterDescriptor d, int index) const;
    std::shared_ptr<REFRESH_SUBSCRIPTION> findSubscription(QObject *target, ParameterDescriptor d, int index) const;

    // GUI thread only.
    std::vector<std::shared_ptr<REFRESH_ELEMENT>> m_elements;
    QPointer<TVydConnection> m_connection;
    bool m_inPass = false;
    bool m_deleteAfterPass = false;
    bool m_stopSeen = false;
    int m_passesRun = 0;

    // Shared with the worker, under m_mutex.
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_running = false;
    bool m_stop = false;
    bool m_passPending = false;
    int m_sleepTime = 20;
};
