// The simulated ECU's behaviour: engine model, restart, commands, packets, calibrations and
// firmware programming.
#include "SimBench.h"

#include "platform/WinMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStdPhaseMs = 400;  // standard calibration: one phase every 400 ms
constexpr int kAdvPhaseMs = 2000; // advanced calibration: one phase every 2 s
constexpr int kFlashSteps = 20;   // programming progress: 20 steps of 5
constexpr int kFlashStepMs = 150;
constexpr int kFlashRebootMs = 3000; // the new application starts about 3 s after the flash
constexpr std::uint32_t kMaxBlock = 16u << 20;

// The converter code of an NTC sensor (10 kOhm class, beta 3950) on a pull-up of its own
// nominal resistance: 255 r / (r + 1), r the resistance ratio to 25 degrees. Codes fall as the
// temperature rises, as the program's standard sensor curves expect.
int ntcCode(double celsius)
{
    const double r = std::exp(3950.0 * (1.0 / (celsius + 273.15) - 1.0 / 298.15));
    return std::clamp(int(255.0 * r / (r + 1.0)), 1, 254);
}

double reducerCelsius(double engineSec) { return 20 + 60 * (1 - std::exp(-engineSec / 90.0)); }

double gasCelsius(double engineSec) { return 18 + 22 * (1 - std::exp(-engineSec / 150.0)); }

// The manifold pressure, hundredths of a bar: 1 bar with the engine stopped, 0.35 at idle up to
// 0.55 at 2400 rpm.
double manifoldHundredths(bool running, int rpm)
{
    return running ? 35 + 20 * std::clamp((rpm - 800) / 1600.0, 0.0, 1.0) : 100;
}

void put16(std::uint8_t *f, int at, int v)
{
    f[at] = std::uint8_t(v & 0xFF);
    f[at + 1] = std::uint8_t((v >> 8) & 0xFF);
}

int hexDigit(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// S-record text: every line "S" type, hex pairs (count, address, data, checksum), count and
// checksum right. Blank lines, trailing blanks and trailing NUL bytes are allowed.
bool validSRecords(const std::uint8_t *p, std::size_t n)
{
    int records = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t ch = p[i];
        if (ch == '\r' || ch == '\n' || ch == ' ' || ch == '\t' || ch == 0x1A) {
            ++i;
            continue;
        }
        if (ch == 0) {
            for (; i < n; ++i)
                if (p[i] != 0)
                    return false;
            break;
        }
        std::size_t end = i;
        while (end < n && p[end] != '\r' && p[end] != '\n')
            ++end;
        std::size_t last = end;
        while (last > i && (p[last - 1] == ' ' || p[last - 1] == '\t'))
            --last;
        const std::size_t len = last - i;
        if (len < 4 || p[i] != 'S' || p[i + 1] < '0' || p[i + 1] > '9' || p[i + 1] == '4' || (len - 2) % 2 != 0)
            return false;
        const int type = p[i + 1] - '0';
        const std::size_t bytes = (len - 2) / 2;
        unsigned sum = 0;
        int count = -1;
        int checksum = 0;
        for (std::size_t b = 0; b < bytes; ++b) {
            const int hi = hexDigit(p[i + 2 + 2 * b]);
            const int lo = hexDigit(p[i + 3 + 2 * b]);
            if (hi < 0 || lo < 0)
                return false;
            const int v = hi * 16 + lo;
            if (b == 0)
                count = v;
            if (b + 1 == bytes)
                checksum = v;
            else
                sum += unsigned(v);
        }
        const std::size_t addressLen = (type == 2 || type == 6 || type == 8) ? 3 : (type == 3 || type == 7) ? 4 : 2;
        if (std::size_t(count) != bytes - 1 || std::size_t(count) < addressLen + 1)
            return false;
        if (((~sum) & 0xFF) != unsigned(checksum))
            return false;
        ++records;
        i = end;
    }
    return records > 0;
}

} // namespace

// ---------------------------------------------------------------- engine model

