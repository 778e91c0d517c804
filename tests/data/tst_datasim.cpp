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
    // Supplies the message-box recorder, the main-form event recorder and the virtual clock that
    // the tests inspect through f.base.
    DataFixture base;
    // Built only after the library folder is set. It is released first in the destructor, while
    // that folder is still in force.
    std::unique_ptr<TStreamDati> dm;
    // Stays null when coupling fails. The constructor then returns before any link call, and every
    // test checks it before using it.
    sim::SimControl *bench = nullptr;
    // Copy of the journal taken right after coupling, before the profile reset and the connect.
    // startupSetsTheLinkUp checks only its tail.
    std::vector<sim::Call> startup;

    // Builds and connects the module with a fixed order of steps. The folder is set before the
    // module is created. Polling is stopped so ticks come only from explicit TimerIOTimer calls.
    // The startup journal is copied before the profile is chosen. The link is connected and the
    // ECU information read. Last, the journal is cleared so that each test sees only its own
    // calls.
    explicit SimFixture(const char *profile = "type55")
    {
        platform::Library::setLibraryFolder(binFolder());
        dm = std::make_unique<TStreamDati>();
        dm->StopPolling();
        const QByteArray path = (binFolder() + QStringLiteral("/libZadovUvi.so")).toLocal8Bit();
        bench = sim::coupleToProgram(path.constData());
        if (!bench)
            return;
        startup.assign(bench->journal().begin(), bench->journal().end());
        bench->reset(profile);
        // Set before the connect, so any no-reply message raised during startup or by a test uses
        // this text.
        dm->MessDllErrReply = QStringLiteral("No reply");
        dm->Proto().Connect();
        dm->ReadEcuInfo();
        // Without this, writesTo and the journal scans in the tests would also count the reads and
        // writes made during startup.
        bench->clearJournal();
    }
    // Destroys the module before clearing the library folder, so the next fixture starts from an
    // empty folder.
    ~SimFixture()
    {
        dm.reset();
        platform::Library::setLibraryFolder(QString());
    }
    // Counts value, element and parameter writes to one number in the current journal. Cell writes
    // are not counted. In refusedWrite it gives 1 for number 5: a single refused attempt and no
    // second try.
    int writesTo(int number) const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal())
            n += (c.op == sim::Op::WriteValue || c.op == sim::Op::WriteElement || c.op == sim::Op::WriteParameter)
                && c.number == number;
        return n;
    }
};

// Runs the data module against the simulated ECU: link start-up and loss, layouts, setters per
// accessor family, service writes and the live frame.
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
    void setterPerFamily_data();
    void setterPerFamily();
    void serviceWritesReportRefusal_data();
    void serviceWritesReportRefusal();
    void liveFrame();
};

// GetLastStatus calls are dropped from the startup journal before the check. Only the last six
// link calls must match, in this order; any calls before them are allowed.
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
    const QList<sim::Op> expected{sim::Op::SetComPort,     sim::Op::SetLinkOption1, sim::Op::SetTimeout,
                                  sim::Op::SetLinkOption3, sim::Op::SetLinkOption2, sim::Op::InitLink};
    // Ensures the tail taken by mid really holds six calls before it is compared.
    QVERIFY(order.size() >= expected.size());
    QCOMPARE(order.mid(order.size() - expected.size()), expected);
}

// Two losses of the link. A short loss is recovered inside one tick: one begin/end reconnect
// bracket, no message box, and only the regular excluded-injectors event. A permanent loss raises
// one box, answered in advance, and posts a link-lost event.
void TstDataSim::reconnectRoads()
{
    SimFixture f;
    QVERIFY(f.bench);
    // Back after a short loss: no message, one reconnect bracket.
    f.bench->loseLink(1400);
    // The tick is what finds the lost link and runs the reconnect.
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
    // The retries wait on the virtual clock. The elapsed sleep is measured there, so the
    // at-least-4000 ms check costs no real time.
    const qint64 before = f.base.clock.sleptMs();
    f.dm->TimerIOTimer();
    QVERIFY(f.base.clock.sleptMs() - before >= 4000);
    QCOMPARE(f.base.boxes.count(), 1);
    QCOMPARE(f.base.mainForm.kinds(), QList<int>{DATI_EVENT_LINK_LOST});
}

