// Link supervision: the poll tick, reconnection, a changed ECU, the mask and error-flag
// reports, the ECU restart waits and the transfer progress.
#include "DataFixture.h"
#include "data/LiveFrame.h"

#include <QtTest>

class TstDataLink : public QObject {
    Q_OBJECT
private slots:
    void busyTickTouchesNothing();
    void closedLinkZeroesThePollBuffer();
    void closedLinkAfterAFailedFrameReadZeroesEveryField();
    void backOnTheThirdTry();
    void noAnswerFor4000ms();
    void tickDoesNotReenterInsideItsBox();
    void changedEcuReportedOnce();
    void liveTickSuppressesTheChangeTest();
    void maskReadFailures_data();
    void maskReadFailures();
    void extendedLayoutNumbers();
    void errorFlagReports();
    void waitEcuReady();
    void restartEcu();
    void pollSizeIsRestoredEachRead();
    void reportedCountIsBounded_data();
    void reportedCountIsBounded();
    void shortFrameKeepsUncoveredBank2Fields();
    void transferProgress();
};

void TstDataLink::busyTickTouchesNothing()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.PollBuffer[3] = 9;
    // While a transfer is busy, the tick makes no exchange and leaves the buffer, the target and
    // the identity as they were.
    dm.TransferBusy = true;
    f.ecu.mem(0)[0] = 77;
    dm.TimerIOTimer();
    QVERIFY(f.ecu.journal.empty());
    QCOMPARE(dm.PollBuffer[3], 9);
    QCOMPARE(dm.LastPollTarget, 0);
    QVERIFY(dm.IdentityEqualsPrevious());
}

void TstDataLink::closedLinkZeroesThePollBuffer()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // A closed link zeroes all 50 entries without posting any event or showing any box.
    dm.PollBuffer.fill(5);
    f.ecu.connected = false;
    dm.TimerIOTimer();
    QCOMPARE(std::count(dm.PollBuffer.begin(), dm.PollBuffer.end(), 0), 50);
    QVERIFY(f.mainForm.kinds().isEmpty());
    QCOMPARE(f.boxes.count(), 0);
}

// A failed frame read may report 0 bytes received; the closed link that follows still leaves a
// frame whose every field reads 0, bank 2 included.
void TstDataLink::closedLinkAfterAFailedFrameReadZeroesEveryField()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // The first tick reads a frame of 7s. The second then loses the link for good, and its box is
    // answered with OK.
    dm.SetPollTarget(LiveFramePacket);
    f.ecu.packet.assign(50, 7);
    dm.TimerIOTimer();
    f.ecu.lostUntil = f.clock.tickCount() + 1000000;
    f.boxes.answer(platform::IdOk);
    dm.TimerIOTimer();
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(dm.PollBuffer[0], 7); // the failure itself does not clear the frame
    f.ecu.connected = false;
    dm.TimerIOTimer();
    QCOMPARE(std::count(dm.PollBuffer.begin(), dm.PollBuffer.end(), 0), 50);
    // A frame built from the zeroed buffer has its bank 2 fields present with 0.0, not absent.
    liveframe::Frame frame(dm.GetPollBuffer(), dm.PollSize, dm.GetTickPeriod());
    QCOMPARE(frame.rpm(), 0);
    QCOMPARE(frame.gasTempCode(), 0);
    QCOMPARE(frame.lambda2V(), std::optional<double>(0.0));
    QCOMPARE(frame.gasMs2(), std::optional<double>(0.0));
    QCOMPARE(frame.petrolMs2(), std::optional<double>(0.0));
}

void TstDataLink::backOnTheThirdTry()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // The link comes back at 1400 ms, before the fourth attempt at 1500 ms. No box appears, one
    // begin/end reconnect pair is made, the excluded-injectors event is posted, and the identity
    // target is restored.
    f.ecu.lostUntil = f.clock.tickCount() + 1400;
    dm.TimerIOTimer();
    QCOMPARE(f.boxes.count(), 0);
    QCOMPARE(f.ecu.beginReconnects, 1);
    QCOMPARE(f.ecu.endReconnects, 1);
    QCOMPARE(f.ecu.connects, 4); // at once, then after 500, 1000 and 1500 ms
    QCOMPARE(f.clock.sleptMs(), 1500);
    QCOMPARE(f.clock.inputHeldMs(), 1500); // nothing the person does starts inside the waits
    QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_EXCLUDED_INJECTORS});
    QCOMPARE(dm.LastPollTarget, IdentityDescriptor);

    // A frame target: the read that failed is made again once the link is back, so the tick
    // ends with the ECU's frame, not with what the failed read left.
    dm.SetPollTarget(LiveFramePacket);
    f.ecu.packet.assign(50, 9);
    f.ecu.offeredLengths.clear();
    f.ecu.lostUntil = f.clock.tickCount() + 1400;
    dm.TimerIOTimer();
    // Two packet reads are offered: the one that failed and the one repeated after the
    // reconnection.
    QCOMPARE(f.ecu.offeredLengths.size(), size_t(2));
    QCOMPARE(dm.PollSize, 50);
    QCOMPARE(dm.PollBuffer[0], 9);
}

