// The configuration file store: the temporary plain copy, its error paths, the helpers.
#include "transfer/ConfigFileStore.h"
#include "transfer/QntxScrambler.h"

#include "ContainerWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "tst_qntx_fileutil.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace transfer;

namespace {
using tsttransfer::readAll;
using tsttransfer::writeAll;

// Message source given to each store by configure: one fixed text per StoreMessage, so raised can
// check that a StoreError's text came from this source. A value outside the switch gives an empty
// text.
QString text(StoreMessage m)
{
    switch (m) {
    case StoreMessage::ErrReadFile: return QStringLiteral("read file");
    case StoreMessage::ErrReadResource: return QStringLiteral("read resource");
    case StoreMessage::ErrEndLoadSave: return QStringLiteral("end load save");
    }
    return {};
}

// Runs f and returns the message kind it raised, or -1.
template <class F>
int raised(F f)
{
    // Returns -2 when the error's text differs from text(which()), telling a wrong text apart from
    // the error kind, and -1 when f throws nothing. Exceptions other than StoreError pass through.
    try {
        f();
    } catch (const StoreError &e) {
        if (e.text() != text(e.which()))
            return -2;
        return int(e.which());
    }
    return -1;
}

// Plain text shared by the tests. Temperatura holds values for the integer readers (0x and $ hex,
// trailing text, out of range) and Note holds the CP1252 bytes \xe9 and \x80.
const QByteArray kConfig = "[Generale]\r\nVersioneFile=1\r\nNomeConfigurazione=Prt0 demo.cfg\r\n"
                           "[Temperatura]\r\nSoglia=0x1F\r\nNeg=-12\r\nHex=$FFFFFFFF\r\nBad=12a\r\nBig=99999999999\r\n"
                           "Note=caf\xe9 \x80\r\n[Sez0000]\r\nPrt0000=3.7\r\nPrt0001=1.0.0.0\r\n";
} // namespace

// initTestCase points TMPDIR at m_tmp, so the store's private copies land where leftoverCopies
// counts them. init and cleanup each require no "_mt" file there, so every test must close or
// discard each copy it opens.
class TestQntxStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void passText();
    void encodeDecodeFiles();
    void loadReadsKeysAndDeletesPrivateCopy();
    void readHelpers_data();
    void readHelpers();
    void readStringLimits();
    void saveWritesOnlyRunKeys();
    void saveAfterLoadStartsFromNothing();
    void stateMachineIdempotent();
    void longPathIsKeptWhole();
    void loadErrors();
    void foreignFilesOpenWithoutTheirSections();
    void failedSaveKeepsPreviousFile();
    void saveToUnwritablePlace();
    void resources();

private:
    void configure(ConfigFileStore &s);
    QString scrambledConfig();
    int leftoverCopies() const;

    QTemporaryDir m_tmp;  // the temporary folder in force for the store
    QTemporaryDir m_work; // files of the tests
};

