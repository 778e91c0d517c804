#pragma once
// The transfer engine wired to the data module: TransferDataHost adapts TStreamDati (image,
// link, message texts, edition getters) and the configuration file store to the engine's
// TransferHost; TransferService owns the store, the adapter and the engine for one data
// module and offers the run as TStreamDati::TransferConfiguration takes it.
//
// Thread: GUI thread only. The data module must outlive the service.
#include "transfer/ConfigFileStore.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferHost.h"

#include <memory>

class TStreamDati;

namespace transfer {

class TransferDataHost : public TransferHost {
public:
    TransferDataHost(TStreamDati &dati, ConfigFileStore &store);

    std::int32_t *slot(Slot s) override;
    bool validity(Validity v) const override;
    void setValidity(Validity v, bool valid) override;
    int kMapRows() const override;
    int kMapCols() const override;
    void setKMapGeometry(int rows, int cols) override;
    int kMapColumnMode() const override { return m_kMapColumnMode; }
    void setKMapColumnMode(int mode) override { m_kMapColumnMode = mode; }
    bool coeffPressDiffByte() const override;
    void setCoeffPressDiffByte(bool byteFormat) override;
    QByteArray noteText() const override;
    void setNoteText(const QByteArray &text) override;
    QByteArray injectorName() const override;
    void setInjectorName(const QByteArray &name) override;
    FileInfoBlock fileInfo() const override;
    void setFileInfo(const FileInfoBlock &info) override;
    ProvenanceTexts provenance() const override;
    void setProvenance(const ProvenanceTexts &texts) override;
    bool configFlag(int n) const override;

    bool extendedLayout() const override;
    EcuInfoRecord ecuInfo() const override;
    int ecuType() const override;
    ProtocolObject *protocol() override;
    int parameterId(int n) const override;
    bool waitEcuRestart(int timeoutMs) override;
    bool readTempSensorTypes() override;

    bool transferBusy() const override;
    void setTransferBusy(bool busy) override;
    bool timerIOEnabled() const override;
    void setTimerIOEnabled(bool enabled) override;
    void resetTransferDone() override;
    void addTransferProgress(ParameterDescriptor d, bool notify) override;
    void setModified() override;
    void clearModified() override;
    TransferMessages messages() const override;

    int defRowKMap() const override;
    int defColKMap() const override;
    bool editionFeature(::edition::Feature f) const override;
    int subCustomerCode() const override;
    QString injectorDisplayName(int code) const override;
    QString applicationTitle() const override;
    QByteArray exeFileVersion() const override;
    QByteArray windowsVersionText() const override;
    int todayDayNumber() const override;

    int gasTempToRaw(double celsius) const override;
    int reducerTempToRaw(double celsius) const override;
    void buildGasTempCurve(int sensorType) override;
    void buildReducerTempCurve(bool ecuCurve) override;

    void setQntxFileName(const QByteArray &path) override;
    void openQntxFile(bool decode) override;
    void openQntxResource(int number) override;
    void openEncryptedResource(int number) override;
    void closeQntxFile(bool discard) override;
    void discardQntxFile() override;
    void discardResourceFile() override;
    bool qntxHasSection(const QString &section) override;
    bool qntxReadInteger(int *value, const QString &key, const QString &section) override;
    bool qntxReadBool(bool *value, const QString &key, const QString &section) override;
    bool qntxReadString(QByteArray *value, const QString &key, const QString &section, int limit) override;
    void qntxWriteInteger(int value, const QString &key, const QString &section) override;
    void qntxWriteBool(bool value, const QString &key, const QString &section) override;
    void qntxWriteString(const QByteArray &value, const QString &key, const QString &section) override;

    TStreamDati &dati() { return m_dati; }

private:
    template <class F>
    void storeCall(F &&f);
    void syncPass();

    TStreamDati &m_dati;
    ConfigFileStore &m_store;
    // The column resampling mode lives from one geometry exchange to the end of its run.
    int m_kMapColumnMode = 0;
};

// The store, the adapter and the engine of one data module.
class TransferService {
public:
    explicit TransferService(TStreamDati &dati);
    ~TransferService();
    TransferService(const TransferService &) = delete;
    TransferService &operator=(const TransferService &) = delete;

    // One whole-configuration run (see TransferEngine::transferConfiguration).
    bool TransferConfiguration(unsigned flags, const QByteArray &fileName, int resourceId,
                               unsigned groupMask, bool notify);

    ConfigFileStore &store() { return *m_store; }
    TransferDataHost &host() { return *m_host; }

private:
    std::unique_ptr<ConfigFileStore> m_store;
    std::unique_ptr<TransferDataHost> m_host;
    std::unique_ptr<TransferEngine> m_engine;
};

} // namespace transfer
