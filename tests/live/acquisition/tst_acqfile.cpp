// Acquisition files: every form and variant written and read back, the reader's tolerance
// (separators, line ends, trailing text) and its refusals, locale independence, the temporary
// name and the final move.
#include "DecimalCommaLocale.h"
#include "ScopeFixture.h"
#include "live/acquisition/AcqFile.h"

#include <QDateTime>
#include <QDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace acq;

namespace {

// Values differ by row and column: integer columns get 100*c+i and the others 0.125*c+i*0.001-3.5,
// so decimal column 3 of row 2 is -3.123. Markers are set only in the marker form, so a plain
// round trip expects none.
Row sampleRow(int i, Form form, int variant)
{
    Row r;
    r.ms = 20 * i;
    for (int c = 0; c < kValueCount; ++c)
        r.v[std::size_t(c)] = isIntegerCol(Col(c)) ? double(100 * c + i) : 0.125 * c + i * 0.001 - 3.5;
    r.v[Lambda] = 1.2345 + i; // cut to 1.23 on writing
    r.v[Lambda2] = 0.9999;    // cut to 0.99
    if (form == Form::Marker) {
        r.marker[ManualMarker] = i % 3 == 1;
        r.marker[AutoMarker] = i % 4 == 2;
        r.marker[EcuMarker] = i == 5;
    }
    (void)variant;
    return r;
}

// The header for a fixed start time, then the column names, then rows closed by a TAB (rowText's
// last argument).
QByteArray fileOf(Form form, int variant, int rows)
{
    std::string text =
        headerText(form, variant, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))) + columnNames(form, variant);
    for (int i = 0; i < rows; ++i)
        text += rowText(form, variant, sampleRow(i, form, variant), true);
    return QByteArray::fromStdString(text);
}

// The rows the reader handed to its callback, in order, and what finish returned.
struct Collected {
    std::vector<Row> rows;
    ReadResult result;
};

// piece 0 means all at once, with at least 1 so that empty input still reaches finish; 30 bytes in
// pieces of 13 go as 13, 13 and 4. Unlike the fuzz target, this keeps feeding after feed returns
// false.
Collected readBytes(const QByteArray &bytes, Form form, bool requireMarker, std::size_t piece = 0)
{
    Collected c;
    Reader reader(form, requireMarker, [&c](const Row &r) { c.rows.push_back(r); });
    const std::size_t n = std::size_t(bytes.size());
    piece = piece ? piece : std::max<std::size_t>(n, 1);
    for (std::size_t at = 0; at < n; at += piece)
        reader.feed(bytes.constData() + at, std::min(piece, n - at));
    c.result = reader.finish();
    return c;
}

} // namespace

class TestAcqFile : public QObject {
    Q_OBJECT

private slots:
    // fieldCount per variant 0 to 8 for each form, 0 where the form has no such variant and for 9.
    // The names are TAB-joined, and each header starts with Ver., 4 for the marker form or 1 for
    // the plain form, then the variant.
    void layouts()
    {
        const int marker[] = {0, 12, 15, 0, 0, 0, 0, 16, 22};
        const int plain[] = {0, 8, 11, 9, 12, 10, 13, 13, 19};
        for (int v = 0; v <= 9; ++v) {
            QCOMPARE(fieldCount(Form::Marker, v), v <= 8 ? marker[v] : 0);
            QCOMPARE(fieldCount(Form::Plain, v), v <= 8 ? plain[v] : 0);
        }
        QCOMPARE(QString::fromStdString(columnNames(Form::Marker, 7)),
                 QString("TEMPO\tGIRI\tLAMBDA\tGAS\tBENZ\tPRESS\tMAP\tT.RID\tT.GAS\tLIV\tSLOW\tFAST\tOX"
                         "\tMARKER\tAUTOMARKER\tECUMARKER"));
        QCOMPARE(QString::fromStdString(columnNames(Form::Plain, 8)),
                 QString("TEMPO\tGIRI\tLAMBDA\tINJ.\tINJ.BNZ\tPRESS.\tT.RID.\tT.MOT.\tMAP\tLIV.\tSLOW\tFAST\tOX"
                         "\tLAMBDA2\tINJ2.\tINJ.BNZ2\tSLOW2\tFAST2\tOX2"));
        const QDateTime start(QDate(2024, 3, 5), QTime(14, 7, 9));
        QVERIFY(QByteArray::fromStdString(headerText(Form::Marker, 8, start)).startsWith("Ver. 4 8 real time data, "));
        QVERIFY(
            QByteArray::fromStdString(headerText(Form::Plain, 7, start)).startsWith("Ver. 1 7 real time data ECUVX, "));
        QVERIFY(QByteArray::fromStdString(headerText(Form::Plain, 7, start)).endsWith("\r\n"));
    }