// On Unix, QDir::tempPath reads TMPDIR. Comparing it with the canonical path of m_tmp shows the
// store will use that folder; it must be set before any test opens a copy.
void TestQntxStore::initTestCase()
{
    QVERIFY(m_tmp.isValid() && m_work.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    QCOMPARE(QDir::tempPath(), QDir(m_tmp.path()).canonicalPath());
}

void TestQntxStore::init() { QCOMPARE(leftoverCopies(), 0); }

void TestQntxStore::cleanup() { QCOMPARE(leftoverCopies(), 0); }

// Counts files starting with "_mt", the prefix of the store's copies (checked in
// loadReadsKeysAndDeletesPrivateCopy), hidden and system files included.
int TestQntxStore::leftoverCopies() const
{
    return int(QDir(m_tmp.path()).entryList({"_mt*"}, QDir::Files | QDir::Hidden | QDir::System).size());
}

void TestQntxStore::configure(ConfigFileStore &s)
{
    // QVERIFY here returns from configure only, and the calling test carries on.
    QVERIFY(s.SetQntxPass("Edition pass"));
    s.setMessageSource(text);
}

// Scrambles kConfig with a store of its own that has the same pass, overwriting plain.ini and
// config.gas each time. An empty path means encoding failed.
QString TestQntxStore::scrambledConfig()
{
    ConfigFileStore s;
    configure(s);
    const QString plain = m_work.filePath("plain.ini");
    const QString scrambled = m_work.filePath("config.gas");
    writeAll(plain, kConfig);
    if (!s.EncodeQntxFile(plain, scrambled))
        return {};
    return scrambled;
}

void TestQntxStore::passText()
{
    ConfigFileStore s;
    QVERIFY(!s.hasQntxPass());
    // Without a pass nothing is scrambled or unscrambled.
    const QString plain = m_work.filePath("p.ini");
    writeAll(plain, kConfig);
    QVERIFY(!s.EncodeQntxFile(plain, m_work.filePath("p.gas")));
    // A pass must be 1 to 49 bytes: "" and 50 bytes are refused, and a refused pass leaves the one
    // before it in force.
    QVERIFY(!s.SetQntxPass(""));
    QVERIFY(s.SetQntxPass(QByteArray(49, 'a')));
    QVERIFY(!s.SetQntxPass(QByteArray(50, 'b')));
    QVERIFY(!s.SetQntxPass(""));
    // The 49-character pass stays in force: a file it scrambled reads back with it only.
    QVERIFY(s.EncodeQntxFile(plain, m_work.filePath("p.gas")));
    QVERIFY(s.DecodeQntxFile(m_work.filePath("p.gas"), m_work.filePath("p.out")));
    QCOMPARE(readAll(m_work.filePath("p.out")), "DECRYPTED_QNTX_FILE\r\n" + kConfig);
    ConfigFileStore other;
    // A wrong 48-byte pass still decodes and returns true; only the bytes differ.
    QVERIFY(other.SetQntxPass(QByteArray(48, 'b')));
    QVERIFY(other.DecodeQntxFile(m_work.filePath("p.gas"), m_work.filePath("p.out")));
    QVERIFY(readAll(m_work.filePath("p.out")) != "DECRYPTED_QNTX_FILE\r\n" + kConfig);
}

void TestQntxStore::encodeDecodeFiles()
{
    ConfigFileStore s;
    configure(s);
    const QString scrambled = scrambledConfig();
    QVERIFY(!scrambled.isEmpty());
    const QByteArray onDisk = readAll(scrambled);
    // The marker line "ENCRYPTED_QNTX_FILE\r\n" is 21 bytes, which is why mid(21) below leaves the
    // bare body.
    QVERIFY(onDisk.startsWith("ENCRYPTED_QNTX_FILE\r\n"));
    QVERIFY(!onDisk.contains("Generale"));
    // Decoding gives the marker line and the text; encoding that copy drops the line again.
    const QString copy = m_work.filePath("copy.ini");
    QVERIFY(s.DecodeQntxFile(scrambled, copy));
    QCOMPARE(readAll(copy), "DECRYPTED_QNTX_FILE\r\n" + kConfig);
    const QString again = m_work.filePath("again.gas");
    QVERIFY(s.EncodeQntxFile(copy, again));
    // The decoded copy re-encodes to identical bytes: its DECRYPTED marker line is dropped before
    // scrambling, and the same pass scrambles the same text the same way.
    QCOMPARE(readAll(again), onDisk);
    // A body without the marker line is unscrambled from its first byte.
    const QString bare = m_work.filePath("bare.gas");
    writeAll(bare, onDisk.mid(21));
    QVERIFY(s.DecodeQntxFile(bare, copy));
    QCOMPARE(readAll(copy), "DECRYPTED_QNTX_FILE\r\n" + kConfig);
    // From memory: no marker line in the output.
    QVERIFY(s.DecodeQntxBuffer(onDisk.constData(), onDisk.size(), copy));
    QCOMPARE(readAll(copy), kConfig);
    // 30 bytes are the 21 of the marker plus 9 of the body, and the output is a prefix of kConfig.
    QVERIFY(s.DecodeQntxBuffer(onDisk.constData(), 30, copy));
    QVERIFY(kConfig.startsWith(readAll(copy)));
    QVERIFY(!s.DecodeQntxBuffer(nullptr, 10, copy));
    QVERIFY(!s.DecodeQntxBuffer(onDisk.constData(), onDisk.size(), QString()));
    // Missing input, unwritable output.
    QVERIFY(!s.DecodeQntxFile(m_work.filePath("none.gas"), copy));
    QVERIFY(!s.DecodeQntxFile(scrambled, m_work.filePath("no/dir/x.ini")));
    QVERIFY(!s.EncodeQntxFile(m_work.filePath("none.ini"), again));
    // The failed encode left again.gas as the earlier call wrote it.
    QCOMPARE(readAll(again), onDisk);
}

void TestQntxStore::loadReadsKeysAndDeletesPrivateCopy()
{
    ConfigFileStore s;
    configure(s);
    s.SetQntxFileName(scrambledConfig());
    // Loading unscrambles into a private copy named "_mt…" in the temp folder, readable and
    // writable by its owner only (mode 0600). Sections match without case, and limit 0 reads the
    // whole value. Closing deletes the copy, and reads fail after it.
    s.OpenQntxFile(true);
    QVERIFY(s.TempIniOpen());
    const QString copy = s.tempCopyPath();
    QVERIFY(QFileInfo(copy).fileName().startsWith("_mt"));
    QCOMPARE(QFileInfo(copy).absolutePath(), QDir(m_tmp.path()).canonicalPath());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    QVERIFY(s.QntxHasSection(kGeneralSection));
    QByteArray v;
    QVERIFY(s.QntxReadString(&v, "Prt0001", "SEZ0000", 0));
    QCOMPARE(v, QByteArray("1.0.0.0"));
    s.CloseQntxFile(true);
    QVERIFY(!s.TempIniOpen());
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!s.QntxReadString(&v, "Prt0001", "Sez0000", 0));
}

