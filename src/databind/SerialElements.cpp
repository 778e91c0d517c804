// The element logic the vector and the matrix share: masking, merging with the reread, loads
// and saves of their elements (counted row by row) in INI files and legacy lines.
#include "databind/SerialData.h"

#include "transfer/IniFile.h"

// Writes, loads and saves the elements of a sized object, keeping a value only once it has passed
// the conversion-sentinel check. Merging takes the bits inside DataMask from the incoming value
// and keeps the rest from the current one: with mask 0x0F, current 0x35 and incoming 0x0A give
// 0x3A. When the mask is not full, a reread runs before the merge. INI loads build a working copy
// of the raw elements, then either store it locally in old read mode or send it through a merged
// write.
int TVydSerialData::mergedElement(int current, int incoming) const
{
    return (current & ~DataMask()) | (incoming & DataMask());
}

bool TVydSerialData::writeElementValues(const Elements &e, const std::vector<int> &values,
                                        const std::function<bool(ProtocolObject *)> &writes)
{
    for (int x : values)
        if (isConversionSentinel(x)) {
            DoError(true);
            return false;
        }
    // Without a connection the values are kept locally but marked invalid, and an error is raised,
    // yet the call still returns true.
    if (!Connection()) {
        m_valid = false;
        e.set(values);
        DoError(true);
        return true;
    }
    ProtocolObject *p = protocol();
    if (!p) {
        m_valid = false;
        DoError(true);
        return false;
    }
    // The dimensions are captured so that a DoBeforeSetData handler which reshapes the object
    // aborts the write.
    const int cols = m_dim1, rows = m_dim2;
    double none = 0.0;
    if (!DoBeforeSetData(&none, 0.0, -1, -1) || m_dim1 != cols || m_dim2 != rows)
        return false;
    const Exchange ex = writeExchange(p, writes);
    // The values are stored only after a successful exchange, so a failed write leaves the
    // elements unchanged.
    m_valid = ex.ok;
    if (ex.ok) {
        e.set(values);
        DoSetData();
    } else {
        DoError(true);
    }
    return ex.ok;
}

std::optional<std::vector<int>> TVydSerialData::mergedWithReread(const Elements &e, std::vector<int> values)
{
    // With a full mask every bit comes from the new values, so the reread is skipped.
    if (fullMask())
        return values;
    const int cols = m_dim1, rows = m_dim2;
    // Notifications are off during the forced reread and are restored to their prior state even
    // when it fails.
    const bool was = NotificationsOn();
    SetNotificationsOn(false);
    const bool ok = ForceRefresh();
    SetNotificationsOn(was);
    // A failed reread, a reshape, or a value count that no longer matches the element count gives
    // no result.
    if (!ok || m_dim1 != cols || m_dim2 != rows || int(values.size()) != elementCount())
        return std::nullopt;
    for (int i = 0; i < int(values.size()); ++i)
        values[size_t(i)] = mergedElement(e.raw(i), values[size_t(i)]);
    return values;
}

bool TVydSerialData::loadDefaultElements(const Elements &e, const std::vector<double> &defaults, bool write)
{
    // Defaults beyond elementCount are ignored, and too few fail before anything is changed.
    if (defaults.size() < size_t(elementCount()))
        return false;
    std::vector<int> r(static_cast<size_t>(elementCount()));
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = e.toEcu(defaults[i], int(i), nullptr);
        if (isConversionSentinel(r[i]))
            return false;
    }
    if (write)
        return e.writeMerged(r);
    e.set(r);
    changed();
    return true;
}

bool TVydSerialData::saveElements(transfer::IniFile &ini, const Elements &e)
{
    const int state = fileNamesState();
    // A negative state fails and zero succeeds without touching the file; only positive states go
    // on.
    if (state <= 0)
        return state == 0;
    bool all = true;
    for (int i = 0; i < elementCount(); ++i) {
        const int raw = e.raw(i);
        if (StoreUserValue()) {
            const double u = e.toUser(raw, i);
            // A value that fails conversion is skipped rather than ending the save, so the other
            // keys are still written and the result is false.
            if (isConversionSentinel(u)) {
                all = false;
                continue;
            }
            ini.writeString(FileSection(), e.key(i), formatUser(u));
        } else {
            ini.writeInteger(FileSection(), e.key(i), raw);
        }
    }
    return all;
}

bool TVydSerialData::loadElements(transfer::IniFile &ini, const Elements &e)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    const int cols = m_dim1, rows = m_dim2;
    const auto resized = [&] { return m_dim1 != cols || m_dim2 != rows; };
    // Edits go into a copy of the current raw elements, so nothing is stored until every key has
    // been read.
    std::vector<int> copy(static_cast<size_t>(elementCount()));
    for (int i = 0; i < int(copy.size()); ++i)
        copy[size_t(i)] = e.raw(i);
    bool refreshed = false;
    bool ok = true;
    for (int i = 0; i < int(copy.size()) && ok; ++i) {
        if (StoreUserValue()) {
            // A missing key leaves that element at its current value.
            if (const std::optional<double> x = readUserKey(ini, e.key(i))) {
                const int v = e.toEcu(*x, i, &e.raw(i));
                if (isConversionSentinel(v))
                    ok = false;
                else
                    copy[size_t(i)] = v;
            }
        } else if (const std::optional<int> v = readRawKey(ini, e.key(i))) {
            if (fullMask()) {
                copy[size_t(i)] = *v;
            } else {
                // Refresh runs at most once, before the first raw key that needs merging, so every
                // later merge uses the refreshed raw values.
                if (!refreshed) {
                    refreshed = true;
                    ok = Refresh();
                }
                if (!resized())
                    copy[size_t(i)] = mergedElement(e.raw(i), *v);
            }
        }
        if (resized()) // a handler changed the object's shape
            ok = false;
    }
    // In old read mode the copy is stored without any write; otherwise a read-only object or a
    // failed merged write returns false and calls changed.
    if (ok && OldReadFileMode()) {
        e.set(copy);
        changed();
        return true;
    }
    ok = ok && !ReadOnly() && e.writeMerged(copy);
    if (!ok)
        changed();
    return ok;
}

bool TVydSerialData::legacyLoaded(transfer::IniFile &ini, bool ok)
{
    // A successful legacy load removes the legacy key from the section; a failed one only calls
    // changed.
    if (ok)
        ini.deleteKey(FileSection(), FileKeyName());
    else
        changed();
    return ok;
}

bool TVydSerialData::saveLegacyElements(transfer::IniFile &ini, int tag, int cols, int rows,
                                        const std::vector<int> &values)
{
    const int state = fileNamesState();
    if (state <= 0)
        return state == 0;
    // The line is legacyHead followed by each value, space-separated, in element order.
    QString line = legacyHead(tag, cols, rows);
    for (int v : values)
        line += QLatin1Char(' ') + hex(v);
    ini.writeString(FileSection(), FileKeyName(), line);
    return true;
}
