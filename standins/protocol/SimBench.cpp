/*
 * Simulates the ECU and its serial link for the protocol library, as one shared Bench. Each
 * operation follows the same path. begin journals the call and applies latency, and matchFault may
 * answer with a scripted result. gate decides from the link state and ECU silence whether anything
 * is sent, and resolve maps the request onto the parameter's element span. linkCost charges
 * transfer time, and finish stores the result and the last status. Time comes from the host's
 * tick, a virtual clock or the steady clock, widened to 64 bits. Open/closed changes are posted to
 * the notify window unless a reconnect bracket is open.
 */
#include "SimBench.h"

#include "platform/WinMessage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace sim {

namespace {
constexpr unsigned kWmDeviceChange = 0x0219; // with wParam 7: device nodes changed
// begin drops the oldest calls so the journal never grows past this many entries.
constexpr std::size_t kJournalLimit = 100000;

// Indexed by Op value; the static_assert below keeps its length equal to Op::Count, which opName
// relies on.
const char *const kOpNames[] = {
    "GetComPort",       "SetComPort",        "SetLinkOption1",  "SetLinkOption2",  "SetLinkOption3", "Shutdown",
    "SetCaption",       "SetMessageText",    "SetNotifyWindow", "BeginReconnect",  "EndReconnect",   "InitLink",
    "SetTimeout",       "ReadEcuInfo",       "Connect",         "Disconnect",      "Command",        "ReadParameter",
    "ReadParameterRow", "ReadParameterCell", "ReadPacket",      "ReadAtAddress",   "WriteParameter", "WriteValue",
    "WriteElement",     "WriteCell",         "WriteRow",        "WriteAtAddress",  "GetElementSize", "OpenAndIdentify",
    "CheckApplication", "IsConnected",       "GetLastStatus",   "IsDevicePresent", "DeviceAction",   "ProgramFromFile",
    "ProgramFromMemory"};
static_assert(std::size(kOpNames) == std::size_t(Op::Count));
} // namespace

Bench &Bench::instance()
{
    static Bench bench;
    return bench;
}

Bench::Bench()
{
    // install runs first, so the profile and memory are set before loadStartupScenario runs.
    install(builtinProfiles().front());
    loadStartupScenario();
}

// ---------------------------------------------------------------- clock and host

std::int64_t Bench::time() const
{
    std::uint32_t t;
    // Source order: the host's tick callback, then the virtual clock, then the steady clock
    // truncated to 32 bits.
    if (m_hasHost && m_host.tickMs)
        t = m_host.tickMs(m_host.context);
    else if (m_virtualClock)
        t = m_vnow;
    else
        t = std::uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    // setHost and reset clear m_clockPrimed, so the 64-bit time restarts at the new source's own
    // count.
    if (!m_clockPrimed) {
        // Follows the source clock's own count from the first reading on.
        m_clockPrimed = true;
        m_lastTick = t;
        m_time64 = t;
    }
    // Unsigned 32-bit subtraction survives wraparound. For example, last 0xFFFFFFF0 and t 0x10
    // give 0x20, so 32 ms is added.
    m_time64 += std::uint32_t(t - m_lastTick);
    m_lastTick = t;
    return m_time64;
}

std::uint32_t Bench::now() const { return std::uint32_t(time()); }

void Bench::sleep(int ms)
{
    if (ms <= 0)
        return;
    // A host's sleep takes precedence over the virtual clock.
    if (m_hasHost && m_host.sleepMs)
        m_host.sleepMs(m_host.context, ms);
    else if (m_virtualClock)
        m_vnow += std::uint32_t(ms);
    // Without a host clock the library does not block the caller: time simply runs on.
}

void Bench::advance(int ms)
{
    // With the virtual clock and no host tick, virtual time moves directly, even if the host has a
    // sleep callback.
    if (ms > 0 && m_virtualClock && !(m_hasHost && m_host.tickMs))
        m_vnow += std::uint32_t(ms);
    else if (ms > 0)
        sleep(ms);
}