// integer and boolean are what i and b hold after the reads, starting from 77 and true. A missing
// key returns false and leaves both. A present value that is no number returns true with 0 and
// false. A nonzero number gives true, and $FFFFFFFF is taken as a 32-bit pattern, -1.
void TestQntxStore::readHelpers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");
    QTest::newRow("decimal") << "VersioneFile" << true << 1 << true;
    QTest::newRow("0x hex") << "Soglia" << true << 31 << true;
    QTest::newRow("negative") << "Neg" << true << -12 << true;
    QTest::newRow("$ hex 32-bit pattern") << "Hex" << true << -1 << true;
    QTest::newRow("no number") << "Bad" << true << 0 << false;
    QTest::newRow("out of range") << "Big" << true << 0 << false;
    QTest::newRow("text") << "Note" << true << 0 << false;
    QTest::newRow("missing") << "Nope" << false << 77 << true;
}

void TestQntxStore::readHelpers()
{
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    ConfigFileStore s;
    configure(s);
    s.SetQntxFileName(scrambledConfig());
    s.OpenQntxFile(true);
    // Temperatura is asked in lower case to show the section is matched without case.
    QString section = key == "VersioneFile" ? "Generale" : "temperatura";
    int i = 77;
    bool b = true;
    QCOMPARE(s.QntxReadInteger(&i, key, section), present);
    QCOMPARE(i, integer);
    QCOMPARE(s.QntxReadBool(&b, key, section), present);
    QCOMPARE(b, boolean);
    // Discarding deletes the copy without writing, as cleanup requires.
    s.DiscardQntxFile();
}

