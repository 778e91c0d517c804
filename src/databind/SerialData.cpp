/*
 * Implements the shared base of the data objects. Its setters keep the descriptor bits, width and
 * mask in step. It converts between raw ECU integers and user values by a linear-fraction formula,
 * an exact table, an interpolated table or the custom events, with limits, saturation and
 * precision rounding. It also keeps the listener list and passes messages down chains of data
 * objects, and runs the event hooks. Reads and writes go through frames that hold the connection's
 * Lock only around protocol calls and fire events after its release. The INI and legacy-line
 * helpers serve the subclasses' file operations.
 */
#include "databind/SerialData.h"

#include "databind/Transformations.h"
#include "kit/VydConnection.h"
#include "platform/WinMessage.h"
#include "transfer/IniFile.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <mutex>

// Replaces the first "." and the first "," with the locale's decimal point when it differs, then
// parses the trimmed text by the locale. In a locale using ",", "1.5" becomes "1,5" and parses as
// 1.5. *value is written only when parsing succeeds, and a null value pointer only tests the text.
bool ParseUserDouble(const QString &text, double *value)
{
    QString t = text;
    const QString sep = QLocale().decimalPoint();
    for (const QChar c : {QLatin1Char('.'), QLatin1Char(',')}) {
        const qsizetype at = t.indexOf(c);
        if (at >= 0 && sep != QString(c))
            t.replace(at, 1, sep);
    }
    bool ok = false;
    const double v = QLocale().toDouble(t.trimmed(), &ok);
    if (ok && value)
        *value = v;
    return ok;
}

// The low byte of the code becomes both the serial code and the whole descriptor, so a new object
// starts with no flag bits set.
TVydSerialData::TVydSerialData(QObject *owner, int serialCode) : QObject(owner)
{
    m_serialCode = serialCode & 0xFF;
    m_descr = serialCode & 0xFF;
}

// Unhooks this object from each external-coefficient source still alive, so those sources no
// longer broadcast to a destroyed listener.
TVydSerialData::~TVydSerialData()
{
    ClearTable();
    for (auto &e : m_ext)
        if (e)
            e->RemoveListener(this);
}

// Properties ---------------------------------------------------------------------------------

void TVydSerialData::SetDataLength(int v)
{
    // Only widths 1 and 2 are accepted, and an unchanged width returns at once. A change
    // reallocates storage, resets the mask to the full mask of the new width (0xFF or 0xFFFF) and
    // sets or clears the Wide descriptor bit to match.
    if ((v != 1 && v != 2) || v == m_dataLength)
        return;
    m_dataLength = v;
    AllocateData();
    m_dataMask = v == 2 ? 0xFFFF : 0xFF;
    m_descr = v == 2 ? (m_descr | descr::Wide) : (m_descr & ~descr::Wide);
    m_valid = false;
}

void TVydSerialData::SetDataMask(int v)
{
    // Example at width 1: 0x1F0 is cut to 0xF0, shifts down to 0xF, and 0xF & 0x10 is 0, so it is
    // accepted. 0x50 shifts to 0x5, and 5 & 6 is 4, so it is refused. 0 skips the test because the
    // shift loop would never end on it.
    v &= m_dataLength == 2 ? 0xFFFF : 0xFF;
    if (v == m_dataMask)
        return;
    if (v != 0) {
        // One contiguous run of ones: shifted down to its first one, v + 1 is a power of two.
        unsigned u = unsigned(v);
        while (!(u & 1u))
            u >>= 1;
        if ((u & (u + 1)) != 0)
            return;
    }
    AllocateData();
    m_dataMask = v;
    m_valid = false;
}

// Negative codes are ignored. The low byte replaces only the descriptor's number bits, so flags
// such as Wide and Signed survive.
void TVydSerialData::SetSerialCode(int v)
{
    if (v < 0)
        return;
    m_serialCode = v & 0xFF;
    m_descr = (m_descr & ~descr::NumberMask) | m_serialCode;
}

void TVydSerialData::SetSigned(bool v)
{
    m_signed = v;
    m_descr = v ? (m_descr | descr::Signed) : (m_descr & ~descr::Signed);
}