EnginePoint Bench::profileNow() const
{
    const std::int64_t t = time() - m_engineProfileStart;
    const auto &pts = m_engineProfile;
    if (t <= pts.front().ms)
        return pts.front();
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (t > pts[i].ms)
            continue;
        const EnginePoint &a = pts[i - 1], &b = pts[i];
        const double k = b.ms > a.ms ? double(t - a.ms) / double(b.ms - a.ms) : 1.0;
        EnginePoint p;
        p.ms = int(t);
        p.rpm = int(std::lround(a.rpm + k * (b.rpm - a.rpm)));
        p.reducerC = a.reducerC + k * (b.reducerC - a.reducerC);
        p.gasC = a.gasC + k * (b.gasC - a.gasC);
        return p;
    }
    return pts.back();
}

double Bench::reducerNow() const
{
    return m_engineProfile.empty() ? reducerCelsius(m_engineMs / 1000.0) : profileNow().reducerC;
}

double Bench::gasNow() const { return m_engineProfile.empty() ? gasCelsius(m_engineMs / 1000.0) : profileNow().gasC; }

void Bench::setEngineProfile(const std::vector<EnginePoint> &points)
{
    m_engineProfile = points;
    std::stable_sort(m_engineProfile.begin(), m_engineProfile.end(),
                     [](const EnginePoint &a, const EnginePoint &b) { return a.ms < b.ms; });
    m_engineProfileStart = time();
}

bool Bench::overridePacketByte(int packet, int offset, std::uint8_t value, std::uint8_t mask, int reads)
{
    const int size = packet == 1 ? 50 : packet == 8 ? 11 : 0;
    if (offset < 0 || offset >= size || reads == 0)
        return false;
    m_byteOverrides.push_back({packet, offset, value, mask, reads});
    return true;
}

void Bench::clearPacketOverrides(int packet)
{
    std::erase_if(m_byteOverrides, [packet](const ByteOverride &o) { return packet < 0 || o.packet == packet; });
}

void Bench::applyOverrides(int packet, std::uint8_t *buf)
{
    for (ByteOverride &o : m_byteOverrides) {
        if (o.packet != packet)
            continue;
        buf[o.offset] = std::uint8_t((buf[o.offset] & ~o.mask) | (o.value & o.mask));
        if (o.reads > 0)
            --o.reads;
    }
    std::erase_if(m_byteOverrides, [](const ByteOverride &o) { return o.reads == 0; });
}

int Bench::rpmNow() const
{
    if (m_rpmOverride >= 0)
        return m_rpmOverride;
    if (!m_engineProfile.empty())
        return std::max(0, profileNow().rpm);
    // Idle at about 800 rpm with a blip to 2400 every 20 s.
    const double sec = m_engineMs / 1000.0;
    const double s = std::max(0.0, std::sin(2 * kPi * sec / 20.0));
    return int(800 + 1600 * s * s + 20 * std::sin(sec * 1.7));
}

int Bench::petrolTicks(int rpm) const
{
    if (rpm <= 0)
        return 0;
    const double load = std::clamp((rpm - 800) / 1600.0, 0.0, 1.0);
    const double ms = 2.6 + 1.4 * load + 0.1 * std::sin(m_engineMs / 1000.0 * 2.1);
    const int tick = std::max(1, m_mem.get(121));
    return std::clamp(int(ms * 1e6 / tick), 0, 0xFFFE);
}

int Bench::gasTicks(int rpm) const
{
    const int petrol = petrolTicks(rpm);
    // K map cell: row by petrol time against the row breakpoints (55), column by rpm (61).
    const int rows = std::clamp(m_profile.kmapRows, 1, 12);
    const int cols = std::clamp(m_profile.kmapCols, 1, 12);
    int row = 0, col = 0;
    for (int r = 0; r < rows; ++r)
        if (m_mem.get(55, r) <= petrol)
            row = r;
    for (int c = 0; c < cols; ++c)
        if (m_mem.get(61, c) <= rpm)
            col = c;
    const int k = m_mem.info(84).supported ? m_mem.get(84, row * 12 + col) : 128;
    return std::clamp(petrol * k / 128, 0, 0xFFFE);
}

int Bench::injectorCount() const { return std::clamp((m_mem.get(52) & 0x0F) + 1, 1, 10); }