void Bench::linkCost(int bytes)
{
    // With both speed settings at zero (their values after reset), link traffic costs no time.
    if (m_baud <= 0 && m_turnaround <= 0)
        return;
    double ms = m_turnaround;
    // Ten bit times per byte. For example, 20 bytes at 9600 baud give 20.83 ms: 20 ms are slept
    // and 0.83 ms carries over in m_pendingCost.
    if (m_baud > 0)
        ms += bytes * 10.0 * 1000.0 / m_baud;
    m_linkTime += ms;
    m_pendingCost += ms;
    const int whole = int(m_pendingCost);
    if (whole > 0) {
        m_pendingCost -= whole;
        sleep(whole);
    }
}

void Bench::setLinkSpeed(int baud, int turnaroundMs)
{
    m_baud = std::max(0, baud);
    m_turnaround = std::max(0, turnaroundMs);
}

// Out-of-range ops are clamped. Op::Count itself sets the extra delay that latency() adds to every
// operation.
void Bench::setLatency(Op op, int ms) { m_latency[std::clamp(int(op), 0, int(Op::Count))] = std::max(0, ms); }

void Bench::latency(Op op) { sleep(m_latency[int(op)] + m_latency[int(Op::Count)]); }

void Bench::log(const std::string &text)
{
    m_lastLog = text;
    if (m_hasHost && m_host.log)
        m_host.log(m_host.context, text.c_str());
    else
        std::fprintf(stderr, "simulated ECU: %s\n", text.c_str());
}

void Bench::setHost(const VydHost *host)
{
    // The host table is taken only when its size field covers the whole VydHost; otherwise all
    // host callbacks are dropped.
    if (host && host->size >= sizeof(VydHost)) {
        m_host = *host;
        m_hasHost = true;
    } else {
        m_host = VydHost{};
        m_hasHost = false;
    }
    m_clockPrimed = false;
    m_lastUpdate = time();
}

void Bench::objectCreated() { ++m_objects; }

void Bench::objectDestroyed()
{
    // When the last object goes (the count is clamped at zero), the bench state is saved.
    if (--m_objects <= 0) {
        m_objects = 0;
        saveState();
    }
}

namespace {
std::int64_t threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
// Whether an OwnTime counts on this thread now.
thread_local bool t_counting = false;
} // namespace

Bench::OwnTime::OwnTime(Bench &b) : m_bench(b)
{
    // Only the outermost guard on a thread measures. Nested guards leave m_start unset, and the
    // destructor skips any guard with a negative m_start.
    if (!t_counting) {
        t_counting = true;
        m_start = threadCpuNs();
    }
}

Bench::OwnTime::~OwnTime()
{
    if (m_start < 0)
        return;
    m_bench.m_ownCpuNs.fetch_add(threadCpuNs() - m_start, std::memory_order_relaxed);
    // Clearing the flag lets the next outermost guard on this thread count again.
    t_counting = false;
}

void Bench::post(unsigned msg, std::uintptr_t w, std::intptr_t l, bool send)
{
    // Without a notify window, connect, disconnect and device-change events are not delivered at
    // all.
    if (!m_window)
        return;
    // The host's handlers are the host's time: left out of the library's own, while the library
    // operations they call in turn count again.
    const bool counting = t_counting;
    const std::int64_t paused = counting ? threadCpuNs() : 0;
    t_counting = false;
    struct Resume {
        Bench &b;
        bool counting;
        std::int64_t paused;
        // Runs on every return path, including the host-notify one. It removes the handler's CPU
        // span from the library's own time and turns counting back on.
        ~Resume()
        {
            if (!counting)
                return;
            b.m_ownCpuNs.fetch_sub(threadCpuNs() - paused, std::memory_order_relaxed);
            t_counting = true;
        }
    } resume{*this, counting, paused};
    // A host notify callback replaces the Qt message delivery entirely.
    if (m_hasHost && m_host.notify) {
        m_host.notify(m_host.context, m_window, msg, w, l, send);
        return;
    }
    QObject *target = platform::objectOf(m_window);
    if (send)
        platform::sendMessage(target, msg, w, l);
    else
        platform::postMessage(target, msg, w, l);
}