void TstDataLink::noAnswerFor4000ms()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // After 4000 ms with no answer, the tick gives up. It shows an error box captioned "Gas Test",
    // posts the link-lost event and keeps the target it had.
    f.ecu.lostUntil = f.clock.tickCount() + 100000;
    dm.LastPollTarget = 1;
    f.boxes.answer(platform::IdOk, QStringLiteral("No reply 2."));
    dm.TimerIOTimer();
    QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
    QCOMPARE(f.boxes.last().caption, QStringLiteral("Gas Test"));
    QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_LINK_LOST});
    QCOMPARE(f.ecu.endReconnects, 1);
    QCOMPARE(f.clock.sleptMs(), 4000);
    QCOMPARE(f.clock.inputHeldMs(), 4000);
    QCOMPARE(dm.LastPollTarget, 1);
}

void TstDataLink::tickDoesNotReenterInsideItsBox()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    f.ecu.lostUntil = f.clock.tickCount() + 1000000;
    int nested = 0;
    // The box stays open while the 3000 ms timer and a live window's 50 ms timer fire.
    f.boxes.setOnUnexpected([&](const platform::ScriptedMessageBoxes::Box &) {
        ++nested;
        dm.TimerIOTimer();
        dm.SetPollTarget(LiveFramePacket);
        dm.TimerIOTimer();
        dm.SetPollTarget(IdentityDescriptor);
    });
    dm.TimerIOTimer();
    QCOMPARE(nested, 1);
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.ecu.beginReconnects, 1);
    QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_LINK_LOST});
    // Once the box is closed the next tick runs again.
    f.ecu.lostUntil = 0;
    dm.TimerIOTimer();
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_EXCLUDED_INJECTORS).size(), 1);
}

void TstDataLink::changedEcuReportedOnce()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    f.ecu.mem(0)[0] = 1;
    dm.TimerIOTimer(); // first identity poll: never a change (nothing polled before)
    dm.TimerIOTimer();
    QCOMPARE(f.boxes.count(), 0);
    // Reading and then clearing the messages drops the events posted by the first two ticks.
    f.mainForm.kinds();
    f.mainForm.messages.clear();
    // A changed identity byte gives one information box, one disconnect and only the link-lost
    // event. The failed mask read adds no box of its own.
    f.ecu.mem(0)[5] = 0x33; // another ECU on the bench
    // The mask read of the same tick would fail on the closed link.
    f.ecu.readFailures[172] = 8;
    f.boxes.answer(platform::IdOk, QStringLiteral("No reply 2."));
    dm.TimerIOTimer();
    QVERIFY(dm.IdentityChanged);
    QCOMPARE(f.ecu.disconnects, 1);
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.last().flags & platform::mb::IconMask, platform::mb::IconInformation);
    QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_LINK_LOST});
    QCOMPARE(dm.LastPollTarget, IdentityDescriptor);
}

void TstDataLink::liveTickSuppressesTheChangeTest()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // When a live-frame tick comes between two identity polls, the change is still recorded, but
    // it brings no box and no disconnect.
    dm.TimerIOTimer();
    dm.SetPollTarget(LiveFramePacket);
    dm.TimerIOTimer();
    dm.SetPollTarget(IdentityDescriptor);
    f.ecu.mem(0)[2] = 9;
    dm.TimerIOTimer();
    QVERIFY(dm.IdentityChanged);
    QCOMPARE(f.boxes.count(), 0);
    QCOMPARE(f.ecu.disconnects, 0);
}