void TestQntxStore::readStringLimits()
{
    ConfigFileStore s;
    configure(s);
    // Opening for saving starts from an empty copy, and no file name is set here; the discard at
    // the end writes nothing.
    s.OpenQntxFile(false);
    s.QntxWriteString("1234567890123456789", "Nineteen", "S");
    s.QntxWriteString(QByteArray("12345678901234567890"), "Twenty", "S");
    s.QntxWriteString(QString::fromUtf8("Fiat Punto 1.2 (été) €"), "Note", "S");
    QByteArray v;
    // limit counts the terminating byte, as a C buffer size would: limit 20 lets 19 characters
    // through, so the 20-character value is cut to 19.
    QVERIFY(s.QntxReadString(&v, "Nineteen", "S", 20));
    QCOMPARE(v, QByteArray("1234567890123456789"));
    QVERIFY(s.QntxReadString(&v, "Twenty", "S", 20));
    QCOMPARE(v, QByteArray("1234567890123456789"));
    QVERIFY(s.QntxReadString(&v, "Twenty", "S", 0));
    QCOMPARE(v, QByteArray("12345678901234567890"));
    QVERIFY(s.QntxReadString(&v, "Note", "S", 0));
    // A QString value is stored as CP1252: é becomes \xe9 and € becomes \x80.
    QCOMPARE(v, QByteArray("Fiat Punto 1.2 (\xe9t\xe9) \x80"));
    // A fixed buffer is never overrun, whatever limit says.
    char buf[8];
    std::memset(buf, 'X', sizeof buf);
    // With char[8], the store never writes more than the array's 8 bytes, whatever the limit:
    // limit 0 or 100 gives 7 characters and the terminator, limit 4 gives 3.
    QVERIFY(s.QntxReadString(buf, "Twenty", "S", 0));
    QCOMPARE(QByteArray(buf), QByteArray("1234567"));
    QVERIFY(s.QntxReadString(buf, "Twenty", "S", 100));
    QCOMPARE(QByteArray(buf), QByteArray("1234567"));
    QVERIFY(s.QntxReadString(buf, "Twenty", "S", 4));
    QCOMPARE(QByteArray(buf), QByteArray("123"));
    std::memset(buf, 'X', sizeof buf);
    // A missing key leaves the buffer untouched, so buf[0] is still 'X'.
    QVERIFY(!s.QntxReadString(buf, "Missing", "S", 0));
    QCOMPARE(buf[0], 'X');
    s.DiscardQntxFile();
}

void TestQntxStore::saveWritesOnlyRunKeys()
{
    ConfigFileStore s;
    configure(s);
    const QString target = scrambledConfig();
    s.SetQntxFileName(target);
    // target already holds kConfig, but the copy starts empty, so the read fails and i stays 5.
    s.OpenQntxFile(false); // a save starts from an empty copy
    int i = 5;
    QVERIFY(!s.QntxReadInteger(&i, "VersioneFile", "Generale"));
    QCOMPARE(i, 5);
    s.QntxWriteInteger(1, "VersioneFile", "Generale");
    s.QntxWriteInteger(-40, "Soglia", "Temperatura");
    s.QntxWriteBool(true, "Flag", "Temperatura");
    s.QntxWriteBool(false, "Off", "Temperatura");
    s.QntxWriteString("3.7", "Prt0000", "Sez0000");
    // Closing with false saves: only the keys written during this run, booleans as 1 and 0,
    // integers in decimal.
    s.CloseQntxFile(false);
    QVERIFY(!s.TempIniOpen());
    QVERIFY(s.DecodeQntxFile(target, m_work.filePath("saved.ini")));
    // The seal, first in [Generale], is the MD5 of the text without its own line.
    const QByteArray body = "[Generale]\r\nVersioneFile=1\r\n[Temperatura]\r\nSoglia=-40\r\n"
                            "Flag=1\r\nOff=0\r\n[Sez0000]\r\nPrt0000=3.7\r\n";
    const QByteArray seal = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
    QCOMPARE(readAll(m_work.filePath("saved.ini")),
             QByteArray("DECRYPTED_QNTX_FILE\r\n[Generale]\r\nSigillo=" + seal + "\r\n" + body.mid(12)));
}

