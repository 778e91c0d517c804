// Data objects against the simulated ECU: which protocol call each addressing makes (checked on
// the ECU's journal, strict mode), the lock around each exchange, and what failures leave.
#include "DatabindFixture.h"
#include "LockProbe.h"

#include "transfer/IniFile.h"

#include <QTest>

#include <memory>

using sim::Op;
namespace st = sim::status;

namespace {
// "Op(d,a,b)" for each (a, b).
QString seq(const char *op, int d, const QList<QPair<int, int>> &ab)
{
    // Builds text in the form compared with link.trace(): the descriptor in lowercase hex without
    // a prefix, a and b in decimal, and calls joined by "; ". For example, seq("WriteCell", 0x54,
    // {{3, 2}}) gives WriteCell(54,3,2).
    QStringList parts;
    for (const auto &p : ab)
        parts << QStringLiteral("%1(%2,%3,%4)").arg(QLatin1String(op)).arg(d, 0, 16).arg(p.first).arg(p.second);
    return parts.join(QStringLiteral("; "));
}
QList<QPair<int, int>> range(int n, std::function<QPair<int, int>(int)> f)
{
    // Calls f for 0..n-1 in order. range(36, i -> (i/12, i%12)) lists the cells of a 3x12 map row
    // by row.
    QList<QPair<int, int>> out;
    for (int i = 0; i < n; ++i)
        out << f(i);
    return out;
}

// The objects of the addressing table, by name.
std::unique_ptr<TVydSerialData> make(const QString &kind, bool single)
{
    // Numbers use serial code 6 for the scalar, 84 for the cell, and 12 with two bytes for the
    // other kinds.
    if (kind.startsWith("number")) {
        const bool cell = kind == "number cell";
        auto n = std::make_unique<TVydNumber>(nullptr, kind == "number scalar" ? 6 : cell ? 84 : 12);
        if (!cell && kind != "number scalar")
            n->SetDataLength(2);
        if (kind == "number by address") {
            n->SetByAddress(true);
            n->SetAddress(4);
        } else if (kind == "number element") {
            n->SetRowIndex(3);
        } else if (cell) {
            n->SetRowIndex(3);
            n->SetColIndex(2);
        }
        return n;
    }
    if (kind.startsWith("vector")) {
        // Vectors start at parameter 12; the row and column kinds move to map 84.
        auto v = std::make_unique<TVydVector>(nullptr, 12);
        v->SetSingleElementAccess(single);
        if (kind == "vector by address") {
            v->SetDataLength(2);
            v->SetArrayDimension(3);
            v->SetByAddress(true);
            v->SetAddress(2);
        } else if (kind == "vector single") {
            v->SetDataLength(2);
            v->SetArrayDimension(12);
        } else if (kind == "vector row") {
            v->SetSerialCode(84);
            v->SetArrayDimension(12);
            v->SetType(TVydVector::vtMatrixRow);
            v->SetRowIndex(2);
        } else {
            v->SetSerialCode(84);
            v->SetArrayDimension(3);
            v->SetType(TVydVector::vtMatrixCol);
            v->SetColIndex(1);
        }
        return v;
    }
    // Matrices start at map 84. The 1x1 kind uses parameter 6, one row or one column uses two-byte
    // parameter 12, and the plain matrix is set to 12 columns by 3 rows.
    auto m = std::make_unique<TVydMatrix>(nullptr, 84);
    m->SetSingleElementAccess(single);
    if (kind == "matrix by address") {
        m->SetColCount(2);
        m->SetRowCount(2);
        m->SetByAddress(true);
    } else if (kind == "matrix 1x1") {
        m->SetSerialCode(6);
    } else if (kind == "matrix one column") {
        m->SetSerialCode(12);
        m->SetDataLength(2);
        m->SetRowCount(3);
    } else if (kind == "matrix one row") {
        m->SetSerialCode(12);
        m->SetDataLength(2);
        m->SetColCount(12);
    } else {
        m->SetColCount(12);
        m->SetRowCount(3);
    }
    return m;
}
} // namespace

