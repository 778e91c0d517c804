// TVydMatrix: a map parameter, or one row or column of one treated as a 1-D map.
#include "databind/SerialData.h"

#include "kit/VydConnection.h"
#include "platform/WinMessage.h"
#include "transfer/IniFile.h"

#include <array>

// Sizes the cell and default storage from the dimensions held in m_dim1 and m_dim2 when the base
// constructor returns.
TVydMatrix::TVydMatrix(QObject *owner, int serialCode) : TVydMatrixBase(owner, serialCode) { AllocateData(); }

// Storage is indexed [row][column]: m_dim2 rows of m_dim1 columns, all zero. For example, 5
// columns and 4 rows give 4 vectors of 5 ints, and the defaults get the same shape.
void TVydMatrix::AllocateData()
{
    m_raw.assign(size_t(m_dim2), std::vector<int>(size_t(m_dim1), 0));
    m_defaults.assign(size_t(m_dim2), std::vector<double>(size_t(m_dim1), 0.0));
}

void TVydMatrix::resized()
{
    // Keeps every descriptor bit outside the count field, sets the array flag and stores the
    // column count there; the row count is not encoded. Clearing m_valid makes the next read go to
    // the device, and listeners get the columns first, then the rows.
    m_descr = (m_descr & ~descr::CountMask) | descr::Array | (m_dim1 << descr::CountShift);
    m_valid = false;
    Broadcast(platform::WM_SERIAL_DATA_RESIZED, std::uintptr_t(m_dim1), m_dim2);
}

void TVydMatrix::SetColCount(int v)
{
    // Rejects zero, negative and over-255 counts, and the current count. Any accepted change
    // discards every cell value, because AllocateData refills the storage with zeros.
    if (v <= 0 || v > 255 || v == m_dim1)
        return;
    FreeData();
    m_dim1 = v;
    AllocateData();
    resized();
}

void TVydMatrix::SetRowCount(int v)
{
    if (v <= 0 || v > 255 || v == m_dim2)
        return;
    FreeData();
    m_dim2 = v;
    AllocateData();
    resized();
}

// A 1x1 shape is single, a shape with both dimensions above 1 is a matrix, and any shape with
// exactly one dimension of 1 (for example 7x1 or 1x7) is a vector.
TVydMatrix::TMatrixType TVydMatrix::Type() const
{
    if (m_dim1 > 1 && m_dim2 > 1)
        return mtMatrix;
    if (m_dim1 == 1 && m_dim2 == 1)
        return mtSingle;
    return mtVector;
}

void TVydMatrix::SetType(TMatrixType t)
{
    // Values are always discarded and reallocated, even when the type does not change.
    FreeData();
    switch (t) {
    case mtVector:
        // An existing vector shape is kept. A 1x1 or a two-dimensional shape becomes 5 columns by
        // 1 row; for example, 5x4 gives (false)==(false), so it is reset to 5x1.
        if ((m_dim1 == 1) == (m_dim2 == 1)) {
            m_dim1 = 5;
            m_dim2 = 1;
        }
        break;
    case mtMatrix:
        // Each dimension that is already above 1 is kept, and the others become 5 columns or 4
        // rows. For example, 7 columns by 1 row becomes 7x4.
        if (m_dim1 <= 1)
            m_dim1 = 5;
        if (m_dim2 <= 1)
            m_dim2 = 4;
        break;
    case mtSingle: m_dim1 = m_dim2 = 1; break;
    }
    AllocateData();
    resized();
}

QVariantList TVydMatrix::DefaultValueList() const
{
    QVariantList out;
    // The row count comes first, then the column count, then the defaults row by row. For example,
    // 2 rows of 3 give [2, 3, d00, d01, d02, d10, d11, d12].
    out << m_dim2 << m_dim1;
    for (const auto &row : m_defaults)
        for (double d : row)
            out << d;
    return out;
}