void TestQntxStore::saveAfterLoadStartsFromNothing()
{
    // One store, one copy after the other: nothing of a loaded configuration reaches the next
    // save, and a load after it sees the saved file alone.
    ConfigFileStore s;
    configure(s);
    s.SetQntxFileName(scrambledConfig());
    s.OpenQntxFile(true);
    QVERIFY(s.QntxHasSection(kGeneralSection));
    s.DiscardQntxFile();
    const QString target = m_work.filePath("next.gas");
    s.SetQntxFileName(target);
    // After the discard, the empty copy has none of the loaded sections.
    s.OpenQntxFile(false);
    QVERIFY(!s.QntxHasSection(kGeneralSection));
    QVERIFY(!s.QntxHasSection("Sez0000"));
    s.QntxWriteInteger(1, "VersioneFile", "Generale");
    s.QntxWriteInteger(7, "Uno", "Altra");
    s.CloseQntxFile(false);
    // Loading the file just saved finds only what this save wrote.
    s.OpenQntxFile(true);
    QVERIFY(!s.QntxHasSection("Sez0000"));
    int v = 0;
    QVERIFY(s.QntxReadInteger(&v, "uno", "ALTRA"));
    QCOMPARE(v, 7);
    s.DiscardQntxFile();
    QVERIFY(s.DecodeQntxFile(target, m_work.filePath("next.ini")));
    const QByteArray body = "[Generale]\r\nVersioneFile=1\r\n[Altra]\r\nUno=7\r\n";
    const QByteArray seal = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
    QCOMPARE(readAll(m_work.filePath("next.ini")),
             QByteArray("DECRYPTED_QNTX_FILE\r\n[Generale]\r\nSigillo=" + seal + "\r\n" + body.mid(12)));
}

void TestQntxStore::stateMachineIdempotent()
{
    ConfigFileStore s;
    configure(s);
    // Closed: every helper does nothing, closes do nothing.
    int i = 3;
    // While closed, the read returns false and leaves i at 3, and the write, closes and discards
    // do nothing. The file name defaults to "default".
    QVERIFY(!s.QntxReadInteger(&i, "K", "S"));
    s.QntxWriteInteger(1, "K", "S");
    s.CloseQntxFile(false);
    s.DiscardQntxFile();
    s.DiscardResourceFile();
    QVERIFY(!s.TempIniOpen());
    QCOMPARE(s.QntxFileName(), QStringLiteral("default"));
    // A second open while open keeps the first copy.
    s.SetQntxFileName(scrambledConfig());
    s.OpenQntxFile(true);
    const QString first = s.tempCopyPath();
    // Opening again while a copy is open, for saving or from a resource, is ignored: the copy path
    // stays, and the loaded keys still read.
    s.OpenQntxFile(false);
    s.OpenQntxResource(1);
    QCOMPARE(s.tempCopyPath(), first);
    QVERIFY(s.QntxReadInteger(&i, "VersioneFile", "Generale"));
    // DiscardResourceFile also closes and deletes a copy opened from a file.
    s.DiscardResourceFile();
    QVERIFY(!s.TempIniOpen());
    QVERIFY(!QFile::exists(first));
}

void TestQntxStore::longPathIsKeptWhole()
{
    // Longer than the 249 characters of the original field: neither cut nor refused.
    const QString folder = m_work.filePath(QString(150, 'd'));
    QVERIFY(QDir().mkpath(folder));
    // The path runs past 300 characters; SetQntxFileName returns it unchanged, and a save then
    // load round trip succeeds.
    const QString path = folder + "/" + QString(150, 'e') + ".gas";
    ConfigFileStore s;
    configure(s);
    QCOMPARE(s.SetQntxFileName(path), path);
    s.OpenQntxFile(false);
    s.QntxWriteInteger(1, "VersioneFile", "Generale");
    s.CloseQntxFile(false);
    s.OpenQntxFile(true);
    QVERIFY(s.QntxHasSection(kGeneralSection));
    s.DiscardQntxFile();
}