QVariantList TVydSerialData::Coeffs() const { return {m_coeff[0], m_coeff[1], m_coeff[2], m_coeff[3]}; }

void TVydSerialData::SetCoeffs(const QVariantList &v)
{
    if (v.size() != 4)
        return;
    for (int i = 0; i < 4; ++i)
        m_coeff[i] = v[i].toDouble();
}

QVariantList TVydSerialData::ConversionTable() const
{
    QVariantList out;
    out << int(m_tableEcu.size());
    for (double e : m_tableEcu)
        out << e;
    for (double u : m_tableUser)
        out << u;
    return out;
}

// Example: [2, 0, 1, 10, 20] gives ecu points 0 and 1 with user points 10 and 20. Items past 1 +
// 2n are ignored. A refused list still leaves the table empty, because it is cleared first.
void TVydSerialData::SetConversionTable(const QVariantList &v)
{
    ClearTable();
    if (v.isEmpty())
        return;
    const int n = v[0].toInt();
    if (n <= 0 || v.size() < 1 + 2 * qsizetype(n))
        return;
    for (int i = 0; i < n; ++i) {
        m_tableEcu.push_back(v[1 + i].toDouble());
        m_tableUser.push_back(v[1 + n + i].toDouble());
    }
}

void TVydSerialData::ClearTable()
{
    m_tableEcu.clear();
    m_tableUser.clear();
}

void TVydSerialData::SetPrecision(double v)
{
    // A step below 1e-9 turns every value into infinity: treated as a negative one.
    if (v < 0 || (v > 0 && v < 1e-9))
        return;
    m_precision = v;
}

// With both limits at 0, setting the minimum to 5 outside loading is refused until a maximum of at
// least 5 is set. During loading, either order is taken.
void TVydSerialData::SetValueMin(double v)
{
    if (m_loading || v <= m_valueMax)
        m_valueMin = v;
}

void TVydSerialData::SetValueMax(double v)
{
    if (m_loading || v >= m_valueMin)
        m_valueMax = v;
}

// Refuses this object and anything that is not a TVydNumber; the current source again does
// nothing. Otherwise this object stops listening to the old source and listens to the new one, so
// the source's changes reach this object's own listeners through Broadcast.
void TVydSerialData::setExtCoeff(int i, TVydSerialData *v)
{
    if (v && (v == this || !qobject_cast<TVydNumber *>(v)))
        return;
    if (m_ext[i] == v)
        return;
    if (m_ext[i])
        m_ext[i]->RemoveListener(this);
    m_ext[i] = v;
    if (v)
        v->AddListener(this);
}

// A non-null transformation invalidates and rereads the value at once, since conversions depend on
// it.
void TVydSerialData::setTransformationAt(int i, TBaseTransformation *v)
{
    m_trans[i] = v;
    if (v)
        ForceRefresh();
}

// Ends loading first, so the limit setters check order again. Then the values are set from the
// defaults without writing to the ECU.
void TVydSerialData::Loaded()
{
    m_loading = false;
    LoadDefault(false);
}

// Conversions --------------------------------------------------------------------------------

void TVydSerialData::GetCoefficients(double *a, double *b, double *c, double *d)
{
    // Each coefficient comes from the external TVydNumber's user value when one is set. It is
    // passed through the matching transformation only when Transform returns 0. Otherwise the
    // fixed coefficient is used. Null output pointers are skipped.
    double *out[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        double v = m_coeff[i];
        if (auto *n = qobject_cast<TVydNumber *>(m_ext[i].data())) {
            v = n->GetValue();
            if (TBaseTransformation *t = m_trans[i]) {
                double r = 0;
                if (t->Transform(v, &r) == 0)
                    v = r;
            }
        }
        if (out[i])
            *out[i] = v;
    }
}

double TVydSerialData::ConvertToUser(int raw) { return convertToUser(raw, -1, false); }

double TVydSerialData::ConvertToUserIndex(int raw, int index) { return convertToUser(raw, index, true); }