void TVydMatrix::SetDefaultValueList(const QVariantList &v)
{
    // Reads the layout that DefaultValueList writes. The stored shape need not match the current
    // one: cells outside the matrix are skipped, cells the list omits keep their value, and
    // reading stops at the first index past the list's end.
    if (v.size() < 2)
        return;
    const int rows = v[0].toInt();
    const int cols = v[1].toInt();
    if (rows <= 0 || cols <= 0)
        return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Row-major position in the list; for example, a 2x3 list gives cell (1,0) at 2 + 1*3
            // + 0 = 5.
            const qsizetype at = 2 + qsizetype(r) * cols + c;
            if (at >= v.size())
                return;
            if (r < int(m_defaults.size()) && c < int(m_defaults[size_t(r)].size()))
                m_defaults[size_t(r)][size_t(c)] = v[at].toDouble();
        }
}

TVydSerialData::Exchange TVydMatrix::readValues(ProtocolObject *p)
{
    const int rows = m_dim2;
    const int cols = m_dim1;
    const int width = DataLength();
    // With the array flag cleared, this descriptor is used for the 1x1 read and for the per-row
    // reads of a single column.
    const ParameterDescriptor single = m_descr & ~descr::Array;
    std::array<std::int32_t, 256> buf;
    // One row read into the scratch buffer preset from the row in memory.
    auto readRow = [&](int r, const std::function<bool(std::int32_t *)> &call) {
        buf.fill(0);
        std::copy(m_raw[size_t(r)].begin(), m_raw[size_t(r)].end(), buf.begin());
        const bool ok = call(buf.data());
        std::copy(buf.begin(), buf.begin() + cols, m_raw[size_t(r)].begin());
        return ok;
    };
    // Reads one cell per call at a byte offset of (r*cols+c)*width. For example, width 2, 5
    // columns, cell (1,2) gives address + 14.
    if (m_byAddress) {
        return readCalls(p, rows * cols, [&](int i) {
            const int r = i / cols, c = i % cols;
            buf[0] = m_raw[size_t(r)][size_t(c)];
            const bool ok = p->ReadAtAddress(m_descr, m_address + (r * cols + c) * width, buf.data());
            m_raw[size_t(r)][size_t(c)] = buf[0];
            return ok;
        });
    }
    // Otherwise the shape picks the call: 1x1 is one plain read; one column is one row read per
    // row; one row is one whole-parameter read; a full map is one row read per row.
    if (rows == 1 && cols == 1)
        return readCalls(p, 1,
                         [&](int) { return readRow(0, [&](std::int32_t *b) { return p->ReadParameter(single, b); }); });
    if (cols == 1)
        return readCalls(p, rows, [&](int r) {
            return readRow(r, [&](std::int32_t *b) { return p->ReadParameterRow(single, b, r); });
        });
    if (rows == 1)
        return readCalls(
            p, 1, [&](int) { return readRow(0, [&](std::int32_t *b) { return p->ReadParameter(m_descr, b); }); });
    return readCalls(p, rows, [&](int r) {
        return readRow(r, [&](std::int32_t *b) { return p->ReadParameterRow(m_descr, b, r); });
    });
}

bool TVydMatrix::GetCell(double *value, int row, int col)
{
    if (!cellInside(row, col))
        return false;
    // The cell's raw value is kept, so a failed refresh can restore it. The value returned is then
    // the last known one, while the result is false.
    const int keep = m_raw[size_t(row)][size_t(col)];
    const bool ok = Refresh();
    if (!cellInside(row, col)) // a handler resized the matrix
        return false;
    if (!ok)
        m_raw[size_t(row)][size_t(col)] = keep;
    const double v = ConvertToUser(m_raw[size_t(row)][size_t(col)]);
    if (value)
        *value = v;
    return ok;
}

