/*
 * Qt Test cases for TVydConnection, which loads a protocol library, checks its version, creates
 * its protocol object and later closes the link and frees it. Each case opens a FakeControl, a
 * second handle on the same fake library, to set the reported version and read the journal of
 * calls. Message boxes go to a scripted recorder, and init clears it before every case. The cases
 * cover the version rule, every failed load and its single error box, the host callbacks handed to
 * a library that exports _SetHostCallbacks, unloading by Unload or destructor, and an Unload that
 * waits for another thread's Lock.
 */
#include "kit/VydConnection.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <memory>

using namespace platform;

namespace {
// A second handle on a test library: it shares the library's state with the component's
// handle and keeps the journal alive after the component frees the library.
struct FakeControl {
    // Loads through the same library folder as the component. If loading fails, every function
    // pointer stays null.
    explicit FakeControl(const QString &dllName)
    {
        if (!lib.load(dllName))
            return;
        setVersion = reinterpret_cast<void (*)(unsigned, unsigned, unsigned)>(lib.resolve("fake_setVersion"));
        journalFn = reinterpret_cast<const char *(*)()>(lib.resolve("fake_journal"));
        clearFn = reinterpret_cast<void (*)()>(lib.resolve("fake_clearJournal"));
        objectsFn = reinterpret_cast<int (*)()>(lib.resolve("fake_objects"));
        // Starts from an empty journal, so only the component's calls after this point show.
        clearFn();
    }
    // The library's pointer is valid only until its journal changes, so the text is copied at
    // once. With no library, the journal is empty.
    QString journal() const { return journalFn ? QString::fromLatin1(journalFn()) : QString(); }
    int objects() const { return objectsFn ? objectsFn() : 0; }
    Library lib;
    void (*setVersion)(unsigned, unsigned, unsigned) = nullptr;
    const char *(*journalFn)() = nullptr;
    void (*clearFn)() = nullptr;
    int (*objectsFn)() = nullptr;
};

// Records the numbered window messages it receives.
class MessageSink : public QObject {
public:
    // Three entries per message: the message number, then wParam and lParam converted to unsigned.
    QList<unsigned> got;
    bool event(QEvent *e) override
    {
        // Every other event goes to QObject unchanged.
        if (e->type() != winMessageEventType())
            return QObject::event(e);
        const auto *m = static_cast<WinMessageEvent *>(e);
        got << m->message << unsigned(m->wParam) << unsigned(m->lParam);
        return true;
    }
};

// verifyFailureBox compares this text exactly.
const QString kFailure = QStringLiteral("SER dll not found or out of date!");
} // namespace

class TestVydConnection : public QObject {
    Q_OBJECT
    ScriptedMessageBoxes boxes;
    // Held by pointer so the recorder is installed in initTestCase and removed in cleanupTestCase,
    // before the library folder is cleared.
    std::unique_ptr<ScopedService<MessageBoxes>> useBoxes;

    void verifyFailureBox()
    {
        // A failed load shows exactly one box: this caption, the error icon as its only flag, and
        // no owner window.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, kFailure);
        QCOMPARE(boxes.last().caption, QStringLiteral("Connection"));
        QCOMPARE(boxes.last().flags, unsigned(mb::IconError));
        QVERIFY(!boxes.last().hadOwner);
    }

private slots:
    void initTestCase()
    {
        // Without this variable the folder would be wrong and every load would fail.
        QVERIFY(!qEnvironmentVariable("GW_TEST_BIN").isEmpty());
        Library::setLibraryFolder(qEnvironmentVariable("GW_TEST_BIN") + QStringLiteral("/kit-test-libs"));
        useBoxes = std::make_unique<ScopedService<MessageBoxes>>(&boxes);
    }
    void cleanupTestCase()
    {
        useBoxes.reset();
        Library::setLibraryFolder(QString());
    }
    // Failure boxes are expected here: each test checks the ones it caused.
    void init() { boxes.clear(); }

