// The data module against the simulated ECU of the stand-in protocol library, loaded through
// the program's own loader and coupled to the virtual clock.
#include "DataFixture.h"
#include "SimHost.h"
#include "kit/VydRegistryData.h"

#include <QtTest>

namespace {
QString binFolder() { return QString::fromLocal8Bit(qgetenv("GW_TEST_BIN")); }
} // namespace

// The module built with the real loader on the stand-in library.
struct SimFixture {
    DataFixture base;
    std::unique_ptr<TStreamDati> dm;
    sim::SimControl *bench = nullptr;
    std::vector<sim::Call> startup;

    explicit SimFixture(const char *profile = "type55")
    {
        platform::Library::setLibraryFolder(binFolder());
        dm = std::make_unique<TStreamDati>();
        dm->TimerIO->stop();
        const QByteArray path = (binFolder() + QStringLiteral("/libZadovUvi.so")).toLocal8Bit();
        bench = sim::coupleToProgram(path.constData());
        if (!bench)
            return;
        startup.assign(bench->journal().begin(), bench->journal().end());
        bench->reset(profile);
        dm->MessDllErrReply = QStringLiteral("No reply");
        dm->Proto().Connect();
        dm->ReadEcuInfo();
        bench->clearJournal();
    }
    ~SimFixture()
    {
        dm.reset();
        platform::Library::setLibraryFolder(QString());
    }
    int writesTo(int number) const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal())
            n += (c.op == sim::Op::WriteValue || c.op == sim::Op::WriteElement || c.op == sim::Op::WriteParameter)
                && c.number == number;
        return n;
    }
};

class TstDataSim : public QObject {
    Q_OBJECT
private slots:
    void startupSetsTheLinkUp();
    void reconnectRoads();
    void changedEcu();
    void maskNotSupported();
    void bothLayouts_data();
    void bothLayouts();
    void refusedWrite();
    void serviceWritesReportRefusal_data();
    void serviceWritesReportRefusal();
    void liveFrame();
};

void TstDataSim::startupSetsTheLinkUp()
{
    SimFixture f;
    QVERIFY2(f.bench, "stand-in protocol library not loaded");
    QCOMPARE(f.base.boxes.count(), 0);
    QCOMPARE(f.dm->VydRegistryData->Tag, 1);
    QList<sim::Op> order;
    for (const sim::Call &c : f.startup)
        if (c.op != sim::Op::GetLastStatus)
            order.append(c.op);
    const QList<sim::Op> expected{sim::Op::SetComPort, sim::Op::SetLinkOption1, sim::Op::SetTimeout,
                                  sim::Op::SetLinkOption3, sim::Op::SetLinkOption2, sim::Op::InitLink};
    QVERIFY(order.size() >= expected.size());
    QCOMPARE(order.mid(order.size() - expected.size()), expected);
}

void TstDataSim::reconnectRoads()
{
    SimFixture f;
    QVERIFY(f.bench);
    // Back after a short loss: no message, one reconnect bracket.
    f.bench->loseLink(1400);
    f.dm->TimerIOTimer();
    QCOMPARE(f.base.boxes.count(), 0);
    int begins = 0, ends = 0;
    for (const sim::Call &c : f.bench->journal()) {
        begins += c.op == sim::Op::BeginReconnect;
        ends += c.op == sim::Op::EndReconnect;
    }
    QCOMPARE(begins, 1);
    QCOMPARE(ends, 1);
    QCOMPARE(f.base.mainForm.kinds(), QList<int>{DATI_EVENT_EXCLUDED_INJECTORS});
    // No answer for good: one message and one kind 10.
    f.base.mainForm.messages.clear();
    f.bench->loseLink(-1);
    f.base.boxes.answer(platform::IdOk, QStringLiteral("No reply 2."));
    const qint64 before = f.base.clock.sleptMs();
    f.dm->TimerIOTimer();
    QVERIFY(f.base.clock.sleptMs() - before >= 4000);
    QCOMPARE(f.base.boxes.count(), 1);
    QCOMPARE(f.base.mainForm.kinds(), QList<int>{DATI_EVENT_LINK_LOST});
}

void TstDataSim::changedEcu()
{
    SimFixture f;
    QVERIFY(f.bench);
    f.dm->TimerIOTimer();
    f.dm->TimerIOTimer();
    f.base.mainForm.kinds();
    f.base.mainForm.messages.clear();
    QVERIFY(f.bench->selectProfile("type50"));
    f.base.boxes.answer(platform::IdOk);
    f.dm->TimerIOTimer();
    QVERIFY2(f.base.boxes.unexpected().isEmpty(), qPrintable(f.base.boxes.report()));
    QCOMPARE(f.base.boxes.count(), 1);
    QCOMPARE(f.base.mainForm.kinds(), QList<int>{DATI_EVENT_LINK_LOST});
    QCOMPARE(f.bench->linkState(), sim::LinkState::Closed);
}

void TstDataSim::maskNotSupported()
{
    SimFixture f;
    QVERIFY(f.bench);
    f.bench->poke(172, 0, 3);
    f.dm->TimerIOTimer();
    QCOMPARE(f.base.mainForm.wParamsOf(DATI_EVENT_EXCLUDED_INJECTORS), QList<std::uintptr_t>{3});
    f.bench->setSupported(172, false);
    f.dm->TimerIOTimer();
    QCOMPARE(f.base.boxes.count(), 0);
    QCOMPARE(f.base.mainForm.wParamsOf(DATI_EVENT_EXCLUDED_INJECTORS), (QList<std::uintptr_t>{3, 0}));
}

void TstDataSim::bothLayouts_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("timeNumber");
    QTest::newRow("older") << "type55" << false << 110;
    QTest::newRow("extended") << "type72" << true << 31;
}