bool TVydMatrix::SetCell(double value, int row, int col)
{
    if (ReadOnly() || !cellInside(row, col))
        return false;
    // The current value is read first and given to DoBeforeSetData as the previous value.
    // DoBeforeSetData may change the new value or refuse it.
    double prev = 0;
    GetCell(&prev, row, col);
    if (!DoBeforeSetData(&value, prev, row, col) || !cellInside(row, col))
        return false;
    const std::optional<int> converted = ConvertForWrite(value, &m_raw[size_t(row)][size_t(col)]);
    if (!converted) // the bits outside the mask could not be read again
        return false;
    const int raw = *converted;
    if (isConversionSentinel(raw)) {
        DoError(true);
        return false;
    }
    // The conversion may run handlers that change the shape, so the bounds are checked again
    // before the cell is indexed.
    if (!cellInside(row, col))
        return false;
    // Without a connection, the value is stored only locally and the call counts as a success.
    if (!Connection()) {
        m_raw[size_t(row)][size_t(col)] = raw;
        return true;
    }
    ProtocolObject *p = protocol();
    if (!p) {
        DoError(true);
        return false;
    }
    // The shape is copied before the exchange, so the write call is chosen from the dimensions in
    // effect now.
    const int cols = m_dim1, rows = m_dim2;
    const Exchange ex = writeExchange(p, [&](ProtocolObject *o) {
        if (m_byAddress)
            return o->WriteAtAddress(m_descr, m_address + (row * cols + col) * DataLength(), raw);
        if (rows == 1 && cols == 1)
            return o->WriteValue(m_descr, raw);
        // In a one-column map the element index is the row; in a one-row map it is the column.
        if (cols == 1)
            return o->WriteElement(m_descr, row, raw);
        if (rows == 1)
            return o->WriteElement(m_descr, col, raw);
        return o->WriteCell(m_descr, row, col, raw);
    });
    // On failure the cell keeps its previous raw value and the cache is marked stale.
    m_valid = ex.ok;
    if (ex.ok) {
        m_raw[size_t(row)][size_t(col)] = raw;
        DoSetData();
    } else {
        DoError(true);
    }
    return ex.ok;
}

namespace {
// Rows one after the other.
template <class T>
std::vector<T> flatOf(const std::vector<std::vector<T>> &rows)
{
    // Row-major concatenation, so {{1,2},{3,4}} gives {1,2,3,4}. This matches the element index
    // r*m_dim1 + c that elements() uses.
    std::vector<T> flat;
    for (const auto &row : rows)
        flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

// Ragged input is refused: the row count and every row's length must match.
bool sameShape(const TVydMatrix::Rows &a, const TVydMatrix::Rows &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t r = 0; r < a.size(); ++r)
        if (a[r].size() != b[r].size())
            return false;
    return true;
}
} // namespace

bool TVydMatrix::WriteValues(const Rows &v)
{
    if (!sameShape(v, m_raw))
        return false;
    // Each write in the lambda is attempted even after an earlier one fails, because the call
    // comes before && ok. The lambda reads the dimensions when it runs.
    return writeElementValues(elements(), flatOf(v), [&](ProtocolObject *o) {
        const int cols = m_dim1, rows = m_dim2, width = DataLength();
        bool ok = true;
        if (m_byAddress) {
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    ok = o->WriteAtAddress(m_descr, m_address + (r * cols + c) * width, v[size_t(r)][size_t(c)]) && ok;
        } else if (rows == 1 && cols == 1) {
            ok = o->WriteValue(m_descr, v[0][0]);
        } else if (cols == 1) {
            for (int r = 0; r < rows; ++r)
                ok = o->WriteElement(m_descr, r, v[size_t(r)][0]) && ok;
        } else if (rows == 1) {
            // With m_single, one call per element; otherwise one whole-parameter write from the
            // row's data.
            if (m_single)
                for (int c = 0; c < cols; ++c)
                    ok = o->WriteElement(m_descr, c, v[0][size_t(c)]) && ok;
            else
                ok = o->WriteParameter(m_descr, v[0].data());
        } else if (m_single) {
            // A full map is written cell by cell with m_single, otherwise row by row.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    ok = o->WriteCell(m_descr, r, c, v[size_t(r)][size_t(c)]) && ok;
        } else {
            for (int r = 0; r < rows; ++r)
                ok = o->WriteRow(m_descr, v[size_t(r)].data(), r) && ok;
        }
        return ok;
    });
}