class TestSerialDataEcu : public QObject {
    Q_OBJECT
    SimLink link;

private slots:
    // Stops the whole run with this message if the simulated protocol library cannot be loaded.
    void initTestCase() { QVERIFY2(link.load(), "the stand-in protocol library does not load"); }
    // Qt calls init before every test function, so each function starts from link.fresh().
    void init() { link.fresh(); }

    void addressing_data()
    {
        // Each row names a make() kind, says whether writes go element by element, and gives the
        // expected read and write traces. Some kinds read and write under different descriptors;
        // for example, vector row reads with 0xc054 and writes with 0xc154.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");
        QTest::newRow("number by address") << "number by address" << false << seq("ReadAtAddress", 0x20c, {{4, 0}})
                                           << seq("WriteAtAddress", 0x20c, {{4, 0}});
        QTest::newRow("number scalar") << "number scalar" << false << seq("ReadParameter", 6, {{0, 0}})
                                       << seq("WriteValue", 6, {{0, 0}});
        QTest::newRow("number element") << "number element" << false << seq("ReadParameterRow", 0x20c, {{3, 0}})
                                        << seq("WriteElement", 0x20c, {{3, 0}});
        QTest::newRow("number cell") << "number cell" << false << seq("ReadParameterCell", 0x54, {{3, 2}})
                                     << seq("WriteCell", 0x54, {{3, 2}});
        // The addresses step by the data length: from address 2, three two-byte elements use 2, 4
        // and 6.
        QTest::newRow("vector by address")
            << "vector by address" << false << seq("ReadAtAddress", 0x330c, {{2, 0}, {4, 0}, {6, 0}})
            << seq("WriteAtAddress", 0x330c, {{2, 0}, {4, 0}, {6, 0}});
        QTest::newRow("vector single") << "vector single" << false << seq("ReadParameter", 0xc30c, {{0, 0}})
                                       << seq("WriteParameter", 0xc30c, {{0, 0}});
        // Single-element access keeps the one-call read but splits the write into 12 WriteElement
        // calls, one per index.
        QTest::newRow("vector single, by element")
            << "vector single" << true << seq("ReadParameter", 0xc30c, {{0, 0}})
            << seq("WriteElement", 0xc30c, range(12, [](int i) { return qMakePair(i, 0); }));
        QTest::newRow("vector row") << "vector row" << false << seq("ReadParameterRow", 0xc054, {{2, 0}})
                                    << seq("WriteRow", 0xc154, {{2, 0}});
        QTest::newRow("vector row, by cell")
            << "vector row" << true << seq("ReadParameterRow", 0xc054, {{2, 0}})
            << seq("WriteCell", 0xc154, range(12, [](int i) { return qMakePair(2, i); }));
        // A column is read and written as cell (row, 1) for each of its 3 rows.
        QTest::newRow("vector column") << "vector column" << false
                                       << seq("ReadParameterCell", 0x3154, {{0, 1}, {1, 1}, {2, 1}})
                                       << seq("WriteCell", 0x3154, {{0, 1}, {1, 1}, {2, 1}});
        // A 2x2 matrix by address uses addresses 0..3 for its cells.
        QTest::newRow("matrix by address")
            << "matrix by address" << false << seq("ReadAtAddress", 0x2154, {{0, 0}, {1, 0}, {2, 0}, {3, 0}})
            << seq("WriteAtAddress", 0x2154, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        QTest::newRow("matrix 1x1") << "matrix 1x1" << false << seq("ReadParameter", 0x1006, {{0, 0}})
                                    << seq("WriteValue", 0x1106, {{0, 0}});
        QTest::newRow("matrix one column")
            << "matrix one column" << false << seq("ReadParameterRow", 0x120c, {{0, 0}, {1, 0}, {2, 0}})
            << seq("WriteElement", 0x130c, {{0, 0}, {1, 0}, {2, 0}});
        QTest::newRow("matrix one row") << "matrix one row" << false << seq("ReadParameter", 0xc30c, {{0, 0}})
                                        << seq("WriteParameter", 0xc30c, {{0, 0}});
        QTest::newRow("matrix one row, by element")
            << "matrix one row" << true << seq("ReadParameter", 0xc30c, {{0, 0}})
            << seq("WriteElement", 0xc30c, range(12, [](int i) { return qMakePair(i, 0); }));
        // A full matrix reads and writes one row per call; written by cell, its 36 calls run row
        // by row.
        QTest::newRow("matrix") << "matrix" << false << seq("ReadParameterRow", 0xc154, {{0, 0}, {1, 0}, {2, 0}})
                                << seq("WriteRow", 0xc154, {{0, 0}, {1, 0}, {2, 0}});
        QTest::newRow("matrix, by cell") << "matrix" << true
                                         << seq("ReadParameterRow", 0xc154, {{0, 0}, {1, 0}, {2, 0}})
                                         << seq("WriteCell", 0xc154,
                                                range(36, [](int i) { return qMakePair(i / 12, i % 12); }));
    }
    void addressing()
    {
        QFETCH(QString, kind);
        QFETCH(bool, single);
        QFETCH(QString, read);
        QFETCH(QString, write);
        auto o = make(kind, single);
        o->SetConnection(&link.conn);
        // The first Refresh must make exactly the expected read calls, and each of them must end
        // with status 0.
        QVERIFY(o->Refresh());
        QCOMPARE(link.trace(), read);
        for (const sim::Call &call : link.exchanges())
            QCOMPARE(call.status, 0);
        QVERIFY(o->Valid());
        QVERIFY(o->Refresh()); // answered from memory
        link.c->clearJournal();
        // Clearing the journal first leaves only the write calls in the trace.
        QVERIFY(o->WriteData());
        QCOMPARE(link.trace(), write);
        // One status read ends the whole exchange.
        int statusReads = 0;
        for (const sim::Call &call : link.c->journal())
            statusReads += call.op == Op::GetLastStatus ? 1 : 0;
        QCOMPARE(statusReads, 1);
    }

    // Replies longer than the object's storage (a whole map row) stay in the read's own buffer.
    void longRepliesKeptApart()
    {
        // Row 3 of map 84 holds 100..111, so any read of that row returns 12 values.
        for (int c = 0; c < 12; ++c)
            link.c->poke(84, 3 * 12 + c, 100 + c);
        TVydNumber n(nullptr, 84);
        n.SetRowIndex(3);
        n.SetConnection(&link.conn);
        // A number at row 3 of map 84 gets the row's first value, 100.
        QCOMPARE(n.GetValue(), 100.0);
        TVydVector v(nullptr, 84);
        v.SetArrayDimension(3);
        v.SetType(TVydVector::vtMatrixRow);
        v.SetRowIndex(3);
        v.SetConnection(&link.conn);
        // A three-element row vector keeps 100..102, although the last reply carried all 12
        // values.
        QVERIFY(v.Refresh());
        QCOMPARE(v.RawValues(), (std::vector<int>{100, 101, 102}));
        QCOMPARE(link.exchanges().back().values.size(), size_t(12));
    }

    // A new shape zeroes the values and clears Valid: the next Refresh reads the ECU again.
    void resizeRereads()
    {
        TVydMatrix m(nullptr, 84);
        m.SetColCount(12);
        m.SetRowCount(2);
        m.SetConnection(&link.conn);
        QVERIFY(m.Refresh());
        // 256 columns is refused; 5 is taken, which zeroes the values and clears Valid.
        m.SetColCount(256);
        QCOMPARE(m.ColCount(), 12);
        m.SetColCount(5);
        QVERIFY(!m.Valid());
        link.c->clearJournal();
        QVERIFY(m.Refresh());
        // Descriptor 0x5154 now carries 5 columns, and both rows are read again.
        QCOMPARE(link.trace(), seq("ReadParameterRow", 0x5154, {{0, 0}, {1, 0}}));
    }

    // SetCell writes one cell by the matrix's addressing; the ECU's memory follows.
    void setCellWrites_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("write");
        QTest::newRow("matrix by address") << "matrix by address" << seq("WriteAtAddress", 0x2154, {{3, 0}});
        QTest::newRow("matrix 1x1") << "matrix 1x1" << seq("WriteValue", 0x1106, {{0, 0}});
        QTest::newRow("matrix one column") << "matrix one column" << seq("WriteElement", 0x130c, {{1, 0}});
        QTest::newRow("matrix one row") << "matrix one row" << seq("WriteElement", 0xc30c, {{1, 0}});
        QTest::newRow("matrix") << "matrix" << seq("WriteCell", 0xc154, {{1, 1}});
    }
    void setCellWrites()
    {
        QFETCH(QString, kind);
        QFETCH(QString, write);
        auto o = make(kind, false);
        auto *m = static_cast<TVydMatrix *>(o.get());
        m->SetConnection(&link.conn);
        // The target is (1,1) where the shape allows it, else index 0 on the single dimension. By
        // address 2x2 gives address 1*2 + 1 = 3; one column and one row each give element 1.
        const int r = m->RowCount() > 1 ? 1 : 0, c = m->ColCount() > 1 ? 1 : 0;
        QVERIFY(m->Refresh());
        link.c->clearJournal();
        QVERIFY(m->SetCell(77, r, c));
        QCOMPARE(link.trace(), write);
        double v = 0;
        // The written 77 reads back from the same cell.
        QVERIFY(m->GetCell(&v, r, c));
        QCOMPARE(v, 77.0);
        // A row equal to RowCount is out of range and refused.
        QVERIFY(!m->SetCell(1, m->RowCount(), 0));
    }

