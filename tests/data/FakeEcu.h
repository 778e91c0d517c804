/*
 * Plays an ECU behind the ProtocolObject interface. shape() gives each parameter number the
 * dictionary knows in the chosen layout a zeroed int32 vector. Every parameter read or write first
 * passes readable() or writable(), which set the status GetLastStatus reports and decide whether
 * memory is touched. Most exchanges append a Call to journal before acting, so a test can inspect
 * them afterwards with writes(), firstCall() and lastWriteTo(). The public bench fields are set by
 * a test between calls and take effect at the next exchange; lostUntil is compared with the
 * platform clock's tick count.
 */
#pragma once
// A small in-process ECU behind the protocol interface, for the data module's tests: memory
// shaped by the parameter dictionary, a journal of exchanges, refusals, link loss on the
// platform clock, a packet source and scripted command replies.
#include "data/dict/ParamDictionary.h"
#include "kit/ProtocolObject.h"
#include "platform/Clock.h"
#include "platform/Services.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

class FakeEcu final : public ProtocolObject {
public:
    // One journal entry. number is the parameter or command code (-1 for link settings); index is
    // the element, row, packet length, length of a command, or row*100+col for a cell; value is
    // the first value written or the setting given.
    struct Call {
        const char *op;
        int number;
        int index;
        std::int32_t value;
        std::int32_t descriptor; // as the caller built it (0 for calls without one)
    };
    // Memory exists from construction; DataFixture::make() shapes it again for the layout the
    // module will use.
    explicit FakeEcu(bool extended = false) { shape(extended); }
    ~FakeEcu() override = default;

    // Replaces all memory, so earlier writes are lost. Each number from 0 to 255 that the
    // dictionary has for this layout gets elementCount zeros. Number 2 is then set to the single
    // element 172, whatever the dictionary holds for it, and the reported ECU type follows the
    // layout.
    void shape(bool extended)
    {
        m_extended = extended;
        m_mem.clear();
        for (int n = 0; n < 256; ++n)
            if (const paramdict::Entry *e = paramdict::find(n, extended))
                m_mem[n].assign(size_t(e->elementCount()), 0);
        m_mem[2] = {172};
        info.ecuType = extended ? 72 : 55;
    }
    // ---- bench controls ----
    std::vector<Call> journal;
    // Returns a copy of the journal entries whose op starts with "Write", which are all five write
    // operations, in the order they were made.
    std::vector<Call> writes() const
    {
        std::vector<Call> w;
        for (const Call &c : journal)
            if (std::string_view(c.op).starts_with("Write"))
                w.push_back(c);
        return w;
    }
    // The first exchange of an operation with a number (null when there was none).
    const Call *firstCall(std::string_view op, int number) const
    {
        // The pointer returned points into journal, so the next logged exchange, which may grow
        // the vector, can invalidate it.
        for (const Call &c : journal)
            if (c.number == number && op == c.op)
                return &c;
        return nullptr;
    }
    // The last write to a number (op "" when there was none).
    Call lastWriteTo(int number) const
    {
        // Later matches overwrite earlier ones, so the last write to the number in journal order
        // is returned.
        Call last{"", -1, -1, 0, 0};
        for (const Call &c : writes())
            if (c.number == number)
                last = c;
        return last;
    }
    bool connected = true;
    int connectFailures = 0;               // the next n Connect calls fail
    std::uint32_t lostUntil = 0;           // no answers before this tick (0: none)
    std::set<int> unsupported;             // numbers answering status 4
    std::set<std::pair<int, int>> refused; // (number, index or -1): writes answer false
    std::map<int, int> readFailures;       // number -> status of failing reads (forever)
    int readsLeft = -1;                    // >= 0: parameter reads that still answer; later ones fail (status 1)
    bool closedWritesSucceed = true;       // with the link closed writes answer true (else false, status 8)
    // Fifty zero bytes, served for any packet number that has no entry in packets.
    std::vector<std::uint8_t> packet = std::vector<std::uint8_t>(50, 0);
    std::map<int, std::vector<std::uint8_t>> packets; // by packet number, in place of `packet`
    std::vector<int> offeredLengths;
    std::optional<int> reportedLength; // the byte count ReadPacket reports, whatever it copied
    // Copied out by ReadEcuInfo while infoOk holds; shape() sets its ecuType.
    EcuInfoRecord info{};
    bool infoOk = true;
    // When set, Command fails with status 1 before it looks at the link and leaves both count and
    // data unwritten.
    bool commandFailsKeepingCount = false;
    // Command copies at most eight of these bytes into data, while count always receives the full
    // size of the vector.
    std::vector<std::uint8_t> commandReply{1};
    // Plain counters: each BeginReconnect, EndReconnect, Connect attempt and Disconnect adds one.
    int beginReconnects = 0, endReconnects = 0, connects = 0, disconnects = 0;
    // Uses operator[], so asking for an unknown number creates an empty vector; readable() and
    // writable() then treat that number as present.
    std::vector<std::int32_t> &mem(int n) { return m_mem[n]; }

