// The simulated ECU of the stand-in protocol library: memory model against the shared parameter
// table, link state machine, commands, packets, records, calibrations, programming, faults and
// scenarios. The test links the library and reaches it through its exports.
#include "RecordingForm.h"
#include "SimHooks.h"
#include "SimHost.h"

#include "data/dict/ParamDictionary.h"
#include "kit/VydConnection.h"
#include "platform/Library.h"
#include "platform/WinMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <numeric>

extern "C" {
void testSetHost(const VydHost *) __asm__("_SetHostCallbacks");
ProtocolObject *testCreate() __asm__("_CreateClassInstance");
void testDestroy(ProtocolObject *) __asm__("_DestroyClassInstance");
bool testVersion(DllVersionRecord *) __asm__("_GetDLLVersion");
}

namespace {

using sim::Op;
namespace st = sim::status;

constexpr std::int32_t kSentinel = 0x5A5A5A5A;

// An S-record text with right checksums, in the 4-byte length block the program hands over.
QByteArray srecordBlock(bool breakChecksum = false)
{
    auto line = [](int type, const QByteArray &payload) {
        QByteArray bytes;
        bytes.append(char(payload.size() + 1));
        bytes.append(payload);
        unsigned sum = 0;
        for (char ch : bytes)
            sum += std::uint8_t(ch);
        bytes.append(char(~sum & 0xFF));
        return "S" + QByteArray::number(type) + bytes.toHex().toUpper() + "\r\n";
    };
    QByteArray text = line(0, QByteArray("\x00\x00HDR", 5));
    text += line(1, QByteArray("\x10\x00\x01\x02\x03\x04", 6));
    text += line(9, QByteArray("\x00\x00", 2));
    if (breakChecksum)
        text[text.indexOf("\r\n") - 1] = text[text.indexOf("\r\n") - 1] == '0' ? '1' : '0';
    QByteArray block(4, 0);
    const quint32 n = quint32(text.size());
    for (int i = 0; i < 4; ++i)
        block[i] = char((n >> (8 * i)) & 0xFF);
    return block + text;
}

} // namespace

class TestSimEcu : public QObject {
    Q_OBJECT

private:
    sim::SimControl *c = nullptr;
    ProtocolObject *p = nullptr;

    void open(const char *profile)
    {
        c->reset(profile);
        EcuIdRecord id{};
        QVERIFY(p->OpenAndIdentify(&id));
    }
    int lastOps(Op op) const
    {
        int n = 0;
        for (const sim::Call &call : c->journal())
            n += call.op == op;
        return n;
    }

private slots:
    void init()
    {
        c = sim::control();
        c->reset();
        p = testCreate();
    }
    void cleanup()
    {
        testDestroy(p);
        p = nullptr;
    }

    void exports()
    {
        DllVersionRecord v{};
        QVERIFY(testVersion(&v));
        QVERIFY(v.major >= 5);
        // The other edition's copy is the same library, with a bench of its own.
        const QByteArray other = qgetenv("GW_TEST_BIN") + "/libMorvikEcu.so";
        void *h = dlopen(other.constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(h, dlerror());
        auto make = reinterpret_cast<CreateClassInstanceFn>(dlsym(h, kCreateClassInstanceExport));
        auto drop = reinterpret_cast<DestroyClassInstanceFn>(dlsym(h, kDestroyClassInstanceExport));
        QVERIFY(make && drop && dlsym(h, kGetDLLVersionExport) && dlsym(h, kSetHostCallbacksExport));
        QVERIFY(sim::controlOf(other.constData()) != c);
        dlclose(h);
    }

    // Every number of both layouts against the shared table: shape, count, and "not supported".
    void memoryMatchesTable_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::newRow("older") << "type55";
        QTest::newRow("extended") << "type72";
    }
    void memoryMatchesTable()
    {
        QFETCH(QString, profile);
        open(profile.toUtf8().constData());
        const bool ext = c->extendedLayout();
        QCOMPARE(ext, profile == "type72");
        for (int n = 0; n < 256; ++n) {
            const paramdict::Entry *e = paramdict::find(n, ext);
            std::int32_t buf[256];
            std::fill(std::begin(buf), std::end(buf), kSentinel);
            if (!e) {
                QVERIFY2(!c->isSupported(n), qPrintable(QString::number(n)));
                QVERIFY(p->ReadParameter(descr::make(n, false, false, 1), buf));
                QCOMPARE(p->GetLastStatus(), st::NotSupported);
                QCOMPARE(buf[0], kSentinel);
                QVERIFY(!p->WriteValue(n, 1));
                QCOMPARE(p->GetLastStatus(), st::NotSupported);
                continue;
            }
            const int count = n == 84 ? 13 * 12 : e->elementCount();
            QCOMPARE(c->elementCount(n), count);
            const bool wide = n == 124 ? true : e->wide;
            QVERIFY(p->ReadParameter(descr::make(n, wide, e->isSigned, std::min(count, 255)), buf));
            QCOMPARE(p->GetLastStatus(), st::Ok);
            QCOMPARE(p->GetElementSize(n, 0), std::int8_t(wide ? 2 : 1));
            // Native width and sign: -1 comes back sign-extended, or as the unsigned maximum.
            const int bits = (wide ? descr::Wide : 0) | (e->isSigned ? descr::Signed : 0);
            const bool ok = p->WriteElement(n | bits, 0, -1);
            if (!ok || (e->flags & paramdict::ReadOnly)) {
                // Read-only in the table, or one of the ECU's own tables (readOnly() lists them).
                QVERIFY(!ok);
                QCOMPARE(p->GetLastStatus(), st::Refused);
                continue;
            }
            std::int32_t v = kSentinel;
            QVERIFY(p->ReadParameterCell(n | bits, &v, 0, 0));
            QCOMPARE(v, e->isSigned ? -1 : (wide ? 0xFFFF : 0xFF));
            QCOMPARE(c->peek(n, 0), v);
        }
    }