    // A multi-call read stops at the first failure; a multi-call write makes every call.
    void multiCallFailures()
    {
        auto o = make("vector column", false);
        auto *v = static_cast<TVydVector *>(o.get());
        v->SetConnection(&link.conn);
        // The read of cell (1,1) times out, so the trace stops there and (2,1) is never read.
        link.c->addFault({Op::ReadParameterCell, 84, 1, 0, 1, false, st::Timeout});
        QVERIFY(!v->Refresh());
        QCOMPARE(link.trace(), seq("ReadParameterCell", 0x3154, {{0, 1}, {1, 1}}));
        link.c->clearJournal();
        // All three cells are still sent. The refused one raises OnError once, marked as a write
        // and carrying its status, and Valid is cleared.
        link.c->addFault({Op::WriteCell, 84, 2, 0, 1, false, st::Refused});
        int errors = 0, code = 0;
        v->OnError = [&](TVydSerialData *, int c, bool writing) {
            ++errors;
            code = c;
            QVERIFY(writing);
        };
        QVERIFY(!v->WriteValues({5, 6, 7}));
        QCOMPARE(link.trace(), seq("WriteCell", 0x3154, {{0, 1}, {1, 1}, {2, 1}}));
        QCOMPARE(errors, 1);
        QCOMPARE(code, st::Refused);
        QVERIFY(!v->Valid());
    }

