#include "platform/CryptoGcrypt.h"
#include "platform/Defaults.h"
#include "platform/FileIo.h"
#include "platform/Forms.h"
#include "platform/Leftovers.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <unistd.h>

using namespace platform;

namespace {
// A form stand-in: records the numbered messages it receives and has an "enabled" property.
class FakeForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled MEMBER enabled)
public:
    bool enabled = true;
    QList<QPair<quintptr, qintptr>> received;
    std::function<void()> onMessage; // run after a message is recorded

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == winMessageEventType()) {
            auto *m = static_cast<WinMessageEvent *>(e);
            if (m->message == WM_DATI_PROGRESS || m->message == WM_DATI_EVENT)
                received.append({m->wParam, m->lParam});
            if (onMessage)
                onMessage();
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    // Every test program runs in a home of its own (cmake/gw-test-home.sh): the settings store,
    // the documents folder and the caches it reaches lie there, never in the user's home.
    void testsRunInAHomeOfTheirOwn()
    {
        const QString home = QDir::homePath();
        QVERIFY2(home.contains(QLatin1String("/test-home/")), qPrintable(home));
        for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::DocumentsLocation,
                                    QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation})
            QVERIFY2(QStandardPaths::writableLocation(location).startsWith(home),
                     qPrintable(QStandardPaths::writableLocation(location)));
        QVERIFY(platform::FileRegistry().filePath().startsWith(home));
    }

    // A mail program that cannot start or whose command fails is a failure, not a message sent;
    // with no program for "mailto" links the mail program is not even started (xdg-email would
    // fail only after the wait had taken it as handed over); one that stays open has it.
    void mailerReportsTheMailProgramsOutcome_data()
    {
        QTest::addColumn<QString>("program"); // "stays open": a mail program still running
        QTest::addColumn<bool>("handlerQueryOk");
        QTest::addColumn<QByteArray>("handler");
        QTest::addColumn<bool>("sent");
        const QByteArray handler = "thunderbird.desktop\n";
        QTest::newRow("ends with status 0") << "true" << true << handler << true;
        QTest::newRow("ends with another status") << "false" << true << handler << false;
        QTest::newRow("cannot start") << "/nonexistent/xdg-email" << true << handler << false;
        QTest::newRow("stays open") << "stays open" << true << handler << true;
        QTest::newRow("no mailto handler: not started") << "true" << true << QByteArray("\n") << false;
        QTest::newRow("handler query fails: not started") << "true" << false << QByteArray() << false;
    }
    void mailerReportsTheMailProgramsOutcome()
    {
        QFETCH(QString, program);
        QFETCH(bool, handlerQueryOk);
        QFETCH(QByteArray, handler);
        platform::RecordingShell shell;
        shell.setRunAnswer(handlerQueryOk, handler);
        platform::ScopedService<platform::Shell> useShell(&shell);
        QTemporaryDir dir;
        if (program == QLatin1String("stays open")) {
            // Its output goes nowhere: it holds no pipe of this test open.
            program = dir.filePath(QStringLiteral("mail"));
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // Open until the test lets it end.
            script.write("#!/bin/sh\nexec >/dev/null 2>&1 </dev/null\nwhile [ ! -e \"$0.quit\" ]; do sleep 0.05; done\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        platform::XdgMailer mailer(program, 200);
        QTEST(mailer.sendFile(QStringLiteral("/tmp/a.gca"), QStringLiteral("a.gca"), QString()), "sent");
        if (program.startsWith(dir.path())) {
            QCOMPARE(platform::XdgMailer::openPrograms(), 1);
            QFile quit(program + QStringLiteral(".quit"));
            QVERIFY(quit.open(QIODevice::WriteOnly));
            quit.close();
            QTRY_COMPARE(platform::XdgMailer::openPrograms(), 0);
        }
        QCOMPARE(shell.processes().size(), 1);
        QCOMPARE(shell.processes()[0].program, QStringLiteral("xdg-mime"));
        QCOMPARE(shell.processes()[0].arguments,
                 (QStringList{QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")}));
    }

    // The desktop shell runs a program to its end and gives its output; a failing status, one
    // that cannot start or one that does not end in time is a failure.
    void shellRunsAProgramToItsEnd_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("output") << "echo" << QStringList{"mailer.desktop"} << true << QByteArray("mailer.desktop\n");
        QTest::newRow("failing status") << "false" << QStringList{} << false << QByteArray();
        QTest::newRow("cannot start") << "/nonexistent/xdg-mime" << QStringList{} << false << QByteArray();
        QTest::newRow("does not end in time") << "sleep" << QStringList{"5"} << false << QByteArray();
    }
    void shellRunsAProgramToItsEnd()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        platform::DesktopShell shell;
        QByteArray output;
        QTEST(shell.run(program, arguments, output, 300), "ok");
        QTEST(output, "output");
    }

    // A file dialog opens in the nearest folder that exists, and nothing of the path goes into
    // its file name; a file that exists is kept whole, to be chosen in its folder.
    void startFolderOfFileDialogs_data()
    {
        QTest::addColumn<QString>("folder"); // below a temporary folder T
        QTest::addColumn<QString>("start");
        QTest::newRow("existing") << "Data"
                                  << "Data/";
        QTest::newRow("existing, with slash") << "Data/"
                                              << "Data/";
        QTest::newRow("missing sub-folder") << "Data/Firmware"
                                            << "Data/";
        QTest::newRow("missing two levels") << "Data/Documents/Old"
                                            << "Data/";
        QTest::newRow("a file, not a folder") << "Data/file.txt/Sub"
                                              << "Data/";
        QTest::newRow("an existing file: whole") << "Data/file.txt"
                                                 << "Data/file.txt";
        QTest::newRow("a missing file") << "Data/gone.txt"
                                        << "Data/";
    }
    void startFolderOfFileDialogs()
    {
        QFETCH(QString, folder);
        QFETCH(QString, start);
        QTemporaryDir t;
        QVERIFY(QDir(t.path()).mkpath(QStringLiteral("Data")));
        QFile file(t.filePath(QStringLiteral("Data/file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(platform::paths::startFolder(t.filePath(folder)), t.path() + QLatin1Char('/') + start);
        QCOMPARE(platform::paths::startFolder(QString()), QString());
    }

    // Bare Windows names map to lib<Name>.so in the given folder; anything with a path does not.
    void libraryNameMapping_data()
    {
        QTest::addColumn<QString>("dllName");
        QTest::addColumn<QString>("file");
        QTest::newRow("Resources.dll") << "Resources.dll"
                                       << "/opt/gw/libResources.so";
        QTest::newRow("upper-case extension") << "Languages.DLL"
                                              << "/opt/gw/libLanguages.so";
        QTest::newRow("no extension") << "ZadovUvi"
                                      << "/opt/gw/libZadovUvi.so";
        QTest::newRow("relative path") << "../evil.dll"
                                       << "";
        QTest::newRow("absolute path") << "/tmp/evil.dll"
                                       << "";
        QTest::newRow("Windows path") << "C:\\evil.dll"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("extension only") << ".dll"
                                        << "";
    }
    void libraryNameMapping()
    {
        QFETCH(QString, dllName);
        QFETCH(QString, file);
        QCOMPARE(Library::libraryPath(dllName, QStringLiteral("/opt/gw")), file);
    }

    void libraryLoadsOnlyFromItsFolder()
    {
        const QString bin = qEnvironmentVariable("GW_TEST_BIN") + QStringLiteral("/kit-test-libs");
        QVERIFY(QFileInfo::exists(bin + QStringLiteral("/libFakeProto.so")));
        QTemporaryDir elsewhere;
        Library::setLibraryFolder(elsewhere.path());
        // The working directory is not searched either.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(bin);
        Library lib;
        QVERIFY(!lib.load(QStringLiteral("FakeProto.dll")));
        QDir::setCurrent(cwd);
        Library::setLibraryFolder(bin);
        QVERIFY(lib.load(QStringLiteral("FakeProto.dll")));
        QVERIFY(lib.resolve("_CreateClassInstance"));
        QVERIFY(!lib.resolve("_NoSuchExport"));
        lib.unload();
        QVERIFY(!lib.resolve("_CreateClassInstance"));
        Library::setLibraryFolder(QString());
    }

    // Types survive a reload; names and keys compare without case; the file is replaced whole.
    void fileRegistryKeepsTypes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/registry.json"));
        {
            FileRegistry reg(path);
            QVERIFY(!reg.keyExists(QStringLiteral("Software\\A")));
            QVERIFY(reg.openKey(QStringLiteral("\\Software\\A"), true));
            QVERIFY(reg.writeText(QStringLiteral("Software\\A"), QStringLiteral("Name"), QStringLiteral("12")));
            QVERIFY(reg.writeDword(QStringLiteral("Software\\A"), QStringLiteral("Zoom"), 0xFFFFFFFF));
        }
        FileRegistry again(path);
        QVERIFY(again.keyExists(QStringLiteral("software\\a")));
        const auto name = again.read(QStringLiteral("SOFTWARE\\A"), QStringLiteral("name"));
        QVERIFY(name);
        QCOMPARE(name->type, Registry::Type::Text);
        QCOMPARE(name->text, QStringLiteral("12"));
        const auto zoom = again.read(QStringLiteral("Software\\A"), QStringLiteral("ZOOM"));
        QCOMPARE(zoom->type, Registry::Type::Dword);
        QCOMPARE(zoom->dword, 0xFFFFFFFFu);
        QVERIFY(!again.valueExists(QStringLiteral("Software\\A"), QStringLiteral("Other")));
        QVERIFY(!again.openKey(QStringLiteral("Software\\B"), false));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files), QStringList{"registry.json"});
    }

    void fileRegistryRefusedWriteChangesNothing()
    {
        QTemporaryDir dir;
        // The store's folder cannot be made: a file stands in its place.
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileRegistry reg(dir.filePath(QStringLiteral("blocked/registry.json")));
        QVERIFY(!reg.openKey(QStringLiteral("Software\\A"), true));
        QVERIFY(!reg.keyExists(QStringLiteral("Software\\A")));
        QVERIFY(!reg.writeDword(QStringLiteral("Software\\A"), QStringLiteral("Zoom"), 1));
        QVERIFY(!reg.valueExists(QStringLiteral("Software\\A"), QStringLiteral("Zoom")));
    }

    // A nearly full disk: the store's write goes short, the save is refused and reported, and
    // the file as it was (with every setting) stays in place, without a temporary beside it.
    void fileRegistrySurvivesAFullDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.json"));
        const QString key = QStringLiteral("Software\\A");
        {
            FileRegistry reg(path);
            QVERIFY(reg.writeDword(key, QStringLiteral("Zoom"), 110));
            QVERIFY(reg.writeText(key, QStringLiteral("MainPath"), QStringLiteral("kept")));
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray old = before.readAll();
        before.close();

        static qint64 room;
        room = 4096; // the disk takes 4 KB more
        platform::fileio::setWriteCallForTests([](int fd, const void *data, size_t size) -> ssize_t {
            if (room <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const size_t n = std::min<size_t>(size, size_t(room));
            room -= qint64(n);
            return ::write(fd, data, n);
        });
        FileRegistry reg(path);
        const bool saved = reg.writeText(key, QStringLiteral("MainPath"), QString(6 * 1024, QLatin1Char('x')));
        platform::fileio::setWriteCallForTests(nullptr);
        QVERIFY(!saved);
        QCOMPARE(reg.read(key, QStringLiteral("MainPath"))->text, QStringLiteral("kept"));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("registry.json")});
        FileRegistry again(path);
        QCOMPARE(again.read(key, QStringLiteral("Zoom"))->dword, 110u);
    }

    // The store is written compact and never larger than its reader takes: a file that was read
    // is written back and read again at the next start, whatever its size (written indented, a
    // compact 1.9 MB store grew past the limit and was set aside at the next start); a change
    // that would take it over the limit is refused, and the file stays as it was.
    void fileRegistryWritesWhatItReads_data()
    {
        QTest::addColumn<int>("values");   // small text values beside Zoom
        QTest::addColumn<qint64>("size");  // of the compact file, filled up by one more text
        QTest::addColumn<quint32>("zoom"); // written over 100
        QTest::addColumn<bool>("saved");
        const qint64 limit = FileRegistry::kMaxFileBytes;
        QTest::newRow("1.9 MB of small values") << 50000 << qint64(1900000) << 110u << true;
        QTest::newRow("at the limit, the same size again") << 0 << limit << 110u << true;
        QTest::newRow("at the limit, one digit more") << 0 << limit << 1000u << false;
        QTest::newRow("one byte under, one digit more") << 0 << limit - 1 << 1000u << true;
    }
    void fileRegistryWritesWhatItReads()
    {
        QFETCH(int, values);
        QFETCH(qint64, size);
        QFETCH(quint32, zoom);
        QFETCH(bool, saved);
        const QString key = QStringLiteral("software\\a");
        auto text = [](const QString &v) {
            return QJsonObject{{QStringLiteral("t"), QStringLiteral("sz")}, {QStringLiteral("v"), v}};
        };
        const QJsonObject hundred{{QStringLiteral("t"), QStringLiteral("dword")}, {QStringLiteral("v"), 100}};
        QJsonObject settings{{QStringLiteral("Zoom"), hundred}};
        for (int i = 0; i < values; ++i)
            settings.insert(QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')), text(QStringLiteral("x")));
        auto compact = [&](const QString &fill) {
            QJsonObject all = settings;
            all.insert(QStringLiteral("Fill"), text(fill));
            return QJsonDocument(QJsonObject{{key, all}}).toJson(QJsonDocument::Compact);
        };
        QByteArray file = compact(QString());
        QVERIFY(file.size() <= size);
        file = compact(QString(size - file.size(), QLatin1Char('f')));
        QCOMPARE(file.size(), size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.json"));
        QVERIFY(fileio::writeFile(path, file));

        FileRegistry reg(path);
        QCOMPARE(reg.read(key, QStringLiteral("Zoom"))->dword, 100u);
        QCOMPARE(reg.writeDword(key, QStringLiteral("Zoom"), zoom), saved);
        QCOMPARE(reg.read(key, QStringLiteral("Zoom"))->dword, saved ? zoom : 100u);
        QByteArray written;
        QVERIFY(fileio::readFile(path, &written));
        QVERIFY(written.size() <= FileRegistry::kMaxFileBytes);
        if (!saved)
            QCOMPARE(written, file);
        FileRegistry next(path);
        QCOMPARE(next.read(key, QStringLiteral("Zoom"))->dword, saved ? zoom : 100u);
        QCOMPARE(next.read(key, QStringLiteral("Fill"))->text.size(), file.size() - compact(QString()).size());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".corrupt"))); // read, not set aside
    }

    // What of a killed recording is kept: the header, the column names and the whole rows up
    // to the first row that is not whole.
    void recordingWholeRows_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("keptBytes");
        QTest::addColumn<int>("rows");
        const QByteArray head = "Ver. 4 7 real time data, today\r\nTEMPO\tGIRI\tLAMBDA";
        const QByteArray plain = "Ver. 1 7 real time data ECUVX, today\r\nTEMPO\tGIRI\tLAMBDA";
        const QByteArray row = "\r\n20\t900\t0.450000\t";
        QTest::newRow("no line end") << QByteArray("Ver. 4 7 real") << 0 << 0;
        QTest::newRow("header only") << head << int(head.size()) << 0;
        QTest::newRow("two rows") << head + row + row << int(head.size() + 2 * row.size()) << 2;
        QTest::newRow("rows without closing TAB") << plain + "\r\n20\t900\t0.45\r\n40\t910\t0.46"
                                                  << int(plain.size() + 26) << 2;
        QTest::newRow("a cut row") << head + row + "\r\n40\t9" << int(head.size() + row.size()) << 1;
        QTest::newRow("an empty field") << head + row + "\r\n40\t\t0.1\t" << int(head.size() + row.size()) << 1;
        QTest::newRow("zeros after a power cut")
            << head + row + "\r\n" + QByteArray(40, '\0') << int(head.size() + row.size()) << 1;
        QTest::newRow("a line end after the last row") << head + row + "\r\n" << int(head.size() + row.size()) << 1;
    }
    void recordingWholeRows()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, keptBytes);
        QFETCH(int, rows);
        const platform::leftovers::RecordingExtent e = platform::leftovers::wholeRows(file);
        QCOMPARE(int(e.bytes), keptBytes);
        QCOMPARE(int(e.rows), rows);
    }

    // A store that holds no settings object is kept beside the new one before it is replaced.
    void fileRegistryKeepsAnUnreadableStore_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not JSON") << QByteArray("{ not json");
        QTest::newRow("JSON array") << QByteArray("[1,2,3]");
        QTest::newRow("JSON text") << QByteArray("\"settings\"");
    }
    void fileRegistryKeepsAnUnreadableStore()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
        f.close();
        FileRegistry reg(path);
        QVERIFY(reg.writeDword(QStringLiteral("Software\\A"), QStringLiteral("Zoom"), 100));
        QFile kept(path + QStringLiteral(".corrupt"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), contents);
    }

    // Hand-edited numbers: a negative one keeps its 32 bits; one no 32-bit value holds, or
    // a text under a dword tag, is left out as missing.
    void fileRegistryReadsHandEditedNumbers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"Software\\A": {"Neg": {"t": "dword", "v": -1}, "Max": {"t": "dword", "v": 4294967295},
                    "Big": {"t": "dword", "v": 1e20}, "Over": {"t": "dword", "v": 4294967296},
                    "Frac": {"t": "dword", "v": 1.5}, "Text": {"t": "dword", "v": "7"}}})");
        f.close();
        FileRegistry reg(path);
        QVERIFY(reg.keyExists(QStringLiteral("Software\\A")));
        QCOMPARE(reg.read(QStringLiteral("Software\\A"), QStringLiteral("Neg"))->dword, 0xFFFFFFFFu);
        QCOMPARE(reg.read(QStringLiteral("Software\\A"), QStringLiteral("Max"))->dword, 0xFFFFFFFFu);
        for (const char *name : {"Big", "Over", "Frac", "Text"})
            QVERIFY2(!reg.valueExists(QStringLiteral("Software\\A"), QLatin1String(name)), name);
    }

    void messagesPostedAndSent()
    {
        FakeForm a, b;
        sendMessage(&a, WM_DATI_EVENT, 1, 7);
        QCOMPARE(a.received.size(), 1);
        postMessage(&b, WM_DATI_EVENT, 0, 10);
        QVERIFY(b.received.isEmpty()); // queued
        QCoreApplication::sendPostedEvents();
        QCOMPARE(b.received, (QList<QPair<quintptr, qintptr>>{{0, 10}}));
        postMessage(nullptr, WM_DATI_EVENT, 0, 0); // no target: nothing happens
        QVERIFY(!sendMessage(nullptr, WM_DATI_EVENT, 0, 0));
    }

    void formsInCreationOrder()
    {
        auto *first = new FakeForm;
        auto *second = new FakeForm;
        auto *third = new FakeForm;
        forms::add(first);
        forms::add(second);
        forms::add(third);
        forms::add(first); // once only
        QCOMPARE(forms::all(), (QList<QObject *>{first, second, third}));
        delete second; // destroyed forms drop out
        QCOMPARE(forms::all(), (QList<QObject *>{first, third}));
        forms::sendToAll(WM_DATI_PROGRESS, 50, 0);
        QCOMPARE(first->received.size(), 1);
        QCOMPARE(third->received.first().first, quintptr(50));
        forms::disableAll();
        QVERIFY(!first->enabled && !third->enabled);
        forms::enableAll();
        QVERIFY(first->enabled && third->enabled);
        forms::setMainForm(third);
        QCOMPARE(forms::mainForm(), third);
        delete third;
        QVERIFY(!forms::mainForm());
        forms::remove(first);
        QVERIFY(forms::all().isEmpty());
        delete first;
    }

    // A form's handler may free another form while a message goes to every form: the freed one
    // is skipped, the others still get the message.
    void formFreedWhileSentToAll()
    {
        auto *first = new FakeForm;
        auto *second = new FakeForm;
        auto *third = new FakeForm;
        for (FakeForm *f : {first, second, third})
            forms::add(f);
        first->onMessage = [&second] {
            delete second;
            second = nullptr;
        };
        forms::sendToAll(WM_DATI_PROGRESS, 100, 0);
        QVERIFY(!second);
        QCOMPARE(first->received.size(), 1);
        QCOMPARE(third->received.size(), 1);
        QCOMPARE(forms::all(), (QList<QObject *>{first, third}));
        delete first;
        delete third;
        QVERIFY(forms::all().isEmpty());
    }

    void uniqueTempFilesCarryThePrefix()
    {
        const QString a = paths::uniqueTempFile(QStringLiteral("_mt"));
        const QString b = paths::uniqueTempFile(QStringLiteral("_mt"));
        QVERIFY(!a.isEmpty() && a != b);
        QVERIFY(QFileInfo(a).fileName().startsWith(QStringLiteral("_mt")));
        QCOMPARE(QFileInfo(a).absolutePath(), QFileInfo(paths::tempFolder()).absoluteFilePath());
        QVERIFY(QFile::exists(a));
        QFile::remove(a);
        QFile::remove(b);
    }

    void cryptoKnownAnswers()
    {
        GcryptCrypto c;
        QCOMPARE(c.md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
        // RFC 6229, 128-bit key 0x0102...10, first 16 bytes of key stream.
        const QByteArray key = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
        QCOMPARE(c.rc4(key, QByteArray(16, '\0')).toHex(), QByteArray("9ac7cc9a609d1ef7b2932899cde41b97"));
        QCOMPARE(c.rc4(key, c.rc4(key, "plain text")), QByteArray("plain text"));
        QCOMPARE(c.randomBytes(32).size(), 32);
        QVERIFY(c.randomBytes(32) != c.randomBytes(32));
    }

    void versionTexts()
    {
        ProgramVersionInfo v;
        QCOMPARE(v.programVersion().count(QLatin1Char('.')), 3);
        QVERIFY(v.systemVersion().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
