// gw-qntx, the command-line scrambler: pass sources, round trips with the store, failures.
#include "transfer/ConfigFileStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tst_qntx_fileutil.h"

using namespace transfer;

// Runs the built gw-qntx as a child process. initTestCase must find the tool, or the whole class
// is skipped, and must write the plain and pass files into the temporary folder before any
// data-driven slot reads them.
class TestQntxTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void passSources_data();
    void passSources();
    void failures();

private:
    // code is the tool's exit code, or -1 when it did not exit normally; output holds stdout and
    // stderr merged.
    struct Result {
        int code;
        QByteArray output;
    };
    Result run(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    QString m_tool;
    QTemporaryDir m_dir;
};

namespace {
const QByteArray kPass = "S3cret pass";
const QByteArray kPlain = "[Generale]\r\nVersioneFile=1\r\n[Sez0000]\r\nPrt0000=3.7\r\n";

using tsttransfer::readAll;
using tsttransfer::writeAll;
} // namespace

void TestQntxTool::initTestCase()
{
    // When GW_TEST_BIN is unset the path becomes "/gw-qntx", which normally does not exist, so the
    // class is skipped.
    m_tool = qEnvironmentVariable("GW_TEST_BIN") + "/gw-qntx";
    if (!QFile::exists(m_tool))
        QSKIP("gw-qntx is not built");
    writeAll(m_dir.filePath("plain.ini"), kPlain);
    // The pass file ends with CRLF, so --pass-file must drop the line end for the store, which is
    // given kPass alone, to decode the result.
    writeAll(m_dir.filePath("pass.txt"), kPass + "\r\n");
}

TestQntxTool::Result TestQntxTool::run(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Merging the two channels lets one check prove the pass reaches neither stream.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_tool, args);
    p.waitForFinished(60000);
    // A crash gives -1, so it fails every comparison against 0, 1 or 2.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

void TestQntxTool::passSources_data()
{
    QTest::addColumn<QStringList>("passArgs");
    // The GW_QNTX_PASS row passes no pass option, so the tool must fall back on that variable.
    QTest::addColumn<bool>("viaDefaultEnv");
    QTest::newRow("--pass-file") << QStringList{"--pass-file", m_dir.filePath("pass.txt")} << false;
    QTest::newRow("--pass-env") << QStringList{"--pass-env", "MY_PASS"} << false;
    QTest::newRow("--pass") << QStringList{"--pass", QString::fromLatin1(kPass)} << false;
    QTest::newRow("GW_QNTX_PASS") << QStringList{} << true;
}

void TestQntxTool::passSources()
{
    QFETCH(QStringList, passArgs);
    QFETCH(bool, viaDefaultEnv);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // MY_PASS is set in every row, but only the --pass-env row names it.
    env.insert("MY_PASS", QString::fromLatin1(kPass));
    if (viaDefaultEnv)
        env.insert("GW_QNTX_PASS", QString::fromLatin1(kPass));
    const QString enc = m_dir.filePath("out.gas");
    const QString dec = m_dir.filePath("out.ini");
    Result r = run(QStringList{"encode"} + passArgs + QStringList{m_dir.filePath("plain.ini"), enc}, env);
    QCOMPARE(r.code, 0);
    QVERIFY(!r.output.contains(kPass));
    // The program's store reads what the tool wrote, and the other way round.
    ConfigFileStore store;
    QVERIFY(store.SetQntxPass(kPass));
    QVERIFY(store.DecodeQntxFile(enc, dec));
    // A decoded file starts with the "DECRYPTED_QNTX_FILE" line before the plain text.
    QCOMPARE(readAll(dec), "DECRYPTED_QNTX_FILE\r\n" + kPlain);
    // decode overwrites the out.ini the store wrote, so the next comparison checks the tool's own
    // output.
    r = run(QStringList{"decode"} + passArgs + QStringList{enc, dec}, env);
    QCOMPARE(r.code, 0);
    QCOMPARE(readAll(dec), "DECRYPTED_QNTX_FILE\r\n" + kPlain);
}

void TestQntxTool::failures()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that the first case really has no pass source.
    env.remove("GW_QNTX_PASS");
    const QString in = m_dir.filePath("plain.ini");
    const QString out = m_dir.filePath("f.gas");
    // Exit code 2 marks usage errors (missing, empty or too long pass, unknown option or command);
    // 1 marks a pass source or input file that cannot be read.
    QCOMPARE(run({"encode", in, out}, env).code, 2);                             // no pass
    QCOMPARE(run({"encode", "--pass", "", in, out}, env).code, 2);               // empty pass
    QCOMPARE(run({"encode", "--pass", QString(50, 'x'), in, out}, env).code, 2); // too long
    QCOMPARE(run({"encode", "--pass-env", "NOT_SET_ANYWHERE", in, out}, env).code, 1);
    QCOMPARE(run({"encode", "--pass-file", m_dir.filePath("none"), in, out}, env).code, 1);
    QCOMPARE(run({"encode", "--secret", "x", in, out}, env).code, 2);
    QCOMPARE(run({"scramble", "--pass", "x", in, out}, env).code, 2);
    // None of the failed runs may leave an output file behind.
    QVERIFY(!QFile::exists(out));
    const Result r = run({"decode", "--pass", QString::fromLatin1(kPass), m_dir.filePath("none"), out}, env);
    QCOMPARE(r.code, 1);
    QVERIFY(!r.output.contains(kPass));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(run({"--help"}, env).code, 0);
}

QTEST_GUILESS_MAIN(TestQntxTool)
#include "tst_qntxtool.moc"