// ---------------------------------------------------------------- journal and faults

Call &Bench::begin(Op op, std::int32_t d, int number, int a, int b)
{
    // The oldest entries are dropped before the new one is added, keeping the bound.
    while (m_journal.size() >= kJournalLimit)
        m_journal.pop_front();
    Call c;
    c.op = op;
    c.descriptor = d;
    c.number = number;
    c.a = a;
    c.b = b;
    // The timestamp is taken before the latency is applied.
    c.timeMs = now();
    m_journal.push_back(std::move(c));
    latency(op);
    // The reference is the journal entry itself, so the operation's later changes to it are what
    // the journal shows.
    return m_journal.back();
}

bool Bench::finish(Call &c, bool result, int status)
{
    c.result = result;
    c.status = status;
    // Operations that skip finish, such as getComPort, leave the last status as it was.
    m_status = status;
    return result;
}

const Fault *Bench::matchFault(Op op, int number, int index)
{
    for (FaultState &s : m_faults) {
        const Fault &f = s.f;
        // A negative number or index in a fault matches any value. The first fault in list order
        // that matches wins.
        if (f.op != op || (f.number >= 0 && f.number != number) || (f.index >= 0 && f.index != index))
            continue;
        if (f.times >= 0 && s.taken >= f.times)
            continue;
        // The first skip matching calls pass through. For example, skip 2 and times 1 fault only
        // the third matching call; later calls pass because taken then equals times.
        if (s.seen++ < f.skip)
            continue;
        ++s.taken;
        return &f;
    }
    return nullptr;
}

const char *Bench::opName(Op op) const
{
    const int i = int(op);
    return i >= 0 && i < int(Op::Count) ? kOpNames[i] : "?";
}

// ---------------------------------------------------------------- link state machine

bool Bench::ecuSilent() const
{
    if (!m_attached)
        return true;
    const std::int64_t t = time();
    // The ECU is silent while detached, inside a down or loss window, when loss is permanent, or
    // while lost connects remain.
    return t < m_downUntil || m_lossForever || t < m_lossUntil || m_lossConnects > 0;
}

void Bench::setLink(LinkState s)
{
    const bool was = m_link != LinkState::Closed;
    m_link = s;
    const bool is = s != LinkState::Closed;
    // Only changes between closed and any other state raise an event; Open to Silent does not.
    // Inside a reconnect bracket, endReconnectOp reports the net change instead.
    if (was != is && m_bracketDepth == 0)
        post(platform::WM_DATI_EVENT, 0, is ? DATI_EVENT_CONNECTED : DATI_EVENT_DISCONNECTED, false);
}

Bench::Gate Bench::gate(bool isWrite, bool &result, int &status)
{
    update();
    switch (m_link) {
    case LinkState::Closed:
        // Nothing is sent; writes answer by the closed-link policy.
        result = isWrite && m_closedWritesSucceed;
        status = result ? status::Ok : status::LinkClosed;
        return Gate::Done;
    case LinkState::Boot:
        result = false;
        status = status::NoApplication;
        return Gate::Done;
    case LinkState::Open:
        if (!ecuSilent())
            return Gate::Proceed;
        m_link = LinkState::Silent; // the port stays open: IsConnected remains true
        [[fallthrough]];
    case LinkState::Silent:
        // Each request on a silent link waits the full m_timeout (1200 ms after reset) and then
        // fails. Nothing in gate returns the link to Open; only a successful connect does.
        sleep(m_timeout);
        result = false;
        status = status::Timeout;
        return Gate::Done;
    }
    return Gate::Done;
}

int Bench::getComPort()
{
    Call &c = begin(Op::GetComPort);
    // Auto-detection (setting 0) finds the port the ECU is on.
    const int port = m_comPort > 0 ? m_comPort : m_profile.comPort;
    c.values = {port};
    c.result = true;
    return port;
}

void Bench::setComPortOp(int port)
{
    Call &c = begin(Op::SetComPort, 0, -1, port);
    c.result = true;
    m_comPort = port;
}