bool TVydMatrix::writeMerged(const Rows &v)
{
    if (!sameShape(v, m_raw))
        return false;
    // rowsOf returns an empty Rows when the count does not match, and WriteValues then refuses it
    // through sameShape.
    const std::optional<std::vector<int>> t = mergedWithReread(elements(), flatOf(v));
    return t && WriteValues(rowsOf(*t));
}

// Defaults are flattened row-major, in the same order as the cells.
bool TVydMatrix::LoadDefault(bool write) { return loadDefaultElements(elements(), flatOf(m_defaults), write); }

// A single value uses the bare key, a vector appends its one index, and a map appends row_column.
// For example, key "Map" and cell (2,3) give "Map2_3".
QString TVydMatrix::key(int r, int c) const
{
    const QString k = FileKeyName();
    switch (Type()) {
    case mtSingle: return k;
    case mtVector: return k + QString::number(m_dim2 == 1 ? c : r);
    case mtMatrix: break;
    }
    return k + QString::number(r) + QLatin1Char('_') + QString::number(c);
}

// Splits a row-major list into m_dim2 rows of m_dim1 values. A list of any other length gives an
// empty result.
TVydMatrix::Rows TVydMatrix::rowsOf(const std::vector<int> &values) const
{
    if (int(values.size()) != elementCount())
        return {};
    Rows out(static_cast<size_t>(m_dim2));
    for (int r = 0; r < m_dim2; ++r)
        out[size_t(r)].assign(values.begin() + qsizetype(r) * m_dim1, values.begin() + qsizetype(r + 1) * m_dim1);
    return out;
}

TVydSerialData::Elements TVydMatrix::elements()
{
    // Element i is row i/m_dim1 and column i%m_dim1; for example, 5 columns and i=7 give (1,2).
    // Both converters ignore the index, so every cell shares one conversion.
    return {[this](int i) -> int & { return m_raw[size_t(i / m_dim1)][size_t(i % m_dim1)]; },
            [this](int i) { return key(i / m_dim1, i % m_dim1); },
            [this](int raw, int) { return ConvertToUser(raw); },
            [this](double user, int, int *previous) { return ConvertToEcu(user, previous); },
            [this](const std::vector<int> &v) { m_raw = rowsOf(v); },
            [this](const std::vector<int> &v) { return writeMerged(rowsOf(v)); }};
}

QString TVydMatrix::legacyDefaultLine() const { return QStringLiteral("F3 0 0 1 1 0"); }

bool TVydMatrix::writeLegacyFields(const std::vector<int> &f)
{
    const int cols = m_dim1, rows = m_dim2;
    // The line's counts must be this matrix's, and it must hold every value.
    if (f[0] != cols || f[1] != rows || f.size() < size_t(2 + cols * rows))
        return false;
    Rows v(size_t(rows), std::vector<int>(size_t(cols), 0));
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            v[size_t(r)][size_t(c)] = f[size_t(2 + c * rows + r)];
    return WriteMasked(v);
}

bool TVydMatrix::SaveLegacyLine(transfer::IniFile &ini)
{
    // The legacy line holds the values column by column.
    std::vector<int> values;
    for (int c = 0; c < m_dim1; ++c)
        for (int r = 0; r < m_dim2; ++r)
            values.push_back(m_raw[size_t(r)][size_t(c)]);
    // The tag is 6 plus the type's enumerator value, and the counts are written as columns, then
    // rows.
    return saveLegacyElements(ini, 6 + int(Type()), m_dim1, m_dim2, values);
}