    void versionRule_data()
    {
        QTest::addColumn<QString>("dllName");
        QTest::addColumn<unsigned>("major");
        QTest::addColumn<unsigned>("minor");
        QTest::addColumn<bool>("loads");
        // A SerVydDL library needs major version 5 or more; 4.99 falls short regardless of the
        // minor version.
        QTest::newRow("SerVydDL 4.99 rejected") << "SerVydDL.dll" << 4u << 99u << false;
        QTest::newRow("SerVydDL 5.0 accepted") << "SerVydDL.dll" << 5u << 0u << true;
        QTest::newRow("SerVydDL 6.0 accepted") << "SerVydDL.dll" << 6u << 0u << true;
        // The name is matched ignoring case, yet here only major 1 is required.
        QTest::newRow("servyddl (other case) 1.0 accepted") << "servyddl.dll" << 1u << 0u << true;
        QTest::newRow("servyddl (other case) 0.9 rejected") << "servyddl.dll" << 0u << 9u << false;
        // Any other name needs major version 1 or more.
        QTest::newRow("other name 0.9 rejected") << "FakeProto.dll" << 0u << 9u << false;
        QTest::newRow("other name 1.0 accepted") << "FakeProto.dll" << 1u << 0u << true;
        QTest::newRow("other name 4.0 accepted") << "FakeProto.dll" << 4u << 0u << true;
        // 0x80000000 would be negative as a signed int; it must be compared unsigned, which
        // accepts it.
        QTest::newRow("major above 2^31 compares unsigned") << "FakeProto.dll" << 0x80000000u << 0u << true;
    }
    void versionRule()
    {
        QFETCH(QString, dllName);
        QFETCH(unsigned, major);
        QFETCH(unsigned, minor);
        QFETCH(bool, loads);
        // Opened before the connection so the version set next is what _GetDLLVersion reports to
        // it.
        FakeControl fake(dllName);
        QVERIFY(fake.setVersion);
        fake.setVersion(major, minor, 7);
        {
            TVydConnection conn;
            conn.SetDllName(dllName);
            QCOMPARE(conn.LoadLibrary(), loads);
            QCOMPARE(conn.DllLoaded(), loads);
            QCOMPARE(conn.Protocol != nullptr, loads);
            if (loads) {
                QCOMPARE(boxes.count(), 0);
                // A successful load calls exactly two functions: the version check, then the
                // object's creation.
                QCOMPARE(fake.journal(), QStringLiteral("GetDLLVersion\nCreateClassInstance\n"));
            } else {
                verifyFailureBox();
                // A rejected version stops the load before any object is created.
                QCOMPARE(fake.journal(), QStringLiteral("GetDLLVersion\n"));
            }
        }
        // Zero whether the load succeeded or not: destroying the connection destroyed its object.
        QCOMPARE(fake.objects(), 0);
    }

    // A library that exports _SetHostCallbacks gets the program's clock, message posting and
    // log once its object exists, and loses them when unloaded. (Libraries without the export
    // load exactly as before: see versionRule's journal.)
    void hostHandedToALibraryThatAsks()
    {
        // A virtual clock at 5000 ms becomes the program's clock, so the library's tickMs reads
        // it.
        VirtualClock clock(5000);
        ScopedService<Clock> useClock(&clock);
        FakeControl fake(QStringLiteral("FakeProtoHost.dll"));
        // fake_host is reached through the control handle because the component never looks it up.
        auto host = reinterpret_cast<const VydHost *(*)()>(fake.lib.resolve("fake_host"));
        QVERIFY(host);
        TVydConnection conn;
        conn.SetDllName(QStringLiteral("FakeProtoHost.dll"));
        QVERIFY(conn.LoadLibrary());
        // The callbacks are handed over only after the object exists, as the third call.
        QCOMPARE(fake.journal(), QStringLiteral("GetDLLVersion\nCreateClassInstance\nSetHostCallbacks\n"));
        const VydHost *h = host();
        QVERIFY(h);
        // The record's size field equals sizeof(VydHost).
        QCOMPARE(h->size, std::uint32_t(sizeof(VydHost)));
        QVERIFY(h->tickMs && h->sleepMs && h->notify && h->log);

        // The token is the window handle given to SetNotifyWindow: sent at once, posted later.
        MessageSink window;
        // With the last argument true the message arrives at once as three entries: 0x8191, 5, 1.
        h->notify(h->context, handleOf(&window), 0x8191, 5, 1, true);
        QCOMPARE(window.got, (QList<unsigned>{0x8191, 5, 1}));
        // With false it is only posted, so nothing new arrives yet.
        h->notify(h->context, handleOf(&window), 0x8190, 0, 1, false);
        QCOMPARE(window.got.size(), 3);

        // Time and waits are the program's clock. A wait of the library handles no event: the
        // posted message stays queued until the program itself processes events.
        QCOMPARE(h->tickMs(h->context), 5000u);
        // The wait advances the virtual clock by 20000, from 5000 to 25000.
        h->sleepMs(h->context, 20000);
        QCOMPARE(clock.tickCount(), 25000u);
        QCOMPARE(h->tickMs(h->context), 25000u);
        QCOMPARE(window.got.size(), 3);
        QCoreApplication::sendPostedEvents(&window);
        QCOMPARE(window.got, (QList<unsigned>{0x8191, 5, 1, 0x8190, 0, 1}));
        h->notify(h->context, nullptr, 0x8190, 0, 0, true); // no window: nothing

        // Library log lines become Qt warnings prefixed with "protocol library: ".
        QTest::ignoreMessage(QtWarningMsg, "protocol library: link opened");
        h->log(h->context, "link opened");

        // The journal is cleared so only the unload's calls are compared.
        fake.clearFn();
        conn.Unload();
        // The link was never opened, so unloading calls Shutdown, destroys the object and then
        // withdraws the callbacks with null.
        QCOMPARE(fake.journal(),
                 QStringLiteral("IsConnected\nShutdown\nDestroyClassInstance\nSetHostCallbacks(null)\n"));
        // After unloading, the library holds no host record.
        QVERIFY(!host());
    }