// The steps are: coefficients (external ones only for the formula and the interpolated table), the
// mask, sign extension to the width, the transformation, and then precision rounding. Example:
// signed width 1 with mask 0xFF turns raw 0xF0 into -16.
double TVydSerialData::convertToUser(int raw, int index, bool indexed)
{
    double a = m_coeff[0], b = m_coeff[1], c = m_coeff[2], d = m_coeff[3];
    if (m_transformation == ttFormula || m_transformation == ttNonLinearTabled)
        GetCoefficients(&a, &b, &c, &d);
    raw &= m_dataMask;
    if (m_signed)
        raw = m_dataLength == 2 ? int(std::int16_t(std::uint16_t(raw & 0xFFFF)))
                                : int(std::int8_t(std::uint8_t(raw & 0xFF)));
    const double r = raw;
    double user = 0;
    const int n = int(m_tableEcu.size());
    switch (m_transformation) {
    case ttNone: user = r; break;
    // user = (a·r + b)/(c·r + d); the default coefficients {1, 0, 0, 1} give user = r. Example:
    // a=2, b=10, c=0, d=1 and r=5 give 20.
    case ttFormula: {
        const double den = c * r + d;
        if (den == 0)
            return kZeroDenominator;
        user = (a * r + b) / den;
        break;
    }
    // The loop does not stop at a match, so with duplicate ecu points the last matching entry
    // wins.
    case ttTabled: {
        bool found = false;
        for (int i = 0; i < n; ++i)
            if (m_tableEcu[size_t(i)] == r) {
                user = m_tableUser[size_t(i)];
                found = true;
            }
        if (!found)
            return kNoTableEntry;
        break;
    }
    // The formula result v is interpolated from ecu points to user points. k is the first point
    // from index 1 on that reaches v in the table's direction (ascending when the last point is
    // above the first), else the last point. Example: E={0,10}, U={0,100}, v=4 gives k=1 and user
    // = 100 − 100·6/10 = 40. A v outside the table extrapolates along the end segment, so v=20
    // gives 200.
    case ttNonLinearTabled: {
        if (n < 2)
            return kNoTableEntry;
        const double den = c * r + d;
        if (den == 0)
            return kZeroDenominator;
        const double v = (a * r + b) / den;
        const auto &E = m_tableEcu;
        const auto &U = m_tableUser;
        const bool asc = E[size_t(n - 1)] > E[0];
        int k = n - 1;
        for (int i = 1; i < n; ++i)
            if (asc ? E[size_t(i)] >= v : E[size_t(i)] <= v) {
                k = i;
                break;
            }
        // Two equal ecu points would divide by zero, so the earlier user point is taken.
        if (E[size_t(k)] == E[size_t(k - 1)])
            user = U[size_t(k - 1)];
        else
            user = U[size_t(k)]
                - (U[size_t(k)] - U[size_t(k - 1)]) * (E[size_t(k)] - v) / (E[size_t(k)] - E[size_t(k - 1)]);
        break;
    }
    case ttCustom: user = indexed ? DoConvertToUserIndex(raw, index) : DoConvertToUser(raw); break;
    }
    // Rounds to the nearest multiple of the step, with ties going up. Example: step 0.5 and user
    // 1.3 give lo 1.0 and hi 1.5; 0.3 ≥ 0.2, so the result is 1.5. Sentinels returned earlier are
    // never rounded.
    if (m_precision != 0 && std::isfinite(user)) {
        const double q = user / m_precision;
        const double hi = std::ceil(q) * m_precision;
        const double lo = std::floor(q) * m_precision;
        user = (user - lo >= hi - user) ? hi : lo;
    }
    return user;
}

int TVydSerialData::ConvertToEcu(double user, int *previous) { return convertToEcu(user, -1, false, previous); }

// reread stays true for a full mask, a null previous or a sentinel, so the converted value is
// returned as is. After a failed reread with no connection, the bits outside the mask come from
// *previous. Example: mask 0x0F, *previous 0xA3 and raw 0x05 give 0xA5.
std::optional<int> TVydSerialData::ConvertForWrite(double user, int *previous)
{
    bool reread = true;
    const int raw = convertToEcu(user, -1, false, previous, &reread);
    if (reread)
        return raw;
    if (!Connection() && previous) // a value in memory only: its own bits stand for the ECU's
        return (*previous & ~m_dataMask) | (raw & m_dataMask);
    return std::nullopt;
}