    void widthAndSign_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("writeBits");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("readBits");
        QTest::addColumn<int>("expected");
        QTest::newRow("16s kept") << 120 << 0x600 << -5 << 0x600 << -5;
        QTest::newRow("16s read unsigned") << 120 << 0x600 << -5 << 0x200 << 65531;
        QTest::newRow("8u truncated") << 5 << 0 << 300 << 0 << 44;
        QTest::newRow("8s map cell") << 149 << 0x400 << -3 << 0x400 << -3;
        QTest::newRow("8s read unsigned") << 149 << 0x400 << -3 << 0 << 253;
        QTest::newRow("16u truncated") << 16 << 0x200 << 70000 << 0x200 << 4464;
    }
    void widthAndSign()
    {
        QFETCH(int, number);
        QFETCH(int, writeBits);
        QFETCH(int, value);
        QFETCH(int, readBits);
        QFETCH(int, expected);
        open("type55");
        QVERIFY(p->WriteElement(number | writeBits, 0, value));
        std::int32_t v = kSentinel;
        QVERIFY(p->ReadParameterCell(number | readBits, &v, 0, 0));
        QCOMPARE(v, expected);
    }

    void readOnly_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("refused");
        for (int n : {0, 2, 14, 32, 35, 76, 91, 121, 193, 194, 206})
            QTest::addRow("older %d", n) << "type55" << n << true;
        QTest::newRow("extended 193 is the feature flags") << "type72" << 193 << false;
        QTest::newRow("extended 14") << "type72" << 14 << false;
        QTest::newRow("148 element 0 writable") << "type55" << 148 << false;
    }
    void readOnly()
    {
        QFETCH(QString, profile);
        QFETCH(int, number);
        QFETCH(bool, refused);
        open(profile.toUtf8().constData());
        const std::int32_t before = c->peek(number, 0);
        const bool wide =
            c->extendedLayout() ? paramdict::find(number, true)->wide : paramdict::find(number, false)->wide;
        const bool ok = p->WriteElement(number | (wide ? 0x200 : 0), 0, 7);
        QCOMPARE(ok, !refused);
        QCOMPARE(p->GetLastStatus(), refused ? st::Refused : st::Ok);
        QCOMPARE(c->peek(number, 0), refused ? before : 7);
    }

    void accessRules()
    {
        open("type55");
        std::int32_t buf[64];
        auto clear = [&] { std::fill(std::begin(buf), std::end(buf), kSentinel); };
        // A map row with the array flag: min(count, row length): 204/205 give 12, not 18.
        clear();
        QVERIFY(p->ReadParameterRow(descr::make(204, true, false, 18), buf, 3));
        QCOMPARE(buf[11] != kSentinel, true);
        QCOMPARE(buf[12], kSentinel);
        // K-map row with count C = 6.
        clear();
        QVERIFY(p->ReadParameterRow(descr::make(84, false, false, 6), buf, 12));
        QCOMPARE(buf[6], kSentinel);
        QCOMPARE(buf[5], c->peek(84, 12 * 12 + 5));
        // A row read without the array flag on a map: the native row.
        clear();
        QVERIFY(p->ReadParameterRow(84, buf, 0));
        QCOMPARE(buf[12], kSentinel);
        // Row and cell reads on a 1-D parameter address one element.
        c->poke(203, 7, 4321);
        clear();
        QVERIFY(p->ReadParameterRow(descr::make(203, true, false, 18), buf, 7));
        QCOMPARE(buf[0], 4321);
        QCOMPARE(buf[1], kSentinel);
        QVERIFY(p->ReadParameterCell(0x200 | 203, buf, 7, 0));
        QCOMPARE(buf[0], 4321);
        clear();
        QVERIFY(!p->ReadParameterCell(0x200 | 203, buf, 7, 1));
        QCOMPARE(p->GetLastStatus(), st::Refused);
        QCOMPARE(buf[0], kSentinel);
        // Without the array flag an array answers its element 0 (193 read as one value).
        c->poke(193, 0, 0x1234);
        QVERIFY(p->ReadParameter(0x200 | 193, buf));
        QCOMPARE(buf[0], 0x1234);
        // Out of range, count beyond the parameter (lenient, then strict), width in strict mode.
        QVERIFY(!p->WriteElement(27, 48, 1));
        QCOMPARE(p->GetLastStatus(), st::Refused);
        clear();
        QVERIFY(p->ReadParameter(descr::make(3, true, false, 5), buf));
        QCOMPARE(buf[2], kSentinel);
        c->setStrict(true);
        QVERIFY(!p->ReadParameter(descr::make(3, true, false, 5), buf));
        QCOMPARE(p->GetLastStatus(), st::Mismatch);
        QVERIFY(!p->ReadParameter(3, buf));
        QCOMPARE(p->GetLastStatus(), st::Mismatch);
        QVERIFY(!p->ReadParameter(descr::make(61, true, false, 12), buf)); // 61 is signed
        QCOMPARE(p->GetLastStatus(), st::Mismatch);
        QVERIFY(p->ReadParameter(descr::make(61, true, true, 12), buf));
        QVERIFY(p->ReadParameter(descr::make(124, false, true, 15), buf)); // 124: the profile's width
        // Addresses step by the element width.
        c->poke(12, 3, 2500);
        QVERIFY(p->ReadAtAddress(0x200 | 12, 6, buf));
        QCOMPARE(buf[0], 2500);
        QVERIFY(!p->ReadAtAddress(0x200 | 12, 5, buf));
        QVERIFY(p->WriteAtAddress(0x200 | 12, 8, 777));
        QCOMPARE(c->peek(12, 4), 777);
        // A row write on a map writes the row's count.
        std::int32_t row[12];
        std::iota(std::begin(row), std::end(row), 100);
        QVERIFY(p->WriteRow(descr::make(84, false, false, 6), row, 2));
        QCOMPARE(c->peek(84, 2 * 12 + 5), 105);
        QCOMPARE(c->peek(84, 2 * 12 + 6) == 106, false);
    }

    // Closed-link and not-supported conventions, the boot loader and the lost link.
    void linkStates()
    {
        RecordingForm win;
        p->SetNotifyWindow(platform::handleOf(&win));
        std::int32_t v = kSentinel;
        // Closed: reads fail with the link status, writes succeed and send nothing.
        QVERIFY(!p->IsConnected());
        QVERIFY(!p->ReadParameter(5, &v));
        QCOMPARE(p->GetLastStatus(), st::LinkClosed);
        QCOMPARE(v, kSentinel);
        const std::int32_t before = c->peek(5);
        QVERIFY(p->WriteValue(5, 99));
        QCOMPARE(p->GetLastStatus(), st::Ok);
        QCOMPARE(c->peek(5), before);
        c->setClosedWritesSucceed(false);
        QVERIFY(!p->WriteValue(5, 99));
        QCOMPARE(p->GetLastStatus(), st::LinkClosed);

        // Open: link-open event; InitLink keeps it open; Disconnect closes it.
        EcuIdRecord id{};
        QVERIFY(p->OpenAndIdentify(&id));
        QVERIFY(p->CheckApplication());
        p->InitLink();
        QVERIFY(p->IsConnected());
        QCOMPARE(c->linkState(), sim::LinkState::Open);
        p->Disconnect();
        QVERIFY(!p->IsConnected());
        QCOMPARE(win.kinds(), (QList<int>{1, 0}));

        // Lost link: IsConnected stays true, every exchange times out and costs the timeout.
        QVERIFY(p->Connect());
        c->loseLink(-1);
        const std::uint32_t t0 = c->now();
        QVERIFY(!p->ReadParameter(5, &v));
        QCOMPARE(p->GetLastStatus(), st::Timeout);
        QCOMPARE(c->now() - t0, 1200u);
        QVERIFY(p->IsConnected());
        QCOMPARE(c->linkState(), sim::LinkState::Silent);
        QVERIFY(!p->WriteValue(5, 1));
        QCOMPARE(p->GetLastStatus(), st::Timeout);
        QVERIFY(!p->Connect()); // a failed Connect closes the link
        QVERIFY(!p->IsConnected());

        // Back on the third Connect; inside the bracket only the net change is posted, once.
        c->loseLink(0, 2);
        QCOMPARE(win.kinds(), (QList<int>{1, 0, 1, 0}));
        win.messages.clear();
        p->BeginReconnect();
        QVERIFY(!p->Connect());
        QVERIFY(!p->Connect());
        QVERIFY(p->Connect());
        QVERIFY(win.kinds().isEmpty());
        p->EndReconnect();
        QCOMPARE(win.kinds(), QList<int>{1});

        // Boot loader only: identified and connected, but no application.
        c->reset("boot");
        p->SetNotifyWindow(nullptr);
        QVERIFY(p->OpenAndIdentify(&id));
        QVERIFY(p->IsConnected());
        QVERIFY(!p->CheckApplication());
        QCOMPARE(p->GetLastStatus(), st::NoApplication);
        QVERIFY(!p->ReadParameter(5, &v));
        QCOMPARE(p->GetLastStatus(), st::NoApplication);
        QVERIFY(!p->Connect());
        QVERIFY(!p->IsConnected());
        // No ECU at all.
        c->setAttached(false);
        QVERIFY(!p->OpenAndIdentify(&id));
        // The cable pulled.
        c->reset();
        QVERIFY(p->OpenAndIdentify(&id));
        c->pullCable();
        QVERIFY(!p->IsConnected());
    }

    void restart_data()
    {
        QTest::addColumn<int>("t1");
        QTest::addColumn<int>("t2");
        QTest::addColumn<int>("firstConnectOk"); // ms after the command
        QTest::addColumn<int>("readyAfter");     // ms after the command, -1 never
        QTest::newRow("default") << 1000 << 1500 << 1000 << 2500;
        QTest::newRow("slow") << 4000 << 8000 << 4000 << 12000;
        QTest::newRow("never ready") << 500 << -1 << 500 << -1;
    }
    void restart()
    {
        QFETCH(int, t1);
        QFETCH(int, t2);
        QFETCH(int, firstConnectOk);
        QFETCH(int, readyAfter);
        open("type55");
        c->setRestartTiming(t1, t2);
        p->SetTimeout(0);
        std::uint8_t data[5] = {};
        int count = 1;
        const std::uint32_t t0 = c->now();
        QVERIFY(p->Command(0x12, data, &count, 5));
        QCOMPARE(count, 1);
        p->Disconnect();
        int connectedAt = -1, readyAt = -1;
        for (int ms = 0; ms <= 30000 && readyAt < 0; ms += 500) {
            c->advance(int(t0 + ms - c->now()));
            if (connectedAt < 0 && p->Connect())
                connectedAt = ms;
            std::int32_t run = 0;
            if (connectedAt >= 0 && p->ReadParameter(2, &run) && run == 172)
                readyAt = ms;
        }
        QCOMPARE(connectedAt, firstConnectOk);
        QCOMPARE(readyAt, readyAfter);
    }

    void commands_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("geometry 12x11") << "type55" << 4 << QByteArray("\x54\x00", 2) << true
                                        << QByteArray("\x0c\x0c", 2);
        QTest::newRow("geometry 6x8") << "type93" << 4 << QByteArray("\x54\x00", 2) << true
                                      << QByteArray("\x06\x09", 2);
        QTest::newRow("init load/save") << "type55" << 0x11 << QByteArray(5, 0) << true << QByteArray("\x01");
        QTest::newRow("calibration start") << "type55" << 19 << QByteArray("00") << true << QByteArray();
        QTest::newRow("advanced reset") << "type55" << 36 << QByteArray("\x01") << true << QByteArray("\x01");
        QTest::newRow("advanced restart") << "type55" << 36 << QByteArray("\x02") << true << QByteArray("\x01");
        QTest::newRow("advanced end") << "type55" << 36 << QByteArray("\x03") << true << QByteArray("\x01");
        QTest::newRow("advanced unknown") << "type55" << 36 << QByteArray("\x09") << true << QByteArray(1, 0);
        QTest::newRow("unknown command") << "type55" << 0x55 << QByteArray(2, 0) << false << QByteArray();
        // A command the ECU does not answer: nothing received (the program reads the count).
        QTest::newRow("advanced reset, ECU silent") << "silent" << 36 << QByteArray("\x01") << false << QByteArray();
    }
    void commands()
    {
        QFETCH(QString, profile);
        QFETCH(int, code);
        QFETCH(QByteArray, sent);
        QFETCH(bool, ok);
        QFETCH(QByteArray, reply);
        const bool silent = profile == "silent";
        open(silent ? "type55" : profile.toUtf8().constData());
        if (silent)
            c->loseLink(-1);
        std::uint8_t data[8];
        std::memset(data, 0xEE, sizeof data);
        std::memcpy(data, sent.constData(), std::size_t(sent.size()));
        int count = 1; // the documented reply size is written whatever the count asks
        QCOMPARE(p->Command(code, data, &count, int(sent.size())), ok);
        if (!ok) {
            QCOMPARE(p->GetLastStatus(), silent ? st::Timeout : st::Refused);
            QCOMPARE(count, 0);
            QCOMPARE(QByteArray(reinterpret_cast<char *>(data), sent.size()), sent);
            return;
        }
        QCOMPARE(count, int(reply.size()));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(data), count), reply);
    }

    void standardCalibration()
    {
        open("type55");
        const std::int32_t k0 = c->peek(84, 0);
        std::uint8_t data[3] = {'0', '0', 0};
        int count = 0;
        QVERIFY(p->Command(19, data, &count, 2));
        int last = -1;
        for (int tick = 0; tick < 200 && last != 12; ++tick) {
            c->advance(50);
            std::memcpy(data, "00", 2);
            count = 0;
            QVERIFY(p->Command(20, data, &count, 2));
            QCOMPARE(count, 3);
            QVERIFY(int(data[0]) >= last);
            last = data[0];
        }
        QCOMPARE(last, 12);
        QVERIFY(c->peek(84, 0) != k0);
        // Scripted replies: error bits, an out-of-range phase, and a refused sub-command.
        c->setCommandReply(20, {13, 0x84, 0x01}, true, 1);
        QVERIFY(p->Command(20, data, &count, 2));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(data), count), QByteArray("\x0d\x84\x01", 3));
        c->setCommandReply(36, {}, true, 1);
        data[0] = 1;
        QVERIFY(p->Command(36, data, &count, 1));
        QCOMPARE(count, 0);
        // Stop: the ECU restarts.
        QVERIFY(p->Command(21, data, &count, 2));
        std::int32_t run = 0;
        QVERIFY(!p->ReadParameter(2, &run));
        QCOMPARE(p->GetLastStatus(), st::Timeout);
    }

    void advancedCalibration()
    {
        open("type55");
        const std::int32_t k0 = c->peek(84, 0);
        // The live view starts it through 217 element 0 bit 0.
        QVERIFY(p->WriteElement(217, 0, 1));
        std::uint8_t blk[50];
        int len = 50;
        QVERIFY(p->ReadPacket(3, blk, &len));
        QCOMPARE(len, 7);
        QCOMPARE(int(blk[6]), 1);
        QCOMPARE(int(blk[0]), 0);
        // Sampling: the areas fill up to the counts that 233 asks for.
        c->advance(4100);
        QVERIFY(p->ReadPacket(3, blk, &len));
        QCOMPARE(int(blk[6]), 3);
        QVERIFY(c->peek(204, 0) > 0);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(int(blk[k]), c->peek(233, k));
        // Reset: stopped, samples gone, bit cleared.
        std::uint8_t sub = 1;
        int count = 1;
        QVERIFY(p->Command(36, &sub, &count, 1));
        QCOMPARE(c->advancedCalibrationPhase(), 0);
        QCOMPARE(c->peek(204, 0), 0);
        QCOMPARE(c->peek(217, 0) & 1, 0);
        // Restart, then force the end: K map rebuilt, 216 differences, phase 7.
        sub = 2;
        QVERIFY(p->Command(36, &sub, &count, 1));
        QCOMPARE(c->advancedCalibrationPhase(), 1);
        sub = 3;
        QVERIFY(p->Command(36, &sub, &count, 1));
        QCOMPARE(c->advancedCalibrationPhase(), 7);
        QVERIFY(c->peek(84, 0) != k0 || c->peek(216, 1) != 0);
        QCOMPARE(c->peek(217, 0) & 1, 0);
    }

    void packets()
    {
        open("type55"); // cylinder code 3: injectors A-D
        std::uint8_t buf[64];
        int len = 50;
        QVERIFY(p->ReadPacket(1, buf, &len));
        QCOMPARE(len, 50);
        const int rpm = buf[0] | (buf[1] << 8);
        QVERIFY(rpm > 600 && rpm < 2600);
        QVERIFY(buf[11] & 0x80); // level reading shown
        // The room given bounds the answer; a scripted short frame hides bank 2.
        len = 30;
        QVERIFY(p->ReadPacket(1, buf, &len));
        QCOMPARE(len, 30);
        c->setPacketLength(1, 19);
        len = 50;
        QVERIFY(p->ReadPacket(1, buf, &len));
        QCOMPARE(len, 19);
        // Injection times: four injectors, no gas yet.
        std::memset(buf, 0, sizeof buf);
        len = 40;
        QVERIFY(p->ReadPacket(4, buf, &len));
        QCOMPARE(len, 20);
        QVERIFY((buf[6] | (buf[7] << 8)) != 0xFFFF);
        QCOMPARE(buf[8] | (buf[9] << 8), 0xFFFF);
        QVERIFY(p->ReadPacket(5, buf, &len));
        QCOMPARE(buf[0] | (buf[1] << 8), 0xFFFF);
        // On gas, excluded injectors (mask 172) show no gas time.
        c->setOnGas(true);
        QVERIFY(p->WriteValue(0x200 | 172, 0x2));
        QVERIFY(p->ReadPacket(5, buf, &len));
        QVERIFY((buf[0] | (buf[1] << 8)) != 0xFFFF);
        QCOMPARE(buf[2] | (buf[3] << 8), 0xFFFF);
        len = 50;
        QVERIFY(p->ReadPacket(1, buf, &len));
        QVERIFY(buf[11] & 0x10);
        // Engine-management block.
        len = 50;
        QVERIFY(p->ReadPacket(8, buf, &len));
        QCOMPARE(len, 11);
        // A failed packet read leaves the buffer as it was.
        c->addFault({Op::ReadPacket, 8, -1, 0, 1, false, st::Timeout});
        std::memset(buf, 0xAB, sizeof buf);
        QVERIFY(!p->ReadPacket(8, buf, &len));
        QCOMPARE(int(buf[0]), 0xAB);

        // By descriptor (bit 0x800): the low byte names the packet; another number gives the
        // parameter's bytes, little-endian, within the room; one the ECU lacks answers 4 alone.
        c->setPacketLength(1, -1);
        len = 64;
        QVERIFY(p->ReadPacket(descr::RawPacket | 1, buf, &len));
        QCOMPARE(len, 50);
        c->poke(12, 1, 0x1234);
        len = 3;
        QVERIFY(p->ReadPacket(descr::RawPacket | descr::Wide | 12, buf, &len));
        QCOMPARE(len, 3);
        QCOMPARE(int(buf[2]), 0x34);
        c->setSupported(217, false);
        std::memset(buf, 0xAB, sizeof buf);
        len = 64;
        QVERIFY(p->ReadPacket(descr::RawPacket | 217, buf, &len));
        QCOMPARE(p->GetLastStatus(), st::NotSupported);
        QCOMPARE(len, 0);
        QCOMPARE(int(buf[0]), 0xAB);
        // A plain number that names no packet is refused.
        len = 64;
        QVERIFY(!p->ReadPacket(2, buf, &len));
        QCOMPARE(p->GetLastStatus(), st::Refused);
        QCOMPARE(int(buf[0]), 0xAB);
    }

    // Packets 4 and 5 carry times only in the slots A-H, I, L that the cylinder count puts in
    // use (bank 1 A-D and I, bank 2 E-H and L); the others read 0xFFFF.
    void injectorSlots_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("inUse"); // bit 0 A ... bit 7 H, bit 8 I, bit 9 L
        QTest::newRow("1 cylinder") << 0 << 0x000;
        QTest::newRow("2") << 1 << 0x003;
        QTest::newRow("3") << 2 << 0x007;
        QTest::newRow("4") << 3 << 0x00F;
        QTest::newRow("5: no D") << 4 << 0x037;
        QTest::newRow("6: no D") << 5 << 0x077;
        QTest::newRow("7: no D, H") << 6 << 0x077;
        QTest::newRow("8") << 7 << 0x0FF;
        QTest::newRow("10") << 9 << 0x3FF;
    }
    void injectorSlots()
    {
        QFETCH(int, code);
        QFETCH(int, inUse);
        open("type55");
        c->poke(52, 0, code);
        c->setOnGas(true);
        for (int packet : {4, 5}) {
            std::uint8_t buf[40];
            int len = 40;
            QVERIFY(p->ReadPacket(packet, buf, &len));
            QCOMPARE(len, 20);
            int got = 0;
            for (int i = 0; i < 10; ++i)
                got |= (buf[2 * i] | (buf[2 * i + 1] << 8)) != 0xFFFF ? 1 << i : 0;
            QCOMPARE(got, inUse);
        }
    }

    void fuelSwitch()
    {
        open("type55");
        QVERIFY(!c->onGas());
        std::int32_t w[2] = {c->peek(3, 0), c->peek(3, 1)};
        auto writeFlags = [&] { QVERIFY(p->WriteParameter(descr::make(3, true, false, 2), w)); };
        w[0] |= 0x0800;
        writeFlags();
        w[0] ^= 0x1000;
        writeFlags();
        w[0] &= ~0x0800;
        writeFlags();
        QVERIFY(c->onGas());
    }

    // The engine warms up and changes over to gas; a written configuration clears the errors.
    void engineAndErrors()
    {
        open("type55");
        c->setRpm(2000);
        std::uint8_t f[50];
        int len = 50;
        QVERIFY(p->ReadPacket(1, f, &len));
        const int coldCode = f[12];
        c->advance(20000);
        QVERIFY(!c->onGas());
        c->advance(20000);
        QVERIFY(p->ReadPacket(1, f, &len));
        QVERIFY(c->onGas());
        QVERIFY(f[11] & 0x10);
        QVERIFY(f[12] < coldCode); // hotter: lower NTC code
        std::int32_t seconds = 0;
        QVERIFY(p->ReadParameterRow(0x200 | 86, &seconds, 0));
        QVERIFY(seconds > 0);

        // Start and restart without a configuration written: the errors stay.
        c->raiseError(5);
        std::uint8_t d[5] = {};
        int count = 1;
        QVERIFY(p->Command(0x11, d, &count, 5));
        QVERIFY(p->WriteValue(0x200 | 30, 45000));
        QVERIFY(p->Command(0x12, d, &count, 5));
        QCOMPARE(c->peek(29, 0), 0x20);
        // With a configuration written they are cleared.
        p->Disconnect();
        c->advance(3000);
        QVERIFY(p->Connect());
        QVERIFY(p->Command(0x11, d, &count, 5));
        QVERIFY(p->WriteValue(17, 4));
        QVERIFY(p->Command(0x12, d, &count, 5));
        QCOMPARE(c->peek(29, 0), 0);
    }

    // An engine profile moves rpm and both temperatures along its points, by hook and by
    // scenario key; an empty profile gives the idle model back.
    void engineProfile()
    {
        open("type55");
        std::uint8_t f[50];
        int len = 50;
        auto read = [&] {
            len = 50;
            QVERIFY(p->ReadPacket(1, f, &len));
        };
        c->setEngineProfile({{0, 1000, 20, 18}, {10000, 3000, 80, 40}, {20000, 0, 80, 40}});
        read();
        QCOMPARE(f[0] | (f[1] << 8), 1000);
        const int coldReducer = f[12], coldGas = f[16];
        c->advance(5000);
        read();
        QCOMPARE(f[0] | (f[1] << 8), 2000);
        QVERIFY(f[12] < coldReducer && f[16] < coldGas);
        c->advance(5000);
        read();
        QCOMPARE(f[0] | (f[1] << 8), 3000);
        const int hotReducer = f[12];
        c->advance(60000); // past the last point: engine off, temperatures held
        read();
        QCOMPARE(f[0] | (f[1] << 8), 0);
        QCOMPARE(int(f[12]), hotReducer);
        c->setRpm(1500); // the rpm override still wins
        read();
        QCOMPARE(f[0] | (f[1] << 8), 1500);
        c->setRpm(-1);

        QVERIFY(c->applyScenario("engine=0:4000:90:50, 1000:4000:90:50"));
        read();
        QCOMPARE(f[0] | (f[1] << 8), 4000);
        QVERIFY(c->applyScenario("engine=idle"));
        read();
        QVERIFY(std::abs((f[0] | (f[1] << 8)) - 800) < 1700);
        const char *bad[] = {"engine=0:800:20", "engine=1000:800:20:18,0:900:20:18", "engine=0:800:x:18",
                             "engine=0:800:nan:18", "engine=0:-5:20:18"};
        for (const char *b : bad)
            QVERIFY2(!c->applyScenario(b), b);
    }

    // Byte overrides of packets 1 and 8 replace the masked bits for a number of reads or until
    // cleared, and stack on one byte.
    void packetOverrides()
    {
        open("type55");
        c->setRpm(2500);
        std::uint8_t f[50];
        int len = 50;
        auto read = [&](int packet) {
            len = 50;
            std::memset(f, 0, sizeof f);
            QVERIFY(p->ReadPacket(packet, f, &len));
        };
        read(1);
        const int status11 = f[11];
        QCOMPARE(int(f[10]), 0);
        QVERIFY(c->overridePacketByte(1, 10, 0x19, 0xFF, 2));
        QVERIFY(c->overridePacketByte(1, 11, 0x05, 0x05, -1));
        QVERIFY(c->overridePacketByte(8, 2, 0x00, 0x04, 1));
        QVERIFY(c->overridePacketByte(8, 10, 0x05, 0x07));
        QVERIFY(!c->overridePacketByte(8, 11, 1));
        QVERIFY(!c->overridePacketByte(4, 0, 1));
        read(1);
        QCOMPARE(int(f[10]), 0x19);
        QCOMPARE(int(f[11]), status11 | 0x05);
        read(1);
        QCOMPARE(int(f[10]), 0x19);
        read(1);
        QCOMPARE(int(f[10]), 0); // two reads taken
        QCOMPARE(int(f[11]), status11 | 0x05);
        read(8);
        QCOMPARE(int(f[2]), 0); // rpm > 2000 sets open loop; the override clears it once
        QCOMPARE(int(f[10]), 0x05);
        read(8);
        QCOMPARE(int(f[2]), 0x04);
        c->clearPacketOverrides(1);
        read(1);
        QCOMPARE(int(f[11]), status11);
        read(8);
        QCOMPARE(int(f[10]), 0x05);
        c->clearPacketOverrides();
        read(8);
        QCOMPARE(int(f[10]), 0x01);
    }

    void records_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("byte4");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("extended");
        QTest::newRow("type55") << "type55" << 55 << 0 << 2 << false;
        QTest::newRow("type50") << "type50" << 50 << 0 << 2 << false;
        QTest::newRow("type93") << "type93" << 93 << 0 << 4 << false;
        QTest::newRow("type3") << "type3" << 3 << 88 << 3 << false;
        QTest::newRow("type72") << "type72" << 72 << 0 << 5 << true;
    }
    void records()
    {
        QFETCH(QString, profile);
        QFETCH(int, byte1);
        QFETCH(int, byte4);
        QFETCH(int, level);
        QFETCH(bool, extended);
        c->reset(profile.toUtf8().constData());
        EcuIdRecord id{};
        QVERIFY(p->OpenAndIdentify(&id));
        QCOMPARE(int(id.bytes[1]), byte1);
        QCOMPARE(int(id.bytes[4]), byte4);
        EcuInfoRecord info{};
        QVERIFY(p->ReadEcuInfo(&info));
        QCOMPARE(int(info.ecuType), byte1);
        QCOMPARE(int(info.typeExt), byte4);
        QCOMPARE(int(info.firmwareLevel), level);
        QCOMPARE(c->extendedLayout(), extended);
        QCOMPARE(int(info.customerCode), int(id.bytes[0]));
        // A customer-code write shows at once in both records.
        QVERIFY(p->WriteValue(64, 17));
        QVERIFY(p->ReadEcuInfo(&info));
        QCOMPARE(int(info.customerCode), 17);
        QVERIFY(p->OpenAndIdentify(&id));
        QCOMPARE(int(id.bytes[0]), 17);
        if (!extended) {
            QVERIFY(p->WriteValue(0x200 | 51, 11));
            QVERIFY(p->ReadEcuInfo(&info));
            QCOMPARE(info.subCustomerCode, 11u);
        }
        // The identity differs from one profile to another.
        std::int32_t a[20], b[20];
        QVERIFY(p->ReadParameter(descr::make(0, false, false, 20), a));
        c->selectProfile(profile == "type55" ? "type50" : "type55");
        QVERIFY(p->ReadParameter(descr::make(0, false, false, 20), b));
        QVERIFY(!std::equal(a, a + 20, b));
    }

    void freshEcu()
    {
        open("fresh");
        EcuInfoRecord info{};
        QVERIFY(p->ReadEcuInfo(&info));
        QCOMPARE(int(info.customerCode), 253);
        QCOMPARE(info.subCustomerCode, 0u);
        std::int32_t mark = 0;
        QVERIFY(p->ReadParameter(1, &mark));
        QCOMPARE(mark & 1, 1);
    }

    void programming_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("brokenChecksum");
        QTest::addColumn<int>("scripted");
        QTest::addColumn<int>("expected");
        QTest::newRow("success") << "type55" << false << 0 << 0;
        QTest::newRow("from the boot loader") << "boot" << false << 0 << 0;
        QTest::newRow("bad checksum") << "type55" << true << 0 << -2;
        QTest::newRow("low battery") << "type55" << false << 1 << 1;
        QTest::newRow("P-code") << "type55" << false << -1007 << -1007;
    }
    void programming()
    {
        QFETCH(QString, profile);
        QFETCH(bool, brokenChecksum);
        QFETCH(int, scripted);
        QFETCH(int, expected);
        open(profile.toUtf8().constData());
        RecordingForm wait;
        p->SetNotifyWindow(platform::handleOf(&wait));
        c->poke(59, 0, 9);
        c->poke(64, 0, 17);
        if (scripted)
            c->setProgrammingResults({scripted});
        const QByteArray block = srecordBlock(brokenChecksum);
        const int r = p->ProgramFromMemory(reinterpret_cast<const std::uint8_t *>(block.constData()), 2, 0, 1);
        QCOMPARE(r, expected);
        if (expected != 0)
            return;
        // Progress was sent synchronously and adds up to 100.
        int sum = 0;
        for (const RecordingForm::Msg &m : wait.messages)
            if (m.msg == platform::WM_DATI_PROGRESS && m.l != 0)
                sum += int(m.w);
        QCOMPARE(sum, 100);
        // The new application restarts: codes unset, counters zero, no reset mark.
        p->Disconnect();
        c->advance(3000 + 1500);
        QVERIFY(p->Connect());
        EcuInfoRecord info{};
        QVERIFY(p->ReadEcuInfo(&info));
        QCOMPARE(int(info.customerCode), 253);
        QCOMPARE(info.subCustomerCode, 0u);
        std::int32_t v = -1;
        QVERIFY(p->ReadParameter(1, &v));
        QCOMPARE(v & 1, 0);
        QVERIFY(p->ReadParameter(0x200 | 59, &v));
        QCOMPARE(v, 0);
        QVERIFY(p->CheckApplication());
    }

    void programmingSequence()
    {
        open("type55");
        c->setProgrammingResults({2, -3, 0});
        const QByteArray block = srecordBlock();
        auto attempt = [&] {
            return p->ProgramFromMemory(reinterpret_cast<const std::uint8_t *>(block.constData()), 2, 0, 1);
        };
        QCOMPARE(attempt(), 2);
        QCOMPARE(attempt(), -3);
        QCOMPARE(attempt(), 0);
        // From a file: the same text, the same results; a file that cannot be read is a bad block.
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("fw.s19");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(block.mid(4));
        file.close();
        c->advance(4500); // the new application has started
        c->setProgrammingResults({1});
        QCOMPARE(p->ProgramFromFile(qPrintable(path), 2, 0, 1), 1);
        QCOMPARE(p->ProgramFromFile(qPrintable(path), 2, 0, 1), 0);
        QCOMPARE(p->ProgramFromFile(qPrintable(path + ".none"), 2, 0, 1), -1);
        // The C05 road: a boot loader whose Connect failed (link closed) is still programmed.
        c->reset("boot");
        EcuIdRecord id{};
        QVERIFY(p->OpenAndIdentify(&id));
        QVERIFY(!p->Connect());
        QCOMPARE(attempt(), 0);
        c->advance(4500);
        QVERIFY(p->Connect());
        QVERIFY(p->CheckApplication());
        // No ECU answering: nothing is written.
        c->setAttached(false);
        QCOMPARE(attempt(), -3);
    }

    // Injected faults: per operation, number, index and n-th call; status 4 per parameter.
    void faults()
    {
        open("type55");
        std::int32_t v = kSentinel;
        c->addFault({Op::ReadParameterRow, 204, 5, 0, 1, false, st::Timeout});
        for (int row = 0; row < 6; ++row) {
            std::int32_t r[12];
            const bool ok = p->ReadParameterRow(descr::make(204, true, false, 18), r, row);
            QCOMPARE(ok, row != 5);
        }
        // The second WriteValue of 64 fails; the first passes.
        c->addFault({Op::WriteValue, 64, -1, 1, 1, false, st::Refused});
        QVERIFY(p->WriteValue(64, 3));
        QVERIFY(!p->WriteValue(64, 4));
        QCOMPARE(c->peek(64), 3);
        // Status 4 together with another bit.
        c->addFault({Op::ReadParameter, 122, -1, 0, 1, true, st::NotSupported | st::Timeout});
        QVERIFY(p->ReadParameter(122, &v));
        QCOMPARE(p->GetLastStatus(), st::NotSupported | st::Timeout);
        QCOMPARE(v, kSentinel);
        // A parameter taken away: reads succeed with 4 alone, writes fail with 4.
        c->setSupported(217, false);
        std::int32_t s[10];
        std::fill(std::begin(s), std::end(s), kSentinel);
        QVERIFY(p->ReadParameter(descr::make(217, false, false, 10), s));
        QCOMPARE(p->GetLastStatus(), st::NotSupported);
        QCOMPARE(s[0], kSentinel);
        QVERIFY(!p->WriteElement(217, 0, 1));
        QCOMPARE(p->GetLastStatus(), st::NotSupported);
        c->setSupported(217, true);
        QVERIFY(c->isSupported(217));
        // Identification faults.
        c->addFault({Op::OpenAndIdentify, -1, -1, 0, 1, false, st::Timeout});
        EcuIdRecord id{};
        QVERIFY(!p->OpenAndIdentify(&id));
        QVERIFY(p->OpenAndIdentify(&id));
        c->addFault({Op::ReadEcuInfo, -1, -1, 0, 1, false, st::Timeout});
        EcuInfoRecord info{};
        QVERIFY(!p->ReadEcuInfo(&info));
        // Latency per operation costs virtual time.
        c->setLatency(Op::ReadPacket, 30);
        std::uint8_t b[50];
        int len = 50;
        const std::uint32_t t0 = c->now();
        QVERIFY(p->ReadPacket(1, b, &len));
        QCOMPARE(c->now() - t0, 30u);
        // Error codes land in the error flags of the layout.
        c->raiseError(12);
        QCOMPARE(c->peek(29, 1), 0x10);
    }

    // The start-up calls and the texts, as the journal and the hooks show them.
    void journalAndTexts()
    {
        p->SetComPort(0);
        p->SetLinkOption1(5);
        p->SetTimeout(1200);
        p->SetLinkOption3(0);
        p->SetLinkOption2(0);
        p->InitLink();
        p->SetCaption(u"Workshop");
        p->SetMessageText(u"No reply", 1);
        p->SetMessageText(u"PIN", 20);
        const std::vector<Op> order = {Op::SetComPort,     Op::SetLinkOption1, Op::SetTimeout,
                                       Op::SetLinkOption3, Op::SetLinkOption2, Op::InitLink};
        for (std::size_t i = 0; i < order.size(); ++i)
            QCOMPARE(c->opName(c->journal()[i].op), c->opName(order[i]));
        QCOMPARE(c->linkOption(1), 5);
        QCOMPARE(c->timeoutMs(), 1200);
        QVERIFY(c->caption() == u"Workshop");
        QVERIFY(c->messageText(20) == u"PIN");
        QCOMPARE(c->messageTextCount(), 2);
        // Auto-detection reports the port in use.
        QCOMPARE(p->GetComPort(), 3);
        p->SetComPort(7);
        QCOMPARE(p->GetComPort(), 7);
        QCOMPARE(lastOps(Op::GetComPort), 2);
        // Writes are journalled with their values.
        open("type55");
        p->WriteElement(53, 2, 'A');
        const sim::Call &last = c->journal().back();
        QCOMPARE(last.number, 53);
        QCOMPARE(last.a, 2);
        QCOMPARE(last.values.at(0), std::int32_t('A'));
    }

    void deviceAndLinkCost()
    {
        RecordingForm win;
        p->SetNotifyWindow(platform::handleOf(&win));
        QVERIFY(p->IsDevicePresent());
        c->setDevicePresent(false);
        QVERIFY(!p->IsDevicePresent());
        QCoreApplication::sendPostedEvents(&win);
        QCOMPARE(win.messages.size(), 1);
        QCOMPARE(win.messages[0].msg, 0x0219u);
        QCOMPARE(win.messages[0].w, std::uintptr_t(7));
        // At 57600 baud a whole read of the 216 petrol-map words costs about 75 ms.
        open("type55");
        c->setLinkSpeed(57600, 3);
        std::int32_t map[216];
        const std::uint32_t t0 = c->now();
        QVERIFY(p->ReadParameter(descr::make(204, true, false, 216), map));
        QVERIFY(c->now() - t0 >= 76 && c->now() - t0 <= 80);
        QVERIFY(c->linkTimeMs() > 70);
    }

    // With the program's clock handed over, restart waits follow the program's virtual time.
    void hostClock()
    {
        platform::VirtualClock clock(50000);
        platform::ScopedService<platform::Clock> scoped(&clock);
        testSetHost(&sim::programHost());
        struct Uncouple {
            ~Uncouple() { testSetHost(nullptr); }
        } uncouple;
        c->reset("type55");
        QCOMPARE(c->now(), 50000u);
        EcuIdRecord id{};
        QVERIFY(p->OpenAndIdentify(&id));
        std::uint8_t d[5] = {};
        int count = 1;
        QVERIFY(p->Command(0x12, d, &count, 5));
        p->Disconnect();
        int tries = 0;
        while (!p->Connect() && tries < 40) {
            clock.sleep(500);
            ++tries;
        }
        // Back after t1 = 1000 ms: the third Connect, as the reconnect loop of 500 ms steps sees it.
        QCOMPARE(tries, 2);
        QCOMPARE(clock.tickCount(), 51000u);
    }

    // The program's loader finds the library beside itself and tears it down the way it must.
    void loadsThroughTheLoader()
    {
        const QString before = platform::Library::libraryFolder();
        platform::Library::setLibraryFolder(QString::fromLocal8Bit(qgetenv("GW_TEST_BIN")));
        {
            TVydConnection conn;
            conn.SetDllName("ZadovUvi.dll");
            QVERIFY(conn.LoadLibrary());
            QVERIFY(conn.Protocol);
            // The same copy as the one linked here: one bench.
            QCOMPARE(sim::controlOf(qPrintable(qgetenv("GW_TEST_BIN") + "/libZadovUvi.so")), c);
            c->clearJournal();
            EcuIdRecord id{};
            QVERIFY(conn.Protocol->OpenAndIdentify(&id));
            conn.Unload();
            QCOMPARE(c->journal().back().op, Op::Disconnect);
        }
        platform::Library::setLibraryFolder(before);
    }

    void scenarios()
    {
        QVERIFY(c->applyScenario("profile=type93\nkmap=10,6\ncustomer=5\nclosedwrites=fail\n"));
        QCOMPARE(QString::fromStdString(c->profileName()), QString("type93"));
        QCOMPARE(c->peek(64), 5);
        QVERIFY(!p->WriteValue(5, 1)); // closed link, failing policy
        EcuIdRecord id{};
        QVERIFY(p->OpenAndIdentify(&id));
        std::uint8_t g[2] = {84, 0};
        int count = 1;
        QVERIFY(p->Command(4, g, &count, 2));
        QCOMPARE(int(g[0]), 10);
        QCOMPARE(int(g[1]), 7);
        QVERIFY(c->applyScenario("type=71"));
        QVERIFY(c->extendedLayout());
        QVERIFY(!c->applyScenario("colour=blue"));
        QVERIFY(!c->applyScenario("kmap=7,3"));
        // A number outside 0-255 is refused, not taken as another parameter's.
        QVERIFY(c->isSupported(3));
        QVERIFY(!c->applyScenario("unsupported=259"));
        QVERIFY(c->isSupported(3));
        QVERIFY(!c->lastLog().empty());
        QVERIFY(!c->selectProfile("nonesuch"));
    }

    // The ECU keeps its memory in a state file; a corrupt or foreign file gives the factory state.
    void stateFile()
    {
        QTemporaryDir dir;
        const std::string path = QDir(dir.path()).filePath("ecu.state").toStdString();
        c->reset("type55");
        QVERIFY(c->applyScenario(("state=" + path).c_str()));
        c->poke(53, 2, 'Z');
        QVERIFY(c->saveState());
        c->reset("type55");
        QCOMPARE(c->peek(53, 2), std::int32_t('F'));
        QVERIFY(c->applyScenario(("state=" + path).c_str()));
        QCOMPARE(c->peek(53, 2), std::int32_t('Z'));
        // The scenario's errors are raised on top of the memory the file brings back.
        c->reset("type55");
        QVERIFY(c->applyScenario(("state=" + path + "\nerrors=5").c_str()));
        QCOMPARE(c->peek(53, 2), std::int32_t('Z'));
        QCOMPARE(c->peek(29, 0) & 0x20, 0x20);

        // Corrupt: one digit changed.
        QFile f(QString::fromStdString(path));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        text.replace("p53=0,0,90", "p53=0,0,91");
        f.seek(0);
        f.write(text);
        f.close();
        c->reset("type55");
        QVERIFY(c->applyScenario(("state=" + path).c_str()));
        QCOMPARE(c->peek(53, 2), std::int32_t('F'));
        QVERIFY(c->lastLog().find("corrupt") != std::string::npos);

        // Foreign: the file of another ECU profile.
        c->reset("type55");
        QVERIFY(c->applyScenario(("state=" + path).c_str()));
        c->poke(53, 2, 'Q');
        QVERIFY(c->saveState());
        c->reset("type50");
        QVERIFY(c->applyScenario(("state=" + path).c_str()));
        QCOMPARE(c->peek(53, 2), std::int32_t('F'));
        QVERIFY(c->lastLog().find("another ECU") != std::string::npos);
    }
};

QTEST_MAIN(TestSimEcu)
#include "tst_simecu.moc"
