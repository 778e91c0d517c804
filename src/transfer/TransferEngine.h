#pragma once
// The whole-configuration transfer: one run moves every calibration item between the
// image, the ECU, a configuration file and the edition's default configurations, all or
// nothing for the user (a failed item ends the attempt; the user may retry from item 0).
//
// Thread: GUI thread; a run blocks it, pumping events only inside the waits and the
// progress messages. Not re-entrant: a call while the host's TransferBusy is set returns
// false at once.
#include "transfer/TransferHost.h"
#include "transfer/TransferItems.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace transfer {

// The text of the failure box, which asks Yes (retry) or No: the failure text ending with the
// retry question, added after a blank unless the text already ends with it.
QString withRetryQuestion(const QString &failure, const QString &retryQuestion);

// State and helpers of one attempt, handed to the items' hooks and custom functions.
class TransferRun {
public:
    TransferRun(TransferHost &host, const TransferRequest &request, bool linkOpenAtStart);

    TransferHost &host() { return m_host; }
    const TransferRequest &request() const { return m_req; }
    unsigned flags() const { return m_req.flags; }
    bool fromEcu() const { return m_req.flags & XFER_FROM_ECU; }
    bool toFile() const { return m_req.flags & XFER_TO_FILE; }
    bool toEcu() const { return m_req.flags & XFER_TO_ECU; }
    bool fromFileFlag() const { return m_req.flags & XFER_FROM_FILE; }
    // Whether the item loads from the file or resource in this run.
    bool loads(const TransferItem &item) const;
    bool groupSelected(const TransferItem &item) const { return item.groups & m_req.groupMask; }
    bool layoutSelected(const TransferItem &item) const;

    // Conversions of the defaults, with the tick period and curves in force now.
    int ticks(double ms);
    int curveA(double celsius) const { return m_host.gasTempToRaw(celsius); }
    int curveB(double celsius) const { return m_host.reducerTempToRaw(celsius); }
    static int volts(double v);
    // Fills values[0..n) from a default list (see TransferItem::def), the last repeated,
    // starting at list position `first`.
    void parseDefaults(const char *def, std::int32_t *values, int n, int first = 0);

    // Descriptors.
    ParameterDescriptor scalarDescriptor(int param, int width, bool isSigned) const;
    ParameterDescriptor arrayDescriptor(int param, int width, bool isSigned, int count) const;
    // The item's own: its parameter with the width and sign of its row in the parameter table.
    ParameterDescriptor scalarDescriptor(const TransferItem &item) const
    {
        return scalarDescriptor(item.param, item.width, item.isSigned);
    }
    ParameterDescriptor arrayDescriptor(const TransferItem &item, int count) const
    {
        return arrayDescriptor(item.param, item.width, item.isSigned, count);
    }
    // A quantity that no item of the run names, by its slot group in the parameter table (in
    // the layout in force): one element, or `count` elements.
    ParameterDescriptor tableDescriptor(const char *slot, int count = 0) const;
    ParameterDescriptor slotDescriptor(Slot s, int count = 0) const { return tableDescriptor(slotName(s), count); }
    int resolveCount(Count rule, int fixed) const;

    // ECU access; every call goes to the protocol object in force (a missing one fails).
    bool connected();
    int lastStatus();
    ProtocolObject *protocol() { return m_host.protocol(); }
    // Null-safe forms of the protocol object's calls (no object: false, status 1).
    bool readParameter(ParameterDescriptor d, std::int32_t *v);
    bool readRow(ParameterDescriptor d, std::int32_t *v, int index);
    bool readCell(ParameterDescriptor d, std::int32_t *v, int row, int col);
    bool writeParameter(ParameterDescriptor d, const std::int32_t *v);
    bool writeValue(ParameterDescriptor d, std::int32_t v);
    bool writeElement(ParameterDescriptor d, int index, std::int32_t v);
    bool writeCell(ParameterDescriptor d, int row, int col, std::int32_t v);
    bool writeRow(ParameterDescriptor d, const std::int32_t *v, int row);
    // Command with `length` data bytes and a reply count of 1.
    bool command(int code, int length);
    int elementSize(ParameterDescriptor d, int index);
    // Failure tests after an exchange (raise the item error).
    void checkRead(StatusRule rule = StatusRule::Normal);
    void checkWrite(StatusRule rule = StatusRule::Normal);
    [[noreturn]] void itemError();

    // File keys.
    QString keyName(const TransferItem &item, int element) const;
    QString keySection(const TransferItem &item, int element) const;
    void readKey(const QString &section, const QString &key, std::int32_t *value);
    void writeKey(const QString &section, const QString &key, std::int32_t value);

    void progress(ParameterDescriptor d) { m_host.addTransferProgress(d, m_req.notify); }

    // Validity after an exchange: not-supported bit clear = valid.
    void validityAfterRead(const TransferItem &item);
    void validityAfterWrite(const TransferItem &item);
    void setDefaults(const TransferItem &item, std::int32_t *values, int n, int row);

    // Column resampling of the K-map-shaped items by the run's KMapColumnMode: v holds the
    // 12 image values; n is the new column count; halfFirst: mode 1 sets v[0] to half of v[1].
    static void resample(std::int32_t *v, int mode, int n, bool halfFirst);

    // Whether the link was open when the call began (not merely this attempt).
    bool linkOpenAtStart() const { return m_linkOpenAtStart; }
    // Items skipped in this attempt by their group or layout test.
    std::array<bool, kItemCount> skipped{};

private:
    TransferHost &m_host;
    TransferRequest m_req;
    bool m_linkOpenAtStart;
};

class TransferEngine {
public:
    explicit TransferEngine(TransferHost &host) : m_host(host) {}

    // One run with its retries; true when an attempt completed. False when another run was
    // busy, or an attempt failed and the user gave up (or the injector check asked for a
    // new connection).
    bool transferConfiguration(const TransferRequest &request);

    // Runs one item by the common procedure (or its own function); exposed for tests.
    static void runItem(TransferRun &run, const TransferItem &item);

private:
    void attempt(TransferRun &run);
    void injectorCheck(TransferRun &run);
    void endStep(TransferRun &run);
    TransferHost &m_host;
};

} // namespace transfer
