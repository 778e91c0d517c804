/*
 * Runs a whole-configuration transfer with retries. transferConfiguration sets the host's busy
 * flag, pauses timer I/O, notes whether the link is open, then loops over attempts. Each attempt
 * builds a fresh TransferRun and opens the file or resources the flags name. It checks the
 * injector, sends the init command, passes every table item through runItem, and finishes in
 * endStep. Items go to runPlain or runRows, which load, read, save and write in that order. Any
 * TransferFailure or other std::exception ends the attempt; the loop then disconnects, discards
 * temporary files and asks whether to retry.
 */
#include "transfer/TransferEngine.h"

#include "data/UnitRules.h"

#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace transfer {

namespace {

// Tick period that ticks() falls back on while the image's TickPeriod slot still holds 0.
constexpr int kDefaultTickPeriod = 2560;
// Put into LastDownloadDate's first element when loading from a file or packed resource; an ECU
// read in the same run overwrites it.
constexpr int kPlaceholderDate = 36526; // 1 January 2000

// Average rounded toward negative infinity, summed in 64 bits so the sum cannot overflow.
// Examples: (3,4) gives 7/2 = 3; (-3,-4) gives -((7+1)/2) = -4; (-3,0) gives -2.
std::int32_t floorHalf(std::int32_t a, std::int32_t b)
{
    const std::int64_t s = std::int64_t(a) + b;
    return std::int32_t(s >= 0 ? s / 2 : -((-s + 1) / 2));
}

// Image values may come from a file: extrapolate without leaving the 32-bit slot.
std::int32_t extrapolate(std::int32_t a, std::int32_t b)
{
    // Continues the step from b to a once more past a. Example: a=10, b=4 gives 16.
    const std::int64_t r = 2 * std::int64_t(a) - b;
    return std::int32_t(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

} // namespace

// ---------------------------------------------------------------- TransferRun

TransferRun::TransferRun(TransferHost &host, const TransferRequest &request, bool linkOpenAtStart)
    : m_host(host), m_req(request), m_linkOpenAtStart(linkOpenAtStart)
{}

// Loading from a file covers every item; a packed resource covers only items not marked fileOnly;
// any other run loads nothing.
bool TransferRun::loads(const TransferItem &item) const
{
    if (m_req.flags & XFER_FROM_FILE)
        return true;
    return (m_req.flags & XFER_FROM_PACKED_RESOURCE) && !item.fileOnly;
}

// Older items run only in the older layout and Extended items only in the extended one. Both, like
// any value outside the switch, falls through to true.
bool TransferRun::layoutSelected(const TransferItem &item) const
{
    switch (item.layout) {
    case Layout::Older: return !m_host.extendedLayout();
    case Layout::Extended: return m_host.extendedLayout();
    case Layout::Both: break;
    }
    return true;
}

int TransferRun::ticks(double ms)
{
    // Takes the first element of the TickPeriod slot, read as unsigned.
    quint32 p = quint32(m_host.slot(Slot::TickPeriod)[0]);
    // Unlike units::timeToRaw, whose period of 0 gives 0 ticks: a default in milliseconds must
    // still give a time when the image holds no period yet, so it takes the ECU's usual tick.
    if (p == 0)
        p = kDefaultTickPeriod;
    return units::timeToRaw(ms, p);
}

int TransferRun::volts(double v) { return units::voltToRaw(v); }

// A list is comma-separated entries, each with an optional t/a/b/v prefix choosing the conversion
// and an optional "+int" added to the raw result. Entries before `first` are still converted but
// not stored. A null list or n <= 0 writes nothing; an empty list fills all n with 0. Example:
// "t1000,5+2" with n=4 gives ticks(1000), 7, 7, 7.
void TransferRun::parseDefaults(const char *def, std::int32_t *values, int n, int first)
{
    if (!def || n <= 0)
        return;
    int index = 0;
    std::int32_t last = 0;
    const char *s = def;
    int filled = 0;
    while (*s && filled < n) {
        char kind = 'r';
        if (*s == 't' || *s == 'a' || *s == 'b' || *s == 'v')
            kind = *s++;
        // The lists are program text: read them the same way whatever the system's
        // numeric locale (a decimal comma would split "1000,1040" into 1000.104).
        const char *stop = s + std::strlen(s);
        double x = 0;
        // Parsing "5+2" stops at '+', since a double only continues after 'e'. The '+' then starts
        // the integer that is added below.
        s = std::from_chars(s, stop, x).ptr;
        int extra = 0;
        if (*s == '+')
            s = std::from_chars(s + 1, stop, extra).ptr;
        if (*s == ',')
            ++s;
        std::int32_t value = 0;
        switch (kind) {
        case 't': value = ticks(x); break;
        case 'a': value = curveA(x); break;
        case 'b': value = curveB(x); break;
        case 'v': value = volts(x); break;
        // A plain entry is truncated toward zero: "2.7" gives 2.
        default: value = std::int32_t(x); break;
        }
        value += extra;
        // `last` also follows entries skipped by `first`. A list shorter than `first` therefore
        // fills every value with its final entry.
        last = value;
        if (index >= first)
            values[filled++] = value;
        ++index;
    }
    while (filled < n)
        values[filled++] = last;
}

// The host's parameter id keeps only its number bits. Width 2 adds Wide and any other width adds
// nothing; Signed follows isSigned.
ParameterDescriptor TransferRun::scalarDescriptor(int param, int width, bool isSigned) const
{
    return (m_host.parameterId(param) & descr::NumberMask) | (width == 2 ? descr::Wide : 0)
        | (isSigned ? descr::Signed : 0);
}

ParameterDescriptor TransferRun::arrayDescriptor(int param, int width, bool isSigned, int count) const
{
    // Only the low 8 bits of count are kept: 12 stays 12, while 260 becomes 4.
    return scalarDescriptor(param, width, isSigned) | descr::Array | ((count & 0xFF) << descr::CountShift);
}

ParameterDescriptor TransferRun::tableDescriptor(const char *slot, int count) const
{
    // A missing row throws std::logic_error. transferConfiguration catches it as an ordinary
    // failure and offers a retry.
    const paramdict::Entry *e = paramdict::findSlot(slot, m_host.extendedLayout());
    if (!e)
        throw std::logic_error(std::string("no parameter row for ") + slot);
    const int width = e->wide ? 2 : 1;
    // count 0 (the default) yields a one-element descriptor, so readParameter or writeValue on it
    // moves a single value.
    return count > 0 ? arrayDescriptor(e->number, width, e->isSigned, count)
                     : scalarDescriptor(e->number, width, e->isSigned);
}

// K-map rules follow the host's current geometry; for example, KRowsPlus1 with 8 rows gives 9.
// Fixed returns the caller's own count.
int TransferRun::resolveCount(Count rule, int fixed) const
{
    switch (rule) {
    case Count::KRows: return m_host.kMapRows();
    case Count::KCols: return m_host.kMapCols();
    case Count::KRowsPlus1: return m_host.kMapRows() + 1;
    case Count::Fixed: break;
    }
    return fixed;
}

bool TransferRun::connected()
{
    ProtocolObject *p = protocol();
    return p && p->IsConnected();
}

int TransferRun::lastStatus()
{
    ProtocolObject *p = protocol();
    // Without a protocol object the status is 1. checkRead and checkWrite then judge that value
    // like any other status.
    return p ? p->GetLastStatus() : 1;
}

bool TransferRun::readParameter(ParameterDescriptor d, std::int32_t *v)
{
    ProtocolObject *p = protocol();
    return p && p->ReadParameter(d, v);
}

bool TransferRun::readRow(ParameterDescriptor d, std::int32_t *v, int index)
{
    ProtocolObject *p = protocol();
    return p && p->ReadParameterRow(d, v, index);
}

bool TransferRun::readCell(ParameterDescriptor d, std::int32_t *v, int row, int col)
{
    ProtocolObject *p = protocol();
    return p && p->ReadParameterCell(d, v, row, col);
}

bool TransferRun::writeParameter(ParameterDescriptor d, const std::int32_t *v)
{
    ProtocolObject *p = protocol();
    return p && p->WriteParameter(d, v);
}

bool TransferRun::writeValue(ParameterDescriptor d, std::int32_t v)
{
    ProtocolObject *p = protocol();
    return p && p->WriteValue(d, v);
}

bool TransferRun::writeElement(ParameterDescriptor d, int index, std::int32_t v)
{
    ProtocolObject *p = protocol();
    return p && p->WriteElement(d, index, v);
}

bool TransferRun::writeCell(ParameterDescriptor d, int row, int col, std::int32_t v)
{
    ProtocolObject *p = protocol();
    return p && p->WriteCell(d, row, col, v);
}

bool TransferRun::writeRow(ParameterDescriptor d, const std::int32_t *v, int row)
{
    ProtocolObject *p = protocol();
    return p && p->WriteRow(d, v, row);
}

bool TransferRun::command(int code, int length)
{
    ProtocolObject *p = protocol();
    if (!p)
        return false;
    // The data buffer is all zeros. Whatever the call leaves in data and count afterwards is not
    // used.
    std::uint8_t data[8] = {};
    int count = 1;
    return p->Command(code, data, &count, length);
}

int TransferRun::elementSize(ParameterDescriptor d, int index)
{
    ProtocolObject *p = protocol();
    // Returns -1 when there is no protocol object.
    return p ? p->GetElementSize(d, index) : -1;
}

void TransferRun::itemError()
{
    // The thrown text already ends with the retry question, so withRetryQuestion adds nothing more
    // to it.
    const TransferMessages m = m_host.messages();
    throw TransferFailure(m.errInitLoadSave + QLatin1Char(' ') + m.retray);
}

// Under Normal, only bits other than NotSupported fail, so NotSupported alone passes.
// NotSupportedOk passes any status that has NotSupported set, even alongside other bits.
void TransferRun::checkRead(StatusRule rule)
{
    const int st = lastStatus();
    if (rule == StatusRule::NotSupportedOk && (st & status::NotSupported))
        return;
    if (st & ~status::NotSupported)
        itemError();
}

void TransferRun::checkWrite(StatusRule rule)
{
    // When offline, the status is never looked at. A write is skipped silently unless the run
    // writes to the ECU and the link was open when the call began.
    if (!connected()) {
        // A run that writes to the ECU and had the link at its start must not end as if the
        // configuration had arrived: a write that finds the link gone fails the run.
        if (m_linkOpenAtStart && toEcu())
            itemError();
        return;
    }
    const int st = lastStatus();
    if (rule == StatusRule::NotSupportedOk && (st & status::NotSupported))
        return;
    if (st & ~status::NotSupported)
        itemError();
}

// Sets the item's validity from the last status: valid unless NotSupported is set. Nothing happens
// when the item has no validity, or when it needs the link and the link is down.
void TransferRun::validityAfterRead(const TransferItem &item)
{
    if (item.validity == Validity::None)
        return;
    if (item.validityReadNeedsLink && !connected())
        return;
    m_host.setValidity(item.validity, !(lastStatus() & status::NotSupported));
}

void TransferRun::validityAfterWrite(const TransferItem &item)
{
    if (item.validity == Validity::None)
        return;
    // When offline, validity is left unchanged unless the item asks for an update after every
    // write.
    if (!item.validityAfterWriteAlways && !connected())
        return;
    m_host.setValidity(item.validity, !(lastStatus() & status::NotSupported));
}

void TransferRun::setDefaults(const TransferItem &item, std::int32_t *values, int n, int row)
{
    if (item.defaultFn)
        item.defaultFn(*this, item, values, n, row);
    else
        parseDefaults(item.def, values, n, row * item.count);
}

QString TransferRun::keyName(const TransferItem &item, int element) const
{
    // A keys table entry "section|name" gives the part after the bar; an entry without a bar is
    // used whole.
    if (item.keys) {
        const QString k = QString::fromLatin1(item.keys[element]);
        const int bar = k.indexOf(QLatin1Char('|'));
        return bar >= 0 ? k.mid(bar + 1) : k;
    }
    const QString base = QString::fromLatin1(item.key);
    if (item.kind == ItemKind::Rows)
        return base + QString::number(element / item.count) + QLatin1Char('_') + QString::number(element % item.count);
    if (item.count > 1)
        return base + QString::number(element);
    return base;
}

QString TransferRun::keySection(const TransferItem &item, int element) const
{
    if (item.keys) {
        const QString k = QString::fromLatin1(item.keys[element]);
        const int bar = k.indexOf(QLatin1Char('|'));
        if (bar >= 0)
            return k.left(bar);
    }
    return QString::fromLatin1(item.section);
}

void TransferRun::readKey(const QString &section, const QString &key, std::int32_t *value)
{
    int v = 0;
    // When the host finds no key, the value keeps what the defaults put there.
    if (m_host.qntxReadInteger(&v, key, section))
        *value = v;
}

void TransferRun::writeKey(const QString &section, const QString &key, std::int32_t value)
{
    m_host.qntxWriteInteger(value, key, section);
}

// Reworks the 12 column values in place. Out-of-range n, or a mode outside 1 to 4, leaves v
// unchanged.
void TransferRun::resample(std::int32_t *v, int mode, int n, bool halfFirst)
{
    switch (mode) {
    case 1: {
        if (n < 2 || n > 12)
            return;
        // Mode 1 spreads h = n/2 values over 2h places: the originals land on odd indexes and each
        // even index gets the floored average of its neighbours. With v = a,b,c and n=6 the result
        // is a or a/2, a, avg(a,b), b, avg(b,c), c. An odd n leaves v[n-1] untouched.
        const int h = n / 2;
        // Moving from the top down means each source v[k-1] is read before any write can reach it.
        for (int k = h; k >= 1; --k)
            v[2 * k - 1] = v[k - 1];
        for (int k = h; k >= 2; --k)
            v[2 * k - 2] = floorHalf(v[2 * k - 1], v[2 * k - 3]);
        v[0] = halfFirst ? floorHalf(v[1], 0) : v[1];
        break;
    }
    case 2:
        if (n < 1 || n > 6)
            return;
        // Mode 2 keeps the odd indexes, then pads up to index 11 with the last kept value. With
        // n=3: v[1], v[3], v[5], then v[5] repeated.
        for (int i = 0; i < n; ++i)
            v[i] = v[2 * i + 1];
        for (int i = n; i < 12; ++i)
            v[i] = v[n - 1];
        break;
    case 3:
        if (n < 4 || n > 12)
            return;
        // Mode 3 shifts the third-last value up one place, puts a midpoint before it and extends
        // the line past it. Example, n=6 with v[2]=10 and v[3]=20: v[4]=20, v[3]=15, v[5]=25.
        v[n - 2] = v[n - 3];
        v[n - 3] = floorHalf(v[n - 4], v[n - 2]);
        v[n - 1] = extrapolate(v[n - 2], v[n - 3]);
        break;
    case 4:
        if (n < 1 || n > 10)
            return;
        // Mode 4 copies v[n] to both of its neighbours. With n at most 10, v[n+1] stays within the
        // 12 values.
        v[n - 1] = v[n];
        v[n + 1] = v[n];
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- items

namespace {

// The descriptor of a plain item's exchange with `count` elements (a value has no array flag).
ParameterDescriptor exchangeDescriptor(TransferRun &run, const TransferItem &item, int count)
{
    return item.ecu == Exchange::Value ? run.scalarDescriptor(item.param, item.width, item.isSigned)
                                       : run.arrayDescriptor(item.param, item.width, item.isSigned, count);
}

void runPlain(TransferRun &run, const TransferItem &item)
{
    TransferHost &host = run.host();
    // An item with no slot gets a null v. Only afterAll (with v null) and progress then run for
    // it.
    std::int32_t *v = item.slot != Slot::None ? host.slot(item.slot) : nullptr;
    const int n = item.count;
    // e is the element count sent to the ECU; kn is the number of file keys. Either may follow the
    // K-map geometry instead of count.
    const int e = run.resolveCount(item.ecuCount, n);
    const int kn = run.resolveCount(item.keyCount, n);

    if (v && run.loads(item) && item.load != Load::Leave) {
        run.setDefaults(item, v, run.resolveCount(item.defCount, n), 0);
        if (item.afterDefaults)
            item.afterDefaults(run, item, v, n);
        // Keys read after the defaults replace them one by one; a key the file lacks keeps its
        // default.
        if (item.load == Load::Keys)
            for (int i = 0; i < kn; ++i)
                run.readKey(run.keySection(item, i), run.keyName(item, i), &v[i]);
        if (item.validityOnLoad != OnLoad::Untouched)
            host.setValidity(item.validity, item.validityOnLoad == OnLoad::SetTrue);
        if (item.afterLoad)
            item.afterLoad(run, item, v, n);
    }

    const bool exchanges = v && item.ecu != Exchange::None;
    // The read comes before the file save and the ECU write. Values saved or written in the same
    // run are therefore those the ECU returned.
    if (exchanges && (run.fromEcu() || (item.readAlsoOnWrite && run.toEcu()))) {
        // Zeroing covers all n image elements, even when fewer than n are exchanged.
        if (item.zeroBeforeRead)
            std::fill(v, v + n, 0);
        // The call's result is ignored; failure is found from the status by checkRead.
        run.readParameter(exchangeDescriptor(run, item, e), v);
        run.validityAfterRead(item);
        run.checkRead(item.status);
        if (item.afterRead)
            item.afterRead(run, item, v, n);
    }

    if (v && run.toFile() && item.load == Load::Keys) {
        if (item.beforeSave)
            item.beforeSave(run, item, v, n);
        for (int i = 0; i < kn; ++i)
            run.writeKey(run.keySection(item, i), run.keyName(item, i), v[i]);
    }

    if (exchanges && run.toEcu() && !item.readOnly) {
        if (item.zeroBeforeWrite)
            std::fill(v, v + n, 0);
        if (item.beforeWrite)
            item.beforeWrite(run, item, v, n);
        // The override replaces the write together with its validity and status checks. It must
        // raise its own item error.
        if (item.writeOverride) {
            item.writeOverride(run, item, v, n);
        } else {
            const ParameterDescriptor d = exchangeDescriptor(run, item, e);
            if (item.ecu == Exchange::Value)
                run.writeValue(d, v[0]);
            else
                run.writeParameter(d, v);
            run.validityAfterWrite(item);
            run.checkWrite(item.status);
        }
        if (item.afterWrite)
            item.afterWrite(run, item, v, n);
    }

    if (item.afterAll)
        item.afterAll(run, item, v, n);
    // Progress counts n elements, not e, so the total stays the same whatever the K-map geometry.
    run.progress(exchangeDescriptor(run, item, n));
}

void runRows(TransferRun &run, const TransferItem &item)
{
    TransferHost &host = run.host();
    std::int32_t *v = host.slot(item.slot);
    const int len = item.count;
    // The resolved row count is clamped to 0..rows: a rule giving 10 rows for an item of 8 runs 8.
    const int rows = qBound(0, run.resolveCount(item.rowCount, item.rows), item.rows);
    const int e = run.resolveCount(item.ecuCount, len);
    const ParameterDescriptor d = run.arrayDescriptor(item.param, item.width, item.isSigned, e);
    // d carries the exchanged length, while step uses the full row length so progress stays fixed.
    const ParameterDescriptor step = run.arrayDescriptor(item.param, item.width, item.isSigned, len);
    // Each row finishes load, read, save and write before the next begins. A failure partway
    // leaves the earlier rows already transferred.
    for (int r = 0; r < rows; ++r) {
        std::int32_t *row = v + r * len;
        if (run.loads(item) && item.load != Load::Leave) {
            run.setDefaults(item, row, len, r);
            if (item.load == Load::Keys)
                for (int c = 0; c < len; ++c)
                    run.readKey(run.keySection(item, 0), run.keyName(item, r * len + c), &row[c]);
            if (item.validityOnLoad != OnLoad::Untouched)
                host.setValidity(item.validity, item.validityOnLoad == OnLoad::SetTrue);
        }
        if (run.fromEcu()) {
            run.readRow(d, row, r);
            run.validityAfterRead(item);
            run.checkRead(item.status);
        }
        if (run.toFile() && item.load == Load::Keys)
            for (int c = 0; c < len; ++c)
                run.writeKey(run.keySection(item, 0), run.keyName(item, r * len + c), row[c]);
        if (run.toEcu() && !item.readOnly) {
            if (item.beforeWrite)
                item.beforeWrite(run, item, row, len);
            run.writeRow(d, row, r);
            run.validityAfterWrite(item);
            run.checkWrite(item.status);
        }
        run.progress(step);
    }
}

} // namespace

void TransferEngine::runItem(TransferRun &run, const TransferItem &item)
{
    switch (item.kind) {
    case ItemKind::Nothing: return;
    case ItemKind::Custom: item.custom(run, item); return;
    case ItemKind::SkipSteps: {
        // Progress for an item skipped earlier in this run. This relies on that item coming before
        // this one in table order, since `skipped` is filled as items run.
        const TransferItem &of = transferItems()[item.skipOf];
        if (!item.alwaysSteps && !run.skipped[size_t(of.number)])
            return;
        // Without alwaysSteps, the step count is the skipped item's row count, clamped to 0
        // through max(rows,1).
        const int steps = item.alwaysSteps ? 1 : qBound(0, run.resolveCount(of.rowCount, of.rows), qMax(of.rows, 1));
        const ParameterDescriptor d = run.arrayDescriptor(of.param, of.width, of.isSigned, of.count);
        for (int i = 0; i < steps; ++i)
            run.progress(d);
        return;
    }
    case ItemKind::Plain:
    case ItemKind::Rows: break;
    }
    // A skipped Rows item adds no progress here; a Plain item adds its steps only when
    // stepsWhenSkipped is set.
    if (!run.groupSelected(item) || !run.layoutSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        if (item.kind == ItemKind::Plain && item.stepsWhenSkipped)
            run.progress(exchangeDescriptor(run, item, item.count));
        return;
    }
    if (item.kind == ItemKind::Rows)
        runRows(run, item);
    else
        runPlain(run, item);
}

// ---------------------------------------------------------------- the run

QString withRetryQuestion(const QString &failure, const QString &retryQuestion)
{
    // A failure "X Retry?" with the question "Retry?" stays as it is. An empty failure gives the
    // question alone; otherwise a space joins them.
    if (retryQuestion.isEmpty() || failure.endsWith(retryQuestion))
        return failure;
    if (failure.isEmpty())
        return retryQuestion;
    return failure + QLatin1Char(' ') + retryQuestion;
}

bool TransferEngine::transferConfiguration(const TransferRequest &req)
{
    // The busy check comes first, so a refused call changes no host state.
    if (m_host.transferBusy())
        return false;
    m_host.setTransferBusy(true);
    bool retry = false;
    const bool timerWasEnabled = m_host.timerIOEnabled();
    if (timerWasEnabled)
        m_host.setTimerIOEnabled(false);
    // Taken once for the whole call: a retry whose reconnection failed starts offline, yet
    // its writes must not be passed over as those of a run that never had the ECU.
    ProtocolObject *p = m_host.protocol();
    const bool linkOpenAtStart = p && p->IsConnected();

    for (;;) {
        if (retry) {
            retry = false;
            // The result of the wait is ignored; the next attempt starts anyway and fails on its
            // own if the ECU is still absent.
            m_host.waitEcuRestart(20000);
        }
        // A fresh run per attempt starts with every `skipped` flag clear.
        TransferRun run(m_host, req, linkOpenAtStart);
        QString failure;
        try {
            attempt(run);
            // Timer I/O comes back before the busy flag is cleared, both on success and on
            // failure.
            if (timerWasEnabled)
                m_host.setTimerIOEnabled(true);
            m_host.setTransferBusy(false);
            return true;
        } catch (const TransferFailure &f) {
            failure = f.text();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }

        // Disconnecting after a failure means a retry starts from whatever link waitEcuRestart
        // brings back.
        if (ProtocolObject *po = m_host.protocol())
            po->Disconnect();
        retry = true;
        try {
            // Temporary copies are discarded after a failure; anything they throw is swallowed so
            // the user is still asked.
            if (req.flags & (XFER_FROM_FILE | XFER_TO_FILE))
                m_host.discardQntxFile();
            if (req.flags & XFER_FROM_PACKED_RESOURCE)
                m_host.discardResourceFile();
        } catch (const std::exception &) {
            // discarding deletes a temporary copy; nothing more can be done about it here
        }
        if (timerWasEnabled)
            m_host.setTimerIOEnabled(true);

        // During an injector check no retry is offered: a reconnection event is posted to the main
        // form and the call returns false.
        if (!(req.flags & XFER_CHECK_INJECTOR)) {
            const int answer =
                platform::messageBoxes().show(nullptr, withRetryQuestion(failure, m_host.messages().retray),
                                              m_host.applicationTitle(), platform::mb::YesNo | platform::mb::IconError);
            if (answer == platform::IdYes)
                continue;
        } else {
            platform::clock().processEvents();
            platform::postMessage(platform::forms::mainForm(), platform::WM_DATI_EVENT, 0, DATI_EVENT_RECONNECT);
        }
        break;
    }
    m_host.setTransferBusy(false);
    return false;
}

void TransferEngine::attempt(TransferRun &run)
{
    const TransferRequest &req = run.request();
    const TransferMessages msg = m_host.messages();
    // The column resampling mode belongs to this run's geometry exchange only.
    m_host.setKMapColumnMode(0);

    if (req.flags & (XFER_FROM_FILE | XFER_TO_FILE)) {
        // A resource id wins over a file name. With neither given, no file is opened, and key
        // reads find nothing.
        if (req.resourceId != 0) {
            m_host.openQntxResource(req.resourceId);
        } else if (!req.fileName.isEmpty()) {
            m_host.setQntxFileName(req.fileName);
            // The argument says whether the run only loads (true) or also saves (false).
            m_host.openQntxFile(!(req.flags & XFER_TO_FILE));
            // Every configuration file that the program writes has a [Generale] section; a
            // file without one is foreign or scrambled with another pass and must not load
            // as a set of defaults.
            if ((req.flags & XFER_FROM_FILE) && !(req.flags & XFER_TO_FILE)
                && !m_host.qntxHasSection(QStringLiteral("Generale")))
                throw TransferFailure(msg.errReadFile);
        }
    }
    if (req.flags & XFER_FROM_PACKED_RESOURCE)
        m_host.openEncryptedResource(req.resourceId);

    // The check comes before the init command and before any item runs, so declining it leaves the
    // ECU and image untouched.
    injectorCheck(run);

    m_host.resetTransferDone();
    if (req.notify)
        platform::forms::sendToAll(platform::WM_DATI_PROGRESS, 0, 0);

    // The init command is sent only when connected and when the run writes to the ECU or a file.
    if (run.connected() && (req.flags & (XFER_TO_ECU | XFER_TO_FILE))) {
        if (!run.command(CMD_INIT_LOAD_SAVE, 5))
            throw TransferFailure(msg.errInitLoadSave + QLatin1Char(' ') + msg.retray);
    }

    const TransferItem *items = transferItems();
    // Table order matters: SkipSteps items rely on earlier items having set their `skipped` flags.
    for (int i = 0; i < kItemCount; ++i)
        runItem(run, items[i]);

    endStep(run);

    if (req.notify)
        platform::forms::sendToAll(platform::WM_DATI_PROGRESS, 100, 0);

    if (req.flags & (XFER_FROM_FILE | XFER_TO_FILE)) {
        if (req.resourceId != 0)
            m_host.discardQntxFile();
        else if (!req.fileName.isEmpty())
            m_host.closeQntxFile(!(req.flags & XFER_TO_FILE));
    }
    if (req.flags & XFER_FROM_PACKED_RESOURCE)
        m_host.discardResourceFile();

    // Only a run that got to its end, the file written and closed, changes the modified
    // flag: after a failed attempt the image is exactly as saved or unsaved as before.
    if (req.flags & XFER_FROM_ECU)
        m_host.setModified();
    else
        m_host.clearModified();
}

void TransferEngine::injectorCheck(TransferRun &run)
{
    if (!(run.flags() & XFER_CHECK_INJECTOR) || !run.connected())
        return;
    std::int32_t ecuValue = 0;
    // The descriptor has count 0, so this reads a single value, row index 1, into ecuValue. It is
    // compared with element 1 of the image slot.
    run.readRow(run.slotDescriptor(Slot::TipoIniettoreSoftware), &ecuValue, 1);
    // A read that failed says nothing about the ECU's injector: its 0 is no injector type to
    // ask about, and an ECU that does not answer cannot take the configuration either.
    run.checkRead();
    if (ecuValue == m_host.slot(Slot::TipoIniettoreSoftware)[1])
        return;
    const TransferMessages msg = m_host.messages();
    const QString text = msg.errInjNotComp0 + QStringLiteral("!!!\n") + msg.errInjNotComp1 + QLatin1Char(' ')
        + m_host.injectorDisplayName(ecuValue) + QStringLiteral("!!!");
    const int answer =
        platform::messageBoxes().show(nullptr, text + QLatin1Char('\n') + msg.continueText, m_host.applicationTitle(),
                                      platform::mb::YesNo | platform::mb::IconError | platform::mb::DefButton2);
    if (answer != platform::IdYes) {
        // Declining leaves a flag in the caller's variable. The request flags then lead
        // transferConfiguration to post a reconnection instead of offering a retry.
        if (run.request().injectorDeclined)
            *run.request().injectorDeclined = true;
        throw TransferFailure(text);
    }
}

void TransferEngine::endStep(TransferRun &run)
{
    const unsigned f = run.flags();
    const TransferMessages msg = m_host.messages();
    std::int32_t *date = m_host.slot(Slot::LastDownloadDate);
    // Placeholder texts that stand in for firmware, program and system versions.
    const ProvenanceTexts placeholders{"xxx.xx", "xx.xx.xx.xxxx", "Windows xxxx"};
    const QString sez = QStringLiteral("Sez0000");

    if (f & (XFER_FROM_FILE | XFER_FROM_PACKED_RESOURCE)) {
        ProvenanceTexts t = placeholders;
        date[0] = kPlaceholderDate;
        // The read limits (20, 20, 81) sit one above the truncation lengths that follow.
        m_host.qntxReadString(&t.firmware, QStringLiteral("Prt0000"), sez, 20);
        m_host.qntxReadString(&t.program, QStringLiteral("Prt0001"), sez, 20);
        m_host.qntxReadString(&t.windows, QStringLiteral("Prt0002"), sez, 81);
        t.firmware.truncate(19);
        t.program.truncate(19);
        t.windows.truncate(80);
        m_host.setProvenance(t);
    }
    if (f & XFER_FROM_ECU) {
        // A run that loads from a file and also reads the ECU ends with the ECU's date in place of
        // the placeholder.
        run.readParameter(run.slotDescriptor(Slot::LastDownloadDate), date);
        run.checkRead();
    }
    if (f & XFER_TO_FILE) {
        // Provenance holds the placeholders until the real texts are built below.
        m_host.setProvenance(placeholders);
        const EcuInfoRecord info = m_host.ecuInfo();
        ProvenanceTexts t;
        // Major and minor are joined by a dot: 3 and 12 give "3.12".
        t.firmware = QByteArray::number(info.firmwareMajor) + '.' + QByteArray::number(info.firmwareMinor);
        t.program = m_host.exeFileVersion().left(19);
        t.windows = m_host.windowsVersionText().left(80);
        t.firmware.truncate(19);
        m_host.setProvenance(t);
        // A load refuses a file without [Generale]; a save whose mask left out every item
        // that writes there still gets the section, so the program can load what it saved.
        if (!m_host.qntxHasSection(QStringLiteral("Generale")))
            m_host.qntxWriteInteger(1, QStringLiteral("VersioneFile"), QStringLiteral("Generale"));
        m_host.qntxWriteString(t.firmware, QStringLiteral("Prt0000"), sez);
        m_host.qntxWriteString(t.program, QStringLiteral("Prt0001"), sez);
        m_host.qntxWriteString(t.windows, QStringLiteral("Prt0002"), sez);
    }
    if (f & XFER_TO_ECU) {
        // The date goes into the image and then to the ECU, so both hold the same day.
        date[0] = m_host.todayDayNumber();
        run.writeValue(run.slotDescriptor(Slot::LastDownloadDate), date[0]);
        run.checkWrite();
    }
    if ((f & XFER_CLEAR_MARK) && run.connected()) {
        std::int32_t mark = 0;
        const ParameterDescriptor d = run.tableDescriptor("EcuResetMark");
        run.readParameter(d, &mark);
        run.checkRead();
        // Clears bit 0 and keeps the rest: a mark of 5 is written back as 4.
        run.writeValue(d, mark & ~1);
        run.checkWrite();
    }
    // A fixed pause follows any ECU exchange, before the restart or the end of the run.
    if (f & (XFER_FROM_ECU | XFER_TO_ECU | XFER_CLEAR_MARK))
        platform::clock().sleep(650);
    if (run.connected() && (f & (XFER_TO_ECU | XFER_TO_FILE))) {
        // The restart is sent only when connected and when the run wrote to the ECU or a file. Its
        // failure ends the attempt.
        if (!run.command(CMD_RESTART, 5))
            throw TransferFailure(msg.errEndLoadSave + QLatin1Char(' ') + msg.retray);
        if (ProtocolObject *p = m_host.protocol())
            p->Disconnect();
        // The ECU restarts: nothing the person does starts before it is back.
        platform::clock().sleepHoldingInput(650);
        // Waiting for the restarted ECU up to 20000 at most; a timeout fails the attempt, which
        // can then be retried.
        if (!m_host.waitEcuRestart(20000))
            throw TransferFailure(msg.errConn + QLatin1Char(' ') + msg.retray);
    } else if (run.linkOpenAtStart() && run.toEcu()) {
        // The configuration was written with the link open; without it the ECU cannot be
        // restarted to take it.
        run.itemError();
    }
}

} // namespace transfer