void TestQntxStore::loadErrors()
{
    ConfigFileStore s;
    configure(s);
    s.SetQntxFileName(m_work.filePath("missing.gas"));
    // A missing file, or a folder given as the file, throws ErrReadFile and leaves no copy open.
    QCOMPARE(raised([&] { s.OpenQntxFile(true); }), int(StoreMessage::ErrReadFile));
    QVERIFY(!s.TempIniOpen());
    // A folder is no file either.
    s.SetQntxFileName(m_work.path());
    QCOMPARE(raised([&] { s.OpenQntxFile(true); }), int(StoreMessage::ErrReadFile));
    QVERIFY(!s.TempIniOpen());
    // Without a message source the error still comes, with an empty text.
    ConfigFileStore bare;
    QVERIFY(bare.SetQntxPass("p"));
    bare.SetQntxFileName(m_work.filePath("missing.gas"));
    // With no message source, OpenQntxFile still throws StoreError.
    QVERIFY_THROWS_EXCEPTION(StoreError, bare.OpenQntxFile(true));
}

void TestQntxStore::foreignFilesOpenWithoutTheirSections()
{
    ConfigFileStore s;
    configure(s);
    // A plain INI file given as a configuration is unscrambled like a body.
    const QString plainIni = m_work.filePath("plain-given.ini");
    writeAll(plainIni, kConfig);
    s.SetQntxFileName(plainIni);
    // A plain file has no ENCRYPTED marker, so its bytes are unscrambled as a body. The open
    // succeeds, but the text it yields has no [Generale].
    s.OpenQntxFile(true);
    QVERIFY(!s.QntxHasSection(kGeneralSection));
    s.DiscardQntxFile();
    // A file scrambled with another pass.
    ConfigFileStore other;
    QVERIFY(other.SetQntxPass("Another edition"));
    other.SetQntxFileName(scrambledConfig());
    // A file scrambled with another pass still opens, and its unscrambled text has no [Generale].
    other.OpenQntxFile(true);
    QVERIFY(!other.QntxHasSection(kGeneralSection));
    other.DiscardQntxFile();
    // The marker line alone: an empty configuration.
    const QString markerOnly = m_work.filePath("marker.gas");
    writeAll(markerOnly, "ENCRYPTED_QNTX_FILE\r\n");
    s.SetQntxFileName(markerOnly);
    s.OpenQntxFile(true);
    int i = 9;
    QVERIFY(!s.QntxReadInteger(&i, "VersioneFile", "Generale"));
    QVERIFY(!s.QntxHasSection(kGeneralSection));
    s.DiscardQntxFile();
    // Random bytes of every value, and a truncated file: opened, nothing found, no crash.
    QByteArray junk;
    // 70000 bytes of shifting values: open and discard must not throw.
    for (int k = 0; k < 70000; ++k)
        junk.append(char((k * 7919) >> 3));
    writeAll(markerOnly, junk);
    s.OpenQntxFile(true);
    s.DiscardQntxFile();
    // The first 60 bytes are the 21 of the marker and 39 of the body; the text they give still
    // starts with [Generale], so the section is found.
    writeAll(markerOnly, readAll(scrambledConfig()).left(60));
    s.OpenQntxFile(true);
    QVERIFY(s.QntxHasSection(kGeneralSection));
    // A null QByteArray pointer makes the read return false.
    QVERIFY(!s.QntxReadString(static_cast<QByteArray *>(nullptr), "x", "Generale", 0));
    s.DiscardQntxFile();
}

