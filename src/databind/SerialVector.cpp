// TVydVector: an array parameter, or one row or one column of a map.
#include "databind/SerialData.h"

#include "kit/VydConnection.h"
#include "transfer/IniFile.h"

#include <array>

TVydVector::TVydVector(QObject *owner, int serialCode) : TVydSerialData(owner, serialCode)
{
    AllocateData();
    m_descr = (m_descr & ~descr::CountMask) | descr::Array | (1 << descr::CountShift);
}

TVydVector::~TVydVector()
{
    FreeData();
    DiscardSavedRaw();
}

void TVydVector::SetArrayDimension(int v)
{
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

void TVydVector::FreeData()
{
    m_raw.clear();
    m_defaults.clear();
}

void TVydVector::RestoreRaw()
{
    if (m_saved && m_saved->size() == m_raw.size())
        m_raw = *m_saved;
    m_saved.reset();
}

TVydVector::TVectorType TVydVector::Type() const
{
    if (m_colIndex >= 0)
        return vtMatrixCol;
    return m_rowIndex < 0 ? vtSingle : vtMatrixRow;
}

void TVydVector::SetType(TVectorType t)
{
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
    if (v >= 0 && m_rowIndex >= 0)
        m_rowIndex = v;
}

void TVydVector::SetColIndex(int v)
{
    if (v >= 0 && m_colIndex >= 0)
        m_colIndex = v;
}

QVariantList TVydVector::DefaultValueList() const
{
    QVariantList out;
    out << int(m_defaults.size());
    for (double d : m_defaults)
        out << d;
    return out;
}

void TVydVector::SetDefaultValueList(const QVariantList &v)
{
    if (v.isEmpty())
        return;
    const qsizetype stored = std::min<qsizetype>(v[0].toInt(), v.size() - 1);
    for (qsizetype i = 0; i < stored && i < qsizetype(m_defaults.size()); ++i)
        m_defaults[size_t(i)] = v[1 + i].toDouble();
}

bool TVydVector::Refresh()
{
    if (m_valid && !validOnlyOffline())
        return true;
    if (!Connection()) {
        m_valid = false;
        return false;
    }
    if (!protocol()) {
        DoError(false);
        m_valid = false;
        return false;
    }
    return readFrame([this](ProtocolObject *p) {
        const int n = int(m_raw.size());
        const int width = DataLength();
        std::array<std::int32_t, 256> buf;
        std::fill(buf.begin(), buf.end(), 0);
        std::copy(m_raw.begin(), m_raw.end(), buf.begin());
        Exchange ex;
        if (m_byAddress) {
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
            ex = readCalls(p, 1,
                           [&](int) { return p->ReadParameterRow(m_descr & ~descr::Array, buf.data(), m_rowIndex); });
        } else {
            ex = readCalls(p, n, [&](int i) {
                std::int32_t one[256];
                one[0] = buf[size_t(i)];
                const bool r = p->ReadParameterCell(m_descr, one, i, m_colIndex);
                buf[size_t(i)] = one[0];
                return r;
            });
        }
        std::copy(buf.begin(), buf.begin() + n, m_raw.begin());
        return ex;
    });
}

bool TVydVector::GetElementValue(int index, double *value)
{
    if (index < 0 || index >= int(m_raw.size())) {
        if (value)
            *value = 0.0;
        return false;
    }
    const int keep = m_raw[size_t(index)];
    m_converting = index;
    const bool ok = Refresh();
    if (index >= int(m_raw.size())) { // a handler resized the vector
        m_converting = -1;
        if (value)
            *value = 0.0;
        return false;
    }
    if (!ok)
        m_raw[size_t(index)] = keep;
    const double v = ConvertToUserIndex(m_raw[size_t(index)], index);
    m_converting = -1;
    if (value)
        *value = v;
    return ok;
}

bool TVydVector::WriteValues(const std::vector<int> &v)
{
    if (v.size() != m_raw.size())
        return false;
    for (int x : v)
        if (isConversionSentinel(x)) {
            DoError(true);
            return false;
        }
    if (!Connection()) {
        m_valid = false;
        m_raw = v;
        DoError(true);
        return true;
    }
    ProtocolObject *p = protocol();
    if (!p) {
        m_valid = false;
        DoError(true);
        return false;
    }
    double none = 0.0;
    if (!DoBeforeSetData(&none, 0.0, -1, -1))
        return false;
    const int n = int(v.size());
    const int width = DataLength();
    const TVectorType type = Type();
    const Exchange ex = writeExchange(p, [&](ProtocolObject *o) {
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
            for (int i = 0; i < n; ++i)
                ok = o->WriteCell(m_descr, i, m_colIndex, v[size_t(i)]) && ok;
        }
        return ok;
    });
    m_valid = ex.ok;
    if (ex.ok) {
        m_raw = v;
        DoSetData();
    } else {
        DoError(true);
    }
    return ex.ok;
}