void Bench::setLinkOptionOp(int which, int value)
{
    // which, from 1 to 3, picks both the journaled operation and the m_options entry.
    Call &c = begin(Op(int(Op::SetLinkOption1) + which - 1), 0, -1, value);
    c.result = true;
    m_options[which - 1] = value;
}

// Returns 0 for any option number outside 1 to 3.
int Bench::linkOption(int which) const { return which >= 1 && which <= 3 ? m_options[which - 1] : 0; }

void Bench::shutdownOp()
{
    Call &c = begin(Op::Shutdown);
    c.result = true;
    if (m_link != LinkState::Closed)
        setLink(LinkState::Closed);
    saveState();
}

void Bench::setCaptionOp(const char16_t *text)
{
    Call &c = begin(Op::SetCaption);
    c.result = true;
    m_caption = text ? std::u16string(text) : std::u16string();
}

void Bench::setMessageTextOp(const char16_t *text, int id)
{
    Call &c = begin(Op::SetMessageText, 0, -1, id);
    c.result = true;
    // Texts are keyed by id; a null text is stored as an empty string.
    m_texts[id] = text ? std::u16string(text) : std::u16string();
}

std::u16string Bench::messageText(int id) const
{
    auto it = m_texts.find(id);
    return it == m_texts.end() ? std::u16string() : it->second;
}

void Bench::setNotifyWindowOp(void *window)
{
    Call &c = begin(Op::SetNotifyWindow);
    // The journal records only whether a window was given, not the pointer.
    c.values = {window ? 1 : 0};
    c.result = true;
    m_window = window;
}

void Bench::beginReconnectOp()
{
    Call &c = begin(Op::BeginReconnect);
    c.result = true;
    // Brackets nest; only the outermost records whether the link was open at its start.
    if (m_bracketDepth++ == 0)
        m_bracketStartConnected = m_link != LinkState::Closed;
}

void Bench::endReconnectOp()
{
    Call &c = begin(Op::EndReconnect);
    c.result = true;
    // An unmatched end is journaled and otherwise ignored.
    if (m_bracketDepth == 0)
        return;
    if (--m_bracketDepth == 0) {
        const bool is = m_link != LinkState::Closed;
        // One event for the net change. For example, open, closed, open again inside the bracket
        // posts nothing.
        if (is != m_bracketStartConnected)
            post(platform::WM_DATI_EVENT, 0, is ? DATI_EVENT_CONNECTED : DATI_EVENT_DISCONNECTED, false);
    }
}

void Bench::initLinkOp()
{
    // Re-applies the port settings; an open link stays open.
    Call &c = begin(Op::InitLink);
    c.result = true;
}

void Bench::setTimeoutOp(int ms)
{
    Call &c = begin(Op::SetTimeout, 0, -1, ms);
    c.result = true;
    m_timeout = std::max(0, ms);
}

// An ecuType of 3 means the type code is carried in typeExt.
int Bench::typeCode() const { return m_profile.ecuType == 3 ? m_profile.typeExt : m_profile.ecuType; }

void Bench::fillRecord(EcuInfoRecord *info) const
{
    // Zeroing first leaves every field not set below at 0.
    std::memset(info, 0, sizeof(*info));
    info->customerCode = std::uint8_t(m_mem.get(64));
    info->ecuType = std::uint8_t(m_profile.ecuType);
    info->firmwareMinor = std::uint8_t(m_firmwareMinor);
    info->firmwareMajor = std::uint8_t(m_firmwareMajor);
    info->typeExt = std::uint8_t(m_profile.typeExt);
    const bool sub51 = !m_mem.extended() && m_mem.info(51).supported;
    // 0x10000: the ECU has no sub-customer code (extended layout, or 51 not supported).
    info->subCustomerCode = sub51 ? std::uint32_t(m_mem.get(51)) : 0x10000u;
    info->firmwareLevel = std::uint32_t(m_profile.level);
}