void TestQntxStore::failedSaveKeepsPreviousFile()
{
    ConfigFileStore s;
    configure(s);
    const QString target = scrambledConfig();
    const QByteArray before = readAll(target);
    s.SetQntxFileName(target);
    s.OpenQntxFile(false);
    QByteArray plain;
    for (int k = 0; k < 400; ++k) {
        s.QntxWriteString(QByteArray("value ") + QByteArray::number(k), "Prt0" + QString::number(k), "Sez0000");
    }
    // Flushing the copy to disk gives its size, used below as the file size limit.
    QVERIFY(s.TempIni()->updateFile());
    const qint64 copySize = QFileInfo(s.tempCopyPath()).size();
    // The copy fits under the file size limit, the scrambled file (larger by its marker line
    // and the repeated line ends) does not: the writer fails part way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit lim = old;
    lim.rlim_cur = rlim_t(copySize);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &lim), 0);
    const int r = raised([&] { s.CloseQntxFile(false); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    // The failed save throws ErrEndLoadSave and still closes the copy.
    QCOMPARE(r, int(StoreMessage::ErrEndLoadSave));
    QVERIFY(!s.TempIniOpen());
    QCOMPARE(readAll(target), before);
    // Filtering for ".gas." finds no file whose name continues "config.gas", so no partly written
    // file is left in the folder.
    QCOMPARE(QDir(m_work.path()).entryList(QDir::Files).filter(".gas.").size(), 0); // no stray partial file
}

void TestQntxStore::saveToUnwritablePlace()
{
    ConfigFileStore s;
    configure(s);
    s.SetQntxFileName(m_work.filePath("no/such/dir/x.gas"));
    s.OpenQntxFile(false);
    s.QntxWriteInteger(1, "VersioneFile", "Generale");
    // A missing folder makes the save throw ErrEndLoadSave, and the copy is closed anyway.
    QCOMPARE(raised([&] { s.CloseQntxFile(false); }), int(StoreMessage::ErrEndLoadSave));
    QVERIFY(!s.TempIniOpen());
    // Discarding a save writes nothing.
    s.SetQntxFileName(m_work.filePath("discarded.gas"));
    s.OpenQntxFile(false);
    s.QntxWriteInteger(1, "VersioneFile", "Generale");
    s.DiscardQntxFile();
    // Discarding after writes leaves the target uncreated.
    QVERIFY(!QFile::exists(m_work.filePath("discarded.gas")));
}

void TestQntxStore::resources()
{
    ConfigFileStore s;
    configure(s);
    const QByteArray scrambled = readAll(scrambledConfig());
    const QByteArray packed = containertool::buildContainer(kConfig);
    QVERIFY(!packed.isEmpty());
    // The source maps a resource number to bytes, and nullopt means there is none. 12 serves the
    // scrambled file, 13 a container built from kConfig and opened with OpenEncryptedResource, 14
    // that container cut to 100 bytes.
    s.setResourceSource([&](int n) -> std::optional<QByteArray> {
        if (n == 12)
            return scrambled;
        if (n == 13)
            return packed;
        if (n == 14)
            return packed.left(100);
        return std::nullopt;
    });
    s.OpenQntxResource(12);
    int i = 0;
    QVERIFY(s.QntxReadInteger(&i, "VersioneFile", "Generale"));
    QCOMPARE(i, 1);
    s.DiscardQntxFile();
    s.OpenEncryptedResource(13);
    QByteArray v;
    QVERIFY(s.QntxReadString(&v, "Prt0000", "Sez0000", 20));
    QCOMPARE(v, QByteArray("3.7"));
    s.DiscardResourceFile();
    // Unknown numbers and the cut container throw ErrReadResource, and no copy stays open.
    QCOMPARE(raised([&] { s.OpenQntxResource(99); }), int(StoreMessage::ErrReadResource));
    QCOMPARE(raised([&] { s.OpenEncryptedResource(99); }), int(StoreMessage::ErrReadResource));
    QCOMPARE(raised([&] { s.OpenEncryptedResource(14); }), int(StoreMessage::ErrReadResource));
    QVERIFY(!s.TempIniOpen());
    // Through the personalisation library's getter.
    static QByteArray served;
    // served is static so the lambda, which has no captures, can reach it.
    served = scrambled;
    s.setResourceSource(
        ConfigFileStore::resourceSourceFrom([](const char *type, const char *name, int *size) -> const unsigned char * {
            // The getter answers only type "#256" and name "#7", and returns null otherwise.
            // Number 7 opening while 8 throws ErrReadResource shows resourceSourceFrom asks for
            // these names when given 7.
            if (QByteArray(type) != "#256" || QByteArray(name) != "#7")
                return nullptr;
            *size = int(served.size());
            return reinterpret_cast<const unsigned char *>(served.constData());
        }));
    s.OpenQntxResource(7);
    QVERIFY(s.QntxHasSection("generale"));
    s.DiscardQntxFile();
    QCOMPARE(raised([&] { s.OpenQntxResource(8); }), int(StoreMessage::ErrReadResource));
}

QTEST_GUILESS_MAIN(TestQntxStore)
#include "tst_qntxstore.moc"