int TVydSerialData::ConvertToEcuIndex(double user, int index, int *previous)
{
    return convertToEcu(user, index, true, previous);
}

namespace {
// x + 0.5 (x - 0.5 below 0), toward zero: rounding half away from zero.
double roundAway(double x) { return std::trunc(x < 0 ? x - 0.5 : x + 0.5); }
} // namespace

// A NaN input is refused. Limits clamp only when they are enabled and not both 0; both 0 means no
// limits. Example: min 0 and max 100 turn 150 into 100.
int TVydSerialData::convertToEcu(double user, int index, bool indexed, int *previous, bool *rereadOk)
{
    double a = m_coeff[0], b = m_coeff[1], c = m_coeff[2], d = m_coeff[3];
    if (m_transformation == ttFormula || m_transformation == ttNonLinearTabled)
        GetCoefficients(&a, &b, &c, &d);
    if (std::isnan(user))
        return kNoTableEntry;
    if (!m_disableLimits && (m_valueMin != 0 || m_valueMax != 0)) {
        if (user > m_valueMax)
            user = m_valueMax;
        else if (user < m_valueMin)
            user = m_valueMin;
    }
    const int n = int(m_tableEcu.size());
    double raw = 0;
    switch (m_transformation) {
    // Truncates toward zero: 3.7 gives 3 and −3.7 gives −3.
    case ttNone: raw = std::trunc(user); break;
    // Solving u = (a·r + b)/(c·r + d) for r gives r = (b − d·u)/(c·u − a). Example: a=2, b=10,
    // c=0, d=1 and u=20 give (10 − 20)/(−2) = 5.
    case ttFormula: {
        const double den = c * user - a;
        if (den == 0)
            return kZeroDenominator;
        raw = roundAway((b - d * user) / den);
        break;
    }
    // Here the loop stops at the first matching user point, unlike the ecu-to-user lookup, where
    // the last match wins.
    case ttTabled: {
        int found = -1;
        for (int i = 0; i < n && found < 0; ++i)
            if (m_tableUser[size_t(i)] == user)
                found = i;
        if (found < 0)
            return kNoTableEntry;
        raw = roundAway(m_tableEcu[size_t(found)]);
        break;
    }
    // Interpolates from user points back to an ecu-side value e, in the direction of the user
    // points, and then inverts the formula on e.
    case ttNonLinearTabled: {
        if (n < 2)
            return kNoTableEntry;
        const auto &E = m_tableEcu;
        const auto &U = m_tableUser;
        const bool asc = U[size_t(n - 1)] > U[0];
        int k = n - 1;
        for (int i = 1; i < n; ++i)
            if (asc ? U[size_t(i)] >= user : U[size_t(i)] <= user) {
                k = i;
                break;
            }
        double e;
        if (U[size_t(k)] == U[size_t(k - 1)])
            e = E[size_t(k - 1)];
        else
            e = E[size_t(k)]
                - (E[size_t(k)] - E[size_t(k - 1)]) * (U[size_t(k)] - user) / (U[size_t(k)] - U[size_t(k - 1)]);
        const double den = c * e - a;
        if (den == 0)
            return kZeroDenominator;
        raw = roundAway((b - d * e) / den);
        break;
    }
    // The indexed handler starts from the previous raw value, or 0 when previous is null. A
    // sentinel it returns leaves unmasked and unsaturated.
    case ttCustom:
        raw = indexed ? DoConvertToEcuIndex(user, index, previous ? *previous : 0) : DoConvertToEcu(user);
        if (isConversionSentinel(int(raw)))
            return int(raw);
        break;
    }
    // A NaN here (infinite coefficients can produce one) is reported as kNoTableEntry instead of
    // reaching the clamp and the int cast.
    if (std::isnan(raw))
        return kNoTableEntry;
    // Saturated to what the width can hold, so that no value reaches the ECU unmasked.
    double lo = 0, hi = 255;
    // Example: 300 at unsigned width 1 becomes 255; −40000 at signed width 2 becomes −32768.
    if (m_dataLength == 2)
        m_signed ? (lo = -32768, hi = 32767) : (lo = 0, hi = 65535);
    else if (m_signed)
        lo = -128, hi = 127;
    int result = int(std::clamp(raw, lo, hi));
    // With a storage slot and a partial mask, the object is reread with notifications off
    // (restored afterwards), which updates the storage that previous points into. Example: mask
    // 0x0F, a reread *previous of 0xA3 and result 0x05 give 0xA5. If the reread fails, only the
    // bits inside the mask come back.
    if (previous && !fullMask()) {
        const bool was = m_notify;
        m_notify = false;
        const bool ok = ForceRefresh();
        m_notify = was;
        if (rereadOk)
            *rereadOk = ok;
        return ok ? ((*previous & ~m_dataMask) | (result & m_dataMask)) : (result & m_dataMask);
    }
    return result;
}