bool Bench::readEcuInfoOp(EcuInfoRecord *info)
{
    Call &c = begin(Op::ReadEcuInfo);
    if (const Fault *f = matchFault(Op::ReadEcuInfo, -1, -1))
        return finish(c, f->result, f->status);
    bool result = false;
    int st = 0;
    if (gate(false, result, st) == Gate::Done)
        return finish(c, result, st);
    linkCost(4 + 16);
    if (info)
        fillRecord(info);
    // A null record still pays the link cost and then fails with Refused.
    return finish(c, info != nullptr, info ? status::Ok : status::Refused);
}

bool Bench::openAndIdentifyOp(EcuIdRecord *id)
{
    Call &c = begin(Op::OpenAndIdentify);
    update();
    // This operation bypasses gate, since it is the one that opens the link. A scripted failure
    // closes the link.
    if (const Fault *f = matchFault(Op::OpenAndIdentify, -1, -1)) {
        if (!f->result)
            setLink(LinkState::Closed);
        return finish(c, f->result, f->status);
    }
    linkCost(4 + 8);
    if (ecuSilent()) {
        setLink(LinkState::Closed);
        return finish(c, false, status::Timeout);
    }
    if (id) {
        std::memset(id, 0, sizeof(*id));
        id->bytes[0] = std::uint8_t(m_mem.get(64));
        id->bytes[1] = std::uint8_t(m_profile.ecuType);
        id->bytes[2] = std::uint8_t(m_firmwareMinor);
        id->bytes[3] = std::uint8_t(m_firmwareMajor);
        id->bytes[4] = std::uint8_t(m_profile.typeExt);
        id->bytes[5] = std::uint8_t(m_profile.level);
    }
    // With no application the link enters Boot, where later reads and writes fail with
    // NoApplication.
    setLink(m_hasApplication ? LinkState::Open : LinkState::Boot);
    return finish(c, true, status::Ok);
}

bool Bench::checkApplicationOp()
{
    Call &c = begin(Op::CheckApplication);
    if (const Fault *f = matchFault(Op::CheckApplication, -1, -1))
        return finish(c, f->result, f->status);
    bool result = false;
    int st = 0;
    // Boot is answered here, before gate and its update call.
    if (m_link == LinkState::Boot)
        return finish(c, false, status::NoApplication);
    if (gate(false, result, st) == Gate::Done)
        return finish(c, false, st == status::Ok ? status::LinkClosed : st);
    linkCost(6);
    return finish(c, true, status::Ok);
}

bool Bench::connectOp()
{
    Call &c = begin(Op::Connect);
    update();
    if (const Fault *f = matchFault(Op::Connect, -1, -1)) {
        if (!f->result)
            setLink(LinkState::Closed);
        return finish(c, f->result, f->status);
    }
    // A failed (re)connection is quick: the port reports the silent ECU at once, so that a
    // reconnect loop of 500 ms steps tries again on schedule.
    linkCost(8);
    if (ecuSilent()) {
        // Only failed connects use up m_lossConnects; other operations on the silent link do not.
        // For example, loseLink(0, 3) fails three connects with Timeout and lets the fourth
        // succeed.
        if (m_lossConnects > 0)
            --m_lossConnects;
        setLink(LinkState::Closed);
        return finish(c, false, status::Timeout);
    }
    // Unlike openAndIdentifyOp, connect does not enter Boot; it closes the link with
    // NoApplication.
    if (!m_hasApplication) {
        setLink(LinkState::Closed);
        return finish(c, false, status::NoApplication);
    }
    setLink(LinkState::Open);
    return finish(c, true, status::Ok);
}

void Bench::disconnectOp()
{
    Call &c = begin(Op::Disconnect);
    c.result = true;
    // The last status is reset directly, without finish.
    m_status = status::Ok;
    if (m_link != LinkState::Closed)
        setLink(LinkState::Closed);
    saveState();
}

bool Bench::isConnectedOp()
{
    Call &c = begin(Op::IsConnected);
    // A Silent link still counts as connected here.
    c.result = m_link != LinkState::Closed;
    return c.result;
}

