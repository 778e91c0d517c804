// TVydVector: an array parameter, or one row or one column of a map.
#include "databind/SerialData.h"

#include "kit/VydConnection.h"
#include "transfer/IniFile.h"

#include <array>

// Sizes the value and default storage from the dimension held in m_dim1 when the base constructor
// returns.
TVydVector::TVydVector(QObject *owner, int serialCode) : TVydVectorBase(owner, serialCode) { AllocateData(); }

void TVydVector::SetArrayDimension(int v)
{
    // The same limits apply as for matrix counts, and any change zeroes every value. Unlike a
    // matrix resize, no resize message is broadcast.
    if (v <= 0 || v > 255 || v == m_dim1)
        return;
    FreeData();
    m_dim1 = v;
    AllocateData();
    m_descr = (m_descr & ~descr::CountMask) | descr::Array | (v << descr::CountShift);
    m_valid = false;
}

void TVydVector::AllocateData()
{
    m_raw.assign(size_t(m_dim1), 0);
    m_defaults.assign(size_t(m_dim1), 0.0);
}

TVydVector::TVectorType TVydVector::Type() const
{
    // A column index takes precedence. Otherwise a row index means a map row, and no index means a
    // plain array.
    if (m_colIndex >= 0)
        return vtMatrixCol;
    return m_rowIndex < 0 ? vtSingle : vtMatrixRow;
}

void TVydVector::SetType(TVectorType t)
{
    // Row and column indices are exclusive. The one kept keeps its value and is raised to 0 if
    // negative.
    switch (t) {
    case vtMatrixRow:
        m_colIndex = -1;
        m_rowIndex = std::max(m_rowIndex, 0);
        break;
    case vtMatrixCol:
        m_rowIndex = -1;
        m_colIndex = std::max(m_colIndex, 0);
        break;
    case vtSingle: m_rowIndex = m_colIndex = -1; break;
    }
}

void TVydVector::SetRowIndex(int v)
{
    // Only an existing row index can be moved. A negative value is ignored, so this never changes
    // the type.
    if (v >= 0 && m_rowIndex >= 0)
        m_rowIndex = v;
}

void TVydVector::SetColIndex(int v)
{
    // Only an existing column index can be moved, and negative values are ignored.
    if (v >= 0 && m_colIndex >= 0)
        m_colIndex = v;
}

QVariantList TVydVector::DefaultValueList() const
{
    QVariantList out;
    // The count comes first, then every default in order.
    out << int(m_defaults.size());
    for (double d : m_defaults)
        out << d;
    return out;
}

void TVydVector::SetDefaultValueList(const QVariantList &v)
{
    if (v.isEmpty())
        return;
    // The count is limited by the list's length and by the vector's size. For example, list [5, a,
    // b] on 4 elements sets only elements 0 and 1.
    const qsizetype stored = std::min<qsizetype>(v[0].toInt(), v.size() - 1);
    for (qsizetype i = 0; i < stored && i < qsizetype(m_defaults.size()); ++i)
        m_defaults[size_t(i)] = v[1 + i].toDouble();
}

TVydSerialData::Exchange TVydVector::readValues(ProtocolObject *p)
{
    const int n = int(m_raw.size());
    const int width = DataLength();
    std::array<std::int32_t, 256> buf;
    // The scratch buffer is zeroed and then preset with the current values, so entries a call does
    // not write keep their values.
    std::fill(buf.begin(), buf.end(), 0);
    std::copy(m_raw.begin(), m_raw.end(), buf.begin());
    Exchange ex;
    if (m_byAddress) {
        // By address, there is one call per element at an offset of i*width. A map column likewise
        // needs one cell read per row, with a fixed column index.
        ex = readCalls(p, n, [&](int i) {
            std::int32_t one[256];
            one[0] = buf[size_t(i)];
            const bool r = p->ReadAtAddress(m_descr, m_address + i * width, one);
            buf[size_t(i)] = one[0];
            return r;
        });
    } else if (Type() == vtSingle) {
        ex = readCalls(p, 1, [&](int) { return p->ReadParameter(m_descr, buf.data()); });
    } else if (Type() == vtMatrixRow) {
        // A map row is read in one call, with the array flag cleared from the descriptor.
        ex = readCalls(p, 1, [&](int) { return p->ReadParameterRow(m_descr & ~descr::Array, buf.data(), m_rowIndex); });
    } else {
        ex = readCalls(p, n, [&](int i) {
            std::int32_t one[256];
            one[0] = buf[size_t(i)];
            const bool r = p->ReadParameterCell(m_descr, one, i, m_colIndex);
            buf[size_t(i)] = one[0];
            return r;
        });
    }
    // The first n entries are copied back whether or not the read succeeded.
    std::copy(buf.begin(), buf.begin() + n, m_raw.begin());
    return ex;
}

