/*
 * Owns one TRefreshThread and forwards the connection, sleep time, priority and subscription calls
 * to it, keeping its own copies for the property getters. The thread is created suspended at
 * normal priority with a 20 ms sleep, and it starts ticking only once a subscription is active.
 * Destruction stops and joins the thread. When destruction happens inside one of the thread's own
 * passes, the delete is deferred to the end of that pass, so the object running the pass is not
 * freed under it.
 */
#include "databind/DataRefresher.h"

#include "kit/VydConnection.h"

TDataRefresher::TDataRefresher(QObject *owner) : QObject(owner)
{
    // Created suspended. Its arguments match the member defaults, so the property getters agree
    // with the thread from the start.
    m_thread = new TRefreshThread(true, threadPriority(tpNormal), 20);
}

TDataRefresher::~TDataRefresher()
{
    // Stopping first is what lets wait() return: the run loop only exits once it sees the stop
    // flag.
    m_thread->StopThread();
    m_thread->wait();
    // Destroyed by one of the thread's own deliveries: the pass frees the thread when it ends.
    if (m_thread->InPass())
        m_thread->DeleteAfterPass();
    else
        delete m_thread;
}

void TDataRefresher::SetConnection(TVydConnection *c)
{
    m_connection = c;
    // The refresher keeps a QPointer while the thread is handed the raw pointer.
    m_thread->SetConnection(c);
}

void TDataRefresher::SetSleepTime(int ms)
{
    // The thread enforces its 20 ms minimum only at construction, so a value such as 5 does take
    // effect here.
    if (ms <= 0)
        return;
    m_sleepTime = ms;
    m_thread->SetSleepTime(ms);
}

QThread::Priority TDataRefresher::threadPriority(TThreadPriority p)
{
    switch (p) {
    case tpIdle: return QThread::IdlePriority;
    case tpLowest: return QThread::LowestPriority;
    case tpLower: return QThread::LowPriority;
    case tpNormal: return QThread::NormalPriority;
    case tpHigher: return QThread::HighPriority;
    case tpHighest: return QThread::HighestPriority;
    case tpTimeCritical: return QThread::TimeCriticalPriority;
    }
    // Fallback for values outside the enum.
    return QThread::NormalPriority;
}

void TDataRefresher::SetPriority(TThreadPriority p)
{
    m_priority = p;
    // The stored priority is pushed to the thread only while it is running.
    if (m_thread->isRunning())
        m_thread->setPriority(threadPriority(p));
}

bool TDataRefresher::Subscribe(QObject *target, int interval, ParameterDescriptor descriptor, int index)
{
    return m_thread->Subscribe(target, interval, descriptor, index);
}

void TDataRefresher::Unsubscribe(QObject *target, ParameterDescriptor descriptor, int index)
{
    m_thread->Unsubscribe(target, descriptor, index);
}

void TDataRefresher::PauseSubscription(QObject *target, ParameterDescriptor descriptor, int index)
{
    m_thread->PauseSubscription(target, descriptor, index);
}

void TDataRefresher::ResumeSubscription(QObject *target, ParameterDescriptor descriptor, int index)
{
    m_thread->ResumeSubscription(target, descriptor, index);
}