int Bench::getLastStatusOp()
{
    Call &c = begin(Op::GetLastStatus);
    c.result = true;
    c.values = {m_status};
    return m_status;
}

bool Bench::isDevicePresentOp()
{
    Call &c = begin(Op::IsDevicePresent);
    c.result = m_devicePresent;
    return m_devicePresent;
}

void Bench::deviceActionOp()
{
    // The real library runs its own device dialogs here; the bench only records the call.
    Call &c = begin(Op::DeviceAction);
    c.result = true;
}

void Bench::setDevicePresent(bool present)
{
    // Only a real change posts the device-change message, with wParam 7.
    if (present == m_devicePresent)
        return;
    m_devicePresent = present;
    post(kWmDeviceChange, 7, 0, false);
}

void Bench::loseLink(int ms, int connects)
{
    // Each call replaces earlier loss settings. A negative ms means permanent loss, a positive ms
    // a window from now, and 0 means no timed loss.
    m_lossForever = ms < 0;
    m_lossUntil = ms > 0 ? time() + ms : 0;
    m_lossConnects = std::max(0, connects);
}

void Bench::pullCable()
{
    // The link closes, but the ECU is not made silent, so the next connect can succeed.
    if (m_link != LinkState::Closed)
        setLink(LinkState::Closed);
}

void Bench::setRestartTiming(int t1Ms, int t2Ms)
{
    // Only the first time is clamped at zero.
    m_restartT1 = std::max(0, t1Ms);
    m_restartT2 = t2Ms;
}

void Bench::restartNow() { startRestart(m_restartT1, m_restartT2); }

// ---------------------------------------------------------------- memory

int Bench::resolve(Access kind, std::int32_t d, int a, int b, int &first, int &n) const
{
    const int number = descr::number(d);
    const ParamInfo &info = m_mem.info(number);
    if (!info.supported)
        return status::NotSupported;
    // Strict: width and sign as the table gives them (124's width is the profile's choice).
    if (m_strict && number != 124 && (descr::isWide(d) != info.wide || descr::isSigned(d) != info.isSigned))
        return status::Mismatch;
    const bool array = (d & descr::Array) != 0;
    const int total = info.count();
    first = 0;
    n = 1;
    switch (kind) {
    case Access::Whole:
        if (array) {
            const int want = descr::count(d);
            if (m_strict && want > total)
                return status::Mismatch;
            // A non-array whole access moves one element; an array moves the smaller of its count
            // and the parameter's size.
            n = std::min(want, total);
        }
        return status::Ok;
    case Access::Value: return status::Ok;
    case Access::Row:
        if (info.shape == Shape::Map) {
            if (a < 0 || a >= info.rows)
                return status::Refused;
            // For a map of 4 rows by 8 columns, row 2 gives first 16 and n 8, or fewer if the
            // array descriptor's count is smaller.
            first = a * info.cols;
            n = array ? std::min(descr::count(d), info.cols) : info.cols;
            return status::Ok;
        }
        if (a < 0 || a >= total)
            return status::Refused;
        // A row of a non-map parameter is its single element a.
        first = a;
        return status::Ok;
    case Access::Cell:
        if (info.shape == Shape::Map) {
            if (a < 0 || a >= info.rows || b < 0 || b >= info.cols)
                return status::Refused;
            // For the same 4 by 8 map, cell (2, 3) gives element 19.
            first = a * info.cols + b;
            return status::Ok;
        }
        if (b != 0 || a < 0 || a >= total)
            return status::Refused;
        first = a;
        return status::Ok;
    case Access::Element:
        if (a < 0 || a >= total)
            return status::Refused;
        first = a;
        return status::Ok;
    case Access::Address: {
        const int width = descr::isWide(d) ? 2 : 1;
        // A byte address must be a multiple of the width. For a wide parameter, address 6 gives
        // element 3; address 5 is refused.
        if (a < 0 || a % width != 0 || a / width >= total)
            return status::Refused;
        first = a / width;
        return status::Ok;
    }
    }
    return status::Refused;
}