bool Bench::injectorPresent(int slot) const
{
    // Slots A-H, I, L (bank 1 A-D and I, bank 2 E-H and L) in use for the cylinder count:
    // A, B from 2, C from 3, D on 4 or from 8, E, F from 5, G from 6, H from 8, I, L on 10.
    const int n = injectorCount();
    static constexpr int kFrom[10] = {2, 2, 3, 4, 5, 5, 6, 8, 10, 10};
    if (slot == 3)
        return n == 4 || n >= 8;
    return slot >= 0 && slot < 10 && n >= kFrom[slot];
}

int Bench::exclusionMask() const
{
    const int n = m_mem.extended() ? 178 : 172;
    return m_mem.info(n).supported ? m_mem.get(n) : 0;
}

void Bench::update()
{
    const std::int64_t t = time();
    std::int64_t dt = t - m_lastUpdate;
    if (dt > 0) {
        m_lastUpdate = t;
        // Long gaps (hours of a stopped test) are not replayed step by step.
        dt = std::min<std::int64_t>(dt, 600000);
        while (dt > 0) {
            const int s = int(std::min<std::int64_t>(dt, 100));
            step(s);
            dt -= s;
        }
    }
    const bool ready = !m_neverReady && t >= m_readyAt && t >= m_downUntil;
    m_mem.set(2, 0, ready ? 172 : 0);
}

void Bench::step(int ms)
{
    const int rpm = rpmNow();
    if (rpm > 0 && m_hasApplication)
        m_engineMs += ms;
    else
        m_onGas = false;

    // Changeover: reducer warm (its code at or below the threshold's code) and rpm past
    // parameter 16 for the delay of parameter 17 (seconds); once per engine run, or by the
    // fuel switch.
    if (rpm > 0 && !m_onGas && m_changeoverMs >= 0) {
        const int reducerCode = ntcCode(reducerNow());
        const int threshold = m_mem.get(m_mem.extended() ? 117 : 15);
        const int rpmMin = m_mem.get(16) & 0xFFFE;
        if (reducerCode <= threshold && rpm >= rpmMin) {
            m_changeoverMs += ms;
            if (m_changeoverMs >= m_mem.get(17) * 1000) {
                m_onGas = true;
                m_changeoverMs = -1;
            }
        }
    }

    // Operating time: 59 / 60 count the 20-minute units on gas / petrol; parameter 86 holds the
    // seconds since the last unit was carried (element 0 gas, element 2 petrol).
    m_secondsCarry += ms;
    while (m_secondsCarry >= 1000) {
        m_secondsCarry -= 1000;
        if (rpm <= 0 || !m_hasApplication)
            continue;
        const int e = m_onGas ? 0 : 2;
        const int secs = m_mem.get(86, e) + 1;
        if (secs >= 1200) {
            m_mem.set(86, e, 0);
            const int n = m_onGas ? 59 : 60;
            m_mem.set(n, 0, m_mem.get(n) + 1);
        } else {
            m_mem.set(86, e, secs);
        }
    }

    // Standard calibration: the K map changes once the last phase is reached.
    if (m_stdRunning && !m_stdApplied && time() - m_stdStart >= 12 * kStdPhaseMs) {
        m_stdApplied = true;
        for (int r = 0; r <= std::min(m_profile.kmapRows, 12); ++r)
            for (int c = 0; c < m_profile.kmapCols; ++c)
                m_mem.set(84, r * 12 + c, std::min(255, m_mem.get(84, r * 12 + c) + 4));
    }

    // Advanced calibration phases 1-6 advance while element 0 bit 0 of 217 is set.
    if (m_advPhase >= 1 && m_advPhase <= 6 && (m_mem.get(217) & 1)) {
        m_advPhaseMs += ms;
        if (m_advPhaseMs >= kAdvPhaseMs) {
            m_advPhaseMs = 0;
            ++m_advPhase;
            const int rows = std::min(m_profile.kmapRows, 12);
            const int tick = std::max(1, m_mem.get(121));
            switch (m_advPhase) {
            case 2:
            case 3: {
                // Sampling the petrol map: half of the rows per phase.
                const int from = m_advPhase == 2 ? 0 : 9;
                for (int r = from; r < from + 9; ++r) {
                    m_mem.set(203, r, 300 + 50 * r);
                    for (int c = 0; c < 12; ++c) {
                        m_mem.set(204, r * 12 + c, int((1.5 + 0.6 * r + 0.1 * c) * 1e6 / tick));
                        m_mem.set(205, r * 12 + c, 10 + (r + c) % 20);
                    }
                }
                // An area is complete once its samples reach the count asked in 233: the low
                // loads (areas 0 and 1) first, the others half-way in phase 2.
                for (int k = 0; k < 6; ++k) {
                    const int goal = m_mem.get(233, k);
                    m_areaLive[k] = m_advPhase == 2 && k >= 2 ? goal / 2 : goal;
                }
                break;
            }
            case 4:
                for (int r = 0; r <= rows; ++r)
                    for (int c = 0; c < m_profile.kmapCols; ++c)
                        m_mem.set(216, r * 12 + c, 0);
                break;
            case 5:
                // The K map is rebuilt; 216 keeps the differences.
                for (int r = 0; r <= rows && r < 13; ++r)
                    for (int c = 0; c < m_profile.kmapCols; ++c) {
                        const int before = m_mem.get(84, r * 12 + c);
                        const int after = std::clamp(before + ((r + 2 * c) % 7) - 3, 0, 255);
                        m_mem.set(84, r * 12 + c, after);
                        if (r < 12)
                            m_mem.set(216, r * 12 + c, after - before);
                    }
                break;
            case 6:
                for (int r = 0; r < rows; ++r)
                    m_mem.set(234, r, 1);
                break;
            case 7: m_mem.set(217, 0, m_mem.get(217) & ~1); break;
            default: break;
            }
        }
    }
}

