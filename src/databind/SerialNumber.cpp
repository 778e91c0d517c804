// TVydNumber: one scalar, one element of an array, or one cell of a map.
#include "databind/SerialData.h"

#include "kit/VydConnection.h"
#include "transfer/IniFile.h"

#include <array>

TVydNumber::TVydNumber(QObject *owner, int serialCode) : TVydSerialData(owner, serialCode) { AllocateData(); }

// A negative row index means a plain scalar. A row index with a negative column index means an
// array element, and both indices mean a map cell.
TVydNumber::TNumberType TVydNumber::Type() const
{
    if (m_rowIndex < 0)
        return ntSingle;
    return m_colIndex < 0 ? ntVectorElement : ntMatrixElement;
}

void TVydNumber::SetType(TNumberType t)
{
    // The indices this type needs keep their non-negative values and are raised to 0 if negative;
    // the single type clears both.
    switch (t) {
    case ntVectorElement:
        m_colIndex = -1;
        m_rowIndex = std::max(m_rowIndex, 0);
        break;
    case ntMatrixElement:
        m_colIndex = std::max(m_colIndex, 0);
        m_rowIndex = std::max(m_rowIndex, 0);
        break;
    case ntSingle: m_colIndex = m_rowIndex = -1; break;
    }
}

void TVydNumber::SetRowIndex(int v)
{
    // A negative row index clears the column index too, so a column index never exists without a
    // row index.
    if (v < 0)
        m_rowIndex = m_colIndex = -1;
    else
        m_rowIndex = v;
}

void TVydNumber::SetColIndex(int v)
{
    // A column index is accepted only when a row index is already set; otherwise the call has no
    // effect.
    if (v < 0)
        m_colIndex = -1;
    else if (m_rowIndex >= 0)
        m_colIndex = v;
}

void TVydNumber::AllocateData()
{
    m_raw = 0;
    m_default = 0;
}

bool TVydNumber::Refresh()
{
    // The method returns true without reading when the cache is valid, when there is no connection
    // and when there is no protocol, so true does not prove a read took place.
    if (m_valid && !validOnlyOffline())
        return true;
    if (!Connection())
        return true;
    if (!protocol())
        return true;
    return readFrame([this](ProtocolObject *p) {
        std::array<std::int32_t, 256> buf;
        // The buffer is preset with the current value, so m_raw stays the same unless the call
        // overwrites entry 0.
        buf.fill(m_raw);
        const Exchange ex = readCalls(p, 1, [&](int) {
            if (m_byAddress)
                return p->ReadAtAddress(m_descr, m_address, buf.data());
            if (m_rowIndex < 0)
                return p->ReadParameter(m_descr, buf.data());
            if (m_colIndex < 0)
                return p->ReadParameterRow(m_descr, buf.data(), m_rowIndex);
            return p->ReadParameterCell(m_descr, buf.data(), m_rowIndex, m_colIndex);
        });
        m_raw = buf[0];
        return ex;
    });
}

double TVydNumber::GetValue()
{
    // If the refresh fails, the raw value saved before it is restored, so the last known value is
    // returned.
    SaveRaw();
    if (!Refresh())
        RestoreRaw();
    return ConvertToUser(m_raw);
}

bool TVydNumber::SetValue(double v)
{
    if (ReadOnly()) {
        // changed() lets views show the real value again after the refused edit.
        changed();
        return false;
    }
    const double prev = GetValue();
    if (!DoBeforeSetData(&v, prev, -1, -1))
        return false;
    const std::optional<int> raw = ConvertForWrite(v, &m_raw);
    return raw && WriteRaw(*raw);
}

std::optional<int> TVydNumber::mergeUnderMask(int v)
{
    // When the mask covers every bit, the value is used as is. Otherwise the device value is read
    // with notifications off, and its bits outside the mask are kept. For example, mask 0x0F,
    // device 0x35 and new value 0x0A give 0x3A.
    if (fullMask())
        return v;
    const bool was = NotificationsOn();
    SetNotificationsOn(false);
    const bool ok = ForceRefresh();
    SetNotificationsOn(was);
    if (!ok)
        return std::nullopt;
    return (m_raw & ~DataMask()) | (v & DataMask());
}

bool TVydNumber::SetRawValue(int v)
{
    if (ReadOnly())
        return false;
    double none = 0.0;
    // Handlers get a dummy value with indices -1. They can refuse the write, but any change they
    // make to the value is ignored.
    if (!DoBeforeSetData(&none, 0.0, -1, -1))
        return false;
    const std::optional<int> merged = mergeUnderMask(v);
    return merged && WriteRaw(*merged);
}

bool TVydNumber::WriteData()
{
    double none = 0.0;
    if (!DoBeforeSetData(&none, 0.0, -1, -1))
        return false;
    const std::optional<int> merged = mergeUnderMask(m_raw);
    return merged && WriteRaw(*merged);
}

