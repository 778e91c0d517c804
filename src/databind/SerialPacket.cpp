// TVydPacketData: one value of a live packet, fed by a TDataRefresher.
#include "databind/DataRefresher.h"
#include "databind/SerialData.h"

#include "kit/VydConnection.h"

#include <cstring>
#include <mutex>

// The object is marked as a raw packet and is read-only, since its values come only from packet
// reads.
TVydPacketData::TVydPacketData(QObject *owner, int serialCode) : TVydSerialData(owner, serialCode)
{
    AllocateData();
    m_descr |= descr::RawPacket;
    SetReadOnly(true);
}

TVydPacketData::~TVydPacketData()
{
    // The object unsubscribes only if it subscribed, because refresherGone clears the pointer when
    // the refresher is destroyed.
    if (m_refresher && m_subscribed)
        m_refresher->Unsubscribe(this, m_descr, -1);
}

void TVydPacketData::SetTimeInterval(int v)
{
    // Intervals below 20 are ignored. A live subscription is renewed with the new interval.
    if (v < 20)
        return;
    m_interval = v;
    if (m_subscribed && m_refresher)
        m_refresher->Subscribe(this, m_interval, m_descr, -1);
}

void TVydPacketData::SetActive(bool v)
{
    // The flag is stored even without a refresher, so SetDataRefresher can apply it later. The
    // first call with a refresher subscribes, then pauses or resumes.
    m_active = v;
    if (!m_refresher)
        return;
    if (!m_subscribed) {
        m_refresher->Subscribe(this, m_interval, m_descr, -1);
        m_subscribed = true;
    }
    if (v)
        m_refresher->ResumeSubscription(this, m_descr, -1);
    else
        m_refresher->PauseSubscription(this, m_descr, -1);
}

void TVydPacketData::SetDataRefresher(TDataRefresher *r)
{
    if (m_refresher) {
        // The old refresher's destroyed connection is dropped, and its subscription is ended
        // before the pointer changes.
        disconnect(m_refresherGone);
        if (m_subscribed)
            m_refresher->Unsubscribe(this, m_descr, -1);
    }
    m_refresher = r;
    m_subscribed = false;
    if (r)
        m_refresherGone = connect(r, &QObject::destroyed, this, [this] { refresherGone(); });
    SetActive(m_active);
}

void TVydPacketData::refresherGone()
{
    m_refresher = nullptr;
    m_active = false;
    m_subscribed = false;
}

bool TVydPacketData::Refresh()
{
    m_valid = false;
    TVydConnection *c = m_refresher ? m_refresher->Connection() : nullptr;
    // The method fails before any I/O when there is no refresher, library or protocol.
    if (!c || !c->LoadLibrary(!c->FailureShown()) || !c->Protocol)
        return false;
    ProtocolObject *p = c->Protocol;
    // The received length (4 bytes), then the packet.
    alignas(std::int32_t) unsigned char buffer[256] = {};
    bool open = false;
    bool ok = false;
    int status = 0;
    {
        std::lock_guard<TCriticalSection> hold(c->Lock);
        open = p->IsConnected();
        if (open) {
            // On input this is the space after the 4-byte prefix; on output it is the received
            // length, which is clamped to 0..251 before being stored in the prefix.
            int length = 251;
            ok = p->ReadPacket(m_descr, buffer + 4, &length);
            status = p->GetLastStatus();
            if (ok) {
                const std::int32_t n = std::clamp(length, 0, 251);
                std::memcpy(buffer, &n, 4);
            }
        }
    }
    // If the link is closed, the method returns without touching the status or reporting an error.
    if (!open)
        return false;
    m_lastStatus = status;
    if (ok)
        SetFromBuffer(buffer);
    else
        DoError(false);
    if (status != 0)
        DoStatus(status);
    return ok;
}

void TVydPacketData::SetFromBuffer(const void *buffer)
{
    if (!buffer)
        return;
    DoBeforeGetData();
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    std::int32_t length = 0;
    std::memcpy(&length, bytes, 4);
    // Only bytes the packet brought are taken.
    if (m_offset < 0 || m_offset + DataLength() > std::min<std::int32_t>(length, 252)) {
        // The field must lie inside the received bytes. For example, length 10, offset 8 and width
        // 4 give 12 > 10, so the value is rejected.
        DoError(false);
        return;
    }
    m_raw = widthValue(bytes + 4 + m_offset);
    m_valid = true;
    DoGetData();
}