// Listeners ----------------------------------------------------------------------------------

int TVydSerialData::AddListener(QObject *listener)
{
    // Null gives −1. Destroyed entries are dropped first, so the returned index counts live
    // listeners. A listener already present gets its index back without being added twice.
    if (!listener)
        return -1;
    m_listeners.removeAll(QPointer<QObject>());
    const qsizetype at = m_listeners.indexOf(listener);
    if (at >= 0)
        return int(at);
    m_listeners.append(listener);
    return int(m_listeners.size() - 1);
}

void TVydSerialData::RemoveListener(QObject *listener)
{
    m_listeners.removeAll(listener);
    m_listeners.removeAll(QPointer<QObject>());
}

int TVydSerialData::ListenerCount() const
{
    int n = 0;
    for (const auto &l : m_listeners)
        n += l ? 1 : 0;
    return n;
}

void TVydSerialData::changed() { Broadcast(platform::WM_SERIAL_DATA_CHANGED, std::uintptr_t(this), 0); }

// With notifications off nothing is sent, not even to chained data objects. The loop runs over a
// copy because a handler may change the list or destroy this object; self stops the loop in that
// case. A listening data object rebroadcasts to its own listeners, under its own notification
// switch.
void TVydSerialData::Broadcast(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!m_notify)
        return;
    const QPointer<TVydSerialData> self(this);
    const QList<QPointer<QObject>> snapshot = m_listeners;
    for (const QPointer<QObject> &l : snapshot) {
        if (!self)
            return;
        // Destroyed, or removed by an earlier listener of this broadcast: skipped.
        if (!l || !m_listeners.contains(l))
            continue;
        if (auto *data = qobject_cast<TVydSerialData *>(l.data()))
            data->Broadcast(message, wParam, lParam);
        else
            platform::sendMessage(l, message, wParam, lParam);
    }
}

// Events -------------------------------------------------------------------------------------

void TVydSerialData::DoError(bool writing)
{
    // Without a handler nothing runs. The code is −1 when there is no connection or no protocol
    // object; otherwise it is the last status, read under the Lock.
    if (!OnError)
        return;
    int code = -1;
    if (m_connection) {
        if (ProtocolObject *p = protocol()) {
            std::lock_guard<TCriticalSection> hold(m_connection->Lock);
            code = p->GetLastStatus();
        }
    }
    OnError(this, code, writing);
}

// The handler runs before the listeners hear of the change.
void TVydSerialData::DoGetData()
{
    if (OnGetData)
        OnGetData(this);
    changed();
}

void TVydSerialData::DoSetData()
{
    if (OnSetData)
        OnSetData(this);
    changed();
}

void TVydSerialData::DoBeforeGetData()
{
    if (BeforeGetData)
        BeforeGetData(this);
}

// The handler may change *newValue through its reference. The result is false when the handler set
// Abort.
bool TVydSerialData::DoBeforeSetData(double *newValue, double prevValue, int row, int col)
{
    bool abort = false;
    if (BeforeSetData)
        BeforeSetData(this, *newValue, prevValue, row, col, abort);
    return !abort;
}

void TVydSerialData::DoStatus(int status) { Broadcast(platform::WM_SERIAL_DATA_STATUS, std::uintptr_t(this), status); }

// Without a handler a custom conversion to the ECU gives 0; the indexed one gives back initial.
int TVydSerialData::DoConvertToEcu(double value)
{
    int r = 0;
    if (OnConvertToEcu)
        OnConvertToEcu(this, value, r);
    return r;
}