void Bench::advancedReset()
{
    // Stop, discard the samples (the load breakpoints stay); a later start begins afresh.
    m_advPhase = 0;
    m_advPhaseMs = 0;
    for (int n : {204, 205, 216, 234})
        for (auto &v : m_mem.values(n))
            v = 0;
    std::fill(std::begin(m_areaLive), std::end(m_areaLive), 0);
    m_mem.set(217, 0, m_mem.get(217) & ~1);
}

void Bench::advancedStart()
{
    advancedReset();
    m_advPhase = 1;
    m_mem.set(217, 0, m_mem.get(217) | 1);
}

void Bench::advancedFinish()
{
    if (m_advPhase == 0)
        return;
    m_mem.set(217, 0, m_mem.get(217) | 1);
    while (m_advPhase < 7) {
        m_advPhaseMs = kAdvPhaseMs;
        step(0);
    }
}

void Bench::startRestart(int t1, int t2)
{
    const std::int64_t t = time();
    m_downUntil = t + std::max(0, t1);
    m_neverReady = t2 < 0;
    m_readyAt = m_downUntil + std::max(0, t2);
    m_mem.set(2, 0, 0);
    m_stdRunning = false;
    m_onGas = false;
    m_changeoverMs = 0;
    // A configuration written during a load/save session clears the stored errors.
    if (m_loadSave && m_configWritten)
        for (auto &v : m_mem.values(errorFlagsNumber()))
            v = 0;
    m_loadSave = false;
    m_configWritten = false;
    saveState();
}

void Bench::afterWrite(int number, const std::vector<std::int32_t> &before)
{
    // The end step's date and reset mark are no configuration.
    if (m_loadSave && number != 1 && number != 30)
        m_configWritten = true;
    if (number == 3 && !before.empty()) {
        // Fuel switch: a toggle pulse (bit 12) while the request (bit 11) is set.
        const int now = m_mem.get(3);
        if (((before[0] ^ now) & 0x1000) && ((before[0] | now) & 0x0800)) {
            m_onGas = !m_onGas;
            m_changeoverMs = -1;
        }
    } else if (number == 52 && !before.empty()) {
        // Another cylinder code: the ECU finds the firing order of its injectors again.
        if ((before[0] ^ m_mem.get(52)) & 0x0F)
            detectSequence(m_mem);
    } else if (number == 217 && !before.empty()) {
        const bool was = before[0] & 1;
        const bool is = m_mem.get(217) & 1;
        if (!was && is) {
            if (m_advPhase == 0 || m_advPhase == 7)
                advancedStart();
        }
    }
}

// ---------------------------------------------------------------- commands

