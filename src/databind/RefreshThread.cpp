/*
 * Runs a worker that reads nothing itself. It sleeps SleepTime ms, emits passRequested, and waits
 * until the queued slot has run the pass on the object's own thread, so at most one pass is ever
 * outstanding. Subscriptions are grouped into one element per descriptor and index, each element
 * with its own buffer. A pass reads an element once when any of its subscribers is due and hands
 * that buffer to each due subscriber. m_mutex and m_wake guard only the stop, running, sleep and
 * pending flags, and updateRunning switches the worker between idling and ticking.
 */
#include "databind/RefreshThread.h"

#include "databind/SerialData.h"
#include "kit/VydConnection.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <array>

namespace {
// Packets: 64 ints, the received length and then room for 252 bytes, of which 251 are asked
// for. Other items: at least 64 ints (a control may read that many), more for longer arrays.
constexpr int kBufferInts = 64;
constexpr int kPacketRoom = 251;
} // namespace

TRefreshThread::TRefreshThread(bool createSuspended, QThread::Priority priority, int sleepTime)
{
    // A suspended thread waits on m_wake until updateRunning finds an active subscription.
    m_running = !createSuspended;
    // The minimum applies here only; SetSleepTime stores whatever it is given.
    m_sleepTime = std::max(sleepTime, 20);
    // Queued, so onPassRequested runs in the object's thread rather than inside run().
    connect(this, &TRefreshThread::passRequested, this, &TRefreshThread::onPassRequested, Qt::QueuedConnection);
    start(priority);
}

TRefreshThread::~TRefreshThread()
{
    StopThread();
    wait();
}

void TRefreshThread::run()
{
    // Held for the whole loop; each wait on m_wake releases it while sleeping.
    QMutexLocker lock(&m_mutex);
    while (!m_stop) {
        if (!m_running) {
            m_wake.wait(&m_mutex);
            continue;
        }
        // A fixed deadline means a wakeAll from updateRunning does not restart the full sleep,
        // while a stop still ends it early.
        const QDeadlineTimer until(m_sleepTime);
        while (!m_stop && !until.hasExpired())
            m_wake.wait(&m_mutex, until);
        if (m_stop)
            break;
        // Paused during the sleep, so no pass is requested.
        if (!m_running)
            continue;
        // The flag is set before emitting, and the loop blocks until the slot clears it.
        // StopThread's wakeAll releases this wait even if the slot never runs.
        m_passPending = true;
        emit passRequested();
        while (m_passPending && !m_stop)
            m_wake.wait(&m_mutex);
    }
}

void TRefreshThread::onPassRequested()
{
    // Runs without m_mutex because deliveries can call Subscribe and the like, which reach
    // updateRunning and lock it.
    RefreshPass();
    // Counted even when RefreshPass returned early.
    ++m_passesRun;
    {
        QMutexLocker lock(&m_mutex);
        // Clearing the flag and waking lets run() begin the next sleep.
        m_passPending = false;
        m_wake.wakeAll();
    }
}

void TRefreshThread::SetSleepTime(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_sleepTime = ms;
}

int TRefreshThread::SleepTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_sleepTime;
}

bool TRefreshThread::Running() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}

void TRefreshThread::updateRunning()
{
    // Scanned without the lock; the lists are only touched from this object's thread.
    bool any = false;
    for (const auto &e : m_elements)
        for (const auto &s : e->subscriptions)
            any = any || (s->active && s->target);
    QMutexLocker lock(&m_mutex);
    // After a stop the state stays off, and an unchanged state wakes nobody.
    if (m_stop || m_running == any)
        return;
    m_running = any;
    m_wake.wakeAll();
}

void TRefreshThread::StopThread()
{
    // Marking entries removed makes a pass that still holds copies of them stop delivering.
    for (const auto &e : m_elements) {
        e->removed = true;
        for (const auto &s : e->subscriptions)
            s->removed = true;
    }
    m_elements.clear();
    // Blocks later Subscribe calls and makes a running pass break out.
    m_stopSeen = true;
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_running = false;
    m_wake.wakeAll();
}

// Linear search. Subscribe creates an element only when none matches, so each descriptor and index
// pair has at most one.
std::shared_ptr<REFRESH_ELEMENT> TRefreshThread::findElement(ParameterDescriptor d, int index) const
{
    for (const auto &e : m_elements)
        if (e->descriptor == d && e->index == index)
            return e;
    return nullptr;
}

std::shared_ptr<REFRESH_SUBSCRIPTION> TRefreshThread::findSubscription(QObject *target, ParameterDescriptor d,
                                                                       int index) const
{
    if (const auto e = findElement(d, index))
        for (const auto &s : e->subscriptions)
            if (s->target == target)
                return s;
    return nullptr;
}

bool TRefreshThread::Subscribe(QObject *target, int interval, ParameterDescriptor descriptor, int index)
{
    // Rejected after StopThread, as well as for a null target or an interval below 1.
    if (interval < 1 || !target || m_stopSeen)
        return false;
    auto e = findElement(descriptor, index);
    if (!e) {
        e = std::make_shared<REFRESH_ELEMENT>();
        e->descriptor = descriptor;
        e->index = index;
        // Raw packets always get 64 ints. Other items get their descriptor's count, but never
        // fewer than 64.
        const int ints =
            (descriptor & descr::RawPacket) ? kBufferInts : std::max(kBufferInts, descr::count(descriptor));
        e->buffer.assign(size_t(ints), 0);
        m_elements.push_back(e);
    }
    // Re-subscribing the same target replaces the interval and clears everDelivered, so the next
    // pass delivers at once without adding a duplicate.
    if (const auto s = findSubscription(target, descriptor, index)) {
        s->everDelivered = false;
        s->interval = interval;
    } else {
        auto n = std::make_shared<REFRESH_SUBSCRIPTION>();
        n->interval = interval;
        n->target = target;
        e->subscriptions.push_back(n);
    }
    updateRunning();
    return true;
}