bool TVydVector::GetElementValue(int index, double *value)
{
    // An out-of-range index yields 0.0 and false.
    if (index < 0 || index >= int(m_raw.size())) {
        if (value)
            *value = 0.0;
        return false;
    }
    // The element is restored when the refresh fails, so the last known value is returned.
    const int keep = m_raw[size_t(index)];
    const bool ok = Refresh();
    if (index >= int(m_raw.size())) { // a handler resized the vector
        if (value)
            *value = 0.0;
        return false;
    }
    if (!ok)
        m_raw[size_t(index)] = keep;
    const double v = ConvertToUserIndex(m_raw[size_t(index)], index);
    if (value)
        *value = v;
    return ok;
}

bool TVydVector::WriteValues(const std::vector<int> &v)
{
    if (v.size() != m_raw.size())
        return false;
    // Each write is attempted even after an earlier one fails. m_single picks per-element writes
    // instead of one block write.
    return writeElementValues(elements(), v, [&](ProtocolObject *o) {
        const int n = int(v.size());
        const int width = DataLength();
        const TVectorType type = Type();
        bool ok = true;
        if (m_byAddress) {
            for (int i = 0; i < n; ++i)
                ok = o->WriteAtAddress(m_descr, m_address + i * width, v[size_t(i)]) && ok;
        } else if (type == vtSingle) {
            if (m_single)
                for (int i = 0; i < n; ++i)
                    ok = o->WriteElement(m_descr, i, v[size_t(i)]) && ok;
            else
                ok = o->WriteParameter(m_descr, v.data());
        } else if (type == vtMatrixRow) {
            if (m_single)
                for (int i = 0; i < n; ++i)
                    ok = o->WriteCell(m_descr, m_rowIndex, i, v[size_t(i)]) && ok;
            else
                ok = o->WriteRow(m_descr, v.data(), m_rowIndex);
        } else {
            // A map column is always written cell by cell, with the element index as the row.
            for (int i = 0; i < n; ++i)
                ok = o->WriteCell(m_descr, i, m_colIndex, v[size_t(i)]) && ok;
        }
        return ok;
    });
}

bool TVydVector::writeMerged(const std::vector<int> &v)
{
    if (v.size() != m_raw.size())
        return false;
    // mergedWithReread is given the elements' access and conversion callbacks along with the new
    // values; the write runs only when it returns a result.
    const std::optional<std::vector<int>> t = mergedWithReread(elements(), v);
    return t && WriteValues(*t);
}

bool TVydVector::LoadDefault(bool write) { return loadDefaultElements(elements(), m_defaults, write); }

// For example, with key "Tbl", row 2 and element 5 give "Tbl2_5", and column 3 and element 5 give
// "Tbl5_3".
QString TVydVector::key(int i) const
{
    const QString k = FileKeyName();
    switch (Type()) {
    case vtSingle: return k + QString::number(i);
    case vtMatrixRow: return k + QString::number(m_rowIndex) + QLatin1Char('_') + QString::number(i);
    case vtMatrixCol: break;
    }
    return k + QString::number(i) + QLatin1Char('_') + QString::number(m_colIndex);
}

TVydSerialData::Elements TVydVector::elements()
{
    // The converters pass the element index on, so each element may convert differently.
    return {[this](int i) -> int & { return m_raw[size_t(i)]; },
            [this](int i) { return key(i); },
            [this](int raw, int i) { return ConvertToUserIndex(raw, i); },
            [this](double user, int i, int *previous) { return ConvertToEcuIndex(user, i, previous); },
            [this](const std::vector<int> &v) { m_raw = v; },
            [this](const std::vector<int> &v) { return writeMerged(v); }};
}

QString TVydVector::legacyDefaultLine() const { return QStringLiteral("F3 0 0 0 0 0"); }

bool TVydVector::writeLegacyFields(const std::vector<int> &f)
{
    const size_t n = m_raw.size();
    // Columns and rows, then one value per element: a shorter line is refused.
    return f.size() >= 2 + n && WriteMasked(std::vector<int>(f.begin() + 2, f.begin() + 2 + qsizetype(n)));
}

bool TVydVector::SaveLegacyLine(transfer::IniFile &ini)
{
    // The tag is 3 plus the type's enumerator value. The counts come from the indices, with any
    // index below 2 written as 1.
    return saveLegacyElements(ini, 3 + int(Type()), m_colIndex < 2 ? 1 : m_colIndex, m_rowIndex < 2 ? 1 : m_rowIndex,
                              m_raw);
}