void TstDataSim::bothLayouts()
{
    QFETCH(QString, profile);
    QFETCH(bool, extended);
    QFETCH(int, timeNumber);
    SimFixture f(profile.toLatin1().constData());
    QVERIFY(f.bench);
    QCOMPARE(f.dm->UseExtendedLayout, extended);
    QCOMPARE(f.dm->SetValue(5, 2.5), 1);
    QCOMPARE(f.bench->peek(5), 128);
    // TempoCicchetto: x0.02 under the number of the layout in force.
    QCOMPARE(f.dm->SetValue(timeNumber, 1.0), 1);
    QCOMPARE(f.bench->peek(timeNumber), 50);
    QCOMPARE(f.dm->Slot("TempoCicchetto")[0], 50);
    QCOMPARE(f.dm->SetValue(59, 60.0), 1);
    QCOMPARE(f.bench->peek(59), 3);
    f.bench->poke(59, 0, 123);
    QCOMPARE(f.dm->GetValue(59), 2460.0);
    QCOMPARE(f.dm->SetValue(59, f.dm->GetValue(59)), 1);
    QCOMPARE(f.bench->peek(59), 123);
}

void TstDataSim::refusedWrite()
{
    SimFixture f;
    QVERIFY(f.bench);
    const std::int32_t before = f.dm->Slot("RifLambda")[0];
    sim::Fault fault;
    fault.op = sim::Op::WriteValue;
    fault.number = 5;
    fault.times = -1;
    fault.status = sim::status::Refused;
    f.bench->addFault(fault);
    QCOMPARE(f.dm->SetValue(5, 1.0), 0);
    QCOMPARE(f.dm->Slot("RifLambda")[0], before);
    QVERIFY(!f.dm->IsModified());
    QCOMPARE(f.writesTo(5), 1);
}

namespace {
enum ServiceBench { Accepting, Refusing, Without227, ClosedAnswersTrue, ClosedAnswersFalse };
} // namespace

void TstDataSim::serviceWritesReportRefusal_data()
{
    QTest::addColumn<bool>("block"); // WriteServiceBlock, else SetServiceFlag
    QTest::addColumn<int>("bench");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("stored"); // the image holds what was asked
    QTest::addColumn<bool>("inEcu");
    for (const bool block : {false, true}) {
        const char *what = block ? "block" : "flag";
        QTest::addRow("%s accepted", what) << block << int(Accepting) << true << true << true;
        QTest::addRow("%s refused", what) << block << int(Refusing) << false << false << false;
        QTest::addRow("%s, ECU without 227", what) << block << int(Without227) << false << false << false;
        // With the link closed nothing reaches the ECU; the protocol object's answer decides.
        QTest::addRow("%s, link closed, writes answered true", what)
            << block << int(ClosedAnswersTrue) << true << true << false;
        QTest::addRow("%s, link closed, writes answered false", what)
            << block << int(ClosedAnswersFalse) << false << false << false;
    }
}

void TstDataSim::serviceWritesReportRefusal()
{
    QFETCH(bool, block);
    QFETCH(int, bench);
    QFETCH(bool, result);
    QFETCH(bool, stored);
    QFETCH(bool, inEcu);
    SimFixture f;
    QVERIFY(f.bench);
    TStreamDati &dm = *f.dm;
    dm.Slot("ServiceBlock")[0] = 0x01;
    f.bench->poke(227, 0, 0x01);
    switch (ServiceBench(bench)) {
    case Accepting: break;
    case Refusing: {
        sim::Fault fault;
        fault.op = block ? sim::Op::WriteParameter : sim::Op::WriteElement;
        fault.number = 227;
        fault.times = -1;
        fault.status = sim::status::Refused;
        f.bench->addFault(fault);
        break;
    }
    case Without227: f.bench->setSupported(227, false); break;
    case ClosedAnswersTrue:
    case ClosedAnswersFalse:
        f.bench->setClosedWritesSucceed(bench == ClosedAnswersTrue);
        dm.Proto().Disconnect();
        break;
    }
    if (block) {
        QCOMPARE(dm.WriteServiceBlock(100, 0x1234, "abc"), result);
        QCOMPARE(dm.GetServiceInterval() == 100 && dm.GetServiceValue() == 0x1234 && dm.GetServiceText() == "abc",
                 stored);
        QCOMPARE(dm.GetServiceFlag(0), true); // the flags are not the block's to change
        if (f.bench->isSupported(227))
            QCOMPARE(f.bench->peek(227, 3) == 0x34, inEcu);
    } else {
        QCOMPARE(dm.SetServiceFlag(1, true), result);
        QCOMPARE(dm.GetServiceFlag(1), stored);
        QCOMPARE(dm.Slot("ServiceBlock")[0], stored ? 0x03 : 0x01);
        if (f.bench->isSupported(227))
            QCOMPARE(f.bench->peek(227, 0) == 0x03, inEcu);
    }
    QVERIFY(!dm.IsModified());
}

void TstDataSim::liveFrame()
{
    SimFixture f;
    QVERIFY(f.bench);
    f.bench->setRpm(1500);
    f.dm->SetPollTarget(LiveFramePacket);
    f.bench->setPacketLength(1, 10);
    f.dm->TimerIOTimer();
    QCOMPARE(f.dm->PollSize, 10);
    f.bench->setPacketLength(1, -1);
    f.dm->TimerIOTimer();
    QVERIFY(f.dm->PollSize >= 30);
    QCOMPARE(f.dm->PollBuffer[0] | (f.dm->PollBuffer[1] << 8), 1500);
}

QTEST_GUILESS_MAIN(TstDataSim)
#include "tst_datasim.moc"