bool TVydVector::WriteMasked(const std::vector<int> &v)
{
    if (ReadOnly())
        return false;
    return writeMerged(v);
}

bool TVydVector::writeMerged(const std::vector<int> &v)
{
    if (v.size() != m_raw.size())
        return false;
    if (fullMask())
        return WriteValues(v);
    const bool was = NotificationsOn();
    SetNotificationsOn(false);
    const bool ok = ForceRefresh();
    SetNotificationsOn(was);
    if (!ok)
        return false;
    std::vector<int> t(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        t[i] = (m_raw[i] & ~DataMask()) | (v[i] & DataMask());
    return WriteValues(t);
}

bool TVydVector::LoadDefault(bool write)
{
    std::vector<int> r(m_raw.size());
    for (size_t i = 0; i < r.size(); ++i) {
        m_converting = int(i);
        r[i] = ConvertToEcuIndex(m_defaults[i], int(i), nullptr);
        m_converting = -1;
        if (isConversionSentinel(r[i]))
            return false;
    }
    if (write)
        return writeMerged(r);
    m_raw = r;
    changed();
    return true;
}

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

bool TVydVector::SaveToIni(transfer::IniFile &ini)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    bool all = true;
    for (int i = 0; i < int(m_raw.size()); ++i) {
        if (StoreUserValue()) {
            const double u = ConvertToUserIndex(m_raw[size_t(i)], i);
            if (isConversionSentinel(u)) {
                all = false;
                continue;
            }
            ini.writeString(FileSection(), key(i), formatUser(u));
        } else {
            ini.writeInteger(FileSection(), key(i), m_raw[size_t(i)]);
        }
    }
    return all;
}

bool TVydVector::LoadFromIni(transfer::IniFile &ini)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    std::vector<int> copy = m_raw;
    bool refreshed = false;
    bool ok = true;
    for (int i = 0; i < int(copy.size()) && ok; ++i) {
        m_converting = i;
        if (StoreUserValue()) {
            if (const std::optional<double> x = readUserKey(ini, key(i))) {
                const int r = ConvertToEcuIndex(*x, i, &m_raw[size_t(i)]);
                if (isConversionSentinel(r))
                    ok = false;
                else
                    copy[size_t(i)] = r;
            }
        } else if (const std::optional<int> v = readRawKey(ini, key(i))) {
            if (fullMask()) {
                copy[size_t(i)] = *v;
            } else {
                if (!refreshed) {
                    refreshed = true;
                    if (!Refresh())
                        ok = false;
                }
                copy[size_t(i)] = (m_raw[size_t(i)] & ~DataMask()) | (*v & DataMask());
            }
        }
        m_converting = -1;
    }
    if (ok && OldReadFileMode()) {
        m_raw = copy;
        changed();
        return true;
    }
    ok = ok && WriteMasked(copy);
    if (!ok)
        changed();
    return ok;
}

bool TVydVector::LoadLegacyLine(transfer::IniFile &ini)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    const std::optional<std::vector<int>> f = readLegacyFields(ini, QStringLiteral("F3 0 0 0 0 0"));
    const size_t n = m_raw.size();
    // Columns and rows, then one value per element: a shorter line is refused.
    bool ok = f && f->size() >= 2 + n;
    if (ok)
        ok = WriteMasked(std::vector<int>(f->begin() + 2, f->begin() + 2 + qsizetype(n)));
    if (ok)
        ini.deleteKey(FileSection(), FileKeyName());
    else
        changed();
    return ok;
}

bool TVydVector::SaveLegacyLine(transfer::IniFile &ini)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    const int tag = 3 + int(Type());
    QString line = legacyHead(tag, m_colIndex < 2 ? 1 : m_colIndex, m_rowIndex < 2 ? 1 : m_rowIndex);
    for (int v : m_raw)
        line += QLatin1Char(' ') + hex(v);
    ini.writeString(FileSection(), FileKeyName(), line);
    return true;
}