bool Bench::readOp(Op op, Access kind, std::int32_t d, std::int32_t *values, int a, int b)
{
    const int number = descr::number(d);
    Call &c = begin(op, d, number, a, b);
    // Faults for whole reads match any index; other access kinds match on a.
    if (const Fault *f = matchFault(op, number, kind == Access::Whole ? -1 : a))
        return finish(c, f->result, f->status);
    bool result = false;
    int st = 0;
    if (gate(false, result, st) == Gate::Done)
        return finish(c, result, st);
    int first = 0, n = 0;
    st = resolve(kind, d, a, b, first, n);
    // The cost is charged even when the request is then refused.
    linkCost(6 + n * (descr::isWide(d) ? 2 : 1));
    if (st == status::NotSupported)
        return finish(c, true, st); // not supported: success, buffer untouched
    if (st != status::Ok || !values)
        return finish(c, false, st != status::Ok ? st : status::Refused);
    const auto &mem = m_mem.values(number);
    // Each value passes through fitWidth with the descriptor's width and sign before reaching the
    // caller.
    for (int i = 0; i < n; ++i)
        values[i] = fitWidth(mem[first + i], descr::isWide(d), descr::isSigned(d));
    c.values.assign(values, values + n);
    return finish(c, true, status::Ok);
}

bool Bench::writeOp(Op op, Access kind, std::int32_t d, const std::int32_t *values, int a, int b)
{
    const int number = descr::number(d);
    Call &c = begin(op, d, number, a, b);
    if (const Fault *f = matchFault(op, number, kind == Access::Whole ? -1 : a))
        return finish(c, f->result, f->status);
    bool result = false;
    int st = 0;
    if (gate(true, result, st) == Gate::Done)
        return finish(c, result, st);
    int first = 0, n = 0;
    st = resolve(kind, d, a, b, first, n);
    linkCost(6 + n * (descr::isWide(d) ? 2 : 1));
    // Unlike reads, writing an unsupported parameter fails.
    if (st != status::Ok || !values)
        return finish(c, false, st != status::Ok ? st : status::Refused);
    if (m_mem.info(number).readOnly)
        return finish(c, false, status::Refused);
    c.values.assign(values, values + n);
    // The old values are kept, so afterWrite receives them along with the new memory.
    const std::vector<std::int32_t> before = m_mem.values(number);
    for (int i = 0; i < n; ++i)
        m_mem.set(number, first + i, fitWidth(values[i], descr::isWide(d), descr::isSigned(d)));
    afterWrite(number, before);
    return finish(c, true, status::Ok);
}

std::int8_t Bench::getElementSizeOp(std::int32_t d, int index)
{
    const int number = descr::number(d);
    Call &c = begin(Op::GetElementSize, d, number, index);
    const ParamInfo &info = m_mem.info(number);
    std::int8_t size = -1;
    // Returns -1 (status NotSupported) for an unsupported parameter or an index outside it;
    // otherwise 2 for wide and 1 for narrow.
    if (info.supported && index >= 0 && index < info.count())
        size = info.wide ? 2 : 1;
    c.values = {size};
    finish(c, size > 0, size > 0 ? status::Ok : status::NotSupported);
    return size;
}

bool Bench::isSupported(int number) const { return m_mem.info(number).supported; }

void Bench::setSupported(int number, bool supported)
{
    ParamInfo &info = m_mem.info(number);
    if (!supported) {
        info.supported = false;
        return;
    }
    // Only a number that the layout has can come back.
    info.supported = !m_mem.values(number).empty();
}

int Bench::elementCount(int number) const { return int(m_mem.values(number).size()); }

std::int32_t Bench::peek(int number, int index) const
{
    // Parameter 2 alone brings the simulation up to date before it is read.
    if (number == 2)
        const_cast<Bench *>(this)->update();
    return m_mem.get(number, index);
}

void Bench::poke(int number, int index, std::int32_t value) { m_mem.set(number, index, value); }

std::vector<std::string> Bench::profileNames() const
{
    std::vector<std::string> names;
    for (const Profile &p : builtinProfiles())
        names.push_back(p.name);
    return names;
}

