// The refresher: the pass in virtual time against the simulated ECU, the packet object's
// subscription, and the real thread only for what it alone shows (deliveries start and stop,
// everything happens on the GUI thread, teardown in every state).
#include "DatabindFixture.h"
#include "LockProbe.h"

#include "databind/DataRefresher.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <cstring>
#include <memory>

using sim::Op;
namespace st = sim::status;

namespace {
const ParameterDescriptor kLive = descr::RawPacket | descr::Wide | 1; // the live frame, rpm at 0
const ParameterDescriptor kScalar = 6;

// A refresher whose thread never asks for a pass by itself: the test runs the passes.
std::unique_ptr<TDataRefresher> manualRefresher(TVydConnection *c)
{
    auto r = std::make_unique<TDataRefresher>();
    r->SetSleepTime(100000000);
    r->SetConnection(c);
    return r;
}

int readsOf(sim::SimControl *c, Op op)
{
    int n = 0;
    for (const sim::Call &call : c->journal())
        n += call.op == op ? 1 : 0;
    return n;
}
} // namespace

class TestRefresher : public QObject {
    Q_OBJECT
    SimLink link;

    void pass(TDataRefresher &r) { r.Thread()->RefreshPass(); }

private slots:
    void initTestCase() { QVERIFY2(link.load(), "the stand-in protocol library does not load"); }
    void init() { link.fresh(false); }