    // Every exchange holds the lock from its first call to its status; events run without it.
    void lockAroundExchanges()
    {
        // The probe stands in for the protocol and records each call the matrix makes; the real
        // protocol is put back before the comparison.
        LockProbe probe(link.conn.Protocol, link.conn.Lock);
        ProtocolObject *real = link.conn.Protocol;
        link.conn.Protocol = &probe;
        TVydMatrix m(nullptr, 84);
        m.SetColCount(12);
        m.SetRowCount(2);
        m.SetConnection(&link.conn);
        MessageSink sink;
        bool heldInEvents = false;
        // The change listener and the OnGetData/OnSetData events all check the lock; if it is held
        // in any of them, the test fails.
        sink.onMessage = [&](const MessageSink::Msg &) { heldInEvents = heldInEvents || lockHeld(link.conn.Lock); };
        m.AddListener(&sink);
        m.OnGetData = [&](TVydSerialData *) { heldInEvents = heldInEvents || lockHeld(link.conn.Lock); };
        m.OnSetData = m.OnGetData;
        QVERIFY(m.Refresh());
        QVERIFY(m.SetCell(9, 1, 1));
        link.conn.Protocol = real;
        // Expected: one IsConnected, two row reads each followed by its status, then the cell
        // write and its status.
        QCOMPARE(probe.calls.join(' '),
                 QStringLiteral("IsConnected+ ReadParameterRow+ GetLastStatus+ ReadParameterRow+ GetLastStatus+ "
                                "WriteCell+ GetLastStatus+"));
        QVERIFY(!heldInEvents);
        // One change message comes from the Refresh and one from SetCell.
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_CHANGED), 2);
    }

    void failedReadsRestore()
    {
        // GetValue reads the ECU's 40.
        link.c->poke(6, 0, 40);
        TVydNumber n(nullptr, 6);
        n.SetConnection(&link.conn);
        QCOMPARE(n.GetValue(), 40.0);
        link.c->poke(6, 0, 41);
        link.c->addFault({Op::ReadParameter, 6, -1, 0, 1, false, st::Timeout});
        // The reread times out, and the previous raw value 40 is restored instead of being
        // overwritten.
        QVERIFY(!n.ForceRefresh());
        QCOMPARE(n.RawValue(), 40);
        QCOMPARE(n.GetValue(), 41.0); // the next read works again

        // The one element asked for is put back.
        TVydVector v(nullptr, 12);
        v.SetDataLength(2);
        v.SetArrayDimension(12);
        v.SetConnection(&link.conn);
        // All 12 elements become 500 on the ECU and in memory.
        QVERIFY(v.WriteValues(std::vector<int>(12, 500)));
        link.c->poke(12, 4, 900);
        link.c->addFault({Op::ReadParameter, 12, -1, 0, 2, false, st::Timeout});
        QVERIFY(!v.ForceRefresh());
        double x = 0;
        // The failed read returns false but still yields the old 500 for element 4. The next read
        // returns 900, and index 12 is out of range and yields 0.
        QVERIFY(!v.GetElementValue(4, &x));
        QCOMPARE(x, 500.0);
        QVERIFY(v.GetElementValue(4, &x));
        QCOMPARE(x, 900.0);
        QVERIFY(!v.GetElementValue(12, &x));
        QCOMPARE(x, 0.0);
    }

    // The bits outside the mask come from a fresh read; when it fails nothing is written.
    void maskedWrites()
    {
        link.c->poke(6, 0, 0x0F);
        TVydNumber n(nullptr, 6);
        n.SetConnection(&link.conn);
        n.SetDataMask(0xF0);
        // (0xA5 & 0xF0) | (0x0F & 0x0F) = 0xAF on the ECU.
        QVERIFY(n.SetRawValue(0xA5));
        QCOMPARE(link.c->peek(6), 0xAF);
        link.c->addFault({Op::ReadParameter, 6, -1, 0, 1, false, st::Timeout});
        link.c->clearJournal();
        // With the reread timing out, the only call is ReadParameter, and the ECU keeps 0xAF.
        QVERIFY(!n.SetRawValue(0x30));
        QCOMPARE(link.trace(), seq("ReadParameter", 6, {{0, 0}}));
        QCOMPARE(link.c->peek(6), 0xAF);
    }

    // Every masked write takes the ECU's bits outside the mask from a fresh read, and writes
    // nothing when that read fails (parameter 6 and the K map's cell (2, 3) hold `start`, the
    // vector parameter 12 holds it in every element; mask 0xF0; `value` is written).
    void maskedWritePaths_data()
    {
        // Each path runs twice. 0x0F with 0x30 merges to 0x3F, and with a failing reread it stays
        // 0x0F. The extra row over 0x00 keeps only 0xA5's high nibble, 0xA0.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<int>("ends");
        for (const char *path : {"SetValue", "SetCell", "SetRawValue", "WriteData", "WriteMasked vector",
                                 "WriteMasked matrix", "LoadFromIni user value", "LoadDefault(true) number",
                                 "LoadDefault(true) vector", "LoadDefault(true) matrix"}) {
            QTest::addRow("%s", path) << path << 0x0F << 0x30 << false << 0x3F;
            QTest::addRow("%s, reread fails", path) << path << 0x0F << 0x30 << true << 0x0F;
        }
        QTest::newRow("SetRawValue over 0x00") << "SetRawValue" << 0x00 << 0xA5 << false << 0xA0;
    }
    void maskedWritePaths()
    {
        QFETCH(QString, path);
        QFETCH(int, start);
        QFETCH(int, value);
        QFETCH(bool, readFails);
        QFETCH(int, ends);
        const bool onVector = path.endsWith("vector");
        const bool onMatrix = path == "SetCell" || path.endsWith("matrix");
        // Numbers use parameter 6, vectors use 12, and SetCell and the matrix paths use map 84.
        const int number = onVector ? 12 : onMatrix ? 84 : 6;
        // Cell (2,3) of a 12-column map is flat index 2*12 + 3 = 27.
        const int cell = 2 * 12 + 3;
        // Numbers poke index 0, vectors poke all 12 elements, and the matrix loop pokes cell 27
        // twelve times.
        for (int i = 0; i < (number == 6 ? 1 : 12); ++i)
            link.c->poke(number, number == 84 ? cell : i, start);
        std::unique_ptr<TVydSerialData> o;
        if (onVector) {
            auto v = std::make_unique<TVydVector>(nullptr, 12);
            v->SetDataLength(2);
            v->SetArrayDimension(12);
            v->SetDataMask(0xF0); // the mask first: setting it empties the values and defaults
            v->Defaults().assign(12, value);
            o = std::move(v);
        } else if (onMatrix) {
            auto m = std::make_unique<TVydMatrix>(nullptr, 84);
            m->SetColCount(12);
            m->SetRowCount(3);
            m->SetDataMask(0xF0);
            // The list leads with 3 rows and 12 columns, followed by 36 values.
            QVariantList defaults{3, 12};
            for (int i = 0; i < 36; ++i)
                defaults << value;
            m->SetDefaultValueList(defaults);
            o = std::move(m);
        } else {
            auto n = std::make_unique<TVydNumber>(nullptr, 6);
            n->SetDataMask(0xF0);
            n->SetDefaultValue(value);
            o = std::move(n);
        }
        o->SetConnection(&link.conn);
        // This Refresh runs before any fault is added, so the object starts valid.
        QVERIFY(o->Refresh());
        // Faults go on every read form of the chosen number, so whichever reread a path uses times
        // out.
        if (readFails)
            for (Op op : {Op::ReadParameter, Op::ReadParameterRow, Op::ReadParameterCell})
                link.c->addFault({op, number, -1, 0, -1, false, st::Timeout});
        link.c->clearJournal();
        auto *n = qobject_cast<TVydNumber *>(o.get());
        auto *v = qobject_cast<TVydVector *>(o.get());
        auto *m = qobject_cast<TVydMatrix *>(o.get());
        bool ok = false;
        if (path == "SetValue") {
            ok = n->SetValue(value);
        } else if (path == "SetCell") {
            ok = m->SetCell(value, 2, 3);
        } else if (path == "SetRawValue") {
            ok = n->SetRawValue(value);
        } else if (path == "WriteData") {
            // LoadDefault(false) fills memory only; WriteData then sends the value.
            n->LoadDefault(false);
            ok = n->WriteData();
        } else if (path == "WriteMasked vector") {
            ok = v->WriteMasked(std::vector<int>(12, value));
        } else if (path == "WriteMasked matrix") {
            ok = m->WriteMasked(TVydMatrix::Rows(3, std::vector<int>(12, value)));
        } else if (path == "LoadFromIni user value") {
            transfer::IniFile ini;
            // No transformation is set, so the user text 48 is raw 0x30.
            ini.writeString("S", "K", QString::number(value));
            o->SetFileSection("S");
            o->SetFileKeyName("K");
            ok = o->LoadFromIni(ini);
        } else {
            ok = o->LoadDefault(true);
        }
        QCOMPARE(ok, !readFails);
        QCOMPARE(link.c->peek(number, number == 84 ? cell : 0), ends);
        // After a failed reread, no Write call may appear in the journal; on failure the trace is
        // printed.
        if (readFails)
            for (const sim::Call &call : link.exchanges())
                QVERIFY2(!QString::fromLatin1(link.c->opName(call.op)).startsWith("Write"), qPrintable(link.trace()));
    }

    // A value that cannot be converted never reaches the ECU.
    void sentinelsNotWritten()
    {
        TVydNumber n(nullptr, 6);
        n.SetConnection(&link.conn);
        // With table {3 -> 30}, user 31 has no raw point and is refused, while 30 converts to raw
        // 3 and is written.
        n.SetTransformation(TVydSerialData::ttTabled);
        n.SetConversionTable({1, 3.0, 30.0});
        int errors = 0;
        n.OnError = [&](TVydSerialData *, int, bool w) { errors += w ? 1 : 0; };
        QVERIFY(!n.SetValue(31));
        QVERIFY(n.SetValue(30));
        TVydMatrix m(nullptr, 84);
        m.SetColCount(12);
        m.SetRowCount(2);
        m.SetConnection(&link.conn);
        m.SetTransformation(TVydSerialData::ttFormula);
        // With a = 0 the formula has no inverse, so SetCell(5, ...) is refused before any
        // WriteCell.
        m.SetCoeffs({0.0, 0.0, 0.0, 1.0});
        m.OnError = n.OnError;
        QVERIFY(!m.SetCell(5, 0, 0));
        for (const sim::Call &call : link.exchanges())
            QVERIFY2(call.op != Op::WriteValue || call.values == std::vector<std::int32_t>{3},
                     "only the convertible value is written");
        for (const sim::Call &call : link.exchanges())
            QVERIFY(call.op != Op::WriteCell);
        // Each refused value raises OnError once as a write: one for the number and one for the
        // matrix.
        QCOMPARE(errors, 2);
    }

    // A read skipped on a closed link keeps the value; the first read after it opens reads.
    void offlineReads()
    {
        link.c->poke(6, 0, 12);
        // The link is closed before the number's first Refresh.
        link.conn.Protocol->Disconnect();
        TVydNumber n(nullptr, 6);
        n.SetConnection(&link.conn);
        int reReads = 0;
        MessageSink sink;
        // The listener calls Refresh again from inside the change message. reReads = 1 shows that
        // this nested call sends no further message.
        sink.onMessage = [&](const MessageSink::Msg &) {
            ++reReads;
            n.Refresh(); // a control that shows the value again
        };
        n.AddListener(&sink);
        // The skipped read still counts as success and keeps the memory value 0.
        QVERIFY(n.Refresh());
        QVERIFY(n.Valid());
        QCOMPARE(n.RawValue(), 0);
        QCOMPARE(reReads, 1);
        EcuIdRecord id{};
        // OpenAndIdentify reopens the link; exactly one ReadParameter follows and brings 12.
        QVERIFY(link.conn.Protocol->OpenAndIdentify(&id));
        link.c->clearJournal();
        QVERIFY(n.Refresh());
        QCOMPARE(n.RawValue(), 12);
        QCOMPARE(link.trace(), seq("ReadParameter", 6, {{0, 0}}));
    }

    // Status 4 alone: valid but not fresh, and the status reaches the listeners.
    void notSupported()
    {
        // Parameter 6 is marked unsupported in the simulated ECU.
        link.c->setSupported(6, false);
        TVydNumber n(nullptr, 6);
        n.SetConnection(&link.conn);
        MessageSink sink;
        n.AddListener(&sink);
        QVERIFY(n.Refresh());
        QVERIFY(!n.Fresh());
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_STATUS), 1);
        QCOMPARE(int(sink.got.last().l), st::NotSupported);
        QCOMPARE(n.LastStatus(), st::NotSupported);
    }

    // A connection whose library is missing: one box, writes refused, reads report -1.
    void missingLibrary()
    {
        TVydConnection broken;
        broken.SetDllName(QStringLiteral("NoSuchLibrary.dll"));
        TVydNumber n(nullptr, 6);
        n.SetConnection(&broken);
        QList<int> codes;
        n.OnError = [&](TVydSerialData *, int code, bool) { codes << code; };
        // The box list is emptied and primed with the answer for the expected message, so any
        // other box shows up in unexpected().
        link.boxes.clear();
        link.boxes.answer(platform::IdOk, QStringLiteral("SER dll not found or out of date!"));
        QVERIFY(!n.WriteRaw(5));
        QCOMPARE(n.RawValue(), 0);
        QVERIFY(!n.SetValue(5));
        TVydVector v(nullptr, 12);
        v.SetConnection(&broken);
        v.OnError = n.OnError;
        QVERIFY(!v.Refresh());
        QVERIFY(!v.WriteValues({1}));
        // Four failed calls give four -1 codes but only one box.
        QCOMPARE(link.boxes.count(), 1);
        QVERIFY(link.boxes.unexpected().isEmpty());
        QCOMPARE(codes, (QList<int>{-1, -1, -1, -1}));
        // Without any connection the values live in memory.
        TVydNumber memory(nullptr, 6);
        // Without a connection, WriteRaw stores 5 in memory and succeeds.
        QVERIFY(memory.WriteRaw(5));
        QCOMPARE(memory.RawValue(), 5);
    }

    // The legacy key goes only once the values were written.
    void legacyKeyKeptOnFailedWrite()
    {
        TVydNumber n(nullptr, 6);
        n.SetConnection(&link.conn);
        n.SetFileSection("S");
        n.SetFileKeyName("L");
        transfer::IniFile ini;
        // The line's value 2A is hex for 42. The first write times out and the key stays; the
        // retry writes 0x2A and removes the key.
        ini.writeString("S", "L", "F0 6 FF 1 1 2A");
        link.c->addFault({Op::WriteValue, 6, -1, 0, 1, false, st::Timeout});
        QVERIFY(!n.LoadLegacyLine(ini));
        QVERIFY(ini.valueExists("S", "L"));
        QVERIFY(n.LoadLegacyLine(ini));
        QVERIFY(!ini.valueExists("S", "L"));
        QCOMPARE(link.c->peek(6), 0x2A);
    }

    // INI loads write through the ECU; a vector's missing keys leave those elements.
    void iniLoadsWrite()
    {
        TVydVector v(nullptr, 12);
        v.SetDataLength(2);
        v.SetArrayDimension(12);
        v.SetConnection(&link.conn);
        QVERIFY(v.WriteValues(std::vector<int>(12, 100)));
        v.SetFileSection("S");
        v.SetFileKeyName("R");
        transfer::IniFile ini;
        // R3 holds user 2500 for element 3. R4 is not a number, so element 4 keeps 100, yet the
        // load as a whole succeeds.
        ini.writeString("S", "R3", "2500");
        ini.writeString("S", "R4", "x");
        QVERIFY(v.LoadFromIni(ini));
        QCOMPARE(link.c->peek(12, 3), 2500);
        QCOMPARE(link.c->peek(12, 4), 100);
        // A raw load with a mask that is not full rereads the ECU first; a failed read refuses.
        v.SetStoreUserValue(false);
        v.SetDataMask(0xFF00);
        link.c->addFault({Op::ReadParameter, 12, -1, 0, -1, false, st::Timeout});
        MessageSink sink;
        v.AddListener(&sink);
        QVERIFY(!v.LoadFromIni(ini));
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_CHANGED), 1);
        QCOMPARE(link.c->peek(12, 3), 2500);
    }
};

QTEST_MAIN(TestSerialDataEcu)
#include "tst_serialdata_ecu.moc"