void TstDataLink::maskReadFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reported");
    // Status 4 on its own is not reported. Any status carrying 1 brings a box, the link-lost event
    // and a disconnect.
    QTest::newRow("not supported") << 4 << false;
    QTest::newRow("time-out") << 1 << true;
    QTest::newRow("time-out and 4") << 5 << true;
}

void TstDataLink::maskReadFailures()
{
    QFETCH(int, status);
    QFETCH(bool, reported);
    DataFixture f;
    TStreamDati &dm = f.make();
    f.ecu.mem(172)[0] = 0x21;
    f.ecu.readFailures[172] = status;
    if (reported)
        f.boxes.answer(platform::IdOk);
    dm.TimerIOTimer();
    QCOMPARE(f.boxes.count(), reported ? 1 : 0);
    // The excluded-injectors event is posted with 0 in every row, even though the ECU holds 0x21.
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_EXCLUDED_INJECTORS), QList<std::uintptr_t>{0});
    QCOMPARE(f.mainForm.kinds().contains(DATI_EVENT_LINK_LOST), reported);
    QCOMPARE(f.ecu.disconnects, reported ? 1 : 0);
}

void TstDataLink::extendedLayoutNumbers()
{
    DataFixture f;
    TStreamDati &dm = f.make(true);
    // In the extended layout the mask is read from 178 and the error flags from 57, where the
    // older layout uses 172 and 29.
    f.ecu.mem(178)[0] = 0x05;
    f.ecu.mem(57)[1] = 0x04;
    dm.TimerIOTimer();
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_EXCLUDED_INJECTORS), QList<std::uintptr_t>{5});
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_ERRORS), QList<std::uintptr_t>{1});
    QCOMPARE(dm.Slot("ErrorFlags")[1], 4);
}

void TstDataLink::errorFlagReports()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.CheckErrorFlags();
    QVERIFY(f.mainForm.kinds().isEmpty());
    f.ecu.mem(29)[1] = 0x04;
    // An error event is posted only when the flags change: two equal reads give one event, and
    // clearing the flags posts 0.
    dm.CheckErrorFlags();
    dm.CheckErrorFlags();
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_ERRORS), QList<std::uintptr_t>{1});
    f.ecu.mem(29)[1] = 0;
    dm.CheckErrorFlags();
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_ERRORS), (QList<std::uintptr_t>{1, 0}));
    // A failed read: one Connect, nothing posted.
    const int connects = f.ecu.connects;
    f.ecu.mem(29)[0] = 1;
    // A failed read reconnects once and posts nothing. On a closed link no Connect is made at all.
    f.ecu.readFailures[29] = 1;
    dm.CheckErrorFlags();
    QCOMPARE(f.ecu.connects, connects + 1);
    QCOMPARE(f.mainForm.wParamsOf(DATI_EVENT_ERRORS).size(), 2);
    f.ecu.connected = false;
    dm.CheckErrorFlags();
    QCOMPARE(f.ecu.connects, connects + 1);
}

void TstDataLink::waitEcuReady()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    QVERIFY(dm.WaitEcuReady(30000));
    QCOMPARE(f.clock.sleptMs(), 0);
    // Once element 0 of parameter 2 is 0, the wait sleeps through the whole 30000 ms and then
    // returns false.
    f.ecu.mem(2)[0] = 0;
    QVERIFY(!dm.WaitEcuReady(30000));
    QCOMPARE(f.clock.sleptMs(), 30000);
}

void TstDataLink::restartEcu()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.StartPolling();
    // The two Connect failures are behind the 1000 ms beyond the 800 ms pause. Polling is running
    // again afterwards.
    f.ecu.connectFailures = 2;
    dm.RestartEcu();
    QCOMPARE(f.ecu.journal.front().op, "Command");
    QCOMPARE(f.ecu.journal.front().number, 0x12);
    QCOMPARE(f.ecu.journal.front().index, 5);
    QCOMPARE(f.ecu.disconnects, 1);
    QCOMPARE(f.clock.sleptMs(), 800 + 1000);
    QVERIFY(dm.IsPolling());
    QVERIFY(f.ecu.connected);
    // Not connected: nothing at all.
    f.ecu.connected = false;
    f.ecu.journal.clear();
    dm.RestartEcu();
    QVERIFY(f.ecu.journal.empty());
    // Never back within the time-out: false, the timer left as found.
    dm.StopPolling();
    f.ecu.connected = true;
    f.ecu.lostUntil = f.clock.tickCount() + 1000000;
    QVERIFY(!dm.WaitEcuRestart(2000));
    QVERIFY(!dm.IsPolling());
}