    // Every failed load: message, Protocol null, false, library freed, nothing left loaded.
    void failedLoad_data()
    {
        QTest::addColumn<QString>("dllName");
        QTest::addColumn<QString>("journal");
        QTest::newRow("library missing") << "NoSuchLibrary.dll"
                                         << "";
        // A name with a path is refused without touching the library, so nothing is journaled.
        QTest::newRow("name with a path") << "../bin/FakeProto.dll"
                                          << "";
        QTest::newRow("major version too low") << "FakeProtoOld.dll"
                                               << "GetDLLVersion\n";
        QTest::newRow("_GetDLLVersion answers false") << "FakeProtoNoVersion.dll"
                                                      << "GetDLLVersion\n";
        // The missing export is found before _GetDLLVersion is called, hence the empty journal.
        QTest::newRow("_DestroyClassInstance missing") << "FakeProtoNoDestroy.dll"
                                                       << "";
        // A null object fails after both calls have been made.
        QTest::newRow("null object") << "FakeProtoNull.dll"
                                     << "GetDLLVersion\nCreateClassInstance\n";
    }
    void failedLoad()
    {
        QFETCH(QString, dllName);
        QFETCH(QString, journal);
        // For a missing library this handle loads nothing, and its empty journal matches the
        // expected "".
        FakeControl fake(dllName);
        TVydConnection conn;
        conn.SetDllName(dllName);
        QVERIFY(!conn.LoadLibrary());
        QVERIFY(conn.Protocol == nullptr);
        QVERIFY(!conn.DllLoaded());
        verifyFailureBox();
        QCOMPARE(fake.journal(), journal);
        // A later load tries again from the start.
        QVERIFY(!conn.LoadLibrary());
        QCOMPARE(boxes.count(), 2);
    }

    void emptyNameFailsWithoutMessage()
    {
        TVydConnection conn;
        // With no name set, the load fails without showing a box.
        QVERIFY(!conn.LoadLibrary());
        QCOMPARE(boxes.count(), 0);
    }

    void secondLoadDoesNotCallTheLibrary()
    {
        FakeControl fake(QStringLiteral("FakeProto.dll"));
        fake.setVersion(1, 0, 0);
        TVydConnection conn;
        conn.SetDllName(QStringLiteral("FakeProto.dll"));
        // Version 1.0 passes the rule for names other than SerVydDL.
        QVERIFY(conn.LoadLibrary());
        ProtocolObject *first = conn.Protocol;
        fake.clearFn();
        // Loading again while loaded answers true with the same object, calls nothing and creates
        // no second object.
        QVERIFY(conn.LoadLibrary());
        QCOMPARE(conn.Protocol, first);
        QCOMPARE(fake.journal(), QString());
        QCOMPARE(fake.objects(), 1);
    }

