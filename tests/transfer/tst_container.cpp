// Encrypted containers: known answers of the crypto, the readers, malformed input, the tool.
#include "platform/CryptoGcrypt.h"
#include "transfer/EncryptedContainer.h"

#include "ContainerWriter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tst_qntx_fileutil.h"
#include <QtEndian>

using namespace transfer;

// Checks the container code with Qt Test. It covers the MD5 and RC4 wrappers against fixed
// answers, a hand-built container decoded and rebuilt byte for byte, and the three readers
// agreeing across sizes. It also covers how selectors and groups steer the key, refusal of short,
// negative, oversized and null input, and the gw-container tool. Buffer readers return
// block(plain), a four-byte little-endian length followed by the plain bytes, while the file
// writer stores only the plain bytes.
class TestContainer : public QObject {
    Q_OBJECT
private slots:
    void md5KnownAnswers();
    void rc4KnownAnswers();
    void containerKnownAnswer();
    void readersAgree_data();
    void readersAgree();
    void keyMaterialDecides();
    void malformed_data();
    void malformed();
    void oversizedLength();
    void fileReaderFailures();
    void toolRoundTrip();
};

namespace {
// A container worked out independently from the format description.
const QByteArray kSelectors = QByteArray::fromHex("000180ff0ff055aa0000030000000081");
// Sixteen groups of eight bytes, byte i being (i*7+3) mod 256, so 3, 10, 17 and on; together with
// the 22-byte signature and 16 selector bytes they make up the 166-byte header.
QByteArray groups()
{
    QByteArray g;
    for (int i = 0; i < 128; ++i)
        g.append(char((i * 7 + 3) & 0xFF));
    return g;
}
// The 32 plain bytes and the 32 cipher bytes match in length, so the container adds no padding.
const QByteArray kPlain = "S00600004844521B\r\nS1130000FFFF\r\n";
const QByteArray kCipher = QByteArray::fromHex("870644a028a862d5e0fc13e51a6f709585fa7996ad244febb5198d96954131c8");

using tsttransfer::readAll;
using tsttransfer::writeAll;

// Builds what the buffer readers return: for "abc" that is 03 00 00 00 followed by 'a' 'b' 'c'.
QByteArray block(const QByteArray &plain)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(quint32(plain.size()), b.data());
    return b + plain;
}
} // namespace