void TRefreshThread::Unsubscribe(QObject *target, ParameterDescriptor descriptor, int index)
{
    const auto e = findElement(descriptor, index);
    if (!e)
        return;
    auto &subs = e->subscriptions;
    // Only the first matching subscription is removed; breaking right after erase keeps the
    // iterator use valid.
    for (auto it = subs.begin(); it != subs.end(); ++it)
        if ((*it)->target == target) {
            (*it)->removed = true;
            subs.erase(it);
            break;
        }
    // The element goes with its last subscriber, and its removed flag stops a pass still holding
    // it.
    if (subs.empty()) {
        e->removed = true;
        m_elements.erase(std::find(m_elements.begin(), m_elements.end(), e));
    }
    updateRunning();
}

void TRefreshThread::PauseSubscription(QObject *target, ParameterDescriptor descriptor, int index)
{
    // An unknown target, descriptor or index is ignored.
    if (const auto s = findSubscription(target, descriptor, index)) {
        s->active = false;
        updateRunning();
    }
}

void TRefreshThread::ResumeSubscription(QObject *target, ParameterDescriptor descriptor, int index)
{
    if (const auto s = findSubscription(target, descriptor, index)) {
        s->active = true;
        updateRunning();
    }
}

bool TRefreshThread::readElement(ProtocolObject *p, REFRESH_ELEMENT &e)
{
    // Packet layout: the received length goes in buffer[0] and the bytes start at buffer[1], with
    // room for kPacketRoom.
    if (e.descriptor & descr::RawPacket) {
        int length = kPacketRoom;
        auto *bytes = reinterpret_cast<std::uint8_t *>(e.buffer.data() + 1);
        const bool ok = p->ReadPacket(e.descriptor, bytes, &length);
        if (ok)
            e.buffer[0] = std::clamp(length, 0, kPacketRoom);
        return ok;
    }
    // The reply lands in a scratch buffer as long as any reply can be, preset from the last
    // values, and only the element's own count is kept.
    std::array<std::int32_t, 256> scratch{};
    // n is the buffer size capped at 256, so a 64-int element copies 64 ints in and out. Anything
    // the reply writes beyond n stays in scratch.
    const size_t n = std::min(e.buffer.size(), scratch.size());
    std::copy(e.buffer.begin(), e.buffer.begin() + qsizetype(n), scratch.begin());
    // An index below 0 reads the whole parameter; otherwise only that row is read.
    const bool ok = e.index < 0 ? p->ReadParameter(e.descriptor, scratch.data())
                                : p->ReadParameterRow(e.descriptor, scratch.data(), e.index);
    // Copied back even on failure. Because scratch was preset, unwritten positions keep their last
    // values.
    std::copy(scratch.begin(), scratch.begin() + qsizetype(n), e.buffer.begin());
    return ok;
}

void TRefreshThread::RefreshPass()
{
    // Skips a pass that would nest inside another, such as one started while a delivery handles
    // events.
    if (!Running() || m_inPass)
        return;
    // A guarded copy, so a connection destroyed during a delivery reads as null later in the pass.
    const QPointer<TVydConnection> conn = m_connection;
    if (!conn || !conn->DllLoaded() || !conn->Protocol || !conn->Protocol->IsConnected())
        return;
    // One timestamp for the whole pass; every delivery in it records this same time.
    const quint32 now = platform::clock().tickCount();
    m_inPass = true;
    // Iterates a copy of the shared pointers, so subscription changes made during deliveries
    // cannot invalidate the loop.
    const auto elements = m_elements;
    for (const auto &e : elements) {
        if (m_stopSeen)
            break;
        if (e->removed)
            continue;
        bool read = false;
        const auto subs = e->subscriptions;
        for (const auto &s : subs) {
            if (m_stopSeen || e->removed)
                break;
            if (s->removed || !s->active || !s->target)
                continue;
            // The unsigned difference survives tick-count wraparound: last delivery 0xFFFFFFF0 and
            // now 5 give 21, which is due for an interval of 20.
            if (s->everDelivered && quint32(now - s->lastDelivery) <= quint32(s->interval))
                continue;
            // Each element is read at most once per pass, and only if a subscriber is due. After a
            // failed read the next due subscriber tries the read again.
            if (!read) {
                // Checked again because an earlier delivery may have destroyed the connection.
                ProtocolObject *p = conn ? conn->Protocol : nullptr;
                if (!p)
                    break;
                if (!readElement(p, *e))
                    continue;
                read = true;
            }
            QObject *target = s->target;
            // Data objects take the buffer directly. Any other target gets a synchronous message
            // carrying the buffer's address.
            if (auto *data = qobject_cast<TVydSerialData *>(target))
                data->SetFromBuffer(e->buffer.data());
            else
                platform::sendMessage(target, platform::WM_SERIAL_DATA_PACKET, std::uintptr_t(e->buffer.data()), 0);
            s->lastDelivery = now;
            s->everDelivered = true;
        }
    }
    m_inPass = false;
    // m_deleteAfterPass is set through DeleteAfterPass when the refresher is destroyed during this
    // pass.
    if (m_deleteAfterPass)
        deleteLater(); // the refresher went during a delivery; the thread has ended
    else if (!m_stopSeen)
        updateRunning();
}