void Bench::install(const Profile &p)
{
    m_profile = p;
    // Memory and run state return to the profile's factory values. Link state, faults and settings
    // are left to reset.
    factoryState(p, m_mem);
    m_firmwareMajor = p.firmwareMajor;
    m_firmwareMinor = p.firmwareMinor;
    m_hasApplication = p.hasApplication;
    m_onGas = false;
    m_changeoverMs = 0;
    m_engineMs = 0;
    m_stdRunning = false;
    m_stdApplied = false;
    m_advPhase = 0;
    m_advPhaseMs = 0;
    std::fill(std::begin(m_areaLive), std::end(m_areaLive), 0);
    m_loadSave = false;
    m_configWritten = false;
    m_downUntil = 0;
    m_readyAt = 0;
    m_neverReady = false;
    m_lastUpdate = time();
}

bool Bench::selectProfile(const char *name)
{
    const Profile *p = name ? findProfile(name) : nullptr;
    // A null or unknown name leaves the current profile installed.
    if (!p)
        return false;
    install(*p);
    return true;
}

void Bench::reset(const char *profile)
{
    // The clock is switched before install, so install and the final m_lastUpdate read the virtual
    // clock, which starts at 1000 ms.
    m_virtualClock = true;
    m_vnow = 1000;
    m_clockPrimed = false;
    const Profile *p = profile ? findProfile(profile) : nullptr;
    // An unknown or null profile falls back to the first built-in one.
    install(p ? *p : builtinProfiles().front());
    m_attached = true;
    m_devicePresent = true;
    m_link = LinkState::Closed;
    m_status = 0;
    m_comPort = 0;
    m_options[0] = m_options[1] = m_options[2] = 0;
    m_timeout = 1200;
    m_window = nullptr;
    m_bracketDepth = 0;
    m_closedWritesSucceed = true;
    m_strict = false;
    m_restartT1 = 1000;
    m_restartT2 = 1500;
    m_lossForever = false;
    m_lossUntil = 0;
    m_lossConnects = 0;
    m_baud = 0;
    m_turnaround = 0;
    m_linkTime = 0;
    m_ownCpuNs.store(0, std::memory_order_relaxed);
    m_pendingCost = 0;
    std::fill(std::begin(m_latency), std::end(m_latency), 0);
    m_faults.clear();
    m_replies.clear();
    m_packetLength.clear();
    m_programResults.clear();
    m_rpmOverride = -1;
    m_engineProfile.clear();
    m_byteOverrides.clear();
    m_caption.clear();
    m_texts.clear();
    m_journal.clear();
    m_lastLog.clear();
    m_stateFile.clear();
    m_lastUpdate = time();
}

void Bench::setCommandReply(int code, const std::vector<std::uint8_t> &reply, bool result, int times)
{
    // Replaces any earlier reply set for the same code.
    m_replies[code] = Reply{reply, result, times};
}

void Bench::setPacketLength(int packet, int length)
{
    // A negative length removes the override for that packet.
    if (length < 0)
        m_packetLength.erase(packet);
    else
        m_packetLength[packet] = length;
}

void Bench::setProgrammingResults(const std::vector<int> &results)
{
    m_programResults.assign(results.begin(), results.end());
}

void Bench::raiseError(int code)
{
    if (code < 0 || code >= 40)
        return;
    const int n = errorFlagsNumber();
    // Code 0 to 39 sets bit code % 8 of byte code / 8. For example, code 19 sets mask 8 in byte 2;
    // nothing here clears bits.
    m_mem.set(n, code / 8, m_mem.get(n, code / 8) | (1 << (code % 8)));
}

int Bench::standardCalibrationPhase() const
{
    if (!m_stdRunning)
        return m_stdApplied ? 12 : 0;
    // The phase rises one step per 400 ms, capped at 12. For example, 1000 ms after the start
    // gives phase 2.
    return int(std::min<std::int64_t>(12, (time() - m_stdStart) / 400));
}

} // namespace sim