void TestContainer::md5KnownAnswers()
{
    platform::GcryptCrypto c;
    QCOMPARE(c.md5({}).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(c.md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(c.md5("The quick brown fox jumps over the lazy dog").toHex(),
             QByteArray("9e107d9d372bb6826bd81d3542a419d6"));
}

void TestContainer::rc4KnownAnswers()
{
    platform::GcryptCrypto c;
    // 128-bit key 01 02 ... 10, first keystream bytes.
    QByteArray key;
    for (int i = 1; i <= 16; ++i)
        key.append(char(i));
    // Encrypting zeros yields the raw keystream, so this line checks the key schedule apart from
    // any data.
    QCOMPARE(c.rc4(key, QByteArray(16, '\0')).toHex(), QByteArray("9ac7cc9a609d1ef7b2932899cde41b97"));
    QCOMPARE(c.rc4("Secret", "Attack at dawn").toHex(), QByteArray("4543cb48deea40ac797757fb1333"));
    // Symmetric.
    QCOMPARE(c.rc4(key, c.rc4(key, "round trip")), QByteArray("round trip"));
}

void TestContainer::containerKnownAnswer()
{
    const QByteArray container = kContainerSignature.toByteArray() + kSelectors + groups() + kCipher;
    QByteArray out;
    QVERIFY(DecryptBufferToBuffer(container.constData(), container.size(), &out));
    QCOMPARE(out, block(kPlain));
    // The writer must reproduce the same bytes from the same selectors, groups and plain text.
    QCOMPARE(containertool::buildContainer(kSelectors, groups(), kPlain), container);
    // Bit 7 of a selector picks the eighth byte: selector 0x80 of group 2 picks g[2][7].
    const QByteArray material = containerKeyMaterial(container);
    // Each set selector bit adds one material byte, in selector order: the nonzero selectors 01,
    // 80, ff, 0f, f0, 55, aa, 03, 81 give 1+1+8+4+4+4+4+2+2 = 30 bytes.
    QCOMPARE(material.size(), 0 + 1 + 1 + 8 + 4 + 4 + 4 + 4 + 2 + 2);
    QCOMPARE(material[1], groups()[2 * 8 + 7]);
}

void TestContainer::readersAgree_data()
{
    QTest::addColumn<int>("size");
    // The sizes sit around 255 and its multiples, plus zero and an odd size.
    QTest::newRow("empty plain: header only") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one block less one") << 254;
    QTest::newRow("exact block") << 255;
    QTest::newRow("multiple of blocks") << 255 * 4;
    QTest::newRow("odd size") << 10007;
}

void TestContainer::readersAgree()
{
    QFETCH(int, size);
    QByteArray plain;
    for (int i = 0; i < size; ++i)
        plain.append(char(i * 31 + 7));
    const QByteArray container = containertool::buildContainer(plain);
    // The container is the header plus exactly as many bytes as the plain text.
    QCOMPARE(container.size(), kContainerHeaderSize + size);
    QVERIFY(hasContainerSignature(container));
    QTemporaryDir dir;
    // The output buffer and the target file both start with other content, so the checks prove
    // that the readers replace it rather than append to it.
    QByteArray out("stale");
    QVERIFY(DecryptBufferToBuffer(container.constData(), container.size(), &out));
    QCOMPARE(out, block(plain));
    const QString plainPath = dir.filePath("plain.bin");
    writeAll(plainPath, "previous content that must go away");
    // The file gets the plain bytes alone, without the length that the buffer readers put in
    // front.
    QVERIFY(DecryptBufferToFile(container.constData(), container.size(), plainPath));
    QCOMPARE(readAll(plainPath), plain);
    const QString containerPath = dir.filePath("c.bin");
    writeAll(containerPath, container);
    QVERIFY(DecryptFileToBuffer(containerPath, &out));
    QCOMPARE(out, block(plain));
}

void TestContainer::keyMaterialDecides()
{
    const QByteArray plain = "programming data";
    QByteArray zeroSel(16, '\0');
    const QByteArray c1 = containertool::buildContainer(zeroSel, groups(), plain);
    QByteArray otherGroups = groups();
    otherGroups[5] = 'x';
    // All selectors 0: no material, the groups do not matter.
    QCOMPARE(containertool::buildContainer(zeroSel, otherGroups, plain).mid(kContainerHeaderSize),
             c1.mid(kContainerHeaderSize));
    QCOMPARE(containerKeyMaterial(c1).size(), 0);
    // Same ciphertext under other selectors or other selected bytes: other plain bytes.
    QByteArray c2 = c1;
    // Bit 5 of selector 0 picks byte 5 of group 0, the very byte that c3 then changes.
    c2[kContainerSelectorOffset] = '\x20'; // selects g[0][5]
    QByteArray out1, out2, out3;
    QVERIFY(DecryptBufferToBuffer(c1.constData(), c1.size(), &out1));
    QVERIFY(DecryptBufferToBuffer(c2.constData(), c2.size(), &out2));
    QVERIFY(out2 != out1);
    QByteArray c3 = c2;
    c3[kContainerGroupOffset + 5] = 'y';
    QVERIFY(DecryptBufferToBuffer(c3.constData(), c3.size(), &out3));
    QVERIFY(out3 != out2);
    // The signature is not checked: a foreign first line decrypts all the same.
    QByteArray c4 = c1;
    c4.replace(0, 22, QByteArray(22, 'Z'));
    QVERIFY(DecryptBufferToBuffer(c4.constData(), c4.size(), &out2));
    QCOMPARE(out2, out1);
    QVERIFY(!hasContainerSignature(c4));
}

void TestContainer::malformed_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << 0;
    QTest::newRow("signature only") << 22;
    QTest::newRow("100 bytes") << 100;
    // 165 is one short of the 166-byte header: 22 signature bytes, 16 selector bytes and 128 group
    // bytes.
    QTest::newRow("one short of the header") << 165;
    QTest::newRow("negative length") << -5;
}

void TestContainer::malformed()
{
    QFETCH(int, length);
    // The data lies at the very end of a heap block, so a read past it is caught by the
    // address sanitizer.
    const QByteArray full = containertool::buildContainer("x");
    // A negative length copies nothing, and the buffer holds at least one byte, so the pointer is
    // never null; the buffer readers still receive the raw, possibly negative, length.
    const qsizetype n = qMax(0, length);
    std::unique_ptr<char[]> data(new char[size_t(qMax<qsizetype>(n, 1))]);
    std::memcpy(data.get(), full.constData(), size_t(n));
    QTemporaryDir dir;
    QByteArray out("untouched");
    QVERIFY(!DecryptBufferToBuffer(data.get(), length, &out));
    QVERIFY(!DecryptBufferToFile(data.get(), length, dir.filePath("p.bin")));
    QCOMPARE(containerKeyMaterial(QByteArrayView(data.get(), n)), QByteArray());
    // A file cannot have a negative length, so the file reader runs only for the other rows.
    if (length >= 0) {
        writeAll(dir.filePath("c.bin"), QByteArray(data.get(), n));
        QVERIFY(!DecryptFileToBuffer(dir.filePath("c.bin"), &out));
    }
}

// A length whose plain part no 32-bit length field holds is refused before anything is read.
void TestContainer::oversizedLength()
{
    const QByteArray small = containertool::buildContainer("x");
    // The buffer holds only the header plus one byte, so this test passes only if the size check
    // comes before any read; out and the file must stay untouched.
    const qint64 length = kContainerHeaderSize + kContainerMaxPlainSize + 1;
    QTemporaryDir dir;
    QByteArray out("untouched");
    QVERIFY(!DecryptBufferToBuffer(small.constData(), length, &out));
    QCOMPARE(out, QByteArray("untouched"));
    QVERIFY(!DecryptBufferToFile(small.constData(), length, dir.filePath("p.bin")));
    QVERIFY(!QFile::exists(dir.filePath("p.bin")));
}

void TestContainer::fileReaderFailures()
{
    QTemporaryDir dir;
    const QByteArray good = containertool::buildContainer("abc");
    QByteArray out;
    // Each call fails on a single bad argument while the rest are valid: null data, null output, a
    // missing folder, a missing file, or a folder read as a file.
    QVERIFY(!DecryptBufferToBuffer(nullptr, good.size(), &out));
    QVERIFY(!DecryptBufferToBuffer(good.constData(), good.size(), nullptr));
    QVERIFY(!DecryptBufferToFile(nullptr, good.size(), dir.filePath("p")));
    QVERIFY(!DecryptBufferToFile(good.constData(), good.size(), dir.filePath("no/dir/p")));
    QVERIFY(!DecryptFileToBuffer(dir.filePath("missing"), &out));
    QVERIFY(!DecryptFileToBuffer(dir.path(), &out));
    writeAll(dir.filePath("c"), good);
    QVERIFY(!DecryptFileToBuffer(dir.filePath("c"), nullptr));
    QVERIFY(DecryptFileToBuffer(dir.filePath("c"), &out));
    QCOMPARE(out, block("abc"));
    // Wrong sizes for the writer.
    QVERIFY(containertool::buildContainer(QByteArray(15, '\0'), groups(), "x").isEmpty());
    QVERIFY(containertool::buildContainer(kSelectors, QByteArray(127, '\0'), "x").isEmpty());
}

void TestContainer::toolRoundTrip()
{
    // The tool path comes from GW_TEST_BIN; when the tool is not built, the test is skipped rather
    // than failed.
    const QString tool = qEnvironmentVariable("GW_TEST_BIN") + "/gw-container";
    if (!QFile::exists(tool))
        QSKIP("gw-container is not built");
    QTemporaryDir dir;
    QByteArray plain;
    for (int i = 0; i < 3000; ++i)
        plain.append(char(i));
    writeAll(dir.filePath("fw.s19"), plain);
    // Returns the exit code, or -1 when the process did not exit normally; each call waits up to
    // 60 seconds.
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QCOMPARE(run({"pack", dir.filePath("fw.s19"), dir.filePath("fw.enc")}), 0);
    const QByteArray container = readAll(dir.filePath("fw.enc"));
    QVERIFY(container.startsWith(kContainerSignature.toByteArray()));
    // A 40-byte slice of the plain text missing from the output shows that the body was encrypted,
    // not copied.
    QVERIFY(!container.contains(plain.mid(100, 40)));
    QByteArray out;
    QVERIFY(DecryptFileToBuffer(dir.filePath("fw.enc"), &out));
    QCOMPARE(out, block(plain));
    QCOMPARE(run({"unpack", dir.filePath("fw.enc"), dir.filePath("back.s19")}), 0);
    QCOMPARE(readAll(dir.filePath("back.s19")), plain);
    // Fresh key material each time.
    QCOMPARE(run({"pack", dir.filePath("fw.s19"), dir.filePath("fw2.enc")}), 0);
    QVERIFY(readAll(dir.filePath("fw2.enc")) != container);
    // Failures leave no output behind.
    writeAll(dir.filePath("short.enc"), container.left(100));
    // The exit codes are 1 for a failed pack or unpack, 2 for an unknown command and 0 for help.
    QCOMPARE(run({"unpack", dir.filePath("short.enc"), dir.filePath("x")}), 1);
    QVERIFY(!QFile::exists(dir.filePath("x")));
    QCOMPARE(run({"pack", dir.filePath("missing"), dir.filePath("x")}), 1);
    QCOMPARE(run({"bogus"}), 2);
    QCOMPARE(run({"--help"}), 0);
}

// Runs the tests without a GUI application; the moc include below supplies the Q_OBJECT code for a
// class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestContainer)
#include "tst_container.moc"
