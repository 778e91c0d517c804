// The configuration file scrambler: known answers, round trips, the chained lines.
#include "transfer/QntxScrambler.h"

#include <QTest>

using namespace transfer;

class TestQntx : public QObject {
    Q_OBJECT
private slots:
    void knownAnswer();
    void roundTrip_data();
    void roundTrip();
    void chainedLineLayout();
    void streamingEqualsWhole();
    void truncatedBodyEndsCleanly();
    void wrongPassGivesOtherText();
    void markerDetection_data();
    void markerDetection();
};

// A body worked out independently from the format description (pass "Pass!").
static const QByteArray kPlain = QByteArray::fromHex(
    "5b47656e6572616c655d0d0a56657273696f6e6546696c653d310d0a5b53657a303030305d0d0a507274303030303d332e370d0a"
    "507274303030313d312e302e302e300d0a4e6f74653d78205072743020790d0a413de9800d0a");
static const QByteArray kBody = QByteArray::fromHex(
    "0b85a9f67522a3a0fd4d5dc89afd6223aba3f67516aba0fd2d61cfc6c34335b8fca820609fc1924022b6fc3db4f36d632596f458"
    "c1924022b6fc048bcb57581098db484114bcc7cfc6d67f24a7f1e03000b0b8a88f873b47951a11ff25181d5a");

void TestQntx::knownAnswer()
{
    QCOMPARE(scrambleBody("Pass!", kPlain).toHex(), kBody.toHex());
    QCOMPARE(unscrambleBody("Pass!", kBody), kPlain);
    // Three lines enter chained mode (two keys and a note): three repeated line ends.
    QCOMPARE(kBody.size(), kPlain.size() + 3 * 2);
}

void TestQntx::roundTrip_data()
{
    QTest::addColumn<QByteArray>("pass");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray("p") << QByteArray();
    QTest::newRow("one byte pass") << QByteArray("x") << QByteArray("[A]\r\nPrt0000=1\r\n");
    QTest::newRow("49 byte pass") << QByteArray(49, '\xfe') << QByteArray("[A]\r\nk=v\r\n");
    QTest::newRow("chained last line without end") << QByteArray("abc") << QByteArray("[A]\r\nPrt0002=Windows");
    QTest::newRow("chained line ending in CR only") << QByteArray("abc") << QByteArray("Prt0x\r\rPrt0y\r\n");
    QTest::newRow("LF only line end stays chained") << QByteArray("abc") << QByteArray("Prt0a\nb\r\nc");
    QTest::newRow("Prt0 twice in one line") << QByteArray("abc") << QByteArray("Prt0 Prt0 Prt0\r\nPrt0\r\n");
    QTest::newRow("Prt0 across a line end") << QByteArray("abc") << QByteArray("Pr\r\nt0\r\nPrt\r\n0");
    QByteArray all;
    for (int i = 0; i < 4096; ++i)
        all.append(char((i * 131 + i / 7) & 0xFF));
    all += "Prt0000\r\n\r\n\r\nPrt0";
    QTest::newRow("every byte value, counter wraps") << QByteArray("key") << all;
}

void TestQntx::roundTrip()
{
    QFETCH(QByteArray, pass);
    QFETCH(QByteArray, plain);
    const QByteArray body = scrambleBody(pass, plain);
    QCOMPARE(unscrambleBody(pass, body), plain);
}

void TestQntx::chainedLineLayout()
{
    // With the one-byte pass "\x01" the key bytes are 1, 2, 4, 8, 16 repeating.
    const QByteArray pass("\x01", 1);
    auto k = [](int i) { return char(1 << (i % 5)); };
    const QByteArray plain("Prt0=1\r\nA");
    const QByteArray body = scrambleBody(pass, plain);
    QCOMPARE(body.size(), plain.size() + 2);
    // "Prt0" in simple mode.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(body[i], char(plain[i] ^ k(i)));
    // The rest of the line, CR LF included, in chained mode: differs from simple mode.
    QVERIFY(body[4] != char('=' ^ k(4)));
    // The repeated line end in simple mode at the next positions, then simple again.
    QCOMPARE(body[8], char('\r' ^ k(8)));
    QCOMPARE(body[9], char('\n' ^ k(9)));
    QCOMPARE(body[10], char('A' ^ k(10)));
}

void TestQntx::streamingEqualsWhole()
{
    const QByteArray pass("Pass!");
    QntxScrambler s(pass);
    QntxUnscrambler u(pass);
    QByteArray body, plain;
    for (qsizetype i = 0; i < kPlain.size(); i += 3)
        s.scramble(QByteArrayView(kPlain).sliced(i, qMin<qsizetype>(3, kPlain.size() - i)), body);
    QCOMPARE(body, kBody);
    for (qsizetype i = 0; i < kBody.size(); ++i)
        u.unscramble(QByteArrayView(kBody).sliced(i, 1), plain);
    QCOMPARE(plain, kPlain);
}

void TestQntx::truncatedBodyEndsCleanly()
{
    // Cut at every length, also inside a repeated line end: a prefix of the plain text.
    for (qsizetype n = 0; n <= kBody.size(); ++n) {
        const QByteArray plain = unscrambleBody("Pass!", kBody.left(n));
        QVERIFY2(kPlain.startsWith(plain), qPrintable(QString::number(n)));
    }
}

void TestQntx::wrongPassGivesOtherText()
{
    const QByteArray other = unscrambleBody("Pass?", kBody);
    QVERIFY(other != kPlain);
    QVERIFY(!other.contains("[Generale]"));
    // An empty pass cannot scramble: nothing comes out.
    QVERIFY(scrambleBody({}, kPlain).isEmpty());
    QVERIFY(unscrambleBody({}, kBody).isEmpty());
}

void TestQntx::markerDetection_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("bodyStart");
    QTest::addColumn<int>("plainStart");
    QTest::newRow("marker line") << QByteArray("ENCRYPTED_QNTX_FILE\r\nxyz") << 21 << 0;
    QTest::newRow("marker only, short") << QByteArray("ENCRYPTED_QNTX_FILE\r") << 20 << 0;
    QTest::newRow("no marker") << QByteArray("ENCRYPTED_QNTX_FIL") << 0 << 0;
    QTest::newRow("plain copy") << QByteArray("DECRYPTED_QNTX_FILE\r\n[A]") << 0 << 21;
    QTest::newRow("blanks around word") << QByteArray(" \r\n\tDECRYPTED_QNTX_FILE \r\n\r\n [A]") << 0 << 29;
    QTest::newRow("word only") << QByteArray("DECRYPTED_QNTX_FILE") << 0 << 19;
    QTest::newRow("longer word") << QByteArray("DECRYPTED_QNTX_FILES\r\n[A]") << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
}

void TestQntx::markerDetection()
{
    QFETCH(QByteArray, data);
    QFETCH(int, bodyStart);
    QFETCH(int, plainStart);
    QCOMPARE(int(qntxBodyStart(data)), bodyStart);
    QCOMPARE(int(qntxPlainStart(data)), plainStart);
}

QTEST_GUILESS_MAIN(TestQntx)
#include "tst_qntx.moc"