    // Every form and variant reads back what was written: field count, order, markers.
    void roundTrip_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("variant");
        for (int v : {1, 2, 7, 8})
            QTest::addRow("marker %d", v) << int(Form::Marker) << v;
        for (int v = 1; v <= 8; ++v)
            QTest::addRow("plain %d", v) << int(Form::Plain) << v;
    }
    void roundTrip()
    {
        QFETCH(int, form);
        QFETCH(int, variant);
        const Form f = Form(form);
        const QByteArray bytes = fileOf(f, variant, 7);
        // The row's field count is the variant's, with a closing TAB.
        const QList<QByteArray> lines = bytes.split('\n');
        // The header, the names line and 7 rows; each row begins with its line end, so the file
        // does not end in one.
        QCOMPARE(lines.size(), 9);
        // lines[3] is the second row; its CR is cut so the closing TAB comes last.
        QByteArray row = lines[3];
        row.chop(row.endsWith('\r') ? 1 : 0);
        QVERIFY(row.endsWith('\t'));
        // With a TAB after every field, the TAB count equals the field count.
        QCOMPARE(int(row.count('\t')), fieldCount(f, variant));
        QVERIFY(!bytes.endsWith('\n'));

        // All at once, byte by byte, and in 13-byte pieces that cut lines and numbers in different
        // places; each must give the same rows.
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(13)}) {
            const Collected c = readBytes(bytes, f, f == Form::Marker, piece);
            QCOMPARE(int(c.result.error), int(ReadError::None));
            QCOMPARE(c.result.variant, variant);
            QCOMPARE(int(c.rows.size()), 7);
            for (int i = 0; i < 7; ++i) {
                const Row want = sampleRow(i, f, variant);
                const Row &got = c.rows[std::size_t(i)];
                QCOMPARE(got.ms, want.ms);
                QCOMPARE(got.marker, want.marker);
                for (Col col : layout(f, variant)) {
                    // Marker columns come back in got.marker, compared above, not in v.
                    if (col >= MarkerCol)
                        continue;
                    double expect = want.v[col];
                    // Written Lambdas are truncated to hundredths, so row 2's 3.2345 reads as
                    // 3.23.
                    if (col == Lambda || col == Lambda2)
                        expect = std::trunc(expect * 100) * 0.01;
                    QVERIFY2(std::abs(got.v[col] - expect) < 1e-6, qPrintable(QString::number(col)));
                }
                // Columns outside the layout must read 0. Those inside, plus TEMPO and, for the
                // marker form, the three markers, add up to the field count.
                int held = 0;
                for (int col = 0; col < kValueCount; ++col) {
                    const auto &l = layout(f, variant);
                    if (std::find(l.begin(), l.end(), Col(col)) == l.end())
                        QCOMPARE(got.v[std::size_t(col)], 0.0); // not held: 0
                    else
                        ++held;
                }
                QCOMPARE(held + 1 + (f == Form::Marker ? 3 : 0), fieldCount(f, variant));
            }
        }
    }

    // Runs of blanks and TABs, a closing TAB, empty lines, any line end and text after the last
    // field are taken.
    void tolerantReading()
    {
        // Row one mixes blanks and TABs with empty lines and CR, LF and CRLF ends. Row two has
        // trailing text. Row three uses signs, exponents and bare points and has no line end. Any
        // nonzero marker field, such as 100 or +3, sets the marker; 0 and -0 do not.
        const QByteArray text = "Ver. 4 1 real time data, x\r\nTEMPO\tGIRI\n"
                                "\r\n20 \t 800\t\t1.5  2 3 4 5 6 7  100 0 0\t\r"
                                "\n\n40\t900\t1\t2\t3\t4\t5\t6\t7\t0\t100\t0\tsome trailing text 1 2 3\r"
                                "60\t+1000\t-1.5e0\t.5\t3.\t+4\t5\t6\t7\t-0\t0\t+3";
        const Collected c = readBytes(text, Form::Marker, true);
        QCOMPARE(int(c.result.error), int(ReadError::None));
        QCOMPARE(int(c.rows.size()), 3);
        QCOMPARE(c.rows[0].v[Giri], 800.0);
        QCOMPARE(c.rows[0].v[Lambda], 1.5);
        QCOMPARE(c.rows[0].v[TGas], 7.0);
        QVERIFY(c.rows[0].marker[ManualMarker] && !c.rows[0].marker[AutoMarker]);
        QVERIFY(c.rows[1].marker[AutoMarker] && !c.rows[1].marker[ManualMarker]);
        QCOMPARE(c.rows[2].v[Giri], 1000.0);
        QCOMPARE(c.rows[2].v[Lambda], -1.5);
        QCOMPARE(c.rows[2].v[Gas], 0.5);
        QVERIFY(c.rows[2].marker[EcuMarker]);
        // time() is ms in seconds: TEMPO 60 gives 0.06.
        QCOMPARE(c.rows[2].time(), 0.06);
    }

    // Bad input: its error, its line, and the rows before it handed over.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("oscilloscope");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("rows");
        // head is a marker-form variant 1 header with names; good is one well-formed 12-field row
        // with a closing TAB.
        const QByteArray head = "Ver. 4 1 real time data, x\r\nTEMPO\tGIRI";
        const QByteArray good = "\r\n20\t800\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0\t";
        const int fmt = int(ReadError::Format);
        QTest::newRow("empty") << QByteArray() << true << fmt << 0;
        QTest::newRow("empty, viewer") << QByteArray() << false << fmt << 0;
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\x00PK\x03\x04", 9) << true << fmt << 0;
        QTest::newRow("no Ver.") << QByteArray("Version 4 7\r\n") << false << fmt << 0;
        QTest::newRow("one integer") << QByteArray("Ver. 4 real time data\r\n") << false << fmt << 0;
        // 7.5 is not an integer, 5 is no marker variant and 9 is no plain variant.
        QTest::newRow("variant not integer") << QByteArray("Ver. 4 7.5 x\r\n") << true << fmt << 0;
        QTest::newRow("unknown marker variant") << QByteArray("Ver. 4 5 x\r\nT") << true << fmt << 0;
        QTest::newRow("unknown plain variant") << QByteArray("Ver. 1 9 x\r\nT") << false << fmt << 0;
        // The oscilloscope requires the marker form and refuses a Ver. 1 header with
        // NotMarkerForm.
        QTest::newRow("marker-less to the oscilloscope")
            << QByteArray("Ver. 1 7 real time data ECUVX, x\r\nT") << true << int(ReadError::NotMarkerForm) << 0;
        // Rows before the faulty line are still handed over and counted: two good rows and then a
        // short one give 2.
        QTest::newRow("short row") << head + good + good + "\r\n60\t800\t1\t2" << true << fmt << 2;
        // The last line lacks a field and has no line end, so the refusal has to come from finish.
        QTest::newRow("cut in the middle")
            << head + good + "\r\n60\t800\t1\t2\t3\t4\t5\t6\t7\t0\t0" << true << fmt << 1;
        // GIRI is an integer column, so 12.5 is refused.
        QTest::newRow("integer with a point")
            << head + good + "\r\n60\t12.5\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0" << true << fmt << 1;
        // A decimal must be a plain finite number with a point, so NaN, infinity, hex, overflow,
        // doubled signs, a comma, a bare exponent and a lone point are all refused.
        for (const char *bad : {"nan", "inf", "-inf", "0x1p3", "1e999", "+-1", "1,5", "--1", "1e", "."})
            QTest::addRow("decimal %s", bad)
                << head + good + "\r\n60\t800\t" + bad + "\t2\t3\t4\t5\t6\t7\t0\t0\t0" << true << fmt << 1;
        QTest::newRow("line of 10000 characters")
            << head + good + good + "\r\n" + QByteArray(10000, '1') + good << true << fmt << 2;
        QTest::newRow("line of 256 characters")
            << head + good + "\r\n20\t800\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0\t" + QByteArray(256 - 26, ' ') << true << fmt
            << 1;
        const QByteArray row256 = "20\t800\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0\t";
        QTest::newRow("line of exactly 256 characters")
            << head + good + "\r\n" + row256 + QByteArray(256 - row256.size(), ' ') << true << fmt << 1;
        // A header with names but no rows, or a header alone, reads as an empty recording without
        // error.
        QTest::newRow("header and names only: empty recording") << head << true << int(ReadError::None) << 0;
        QTest::newRow("header only") << QByteArray("Ver. 1 3 x\r\n") << false << int(ReadError::None) << 0;
    }
    void refusals()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, oscilloscope);
        QFETCH(int, error);
        QFETCH(int, rows);
        const Form form = oscilloscope ? Form::Marker : Form::Plain;
        // Each case is read whole and 3 bytes at a time, and both the callback's count and
        // result.rows must match.
        for (std::size_t piece : {std::size_t(0), std::size_t(3)}) {
            const Collected c = readBytes(text, form, oscilloscope, piece);
            QCOMPARE(int(c.result.error), error);
            QCOMPARE(int(c.rows.size()), rows);
            QCOMPARE(c.result.rows, std::int64_t(rows));
        }
    }

    // A line of 255 characters after its line end is taken, while the longer ones in refusals are
    // refused.
    void lineOf255IsTaken()
    {
        QByteArray row = "\r\n20\t800\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0\t";
        // row starts with CRLF, so only the text after it is padded to 255.
        row += QByteArray(255 - (row.size() - 2), ' ');
        QCOMPARE(row.size() - 2, 255);
        const Collected c = readBytes("Ver. 4 1 x\r\nT" + row, Form::Marker, true);
        QCOMPARE(int(c.result.error), int(ReadError::None));
        QCOMPARE(int(c.rows.size()), 1);
    }

    // The viewer reads a marker-form file in the plain-form order, markers ignored.
    void viewerReadsMarkerForm()
    {
        // A marker-form variant 8 file read by the plain reader: values land in the plain order.
        const Collected c = readBytes(fileOf(Form::Marker, 8, 3), Form::Plain, false);
        QCOMPARE(int(c.result.error), int(ReadError::None));
        QCOMPARE(int(c.rows.size()), 3);
        const Row want = sampleRow(2, Form::Marker, 8);
        // Plain order: ... PRESS. T.RID. T.MOT. MAP; the marker form has PRESS MAP T.RID T.GAS.
        QVERIFY(std::abs(c.rows[2].v[TRid] - want.v[Map]) < 1e-6);
        QVERIFY(std::abs(c.rows[2].v[Map] - want.v[TGas]) < 1e-6);
        // The viewer ignores the marker columns.
        QVERIFY(!c.rows[2].marker[ManualMarker]);
    }

    void files()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("none.txt");
        // A file that does not exist reads as a Format error.
        QCOMPARE(int(readFile(missing.toStdString(), Form::Marker, true, {}).error), int(ReadError::Format));

        // The writer: header, names, rows with every field closed by a TAB.
        const QString path = dir.filePath("rec.txt");
        {
            Writer w;
            // The last argument of open chooses the closing TAB, as Kind's closingTab shows below.
            QVERIFY(w.open(path, Form::Marker, 8, QDateTime::currentDateTime(), true));
            for (int i = 0; i < 50; ++i)
                w.writeRow(sampleRow(i, Form::Marker, 8));
            QVERIFY(w.close());
        }
        int n = 0;
        const ReadResult r = readFile(path.toStdString(), Form::Marker, true, [&n](const Row &) { ++n; });
        QCOMPARE(int(r.error), int(ReadError::None));
        QCOMPARE(n, 50);
        // The live view's plain rows have no closing TAB.
        {
            Writer w;
            QVERIFY(w.open(path, Form::Plain, 7, QDateTime::currentDateTime(), false));
            w.writeRow(sampleRow(1, Form::Plain, 7));
        }
        QVERIFY(!scopetest::readFile(path).endsWith('\t'));
        // A file that cannot be created: closed, and rows are dropped quietly.
        Writer w;
        QVERIFY(!w.open(dir.filePath("no/such/folder/x.tmp"), Form::Marker, 7, QDateTime::currentDateTime(), true));
        QVERIFY(!w.isOpen());
        // Writing to a writer that is not open must do nothing and must not crash.
        w.writeRow(sampleRow(0, Form::Marker, 7));
    }

    // Whatever the values, every row the writers write is read back whole by both readers: a
    // value beyond its field's limit is written as the limit (-1e15 once made rows of 434
    // characters, which both readers refused).
    void extremeValuesReadBackWhole_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("decimal"); // read back from a decimal column
        QTest::addColumn<double>("integer"); // from GIRI and LIV
        const double inf = std::numeric_limits<double>::infinity();
        // Beyond its limit, a decimal column reads back ±kDecimalLimit and GIRI or LIV reads back
        // ±kIntegerLimit; NaN reads back 0.
        QTest::newRow("-1e15") << -1e15 << -kDecimalLimit << -kIntegerLimit;
        QTest::newRow("1e15") << 1e15 << kDecimalLimit << kIntegerLimit;
        QTest::newRow("largest") << std::numeric_limits<double>::max() << kDecimalLimit << kIntegerLimit;
        QTest::newRow("lowest") << std::numeric_limits<double>::lowest() << -kDecimalLimit << -kIntegerLimit;
        QTest::newRow("infinite") << inf << kDecimalLimit << kIntegerLimit;
        QTest::newRow("minus infinite") << -inf << -kDecimalLimit << -kIntegerLimit;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 0.0;
        // -10000 is past the decimal limit but within the integer limit.
        QTest::newRow("just beyond a decimal") << -10000.0 << -kDecimalLimit << -10000.0;
        QTest::newRow("just beyond an integer") << 100000.0 << kDecimalLimit << kIntegerLimit;
        QTest::newRow("within") << -9999.5 << -9999.5 << -9999.5 - 0.5; // GIRI rounds half away from 0
    }
    void extremeValuesReadBackWhole()
    {
        QFETCH(double, value);
        QFETCH(double, decimal);
        QFETCH(double, integer);
        QTemporaryDir dir;
        struct Kind {
            Form form;
            bool closingTab;
        };
        // The oscilloscope's rows; the live view's with and without the oscilloscope.
        for (const Kind k : {Kind{Form::Marker, true}, Kind{Form::Marker, false}, Kind{Form::Plain, false}}) {
            const QString path = dir.filePath("extreme.txt");
            Row extreme = sampleRow(1, k.form, 8);
            // Every value of the middle row is set to value. ms is clamped inside int64 range
            // because converting a larger double to an integer is undefined.
            extreme.v.fill(value);
            extreme.ms = std::isfinite(value) ? std::int64_t(std::clamp(value, -9e18, 9e18)) : 0;
            {
                Writer w;
                QVERIFY(w.open(path, k.form, 8, QDateTime::currentDateTime(), k.closingTab));
                QVERIFY(w.writeRow(sampleRow(0, k.form, 8)));
                QVERIFY(w.writeRow(extreme));
                QVERIFY(w.writeRow(sampleRow(2, k.form, 8)));
                QVERIFY(w.close());
            }
            const QList<QByteArray> lines = scopetest::readFile(path).split('\n');
            for (const QByteArray &line : lines)
                QVERIFY2(line.size() <= 256, line.constData()); // 255 and the CR
            for (const bool viewer : {false, true}) {
                if (!viewer && k.form != Form::Marker)
                    continue; // the oscilloscope reads the marker form only
                std::vector<Row> rows;
                const ReadResult r = readFile(path.toStdString(), viewer ? Form::Plain : Form::Marker, !viewer,
                                              [&rows](const Row &row) { rows.push_back(row); });
                QCOMPARE(int(r.error), int(ReadError::None));
                QCOMPARE(int(rows.size()), 3);
                if (viewer && k.form == Form::Marker)
                    continue; // the viewer takes the marker columns in its own order
                const Row &got = rows[1];
                QCOMPARE(got.v[Gas], decimal);
                QCOMPARE(got.v[Ox2], decimal);
                QCOMPARE(got.v[Giri], integer);
                // TEMPO is limited too, to between -kTempoLimitLow and kTempoLimitHigh.
                QVERIFY(got.ms >= -kTempoLimitLow && got.ms <= kTempoLimitHigh);
            }
        }
    }

    // Numbers are written with a point and read back under a decimal-comma locale.
    void decimalCommaLocale()
    {
        DecimalCommaLocale comma;
        const QByteArray bytes = fileOf(Form::Marker, 7, 3);
        // Starting at 30 passes the comma in the header text, so only the names and rows are
        // checked for commas.
        QVERIFY(!bytes.mid(bytes.indexOf("\r\n", 30)).contains(','));
        const Collected c = readBytes(bytes, Form::Marker, true);
        QCOMPARE(int(c.rows.size()), 3);
        // Row 1's Lambda of 2.2345 truncates to 2.23 even under the comma locale.
        QCOMPARE(c.rows[1].v[Lambda], 2.23);
        std::string s;
        // appendDecimal writes six decimals with a point.
        appendDecimal(s, -1234.5);
        QCOMPARE(QString::fromStdString(s), QString("-1234.500000"));
    }

    // The smallest free number: 0 and 1 present give 2, even with 3 present.
    void temporaryNames()
    {
        QTemporaryDir dir;
        QCOMPARE(QFileInfo(temporaryName(dir.path(), ".tmp")).fileName(), QString("__acqtmp0.tmp"));
        for (const char *name : {"__acqtmp0.tmp", "__acqtmp1.tmp", "__acqtmp3.tmp", "__acqtmp2.acq"})
            QVERIFY(scopetest::writeFile(dir.filePath(name), "x"));
        QCOMPARE(QFileInfo(temporaryName(dir.path(), ".tmp")).fileName(), QString("__acqtmp2.tmp"));
        // Only names with the same extension count: __acqtmp2.acq does not take 2 from .tmp, and
        // for .acq the number 0 is still free.
        QCOMPARE(QFileInfo(temporaryName(dir.path(), ".acq")).fileName(), QString("__acqtmp0.acq"));
    }

    // Saving replaces the target only by a move that succeeded.
    void finalMove()
    {
        QTemporaryDir dir;
        const QString tmp = dir.filePath("__acqtmp0.tmp"), target = dir.filePath("saved.txt");
        QVERIFY(scopetest::writeFile(tmp, "new"));
        QVERIFY(scopetest::writeFile(target, "old"));
        // On success the target holds the new content and the temporary file is gone.
        QVERIFY(moveReplacing(tmp, target));
        QCOMPARE(scopetest::readFile(target), QByteArray("new"));
        QVERIFY(!QFile::exists(tmp));

        // A move that fails (the target is a folder with something in it): both stay.
        QVERIFY(scopetest::writeFile(tmp, "newer"));
        const QString folder = dir.filePath("taken.txt");
        QVERIFY(QDir().mkpath(folder + "/inside"));
        QVERIFY(!moveReplacing(tmp, folder));
        QCOMPARE(scopetest::readFile(tmp), QByteArray("newer"));
        QVERIFY(QFileInfo(folder + "/inside").isDir());
        // A missing source fails and leaves the target as it was.
        QVERIFY(!moveReplacing(dir.filePath("gone.tmp"), target));
        QCOMPARE(scopetest::readFile(target), QByteArray("new"));

        // A copy (Save after a load) leaves the source where it is.
        QVERIFY(copyReplacing(target, dir.filePath("copy.txt")));
        QCOMPARE(scopetest::readFile(dir.filePath("copy.txt")), QByteArray("new"));
        QVERIFY(QFile::exists(target));
        // Copying onto the non-empty folder fails as well.
        QVERIFY(!copyReplacing(target, folder));
    }

    // With GW_WRITE_ACQ_CORPUS=<folder>, writes the fuzz corpus: every form and variant.
    void initTestCase()
    {
        const QString out = qEnvironmentVariable("GW_WRITE_ACQ_CORPUS");
        // Unset, the test case writes nothing; set, it writes 4-row files for the same variants as
        // roundTrip.
        if (out.isEmpty())
            return;
        for (int v : {1, 2, 7, 8})
            QVERIFY(
                scopetest::writeFile(QDir(out).filePath(QString("marker-%1.txt").arg(v)), fileOf(Form::Marker, v, 4)));
        for (int v = 1; v <= 8; ++v)
            QVERIFY(
                scopetest::writeFile(QDir(out).filePath(QString("plain-%1.txt").arg(v)), fileOf(Form::Plain, v, 4)));
    }
};

QTEST_GUILESS_MAIN(TestAcqFile)
#include "tst_acqfile.moc"
