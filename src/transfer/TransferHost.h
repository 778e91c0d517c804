#pragma once
// What the whole-configuration transfer needs from the data module that holds the image.
//
// The engine (TransferEngine.h) reaches the image, the link, the configuration file store,
// the edition and the temperature curves only through this interface, so that each of
// those services is wired in one place. The data module implements it with a small adapter;
// tests implement it in memory.
//
// Thread: GUI thread only. The file store operations raise TransferFailure (or any
// std::exception, whose what() becomes the failure text) as the store specifies.
#include "data/Edition.h"
#include "kit/ProtocolObject.h"
#include "transfer/TransferTypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace transfer {

class TransferHost {
public:
    virtual ~TransferHost() = default;

    // ---- image ----
    // The slot group s: slotSize(s) signed 32-bit elements, never null, owned by the host.
    virtual std::int32_t *slot(Slot s) = 0;
    virtual bool validity(Validity v) const = 0;
    virtual void setValidity(Validity v, bool valid) = 0;
    // K-map geometry: rows = number of time breakpoints (the map has rows + 1 rows),
    // cols = number of rpm breakpoints; both 1..12 once a run has set them.
    virtual int kMapRows() const = 0;
    virtual int kMapCols() const = 0;
    virtual void setKMapGeometry(int rows, int cols) = 0;
    // 0 none, 1..4 the column resampling mode of the next ECU writes.
    virtual int kMapColumnMode() const = 0;
    virtual void setKMapColumnMode(int mode) = 0;
    // Format flag of the pressure corrections: true = 8-bit format.
    virtual bool coeffPressDiffByte() const = 0;
    virtual void setCoeffPressDiffByte(bool byteFormat) = 0;
    // The configuration notes (at most 64 characters, 8-bit).
    virtual QByteArray noteText() const = 0;
    virtual void setNoteText(const QByteArray &text) = 0;
    // The injector name (at most 19 characters).
    virtual QByteArray injectorName() const = 0;
    virtual void setInjectorName(const QByteArray &name) = 0;
    virtual FileInfoBlock fileInfo() const = 0;
    virtual void setFileInfo(const FileInfoBlock &info) = 0;
    virtual ProvenanceTexts provenance() const = 0;
    virtual void setProvenance(const ProvenanceTexts &texts) = 0;
    // Configuration flag n (0-35) as the image holds it.
    virtual bool configFlag(int n) const = 0;

    // ---- layout, ECU and link ----
    virtual bool extendedLayout() const = 0;
    virtual EcuInfoRecord ecuInfo() const = 0;
    // The ECU type in force (byte 4 of the information record when byte 1 is 3).
    virtual int ecuType() const = 0;
    // The protocol object in force, read afresh at every call; null when none is loaded.
    virtual ProtocolObject *protocol() = 0;
    // Descriptor number of parameter n (the parameter-number table; normally n).
    virtual int parameterId(int n) const { return n; }
    // Closes the link, reconnects within timeoutMs and waits for the ECU application.
    virtual bool waitEcuRestart(int timeoutMs) = 0;
    // Temperature sensor-type word of the ECU: false when the ECU does not support it.
    virtual bool readTempSensorTypes() = 0;

    // ---- run bookkeeping of the data module ----
    virtual bool transferBusy() const = 0;
    virtual void setTransferBusy(bool busy) = 0;
    virtual bool timerIOEnabled() const = 0;
    virtual void setTimerIOEnabled(bool enabled) = 0;
    virtual void resetTransferDone() = 0;
    // Adds the descriptor's bytes and, with notify, sends WM_DATI_PROGRESS to every form.
    virtual void addTransferProgress(ParameterDescriptor d, bool notify) = 0;
    virtual void setModified() = 0;
    virtual void clearModified() = 0;
    virtual TransferMessages messages() const = 0;

    // ---- edition (personalisation library) and platform ----
    virtual int defRowKMap() const = 0; // signed 8-bit
    virtual int defColKMap() const = 0; // signed 8-bit
    virtual bool editionFeature(::edition::Feature f) const = 0;
    virtual int subCustomerCode() const = 0; // 16-bit
    virtual QString injectorDisplayName(int code) const = 0;
    virtual QString applicationTitle() const = 0;
    virtual QByteArray exeFileVersion() const = 0;
    virtual QByteArray windowsVersionText() const = 0;
    // Today as a day number (days since 30 December 1899).
    virtual int todayDayNumber() const = 0;

    // ---- temperature curves ----
    virtual int gasTempToRaw(double celsius) const = 0;
    virtual int reducerTempToRaw(double celsius) const = 0;
    virtual void buildGasTempCurve(int sensorType) = 0;
    virtual void buildReducerTempCurve(bool ecuCurve) = 0;

    // ---- configuration file store ----
    virtual void setQntxFileName(const QByteArray &path) = 0;
    virtual void openQntxFile(bool decode) = 0;
    virtual void openQntxResource(int number) = 0;
    virtual void openEncryptedResource(int number) = 0;
    virtual void closeQntxFile(bool discard) = 0;
    virtual void discardQntxFile() = 0;
    virtual void discardResourceFile() = 0;
    // Whether the open plain copy holds the section (false when nothing is open).
    virtual bool qntxHasSection(const QString &section) = 0;
    virtual bool qntxReadInteger(int *value, const QString &key, const QString &section) = 0;
    virtual bool qntxReadBool(bool *value, const QString &key, const QString &section) = 0;
    // limit > 0: a value of limit or more characters is cut to limit - 1.
    virtual bool qntxReadString(QByteArray *value, const QString &key, const QString &section, int limit) = 0;
    virtual void qntxWriteInteger(int value, const QString &key, const QString &section) = 0;
    virtual void qntxWriteBool(bool value, const QString &key, const QString &section) = 0;
    virtual void qntxWriteString(const QByteArray &value, const QString &key, const QString &section) = 0;
};

} // namespace transfer