int TVydSerialData::DoConvertToEcuIndex(double value, int index, int initial)
{
    int r = initial;
    if (OnConvertToEcuIndex)
        OnConvertToEcuIndex(this, value, r, index);
    return r;
}

double TVydSerialData::DoConvertToUser(int value)
{
    double r = 0.0;
    if (OnConvertToUser)
        OnConvertToUser(this, value, r);
    return r;
}

double TVydSerialData::DoConvertToUserIndex(int value, int index)
{
    double r = 0.0;
    if (OnConvertToUserIndex)
        OnConvertToUserIndex(this, value, r, index);
    return r;
}

// Clearing both flags makes Refresh skip its cached-value path and read again.
bool TVydSerialData::ForceRefresh()
{
    m_valid = false;
    m_offlineValid = false;
    return Refresh();
}

// Exchanges ----------------------------------------------------------------------------------

ProtocolObject *TVydSerialData::protocol()
{
    if (!m_connection)
        return nullptr;
    // The argument is true only while the connection's FailureShown() is still false.
    if (!m_connection->LoadLibrary(!m_connection->FailureShown()))
        return nullptr;
    return m_connection->Protocol;
}

// True only for a value taken while the link was closed, once the link is open; both flags are
// then cleared so that the caller reads. The open check runs under the Lock.
bool TVydSerialData::validOnlyOffline()
{
    if (!m_offlineValid || !m_connection || !m_connection->DllLoaded() || !m_connection->Protocol)
        return false;
    bool open = false;
    {
        std::lock_guard<TCriticalSection> hold(m_connection->Lock);
        open = m_connection->Protocol->IsConnected();
    }
    if (!open)
        return false;
    m_valid = false;
    m_offlineValid = false;
    return true;
}

bool TVydSerialData::readFrame(const std::function<Exchange(ProtocolObject *)> &reads)
{
    DoBeforeGetData();
    // Taken again after DoBeforeGetData rather than through protocol(), because that handler may
    // have cleared the connection.
    ProtocolObject *p = m_connection ? m_connection->Protocol : nullptr;
    if (!p) { // the handler took the connection away
        m_valid = false;
        DoError(false);
        return false;
    }
    Exchange ex;
    bool online = false;
    {
        std::lock_guard<TCriticalSection> hold(m_connection->Lock);
        online = p->IsConnected();
        if (online)
            ex = reads(p);
    }
    if (online) {
        m_valid = ex.ok;
        m_offlineValid = false;
    } else {
        m_valid = true;
        m_offlineValid = true;
        ex.status = 0;
    }
    m_lastStatus = ex.status;
    if (m_valid)
        DoGetData();
    else
        DoError(false);
    m_fresh = true;
    // The status message follows the get or error event. A status of exactly 4 then leaves the
    // object Valid and not Fresh whatever the read reported, and Valid is what is returned.
    if (ex.status != 0) {
        DoStatus(ex.status);
        if (ex.status == 4) {
            m_valid = true;
            m_fresh = false;
        }
    }
    return m_valid;
}

// The status is read after every call, so the one that stopped the loop is kept. Example: with 3
// calls, where the second succeeds with status 2, ok stays true, the status is 2 and the third
// call never runs.
TVydSerialData::Exchange TVydSerialData::readCalls(ProtocolObject *p, int calls, const std::function<bool(int)> &call)
{
    Exchange ex;
    ex.ok = true;
    for (int i = 0; i < calls; ++i) {
        const bool r = call(i);
        ex.status = p->GetLastStatus();
        if (!r)
            ex.ok = false;
        if (!r || ex.status != 0)
            break;
    }
    return ex;
}

// Needs a live connection: the Lock is taken from m_connection without a test. The status is read
// once, under the Lock, and also kept in m_lastStatus.
TVydSerialData::Exchange TVydSerialData::writeExchange(ProtocolObject *p,
                                                       const std::function<bool(ProtocolObject *)> &writes)
{
    Exchange ex;
    {
        std::lock_guard<TCriticalSection> hold(m_connection->Lock);
        ex.ok = writes(p);
        ex.status = p->GetLastStatus();
    }
    m_lastStatus = ex.status;
    return ex;
}