bool TVydNumber::WriteRaw(int v)
{
    // Cleared first, so any failure leaves the cache stale.
    m_valid = false;
    if (isConversionSentinel(v)) { // a value that could not be converted is never written
        DoError(true);
        return false;
    }
    // Offline, the value is kept locally and an error is reported, yet the call returns true.
    if (!Connection()) {
        m_raw = v;
        DoError(true);
        return true;
    }
    ProtocolObject *p = protocol();
    if (!p) {
        DoError(true);
        return false;
    }
    const Exchange ex = writeExchange(p, [&](ProtocolObject *o) {
        if (m_byAddress)
            return o->WriteAtAddress(m_descr, m_address, v);
        if (m_rowIndex < 0)
            return o->WriteValue(m_descr, v);
        if (m_colIndex < 0)
            return o->WriteElement(m_descr, m_rowIndex, v);
        return o->WriteCell(m_descr, m_rowIndex, m_colIndex, v);
    });
    if (ex.ok) {
        m_raw = v;
        m_valid = true;
        DoSetData();
    } else {
        DoError(true);
    }
    return ex.ok;
}

void TVydNumber::SetFromBuffer(const void *buffer)
{
    if (!buffer)
        return;
    // The value is decoded from the start of the buffer at this object's data width.
    m_raw = widthValue(static_cast<const unsigned char *>(buffer));
    DoGetData();
}

bool TVydNumber::LoadDefault(bool write)
{
    const int r = ConvertToEcu(m_default, nullptr);
    if (isConversionSentinel(r))
        return false;
    // Writing merges the default under the mask; without writing, only the local value changes and
    // views are notified.
    if (write) {
        const std::optional<int> merged = mergeUnderMask(r);
        return merged && WriteRaw(*merged);
    }
    m_raw = r;
    changed();
    return true;
}

// For example, key "Speed" with row 3 and column 1 gives "Speed3_1".
QString TVydNumber::key() const
{
    switch (Type()) {
    case ntSingle: return FileKeyName();
    case ntVectorElement: return FileKeyName() + QString::number(m_rowIndex);
    case ntMatrixElement: break;
    }
    return FileKeyName() + QString::number(m_rowIndex) + QLatin1Char('_') + QString::number(m_colIndex);
}

bool TVydNumber::SaveToIni(transfer::IniFile &ini)
{
    // A state of 0 means there is nothing to do and counts as success; a negative state is a
    // failure.
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    if (StoreUserValue()) {
        const double u = ConvertToUser(m_raw);
        if (isConversionSentinel(u))
            return false;
        ini.writeString(FileSection(), key(), formatUser(u));
    } else {
        ini.writeInteger(FileSection(), key(), m_raw);
    }
    return true;
}

// In old read mode the file value is only stored locally. Otherwise it is written to the device
// through SetValue or SetRawValue, and a failure triggers changed() so views revert.
bool TVydNumber::LoadFromIni(transfer::IniFile &ini)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    bool ok = false;
    if (StoreUserValue()) {
        const std::optional<double> x = readUserKey(ini, key());
        if (x && OldReadFileMode()) {
            const int r = ConvertToEcu(*x, &m_raw);
            ok = !isConversionSentinel(r);
            if (ok)
                m_raw = r;
            changed();
            return ok;
        }
        ok = x && SetValue(*x);
    } else {
        const std::optional<int> v = readRawKey(ini, key());
        if (v && OldReadFileMode()) {
            m_raw = *v;
            changed();
            return true;
        }
        ok = v && SetRawValue(*v);
    }
    if (!ok)
        changed();
    return ok;
}

bool TVydNumber::LoadLegacyLine(transfer::IniFile &ini)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    const std::optional<std::vector<int>> f = readLegacyFields(ini, QStringLiteral("F0 0 0 0 0 0"));
    // Columns, rows, then the value: a line without its value is refused.
    const bool ok = f && f->size() >= 3 && SetRawValue((*f)[2]);
    // A successfully loaded legacy key is deleted from the file.
    if (ok)
        ini.deleteKey(FileSection(), FileKeyName());
    else
        changed();
    return ok;
}

bool TVydNumber::SaveLegacyLine(transfer::IniFile &ini)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    // Tags are 0 for a scalar, 1 for an element and 2 for a cell. An index below 2 is written as
    // 1; for example, column index 0 or 1 writes 1, and index 4 writes 4.
    const int tag = Type() == ntSingle ? 0 : Type() == ntVectorElement ? 1 : 2;
    const QString line = legacyHead(tag, m_colIndex < 2 ? 1 : m_colIndex, m_rowIndex < 2 ? 1 : m_rowIndex)
        + QLatin1Char(' ') + hex(m_raw);
    ini.writeString(FileSection(), FileKeyName(), line);
    return true;
}