    void schedule()
    {
        auto r = manualRefresher(&link.conn);
        MessageSink sink;
        QVERIFY(!r->Subscribe(&sink, 0, kScalar, -1));
        QVERIFY(r->Thread()->Elements().empty());
        QVERIFY(!r->Thread()->Running());
        QVERIFY(r->Subscribe(&sink, 1000, kScalar, -1));
        QVERIFY(r->Thread()->Running());
        pass(*r);
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_PACKET), 1);
        link.clock.advance(1000);
        pass(*r);
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_PACKET), 1);
        link.clock.advance(1);
        pass(*r);
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_PACKET), 2);
        // Subscribing again: a new interval, delivered at the next pass, still one subscription.
        r->PauseSubscription(&sink, kScalar, -1);
        QVERIFY(!r->Thread()->Running());
        QVERIFY(r->Subscribe(&sink, 50, kScalar, -1));
        QCOMPARE(r->Thread()->Elements().size(), size_t(1));
        QCOMPARE(r->Thread()->Elements()[0]->subscriptions.size(), size_t(1));
        pass(*r);
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_PACKET), 2); // still paused
        r->ResumeSubscription(&sink, kScalar, -1);
        pass(*r);
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_PACKET), 3);
        link.clock.advance(51);
        pass(*r);
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_PACKET), 4);
        // The last unsubscribe takes the element; nothing runs any more.
        r->Unsubscribe(&sink, kScalar, -1);
        QVERIFY(r->Thread()->Elements().empty());
        QVERIFY(!r->Thread()->Running());
    }

    // A subscription starts the passes; with a pass every 20 ms an interval of 100 is delivered
    // at the first pass past it.
    void deliveriesFollowTheInterval()
    {
        auto r = manualRefresher(&link.conn);
        QVERIFY(!r->Thread()->Running());
        MessageSink sink;
        r->Subscribe(&sink, 100, kLive, -1);
        QVERIFY(r->Thread()->Running());
        QList<quint32> times;
        sink.onMessage = [&](const MessageSink::Msg &) { times << link.clock.tickCount(); };
        for (int i = 0; i < 50; ++i) {
            pass(*r);
            link.clock.advance(20);
        }
        QCOMPARE(times.size(), 9);
        for (qsizetype i = 1; i < times.size(); ++i)
            QCOMPARE(times[i] - times[i - 1], 120u);
    }

    // The pass keeps going when the tick count wraps.
    void scheduleAcrossTheWrap()
    {
        link.clock.advance(int(0xFFFFFFFFu - link.clock.tickCount() - 10));
        auto r = manualRefresher(&link.conn);
        MessageSink sink;
        r->Subscribe(&sink, 20, kScalar, -1);
        pass(*r);
        link.clock.advance(30);
        pass(*r);
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_PACKET), 2);
    }

    void sharedReadsAndRetries()
    {
        auto r = manualRefresher(&link.conn);
        MessageSink a, b;
        r->Subscribe(&a, 100, kLive, -1);
        r->Subscribe(&b, 100, kLive, -1);
        pass(*r);
        QCOMPARE(readsOf(link.c, Op::ReadPacket), 1);
        QCOMPARE(a.got.size(), 1);
        QCOMPARE(b.got.size(), 1);
        QCOMPARE(a.got[0].w, b.got[0].w);
        const auto *buffer = reinterpret_cast<const std::int32_t *>(a.got[0].w);
        QVERIFY(buffer[0] >= 2 && buffer[0] <= 251);
        QCOMPARE(link.c->journal().back().a, 251); // the room asked for

        // A failed read is tried again by the next due subscriber, and at the next pass.
        link.clock.advance(101);
        link.c->clearJournal();
        link.c->addFault({Op::ReadPacket, 1, -1, 0, 1, false, st::Timeout});
        pass(*r);
        QCOMPARE(readsOf(link.c, Op::ReadPacket), 2);
        QCOMPARE(a.got.size(), 1);
        QCOMPARE(b.got.size(), 2);
        pass(*r);
        QCOMPARE(a.got.size(), 2);
        QCOMPARE(b.got.size(), 2);

        // No read while the link is closed.
        link.clock.advance(101);
        link.conn.Protocol->Disconnect();
        link.c->clearJournal();
        pass(*r);
        QCOMPARE(readsOf(link.c, Op::ReadPacket), 0);
        QCOMPARE(a.got.size(), 2);
    }

    // Arrays longer than 64 values arrive whole; packets bring bytes beyond the 64th.
    void longItems()
    {
        for (int i = 0; i < 156; ++i)
            link.c->poke(84, i, i % 200);
        auto r = manualRefresher(&link.conn);
        MessageSink sink;
        r->Subscribe(&sink, 100, descr::make(84, false, false, 100), -1);
        TVydPacketData packet(nullptr, 84);
        packet.SetOffset(100);
        packet.SetDataRefresher(r.get());
        packet.SetActive(true);
        std::vector<std::int32_t> got;
        sink.onMessage = [&](const MessageSink::Msg &m) {
            const auto *v = reinterpret_cast<const std::int32_t *>(m.w);
            got.assign(v, v + 100);
        };
        pass(*r);
        QCOMPARE(got.size(), size_t(100));
        QCOMPARE(got[99], 99);
        QCOMPARE(packet.RawValue(), 100);
    }

    void packetSubscription()
    {
        auto r = manualRefresher(&link.conn);
        auto r2 = manualRefresher(&link.conn);
        TVydPacketData p(nullptr, 1);
        p.SetDataLength(2);
        p.SetTimeInterval(10);
        QCOMPARE(p.TimeInterval(), 1000);
        p.SetTimeInterval(20);
        QCOMPARE(p.TimeInterval(), 20);
        p.SetDataRefresher(r.get()); // subscribed once, paused while not active
        QVERIFY(p.Subscribed());
        QVERIFY(!r->Thread()->Running());
        p.SetActive(true);
        QVERIFY(r->Thread()->Running());
        QCOMPARE(r->Thread()->Elements().size(), size_t(1));
        QCOMPARE(r->Thread()->Elements()[0]->descriptor, kLive);
        p.SetActive(false);
        QVERIFY(!r->Thread()->Running());
        p.SetActive(true);
        QCOMPARE(r->Thread()->Elements()[0]->subscriptions.size(), size_t(1));
        p.SetTimeInterval(500);
        QCOMPARE(r->Thread()->Elements()[0]->subscriptions[0]->interval, 500);
        // Moving to another refresher moves the subscription.
        p.SetDataRefresher(r2.get());
        QVERIFY(r->Thread()->Elements().empty());
        QCOMPARE(r2->Thread()->Elements().size(), size_t(1));
        link.c->setRpm(2500);
        pass(*r2);
        QCOMPARE(p.RawValue(), 2500);
        // A destroyed refresher is forgotten.
        r2.reset();
        QVERIFY(!p.DataRefresher());
        QVERIFY(!p.Active());
        QVERIFY(!p.Subscribed());
        QVERIFY(!p.Refresh());
        // Destruction unsubscribes.
        {
            TVydPacketData q(nullptr, 1);
            q.SetDataRefresher(r.get());
            q.SetActive(true);
            QCOMPARE(r->Thread()->Elements().size(), size_t(1));
        }
        QVERIFY(r->Thread()->Elements().empty());
        // Writes and files are refused.
        QVERIFY(!p.WriteData());
        QVERIFY(!p.LoadDefault(true));
    }

    void packetValues()
    {
        TVydPacketData p(nullptr, 1);
        p.SetDataLength(2);
        p.SetSigned(true);
        p.SetOffset(3);
        unsigned char buffer[256] = {};
        const std::int32_t length = 10;
        std::memcpy(buffer, &length, 4);
        buffer[4 + 3] = 0xFE;
        buffer[4 + 4] = 0xFF;
        p.SetFromBuffer(buffer);
        QCOMPARE(p.RawValue(), -2);
        // An offset beyond the bytes received: an error, the value stays.
        int errors = 0;
        p.OnError = [&](TVydSerialData *, int, bool) { ++errors; };
        p.SetOffset(20);
        buffer[4 + 20] = 0x11;
        p.SetFromBuffer(buffer);
        QCOMPARE(p.RawValue(), -2);
        QCOMPARE(errors, 1);
        p.SetOffset(9); // the last byte lies beyond the 10th
        p.SetFromBuffer(buffer);
        QCOMPARE(errors, 2);
        p.SetOffset(8); // the last two bytes of the 10
        buffer[4 + 8] = 0x34;
        buffer[4 + 9] = 0x12;
        p.SetFromBuffer(buffer);
        QCOMPARE(p.RawValue(), 0x1234);
        QCOMPARE(errors, 2);

        // Its own read: the packet by descriptor, 251 bytes of room.
        auto r = manualRefresher(&link.conn);
        p.SetOffset(0);
        p.SetSigned(false);
        p.SetDataRefresher(r.get());
        link.c->setRpm(1800);
        link.c->clearJournal();
        QVERIFY(p.Refresh());
        QCOMPARE(p.RawValue(), 1800);
        QCOMPARE(link.trace(), QStringLiteral("ReadPacket(a01,251,0)"));
    }

    // What a delivery handler does does not disturb the pass.
    void changesDuringDelivery()
    {
        auto r = manualRefresher(&link.conn);
        MessageSink first, removed;
        auto *destroyed = new MessageSink;
        first.onMessage = [&](const MessageSink::Msg &) {
            r->Unsubscribe(&removed, kLive, -1);
            delete destroyed;
            destroyed = nullptr;
        };
        r->Subscribe(&first, 100, kLive, -1);
        r->Subscribe(destroyed, 100, kLive, -1);
        r->Subscribe(&removed, 100, kLive, -1);
        pass(*r);
        QCOMPARE(first.got.size(), 1);
        QCOMPARE(removed.got.size(), 0);

        // A handler that destroys the refresher itself: the pass ends, nothing is freed under it.
        MessageSink closer, after;
        auto *doomed = new TDataRefresher;
        doomed->SetConnection(&link.conn);
        doomed->SetSleepTime(100000000);
        closer.onMessage = [&](const MessageSink::Msg &) { delete doomed; };
        doomed->Subscribe(&closer, 100, kLive, -1);
        doomed->Subscribe(&after, 100, kScalar, -1);
        QPointer<TRefreshThread> thread = doomed->Thread();
        thread->RefreshPass();
        QCOMPARE(closer.got.size(), 1);
        QCOMPARE(after.got.size(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!thread);
    }

    // The real thread: deliveries come while a subscription is active, stop when it pauses,
    // and every protocol call and delivery happens on the GUI thread.
    void realThread()
    {
        LockProbe probe(link.conn.Protocol, link.conn.Lock);
        probe.probeLock = false;
        ProtocolObject *real = link.conn.Protocol;
        link.conn.Protocol = &probe;
        TDataRefresher r;
        r.SetConnection(&link.conn);
        MessageSink sink;
        bool offThread = false;
        sink.onMessage = [&](const MessageSink::Msg &) {
            offThread = offThread || QThread::currentThread() != thread();
            link.clock.advance(100);
        };
        TVydPacketData p(nullptr, 1);
        p.SetDataLength(2);
        p.SetTimeInterval(50);
        p.AddListener(&sink);
        p.SetDataRefresher(&r);
        p.SetActive(true);
        QTRY_VERIFY_WITH_TIMEOUT(sink.got.size() >= 3, 10000);
        p.SetActive(false);
        QCoreApplication::processEvents();
        const qsizetype seen = sink.got.size();
        const int passes = r.Thread()->PassesRun();
        QTest::qWait(60);
        QCOMPARE(sink.got.size(), seen);
        QCOMPARE(r.Thread()->PassesRun(), passes);
        link.conn.Protocol = real;
        QVERIFY(!offThread);
        QVERIFY(!probe.offGuiThread);
        QVERIFY(probe.calls.contains(QStringLiteral("ReadPacket-")));
    }

    // A refresher goes in every state of its thread without hanging.
    void teardown_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("never running") << 0;
        QTest::newRow("waiting for running") << 1;
        QTest::newRow("sleeping") << 2;
        QTest::newRow("pass request queued") << 3;
    }
    void teardown()
    {
        QFETCH(int, state);
        MessageSink sink;
        auto *r = new TDataRefresher;
        r->SetConnection(&link.conn);
        if (state == 1) {
            r->Subscribe(&sink, 100, kLive, -1);
            r->Unsubscribe(&sink, kLive, -1);
        } else if (state == 2) {
            r->SetSleepTime(100000000);
            r->Subscribe(&sink, 100, kLive, -1);
        } else if (state == 3) {
            std::atomic<bool> asked{false};
            connect(
                r->Thread(), &TRefreshThread::passRequested, r->Thread(), [&] { asked = true; }, Qt::DirectConnection);
            r->Subscribe(&sink, 100, kLive, -1);
            QElapsedTimer t;
            t.start();
            while (!asked && t.elapsed() < 10000)
                QThread::msleep(1);
            QVERIFY(asked);
        }
        QElapsedTimer t;
        t.start();
        delete r;
        QVERIFY(t.elapsed() < 5000);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(sink.got.size(), 0);
    }
};

QTEST_MAIN(TestRefresher)
#include "tst_refresher.moc"