// Little-endian at width 2: bytes {0x34, 0x12} give 0x1234. Signed at width 1, 0xFF gives −1.
int TVydSerialData::widthValue(const unsigned char *bytes) const
{
    if (m_dataLength == 2) {
        const unsigned v = unsigned(bytes[0]) | (unsigned(bytes[1]) << 8);
        return m_signed ? int(std::int16_t(std::uint16_t(v))) : int(v);
    }
    return m_signed ? int(std::int8_t(bytes[0])) : int(bytes[0]);
}

// Files --------------------------------------------------------------------------------------

namespace {
// Sets the file section for its lifetime and restores the old one on destruction, whatever path
// the wrapped call returns by.
struct SectionSwap {
    SectionSwap(TVydSerialData *o, const QString &s) : obj(o), old(o->FileSection()) { o->SetFileSection(s); }
    ~SectionSwap() { obj->SetFileSection(old); }
    TVydSerialData *obj;
    QString old;
};
} // namespace

bool TVydSerialData::SaveToIniSection(transfer::IniFile &ini, const QString &section)
{
    SectionSwap swap(this, section);
    return SaveToIni(ini);
}

bool TVydSerialData::LoadFromIniSection(transfer::IniFile &ini, const QString &section)
{
    SectionSwap swap(this, section);
    return LoadFromIni(ini);
}

// Both names empty gives 0, exactly one empty gives −1, and both set gives 1.
int TVydSerialData::fileNamesState() const
{
    const bool noSection = m_fileSection.isEmpty();
    const bool noKey = m_fileKeyName.isEmpty();
    if (noSection && noKey)
        return 0;
    if (noSection || noKey)
        return -1;
    return 1;
}

QString TVydSerialData::formatUser(double v) const
{
    // "%g" with a "." whatever the locale.
    return QString::number(v, 'g', 6);
}

std::optional<double> TVydSerialData::readUserKey(transfer::IniFile &ini, const QString &key) const
{
    const std::optional<QString> text = ini.value(m_fileSection, key);
    double v = 0;
    if (!text || !ParseUserDouble(*text, &v))
        return std::nullopt;
    return v;
}

// Reading with defaults 0 and 1 tells a stored integer, which reads the same both times, from text
// that is not one, where each read falls back to its own default and the two differ.
std::optional<int> TVydSerialData::readRawKey(transfer::IniFile &ini, const QString &key) const
{
    if (!ini.valueExists(m_fileSection, key))
        return std::nullopt;
    const int a = ini.readInteger(m_fileSection, key, 0);
    const int b = ini.readInteger(m_fileSection, key, 1);
    if (a != b)
        return std::nullopt;
    return a;
}

// Formatted as unsigned 32 bits in upper case: −1 gives "FFFFFFFF" and 255 gives "FF".
QString TVydSerialData::hex(int v) { return QString::number(std::uint32_t(v), 16).toUpper(); }

// Example: tag 3, descriptor 0x12, mask 0xFF, 4 columns and 1 row give "F3 12 FF 4 1".
QString TVydSerialData::legacyHead(int tag, int cols, int rows) const
{
    return QStringLiteral("F%1 %2 %3 %4 %5").arg(tag).arg(hex(m_descr), hex(m_dataMask), hex(cols), hex(rows));
}

// The line is split on single spaces, and the first three fields are skipped. Each later field is
// read as hexadecimal after a leading "0", and anything above 32 bits refuses the whole line.
// Example: "F3 12 FF 2 1 A 14" gives [2, 1, 10, 20].
std::optional<std::vector<int>> TVydSerialData::readLegacyFields(transfer::IniFile &ini, const QString &defaultLine)
{
    if (!ini.valueExists(m_fileSection, m_fileKeyName))
        return std::nullopt;
    const QString line = ini.readString(m_fileSection, m_fileKeyName, defaultLine);
    const QStringList fields = line.split(QLatin1Char(' '));
    std::vector<int> out;
    for (qsizetype i = 3; i < fields.size(); ++i) {
        bool ok = false;
        const qulonglong v = (QStringLiteral("0") + fields[i]).toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        out.push_back(int(std::uint32_t(v)));
    }
    // Columns and rows read 0 when the line ends before them.
    while (out.size() < 2)
        out.push_back(0);
    return out;
}