// Two ticks settle the link and their events are drained. Then the simulated ECU switches to
// another profile under the open link. The next tick must raise exactly the one queued box, post
// link-lost and close the link.
void TstDataSim::changedEcu()
{
    SimFixture f;
    QVERIFY(f.bench);
    f.dm->TimerIOTimer();
    f.dm->TimerIOTimer();
    // The result is discarded. The call only drains the events of the two settling ticks, so that
    // later kinds() checks see only the tick after the profile change.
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

// The mask read from number 172 travels as the wParam of the excluded-injectors event. Once 172 is
// unsupported, the event is still posted, with 0, and no box appears.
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

// The profile chooses the layout. timeNumber is the number TempoCicchetto has in that layout: 110
// in the older one, 31 in the extended one.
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

// One refused value write. SetValue answers 0, the slot keeps its earlier value, the image is not
// marked modified, and only one write is attempted.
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
// One setter of each accessor family: what it should write, where the image keeps it, and how
// it is called (its answer, or -1 for a setter that answers nothing).
struct SetterCase {
    const char *name;
    const char *profile;
    // The journal operation this setter is expected to issue.
    sim::Op op;
    // Expected number of the write and its two position fields.
    int number, a, b; // a, b: element or row and column, as the journal shows them
    // Raw value expected in the journal, in the slot and in ECU memory after an accepted write.
    std::int32_t value;
    const char *slot;
    int slotIndex; // also the element in the ECU's memory
    // Void setters go through the comma operator: the setter runs and the lambda yields -1, which
    // tells setterPerFamily to skip the answer check.
    int (*call)(TStreamDati &);
};
// Rows cover both layouts. In the K-map row, row 1 column 2 lands at element 14 of MappaK, a row
// width of 12. In the service-flag row, flag 1 gives 0x02. The service-flag setter's bool answer
// is the only one turned into an int answer.
const SetterCase kSetterCases[] = {
    {"generic value", "type55", sim::Op::WriteValue, 5, 0, 0, 128, "RifLambda", 0,
     [](TStreamDati &d) { return d.SetValue(5, 2.5); }},
    {"configuration flag", "type55", sim::Op::WriteParameter, 3, 0, 0, 0x08, "ConfigFlags", 0,
     [](TStreamDati &d) { return d.SetConfigFlag(12, true), -1; }},
    {"option bit, extended", "type72", sim::Op::WriteParameter, 193, 0, 0, 0x04, "FeatureFlags", 0,
     [](TStreamDati &d) { return d.SetFeatureFlag(2, true), -1; }},
    {"K-map cell", "type55", sim::Op::WriteCell, 84, 1, 2, 77, "MappaK", 14,
     [](TStreamDati &d) { return d.SetKMapCell(1, 2, 77), -1; }},
    {"emission rpm point", "type55", sim::Op::WriteElement, 12, 0, 0, 2000, "RifGiri", 0,
     [](TStreamDati &d) { return d.SetEmissionRpmPoint(0, 2000), -1; }},
    {"gas-temperature correction, extended", "type72", sim::Op::WriteElement, 43, 3, 0, 150, "GasCorrCoeff", 3,
     [](TStreamDati &d) { return d.SetGasTempCorrection(3, 150), -1; }},
    {"name flag", "type55", sim::Op::WriteElement, 53, 0, 0, 0, "DescrizAuto", 0,
     [](TStreamDati &d) { return d.SetNameFlag(false), -1; }},
    {"split-fuel value", "type55", sim::Op::WriteElement, 197, 2, 0, 10, "SplitFuelValues", 2,
     [](TStreamDati &d) { return d.SetSplitFuelValue(2, 10), -1; }},
    {"service flag", "type55", sim::Op::WriteElement, 227, 0, 0, 0x02, "ServiceBlock", 0,
     [](TStreamDati &d) { return int(d.SetServiceFlag(1, true)); }},
    {"injection sequence, extended", "type72", sim::Op::WriteCell, 160, 0, 1, 2, "InjectionSequence", 1,
     [](TStreamDati &d) { return d.SetInjectionSequence(0, 1, 2), -1; }},
};
} // namespace

// Two rows per setter: one accepted, one with every write of its operation and number refused.
void TstDataSim::setterPerFamily_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("refused");
    for (int i = 0; i < int(std::size(kSetterCases)); ++i)
        for (const bool refused : {false, true})
            QTest::addRow("%s%s", kSetterCases[i].name, refused ? ", refused" : "") << i << refused;
}

// The fault is installed before anything is read. The first journal call with the case's operation
// and number is then checked: its positions, its result, and its written value when accepted.
// After a refusal, both the slot and ECU memory must keep what they held before.
void TstDataSim::setterPerFamily()
{
    QFETCH(int, which);
    QFETCH(bool, refused);
    const SetterCase &t = kSetterCases[which];
    SimFixture f(t.profile);
    QVERIFY(f.bench);
    if (refused) {
        sim::Fault fault;
        fault.op = t.op;
        fault.number = t.number;
        fault.times = -1;
        fault.status = sim::status::Refused;
        f.bench->addFault(fault);
    }
    const std::int32_t before = f.dm->Slot(t.slot)[t.slotIndex];
    const std::int32_t inEcu = f.bench->peek(t.number, t.slotIndex);
    // Guards the row itself. If the slot already held the target value, accepted and refused
    // outcomes could not be told apart.
    QVERIFY(before != t.value);
    const int answer = t.call(*f.dm);
    if (answer >= 0)
        QCOMPARE(answer, refused ? 0 : 1);
    QCOMPARE(f.dm->Slot(t.slot)[t.slotIndex], refused ? before : t.value);
    const sim::Call *write = nullptr;
    for (const sim::Call &c : f.bench->journal())
        if (!write && c.op == t.op && c.number == t.number)
            write = &c;
    QVERIFY(write);
    QCOMPARE(write->a, t.a);
    QCOMPARE(write->b, t.b);
    QCOMPARE(write->result, !refused);
    if (!refused) { // the bench records no values for a call its fault answered
        QVERIFY(!write->values.empty());
        QCOMPARE(write->values[0], t.value);
    }
    QCOMPARE(f.bench->peek(t.number, t.slotIndex), refused ? inEcu : t.value);
}

namespace {
// The five ways the ECU side of a service write is prepared before the call.
enum ServiceBench { Accepting, Refusing, Without227, ClosedAnswersTrue, ClosedAnswersFalse };
} // namespace

// Each outcome is run for the block write and for the flag setter. The three booleans are the
// answer, whether the image holds the new data, and whether ECU memory does.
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

// Both image and ECU start with flag 0 set (0x01). Setting flag 1 makes 0x03. The block writes
// 0x1234, whose low byte 0x34 lands in element 3. A refusal targets a parameter write for the
// block and an element write for the flag, matching the operations each one issues. In no case is
// the image marked modified.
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
        // Closed after the answer is chosen, so that the writes made next meet the closed link.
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

// A forced 10-byte packet sets PollSize to 10. With the default length restored, the frame has at
// least 30 bytes, and its first two bytes hold the rpm low byte first: 1500 is 0x05DC, so
// buffer[0] is 0xDC and buffer[1] is 0x05.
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