    void dllNameChangesOnlyWhileUnloaded()
    {
        FakeControl fake(QStringLiteral("FakeProto.dll"));
        fake.setVersion(1, 0, 0);
        TVydConnection conn;
        conn.SetDllName(QStringLiteral("FakeProtoOld.dll"));
        // After a failed load nothing is loaded, so the name can still change.
        QVERIFY(!conn.LoadLibrary());
        conn.SetDllName(QStringLiteral("FakeProto.dll"));
        QCOMPARE(conn.DllName(), QStringLiteral("FakeProto.dll"));
        QVERIFY(conn.LoadLibrary());
        // While a library is loaded the new name is ignored.
        conn.SetDllName(QStringLiteral("Other.dll"));
        QCOMPARE(conn.DllName(), QStringLiteral("FakeProto.dll"));
        conn.Unload();
        QVERIFY(conn.Protocol == nullptr);
        conn.SetDllName(QStringLiteral("Other.dll"));
        QCOMPARE(conn.DllName(), QStringLiteral("Other.dll"));
    }

    void unloadClosesTheLink_data()
    {
        QTest::addColumn<bool>("linkOpen");
        QTest::addColumn<bool>("byDestructor");
        QTest::addColumn<QString>("journal");
        // An open link is closed with Disconnect and a closed one with Shutdown, each after
        // IsConnected and before DestroyClassInstance.
        const QString open = QStringLiteral("IsConnected\nDisconnect\nDestroyClassInstance\n");
        const QString closed = QStringLiteral("IsConnected\nShutdown\nDestroyClassInstance\n");
        QTest::newRow("open, destructor") << true << true << open;
        QTest::newRow("closed, destructor") << false << true << closed;
        QTest::newRow("open, Unload") << true << false << open;
        QTest::newRow("closed, Unload") << false << false << closed;
    }
    void unloadClosesTheLink()
    {
        QFETCH(bool, linkOpen);
        QFETCH(bool, byDestructor);
        QFETCH(QString, journal);
        FakeControl fake(QStringLiteral("FakeProto.dll"));
        fake.setVersion(1, 0, 0);
        auto conn = std::make_unique<TVydConnection>();
        conn->SetDllName(QStringLiteral("FakeProto.dll"));
        QVERIFY(conn->LoadLibrary());
        if (linkOpen)
            QVERIFY(conn->Protocol->Connect());
        fake.clearFn();
        if (byDestructor) {
            // Destroying the connection must close and free exactly as Unload does.
            conn.reset();
        } else {
            conn->Unload();
            QVERIFY(conn->Protocol == nullptr);
            QVERIFY(!conn->DllLoaded());
            conn->Unload(); // a second Unload does nothing
        }
        QCOMPARE(fake.journal(), journal);
        QCOMPARE(fake.objects(), 0);
    }

    // A caller on another thread that holds Lock keeps the object alive until it lets go.
    void unloadWaitsForTheLock()
    {
        FakeControl fake(QStringLiteral("FakeProto.dll"));
        fake.setVersion(1, 0, 0);
        TVydConnection conn;
        conn.SetDllName(QStringLiteral("FakeProto.dll"));
        QVERIFY(conn.LoadLibrary());
        fake.clearFn();
        QSemaphore held;
        QString seenWhileHeld;
        // The thread takes the Lock, signals, holds it for 50 ms, and reads the journal before
        // letting go.
        std::unique_ptr<QThread> user(QThread::create([&] {
            conn.Lock.Acquire();
            held.release();
            QThread::msleep(50);
            seenWhileHeld = fake.journal();
            conn.Lock.Release();
        }));
        user->start();
        // Unload starts only once the other thread holds the Lock.
        held.acquire();
        conn.Unload();
        // Waits up to 5 s for the thread to finish.
        QVERIFY(user->wait(5000));
        // An empty journal while the lock was held means Unload made no call to the library in
        // that time.
        QCOMPARE(seenWhileHeld, QString());
        QCOMPARE(fake.journal(), QStringLiteral("IsConnected\nShutdown\nDestroyClassInstance\n"));
    }
};

// Runs under a QCoreApplication, whose event loop sendPostedEvents drives in the host test.
QTEST_GUILESS_MAIN(TestVydConnection)
#include "tst_vydconnection.moc"