bool Bench::commandReply(int code, const std::uint8_t *sent, int length, std::vector<std::uint8_t> &reply, int &status)
{
    status = status::Ok;
    switch (code) {
    case 0x11: // start of a load/save session
        m_loadSave = true;
        m_configWritten = false;
        reply = {1};
        return true;
    case 0x12: // acknowledge, then restart
        reply = {1};
        startRestart(m_restartT1, m_restartT2);
        return true;
    case 4: // K-map geometry: columns, rows + 1
        reply = {std::uint8_t(m_profile.kmapCols), std::uint8_t(m_profile.kmapRows + 1)};
        return true;
    case 19:
        m_stdRunning = true;
        m_stdApplied = false;
        m_stdStart = time();
        reply.clear();
        return true;
    case 20: reply = {std::uint8_t(standardCalibrationPhase()), 0, 0}; return true;
    case 21:
        reply.clear();
        m_stdRunning = false;
        startRestart(m_restartT1, m_restartT2);
        return true;
    case 36: {
        const int sub = (sent && length >= 1) ? sent[0] : 0;
        if (sub == 1)
            advancedReset();
        else if (sub == 2)
            advancedStart();
        else if (sub == 3)
            advancedFinish();
        reply = {std::uint8_t(sub >= 1 && sub <= 3 ? 1 : 0)};
        return true;
    }
    default: status = status::Refused; return false;
    }
}

bool Bench::commandOp(int code, std::uint8_t *data, int *count, int length)
{
    Call &c = begin(Op::Command, 0, code, length);
    if (data && length > 0)
        c.values.assign(data, data + length);
    // A failed command leaves the data as sent and reports no byte received.
    auto failed = [&](int why) {
        if (count)
            *count = 0;
        return finish(c, false, why);
    };
    if (const Fault *f = matchFault(Op::Command, code, -1))
        return f->result ? finish(c, true, f->status) : failed(f->status);
    bool result = false;
    int st = 0;
    if (gate(false, result, st) == Gate::Done)
        return failed(st == status::Ok ? status::LinkClosed : st);
    linkCost(4 + std::max(0, length));
    std::vector<std::uint8_t> reply;
    bool ok;
    auto it = m_replies.find(code);
    if (it != m_replies.end()) {
        // Scripted answer: the command does nothing else.
        reply = it->second.bytes;
        ok = it->second.result;
        st = ok ? status::Ok : status::Refused;
        if (it->second.times > 0 && --it->second.times == 0)
            m_replies.erase(it);
    } else {
        ok = commandReply(code, data, length, reply, st);
    }
    if (!ok)
        return failed(st);
    if (data && !reply.empty())
        std::memcpy(data, reply.data(), reply.size());
    if (count)
        *count = int(reply.size());
    c.values.assign(reply.begin(), reply.end());
    return finish(c, true, st);
}

// ---------------------------------------------------------------- packets

void Bench::buildFrame(std::uint8_t *f)
{
    std::memset(f, 0, 50);
    const int rpm = rpmNow();
    const double sec = m_engineMs / 1000.0;
    const bool running = rpm > 0 && m_hasApplication;
    const int petrol = running ? petrolTicks(rpm) : 0;
    const int gas = running && m_onGas ? gasTicks(rpm) : 0;
    const bool twoProbes = !(m_mem.get(3) & 0x0004);
    const int lambda1 = running ? int((0.5 + 0.4 * std::sin(sec * 3.0)) * 255 / 5) : 0;
    const int lambda2 = running && twoProbes ? int((0.5 + 0.4 * std::sin(sec * 3.0 + 1.0)) * 255 / 5) : 0;
    // A profile gives the temperatures whether the engine runs or not.
    const bool profiled = !m_engineProfile.empty();
    const double reducerC = profiled ? reducerNow() : running ? reducerCelsius(sec) : 20;
    const double gasC = profiled ? gasNow() : running ? gasCelsius(sec) : 18;
    put16(f, 0, rpm);
    f[2] = std::uint8_t(lambda1);
    // The MAP sensor's byte follows the pressure on its fixed characteristic; the ECU's own
    // reading (bytes 17-18, tenths of a hundredth) is that byte through the calibration in
    // force (parameter 120 elements 2 and 3, or the fixed scale of configuration bit 3), as the
    // live view converts byte 3, rounded to the hundredth: both read-outs show one pressure.
    const int mapRaw = std::clamp(int(std::lround((manifoldHundredths(running, rpm) - 10) * 1.02)), 0, 255);
    const double mapRead = (m_mem.get(3) & 0x0008)
        ? mapRaw * 1000.0 / 1020 + 10
        : std::int16_t(m_mem.get(120, 3)) * mapRaw * 2.0 / 1020 + std::int16_t(m_mem.get(120, 2)) * 0.1;
    f[3] = std::uint8_t(mapRaw);
    f[4] = 230;
    put16(f, 6, gas);
    put16(f, 8, petrol);
    f[10] = 0;
    f[11] = std::uint8_t((m_onGas ? 0x18 : 0) | (running ? 0x20 : 0) | (running && twoProbes ? 0x40 : 0)
                         | 0x80 /* level reading shown */);
    f[12] = std::uint8_t(ntcCode(reducerC));
    f[13] = 128;
    put16(f, 14, running ? int((1.10 + 0.05 * std::sin(sec)) * 1000) : 0);
    f[16] = std::uint8_t(ntcCode(gasC));
    put16(f, 17, int(std::lround(mapRead)) * 10);
    f[20] = std::uint8_t(std::int8_t(running && m_onGas ? 3 : 0));
    f[21] = std::uint8_t(lambda2);
    put16(f, 24, gas);
    put16(f, 28, petrol);
}