    // ---- ProtocolObject ----
    int GetComPort() override { return m_com; }
    // The port is kept for GetComPort and also logged, so tests can check the order of link
    // settings.
    void SetComPort(int port) override
    {
        m_com = port;
        log("SetComPort", -1, -1, port);
    }
    void SetLinkOption1(int v) override { log("SetLinkOption1", -1, -1, v); }
    void SetLinkOption2(int v) override { log("SetLinkOption2", -1, -1, v); }
    void SetLinkOption3(int v) override { log("SetLinkOption3", -1, -1, v); }
    void Shutdown() override {}
    // A null caption is stored as an empty string.
    void SetCaption(const char16_t *t) override { caption = std::u16string(t ? t : u""); }
    // Texts are kept by id; a later text with the same id replaces the earlier one.
    void SetMessageText(const char16_t *t, int id) override { texts[id] = std::u16string(t ? t : u""); }
    void SetNotifyWindow(void *) override {}
    void BeginReconnect() override { ++beginReconnects; }
    void EndReconnect() override { ++endReconnects; }
    void InitLink() override { log("InitLink", -1, -1, 0); }
    void SetTimeout(int ms) override { log("SetTimeout", -1, -1, ms); }
    // When infoOk is false, the record is left untouched and false is returned.
    bool ReadEcuInfo(EcuInfoRecord *r) override
    {
        if (infoOk)
            *r = info;
        return infoOk;
    }
    // Each attempt is counted. Scheduled failures are used up first, even when the link would
    // answer. During a link loss the attempt fails but connected keeps its value.
    bool Connect() override
    {
        ++connects;
        if (connectFailures > 0) {
            --connectFailures;
            return false;
        }
        if (silent())
            return false;
        connected = true;
        return true;
    }
    void Disconnect() override
    {
        ++disconnects;
        connected = false;
    }
    bool Command(int code, std::uint8_t *data, int *count, int length) override
    {
        // The first data byte is logged only when length is positive, so an empty command logs 0.
        log("Command", code, length, length > 0 ? data[0] : 0);
        if (commandFailsKeepingCount) {
            m_status = 1;
            return false; // a library that reports the failure and leaves count and data alone
        }
        // With no answer, count is zeroed and the status becomes 1.
        if (!answering())
            return fail(count);
        // The number of bytes copied depends on the reply size and the cap of eight, not on the
        // length the caller offered.
        for (size_t i = 0; i < commandReply.size() && i < 8; ++i)
            data[i] = commandReply[i];
        *count = int(commandReply.size());
        m_status = 0;
        return true;
    }
    bool ReadParameter(ParameterDescriptor p, std::int32_t *values) override
    {
        const int n = descr::number(p);
        log("ReadParameter", n, -1, 0, p);
        // A refused read returns true only for status 4, so an unsupported number looks like a
        // success that copied nothing. The caller must read GetLastStatus to tell the two apart.
        if (!readable(n))
            return m_status == 4;
        const auto &m = m_mem[n];
        // Copies the smaller of the descriptor's count and the stored size; values past the stored
        // size are left as the caller had them.
        const int c = std::min<int>(descr::count(p), int(m.size()));
        for (int i = 0; i < c; ++i)
            values[i] = m[size_t(i)];
        return true;
    }
    bool ReadParameterRow(ParameterDescriptor p, std::int32_t *values, int index) override
    {
        const int n = descr::number(p);
        log("ReadParameterRow", n, index, 0, p);
        // The same status rule as ReadParameter: an unsupported number answers true with status 4.
        if (!readable(n))
            return m_status == 4;
        const auto &m = m_mem[n];
        const paramdict::Entry *e = paramdict::find(n, m_extended);
        if (e && e->isMap()) {
            // A map row: the native row, or as many elements from its start as an array
            // descriptor names (on past the row's end; 0 past the map's end).
            const int width = (p & descr::Array) ? descr::count(p) : e->cols;
            for (int i = 0; i < width; ++i) {
                // With 12 columns and index 2 the row starts at element 24. An array descriptor
                // with count 20 then reads elements 24 to 43 and runs into row 3.
                const size_t at = size_t(index * e->cols + i);
                values[i] = at < m.size() ? m[at] : 0;
            }
        } else if (index >= 0 && size_t(index) < m.size()) {
            // A number that is not a map reads the single element at index; an index out of range
            // leaves values[0] alone but still answers true.
            values[0] = m[size_t(index)];
        }
        return true;
    }
    // Cell reads are not written to the journal. The offset is row*cols+col, with a width of 1
    // when the dictionary does not know the number.
    bool ReadParameterCell(ParameterDescriptor p, std::int32_t *value, int row, int col) override
    {
        const int n = descr::number(p);
        if (!readable(n))
            return m_status == 4;
        const paramdict::Entry *e = paramdict::find(n, m_extended);
        const size_t at = size_t(row * (e ? e->cols : 1) + col);
        if (at < m_mem[n].size())
            *value = m_mem[n][at];
        return true;
    }
    bool ReadPacket(int number, std::uint8_t *data, int *length) override
    {
        // The offered length is both logged and kept in offeredLengths, so a test can check the
        // buffer size the caller offered.
        log("ReadPacket", number, *length, 0);
        offeredLengths.push_back(*length);
        if (!answering()) {
            *length = reportedLength.value_or(0);
            return fail(nullptr);
        }
        const auto own = packets.find(number);
        const std::vector<std::uint8_t> &source = own != packets.end() ? own->second : packet;
        // An offer of 50 bytes against a 30-byte source copies 30 bytes and reports 30, unless
        // reportedLength overrides the count.
        const int n = std::min<int>(*length, int(source.size()));
        for (int i = 0; i < n; ++i)
            data[i] = source[size_t(i)];
        *length = reportedLength.value_or(n);
        m_status = 0;
        return true;
    }
    // Address reads always fail and leave the status as it was.
    bool ReadAtAddress(ParameterDescriptor, int, std::int32_t *) override { return false; }
    bool WriteParameter(ParameterDescriptor p, const std::int32_t *values) override
    {
        const int n = descr::number(p);
        // values[0] is logged before any check, so values must hold at least one element.
        log("WriteParameter", n, -1, values[0], p);
        // A write that is not allowed returns true only when the link is closed and
        // closedWritesSucceed holds; memory is never changed in that case.
        if (!writable(n, -1))
            return m_status == 0;
        for (int i = 0; i < descr::count(p) && size_t(i) < m_mem[n].size(); ++i)
            m_mem[n][size_t(i)] = values[i];
        return true;
    }
    bool WriteValue(ParameterDescriptor p, std::int32_t value) override
    {
        const int n = descr::number(p);
        log("WriteValue", n, -1, value, p);
        // The refusal check uses index 0, so refusing (n, 0) blocks WriteValue as well as
        // WriteElement at index 0.
        if (!writable(n, 0))
            return m_status == 0;
        m_mem[n][0] = value;
        return true;
    }
    bool WriteElement(ParameterDescriptor p, int index, std::int32_t value) override
    {
        const int n = descr::number(p);
        log("WriteElement", n, index, value, p);
        if (!writable(n, index))
            return m_status == 0;
        // Runs only after writable() allows the write: an index outside memory gives status 2 and
        // false.
        if (index < 0 || size_t(index) >= m_mem[n].size()) {
            m_status = 2;
            return false;
        }
        m_mem[n][size_t(index)] = value;
        return true;
    }
    bool WriteCell(ParameterDescriptor p, int row, int col, std::int32_t value) override
    {
        const int n = descr::number(p);
        // The cell is logged as row*100+col, so row 3, column 7 is logged as 307. The refusal
        // check uses the row as the index.
        log("WriteCell", n, row * 100 + col, value, p);
        if (!writable(n, row))
            return m_status == 0;
        const paramdict::Entry *e = paramdict::find(n, m_extended);
        const size_t at = size_t(row * (e ? e->cols : 1) + col);
        // A cell outside memory is skipped, but the write still answers true.
        if (at < m_mem[n].size())
            m_mem[n][at] = value;
        return true;
    }
    bool WriteRow(ParameterDescriptor p, const std::int32_t *values, int row) override
    {
        const int n = descr::number(p);
        log("WriteRow", n, row, values[0], p);
        if (!writable(n, row))
            return m_status == 0;
        // The row width is the descriptor's count, not the dictionary's column count, so row 2
        // with count 12 writes elements 24 to 35. Elements past the end of memory are skipped.
        const int width = descr::count(p);
        for (int i = 0; i < width; ++i)
            if (size_t(row * width + i) < m_mem[n].size())
                m_mem[n][size_t(row * width + i)] = values[i];
        return true;
    }
    bool WriteAtAddress(ParameterDescriptor, int, std::int32_t) override { return false; }
    std::int8_t GetElementSize(ParameterDescriptor p, int) override
    {
        const paramdict::Entry *e = paramdict::find(descr::number(p), m_extended);
        // Answers 2 for wide entries, 1 for narrow ones and -1 for numbers the dictionary does not
        // know; the index is ignored.
        return e ? (e->wide ? 2 : 1) : -1;
    }
    // Reports only the link state and never fills in the identity record.
    bool OpenAndIdentify(EcuIdRecord *) override { return connected; }
    bool CheckApplication() override { return true; }
    bool IsConnected() override { return connected; }
    int GetLastStatus() override { return m_status; }
    bool IsDevicePresent() override { return true; }
    void DeviceAction() override {}
    int ProgramFromFile(const char *, int, int, int) override { return 0; }
    int ProgramFromMemory(const std::uint8_t *, int, int, int) override { return 0; }