void TstDataLink::pollSizeIsRestoredEachRead()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.SetPollTarget(LiveFramePacket);
    // Every read offers the full 50-byte room, and PollSize follows the length of the reply: 10,
    // then 50.
    f.ecu.packet.assign(10, 1);
    dm.TimerIOTimer();
    QCOMPARE(dm.PollSize, 10);
    f.ecu.packet.assign(50, 2);
    dm.TimerIOTimer();
    QCOMPARE(f.ecu.offeredLengths, (std::vector<int>{50, 50}));
    QCOMPARE(dm.PollSize, 50);
    liveframe::Frame frame(dm.GetPollBuffer(), dm.PollSize, dm.GetTickPeriod());
    QVERIFY(frame.gasMs2().has_value());
    // A live-frame tick makes no other exchange.
    int others = 0;
    for (const auto &c : f.ecu.journal)
        others += std::string_view(c.op) != "ReadPacket";
    QCOMPARE(others, 0);
}

// A count the protocol object reports outside the buffer's room is not taken as it is.
void TstDataLink::reportedCountIsBounded_data()
{
    QTest::addColumn<bool>("answering");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("pollSize");
    // A count above the room is cut to 50, and a negative count is also taken as 50. A failed read
    // leaves PollSize 0.
    QTest::newRow("within the room") << true << 30 << 30;
    QTest::newRow("beyond the room") << true << 60 << 50;
    QTest::newRow("negative") << true << -3 << 50;
    QTest::newRow("failed read, beyond the room") << false << 60 << 0;
}

void TstDataLink::reportedCountIsBounded()
{
    QFETCH(bool, answering);
    QFETCH(int, reported);
    QFETCH(int, pollSize);
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.SetPollTarget(LiveFramePacket);
    f.ecu.reportedLength = reported;
    if (!answering) {
        f.ecu.lostUntil = f.clock.tickCount() + 1000000;
        f.boxes.answer(platform::IdOk);
    }
    dm.TimerIOTimer();
    QCOMPARE(dm.PollSize, pollSize);
    liveframe::Frame frame(dm.GetPollBuffer(), dm.PollSize, dm.GetTickPeriod());
    // The gasMs2 field exists only when the frame is at least 30 long.
    QCOMPARE(frame.gasMs2().has_value(), pollSize >= 30);
}

void TstDataLink::shortFrameKeepsUncoveredBank2Fields()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.SetPollTarget(LiveFramePacket);
    f.ecu.packet.assign(25, 0);
    // Byte 21 is the second lambda: 51 * 5 / 255 = 1.0 V. A 25-byte frame still carries it, but
    // not the two bank-2 times.
    f.ecu.packet[21] = 51;
    dm.TimerIOTimer();
    liveframe::Frame frame(dm.GetPollBuffer(), dm.PollSize, dm.GetTickPeriod());
    QVERIFY(frame.lambda2V().has_value());
    QVERIFY(qAbs(*frame.lambda2V() - 1.0) < 1e-12);
    QVERIFY(!frame.gasMs2().has_value());
    QVERIFY(!frame.petrolMs2().has_value());
}

void TstDataLink::transferProgress()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    RecordingForm other;
    platform::forms::add(&f.mainForm);
    platform::forms::add(&other);
    // The bits above the low byte of the first argument do not add to TransferDone. With the last
    // argument false nothing is posted to the other forms. With true, the other form receives
    // WM_DATI_PROGRESS with the total of 48, and the main form receives one message.
    dm.AddTransferProgress(84 | 0xc100, 100, false);
    QCOMPARE(dm.TransferDone, 12u);
    QVERIFY(other.messages.isEmpty());
    dm.AddTransferProgress(204 | 0x12300, 100, true);
    QCOMPARE(dm.TransferDone, 48u);
    QCOMPARE(other.messages.size(), 1);
    QCOMPARE(other.messages[0].msg, platform::WM_DATI_PROGRESS);
    QCOMPARE(other.messages[0].w, std::uintptr_t(48));
    QCOMPARE(f.mainForm.messages.size(), 1);
    platform::forms::remove(&other);
    platform::forms::remove(&f.mainForm);
}

QTEST_GUILESS_MAIN(TstDataLink)
#include "tst_datalink.moc"