void Bench::buildTimes(std::uint8_t *f, bool gas)
{
    std::memset(f, 0xFF, 20);
    const int rpm = rpmNow();
    if (rpm <= 0 || !m_hasApplication)
        return;
    const int mask = exclusionMask();
    for (int i = 0; i < 10; ++i) {
        if (!injectorPresent(i) || (gas && (!m_onGas || (mask & (1 << i)))))
            continue;
        const int base = gas ? gasTicks(rpm) : petrolTicks(rpm);
        put16(f, 2 * i, std::min(0xFFFE, base + (i % 3) * 4));
    }
}

void Bench::buildEngineBlock(std::uint8_t *f)
{
    std::memset(f, 0, 11);
    const bool running = rpmNow() > 0 && m_hasApplication;
    if (!running)
        return;
    const double sec = m_engineMs / 1000.0;
    const bool twoProbes = !(m_mem.get(3) & 0x0004);
    f[0] = 0x0E;
    f[1] = twoProbes ? 0x0E : 0;
    f[2] = rpmNow() > 2000 ? 0x04 : 0;
    f[4] = std::uint8_t(128 + int(6 * std::sin(sec * 0.9)));
    f[5] = std::uint8_t(128 + int(3 * std::sin(sec * 0.1)));
    f[6] = twoProbes ? std::uint8_t(128 + int(5 * std::sin(sec * 0.8))) : 128;
    f[7] = twoProbes ? 130 : 128;
    f[8] = std::uint8_t(int((0.45 + 0.35 * std::sin(sec * 3.0)) / 0.005) & 0xFF);
    f[9] = twoProbes ? std::uint8_t(int((0.45 + 0.35 * std::sin(sec * 3.0 + 1)) / 0.005) & 0xFF) : 0;
    f[10] = 0x01;
}

void Bench::buildAutocalBlock(std::uint8_t *f)
{
    std::memset(f, 0, 7);
    for (int k = 0; k < 6; ++k)
        f[k] = std::uint8_t(std::clamp(m_areaLive[k], 0, 255));
    f[6] = std::uint8_t(m_advPhase);
}