    std::u16string caption;
    std::map<int, std::u16string> texts;

private:
    // lostUntil 0 turns link loss off. With lostUntil 5000 the link stays silent while the tick
    // count is below 5000, and answers again from 5000 on.
    bool silent() const { return lostUntil != 0 && platform::clock().tickCount() < lostUntil; }
    bool answering() const { return connected && !silent(); }
    // count is zeroed only when a pointer is given; the status is set to 1 either way.
    bool fail(int *count)
    {
        if (count)
            *count = 0;
        m_status = 1;
        return false;
    }
    bool readable(int n)
    {
        // A closed link gives status 8 and a silent open link gives status 1.
        if (!answering()) {
            m_status = connected ? 1 : 8;
            return false;
        }
        // With readsLeft 2, two reads get past this check and the third fails with status 1. -1
        // disables the budget.
        if (readsLeft == 0) {
            m_status = 1;
            return false;
        }
        if (readsLeft > 0)
            --readsLeft;
        if (auto it = readFailures.find(n); it != readFailures.end()) {
            m_status = it->second;
            return false;
        }
        // Both numbers marked unsupported and numbers with no memory answer status 4.
        if (unsupported.count(n) || !m_mem.count(n)) {
            m_status = 4;
            return false;
        }
        m_status = 0;
        return true;
    }
    // Closed link: writes change nothing and answer as closedWritesSucceed says.
    bool writable(int n, int index)
    {
        // A closed link is checked before link loss, so a closed link answers as
        // closedWritesSucceed says even during a loss.
        if (!connected) {
            m_status = closedWritesSucceed ? 0 : 8;
            return false;
        }
        if (silent()) {
            m_status = 1;
            return false;
        }
        // A refusal matches either the whole number (index -1) or the exact index the operation
        // passed in; it gives status 2.
        if (refused.count({n, -1}) || refused.count({n, index})) {
            m_status = 2;
            return false;
        }
        if (unsupported.count(n) || !m_mem.count(n)) {
            m_status = 4;
            return false;
        }
        m_status = 0;
        return true;
    }
    // The descriptor defaults to 0 for entries made by calls that carry none.
    void log(const char *op, int n, int i, std::int32_t v, std::int32_t d = 0) { journal.push_back({op, n, i, v, d}); }

    bool m_extended = false;
    // Parameter memory keyed by number; a map is stored row after row in one vector.
    std::map<int, std::vector<std::int32_t>> m_mem;
    // Status of the last exchange, set as 0 on success, 1 when the link is silent or a read budget
    // or command fails, 2 on a refusal or an element out of range, 4 for an unsupported or unknown
    // number, and 8 for a closed link.
    int m_status = 0;
    int m_com = 0;
};