bool Bench::readPacketOp(int number, std::uint8_t *data, int *length)
{
    const int room = length ? *length : 0;
    const bool raw = (number & descr::RawPacket) != 0;
    const int packet = raw ? (number & 0xFF) : number;
    Call &c = begin(Op::ReadPacket, raw ? number : 0, packet, room);
    if (const Fault *f = matchFault(Op::ReadPacket, packet, -1))
        return finish(c, f->result, f->status);
    bool result = false;
    int st = 0;
    if (gate(false, result, st) == Gate::Done)
        return finish(c, false, st == status::Ok ? status::LinkClosed : st);
    if (!data || room <= 0)
        return finish(c, false, status::Refused);
    std::uint8_t buf[256];
    std::memset(buf, 0, sizeof buf);
    int size;
    switch (packet) {
    case 1:
        buildFrame(buf);
        size = 50;
        break;
    case 3:
        buildAutocalBlock(buf);
        size = 7;
        break;
    case 4:
    case 5:
        buildTimes(buf, packet == 5);
        size = 20;
        break;
    case 8:
        buildEngineBlock(buf);
        size = 11;
        break;
    default:
        if (!raw)
            return finish(c, false, status::Refused);
        // Raw packets of other numbers: the parameter's bytes, little-endian.
        {
            const ParamInfo &info = m_mem.info(packet);
            if (!info.supported) {
                *length = 0; // answered, nothing received; the buffer stays as it was
                return finish(c, true, status::NotSupported);
            }
            size = 0;
            for (std::int32_t v : m_mem.values(packet)) {
                if (size + (info.wide ? 2 : 1) > int(sizeof buf))
                    break;
                buf[size++] = std::uint8_t(v & 0xFF);
                if (info.wide)
                    buf[size++] = std::uint8_t((v >> 8) & 0xFF);
            }
        }
        break;
    }
    if (packet == 1 || packet == 8)
        applyOverrides(packet, buf);
    auto it = m_packetLength.find(packet);
    if (it != m_packetLength.end())
        size = std::min(size, it->second);
    size = std::min(size, room);
    linkCost(4 + size);
    std::memcpy(data, buf, std::size_t(size));
    *length = size;
    c.values.assign(buf, buf + size);
    return finish(c, true, status::Ok);
}

// ---------------------------------------------------------------- programming

int Bench::program(const std::uint8_t *text, std::size_t length)
{
    if (!validSRecords(text, length))
        return -2;
    // The library opens the port for the flash itself (the boot loader answers even when the
    // application does not): only an ECU that does not answer at all stops it.
    update();
    if (ecuSilent())
        return -3;
    int result = 0;
    if (!m_programResults.empty()) {
        result = m_programResults.front();
        m_programResults.pop_front();
    }
    const int steps = result == 0 ? kFlashSteps : 4;
    for (int i = 0; i < steps; ++i) {
        sleep(kFlashStepMs);
        post(platform::WM_DATI_PROGRESS, 100 / kFlashSteps, 1, true);
    }
    if (result != 0)
        return result;

    // The new application boots with factory calibration, unset codes, zero counters and
    // the reset mark clear.
    const int major = m_firmwareMajor;
    const int minor = m_firmwareMinor;
    factoryState(m_profile, m_mem);
    m_mem.set(64, 0, 253);
    if (!m_mem.extended())
        m_mem.set(51, 0, 0);
    m_mem.set(1, 0, 0);
    m_firmwareMajor = major;
    m_firmwareMinor = minor + 1;
    m_hasApplication = true;
    m_advPhase = 0;
    if (m_link == LinkState::Boot)
        m_link = LinkState::Open;
    startRestart(kFlashRebootMs, m_restartT2);
    return 0;
}

int Bench::programFromMemoryOp(const std::uint8_t *block)
{
    Call &c = begin(Op::ProgramFromMemory);
    int r = -1;
    if (const Fault *f = matchFault(Op::ProgramFromMemory, -1, -1)) {
        finish(c, f->result, f->status);
        return f->result ? 0 : -1;
    }
    if (block) {
        const std::uint32_t len = std::uint32_t(block[0]) | (std::uint32_t(block[1]) << 8)
            | (std::uint32_t(block[2]) << 16) | (std::uint32_t(block[3]) << 24);
        if (len > 0 && len <= kMaxBlock)
            r = program(block + 4, len);
    }
    c.values = {r};
    finish(c, r == 0, r == 0 ? status::Ok : status::Refused);
    return r;
}

int Bench::programFromFileOp(const char *name)
{
    Call &c = begin(Op::ProgramFromFile);
    int r = -1;
    if (name) {
        std::ifstream in(name, std::ios::binary);
        if (in) {
            std::vector<std::uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!text.empty() && text.size() <= kMaxBlock)
                r = program(text.data(), text.size());
        }
    }
    c.values = {r};
    finish(c, r == 0, r == 0 ? status::Ok : status::Refused);
    return r;
}

} // namespace sim
