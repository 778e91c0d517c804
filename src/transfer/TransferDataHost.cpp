/*
 * Adapts the data module and the configuration file store to the transfer engine's host interface,
 * mostly by forwarding to TStreamDati fields and calls. Setters cut texts to fixed lengths before
 * they reach the image. Writes to the store go through storeCall, which turns a StoreError into a
 * TransferFailure and copies the store's temp-file state back into the module. TransferService
 * builds the store, then the adapter on it, then the engine on the adapter, and gives the store
 * its message texts and resource lookup.
 */
#include "transfer/TransferDataHost.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "transfer/Cp1252.h"

#include <QDate>
#include <QTimer>

namespace transfer {

namespace {

// Maps a validity group to the name the data module keys it by; None and Count give nullptr, so
// callers treat them as having no group.
const char *validityGroup(Validity v)
{
    switch (v) {
    case Validity::FeatureFlags: return "FeatureFlags";
    case Validity::EcuCapabilities: return "EcuCapabilities";
    case Validity::SmagrimentoExtra: return "SmagrimentoExtra";
    case Validity::InjectionTable39: return "InjectionTable39";
    case Validity::InjectionTable45: return "InjectionTable45";
    case Validity::GasTempPoints: return "GasTempPoints";
    case Validity::CutoffParams: return "CutoffParams";
    case Validity::PetrolRangeUpperRpm: return "PetrolRangeUpperRpm";
    case Validity::ExtByte108: return "ExtByte108";
    case Validity::TemperaturaAccensioneGas: return "TemperaturaAccensioneGas";
    case Validity::TipiLambda: return "TipiLambda";
    case Validity::AdaptationTable: return "AdaptationTable";
    case Validity::SplitFuelLoads: return "SplitFuelLoads";
    case Validity::RpmForSplitFuel: return "RpmForSplitFuel";
    case Validity::InstantChangeoverValues: return "InstantChangeoverValues";
    case Validity::ServiceBlock: return "ServiceBlock";
    case Validity::InjectorActivationDelay: return "InjectorActivationDelay";
    case Validity::InjectorHeatingTemps: return "InjectorHeatingTemps";
    case Validity::None:
    case Validity::Count: break;
    }
    return nullptr;
}

} // namespace

TransferDataHost::TransferDataHost(TStreamDati &dati, ConfigFileStore &store) : m_dati(dati), m_store(store) {}

// ---- image ----

std::int32_t *TransferDataHost::slot(Slot s) { return m_dati.Slot(slotName(s)); }

// A group with no name is always reported invalid, without asking the module.
bool TransferDataHost::validity(Validity v) const
{
    const char *g = validityGroup(v);
    return g && m_dati.IsParamValid(g);
}

// Setting None or Count is silently ignored.
void TransferDataHost::setValidity(Validity v, bool valid)
{
    if (const char *g = validityGroup(v))
        m_dati.SetParamValid(g, valid);
}

int TransferDataHost::kMapRows() const { return m_dati.KMapRows; }
int TransferDataHost::kMapCols() const { return m_dati.KMapCols; }

void TransferDataHost::setKMapGeometry(int rows, int cols)
{
    m_dati.KMapRows = rows;
    m_dati.KMapCols = cols;
}

bool TransferDataHost::coeffPressDiffByte() const { return m_dati.CoeffPressDiffByte; }
void TransferDataHost::setCoeffPressDiffByte(bool byteFormat) { m_dati.CoeffPressDiffByte = byteFormat; }
QByteArray TransferDataHost::noteText() const { return m_dati.NoteText; }
// Keeps at most 64 bytes, e.g. a 70-byte text keeps its first 64, which matches the 64 characters
// the notes hold.
void TransferDataHost::setNoteText(const QByteArray &text) { m_dati.NoteText = text.left(64); }
QByteArray TransferDataHost::injectorName() const { return m_dati.InjectorName; }
void TransferDataHost::setInjectorName(const QByteArray &name) { m_dati.InjectorName = name.left(19); }

FileInfoBlock TransferDataHost::fileInfo() const
{
    const FileInfo &i = m_dati.Info;
    FileInfoBlock b;
    b.description = i.description;
    b.euroClass = i.euroClass;
    b.engine = i.engine;
    b.ecu = i.ecu;
    b.gearbox = i.gearbox;
    b.displacement = i.displacement;
    b.valves = i.valves;
    b.cylinders = i.cylinders;
    b.modelYear = i.modelYear;
    b.power = double(i.power);
    return b;
}

// Each text is cut to its field width (10 for the euro class, 50 for the rest), and power is
// narrowed from double to float, so a read back after this may differ slightly.
void TransferDataHost::setFileInfo(const FileInfoBlock &b)
{
    FileInfo &i = m_dati.Info;
    i.description = b.description.left(50);
    i.euroClass = b.euroClass.left(10);
    i.engine = b.engine.left(50);
    i.ecu = b.ecu.left(50);
    i.gearbox = b.gearbox.left(50);
    i.displacement = b.displacement;
    i.valves = b.valves;
    i.cylinders = b.cylinders;
    i.modelYear = b.modelYear;
    i.power = float(b.power);
}

ProvenanceTexts TransferDataHost::provenance() const
{
    return {m_dati.Info.firmwareVersion, m_dati.Info.pcVersion, m_dati.Info.windowsVersion};
}

// Widths are 19, 19 and 99 bytes.
void TransferDataHost::setProvenance(const ProvenanceTexts &t)
{
    m_dati.Info.firmwareVersion = t.firmware.left(19);
    m_dati.Info.pcVersion = t.program.left(19);
    m_dati.Info.windowsVersion = t.windows.left(99);
}

bool TransferDataHost::configFlag(int n) const { return m_dati.GetConfigFlag(n) != 0; }

// ---- layout, ECU and link ----

bool TransferDataHost::extendedLayout() const { return m_dati.UseExtendedLayout; }
EcuInfoRecord TransferDataHost::ecuInfo() const { return m_dati.EcuInfo; }
int TransferDataHost::ecuType() const { return m_dati.EcuType(); }
ProtocolObject *TransferDataHost::protocol() { return m_dati.HasProtocol() ? &m_dati.Proto() : nullptr; }
// Numbers 0 to 255 are translated through the table; any other number, e.g. -1 or 300, is returned
// unchanged.
int TransferDataHost::parameterId(int n) const { return n >= 0 && n < 256 ? ParameterIdTable[n] : n; }
bool TransferDataHost::waitEcuRestart(int timeoutMs) { return m_dati.WaitEcuRestart(timeoutMs); }

bool TransferDataHost::readTempSensorTypes() { return m_dati.ReadTempSensorTypes(); }

// ---- run bookkeeping ----

bool TransferDataHost::transferBusy() const { return m_dati.TransferBusy; }
void TransferDataHost::setTransferBusy(bool busy) { m_dati.TransferBusy = busy; }
bool TransferDataHost::timerIOEnabled() const { return m_dati.IsPolling(); }

void TransferDataHost::setTimerIOEnabled(bool enabled)
{
    // The on/off state lives in the data module's polling, so timerIOEnabled reports what this
    // set.
    if (enabled)
        m_dati.StartPolling();
    else
        m_dati.StopPolling();
}

// Only the done count is reset; the total that addTransferProgress passes stays as the module
// holds it.
void TransferDataHost::resetTransferDone() { m_dati.TransferDone = 0; }

void TransferDataHost::addTransferProgress(ParameterDescriptor d, bool notify)
{
    m_dati.AddTransferProgress(d, m_dati.TransferTotal, notify);
}

void TransferDataHost::setModified() { m_dati.SetModified(); }
void TransferDataHost::clearModified() { m_dati.ClearModified(); }

TransferMessages TransferDataHost::messages() const
{
    TransferMessages m;
    m.errReadFile = m_dati.MessErrReadFile;
    m.errInitLoadSave = m_dati.MessErrInitLoadSave;
    m.errEndLoadSave = m_dati.MessErrEndLoadSave;
    m.errInjNotComp0 = m_dati.MessErrInjNotComp0;
    m.errInjNotComp1 = m_dati.MessErrInjNotComp1;
    m.errConn = m_dati.MessErrConn;
    m.retray = m_dati.MessRetray;
    m.continueText = m_dati.MessContinue;
    return m;
}

// ---- edition and platform ----

int TransferDataHost::defRowKMap() const { return persDefRowKMap(); }
int TransferDataHost::defColKMap() const { return persDefColKMap(); }

bool TransferDataHost::editionFeature(::edition::Feature f) const { return ::edition::has(f); }

// Keeps the low 16 bits, e.g. a code of 0x12345 gives 0x2345.
int TransferDataHost::subCustomerCode() const { return int(::edition::subCliCode() & 0xFFFF); }
QString TransferDataHost::injectorDisplayName(int code) const { return ::edition::injectorName(code); }
QString TransferDataHost::applicationTitle() const { return ::edition::appName(); }

QByteArray TransferDataHost::exeFileVersion() const
{
    // Zeroed so the text read by fromUtf16 ends at the first unwritten element.
    char16_t buffer[21] = {};
    GetExeFileVersion(buffer);
    return cp1252::fromUnicode(QString::fromUtf16(buffer));
}

QByteArray TransferDataHost::windowsVersionText() const { return cp1252::fromUnicode(m_dati.GetWindowsVersionText()); }

// Counts whole days from the fixed base day given in the code to today's local date.
int TransferDataHost::todayDayNumber() const { return int(QDate(1899, 12, 30).daysTo(QDate::currentDate())); }

// ---- temperature curves ----

int TransferDataHost::gasTempToRaw(double celsius) const { return m_dati.GasTempToRaw(float(celsius)); }
int TransferDataHost::reducerTempToRaw(double celsius) const { return m_dati.ReducerTempToRaw(float(celsius)); }

void TransferDataHost::buildGasTempCurve(int sensorType) { m_dati.BuildGasTempCurve(unsigned(sensorType)); }
void TransferDataHost::buildReducerTempCurve(bool ecuCurve) { m_dati.BuildReducerTempCurve(ecuCurve); }

// ---- configuration file store ----

template <class F>
void TransferDataHost::storeCall(F &&f)
{
    // Only StoreError is translated; other exceptions leave without refreshing TempIniOpen.
    try {
        f();
    } catch (const StoreError &e) {
        // Refreshed before rethrowing so the module still sees whether the store kept its
        // temporary file open after the failure.
        m_dati.TempIniOpen = m_store.TempIniOpen();
        throw TransferFailure(e.text());
    }
    // Refreshed on success too, since opens, closes and discards change that state.
    m_dati.TempIniOpen = m_store.TempIniOpen();
}

void TransferDataHost::syncPass()
{
    // The module's own password wins; an empty one falls back to persPass().
    const QByteArray pass = m_dati.QntxPass.isEmpty() ? persPass() : m_dati.QntxPass;
    m_store.SetQntxPass(pass);
}

// The module keeps the raw bytes, while the store gets them decoded with the local 8-bit codec.
void TransferDataHost::setQntxFileName(const QByteArray &path)
{
    m_dati.CurrentFileName = path;
    m_store.SetQntxFileName(QString::fromLocal8Bit(path));
}

// The password is synchronised before every plain open and close, but not before the encrypted
// resource or the discards.
void TransferDataHost::openQntxFile(bool decode)
{
    syncPass();
    storeCall([&] { m_store.OpenQntxFile(decode); });
}

void TransferDataHost::openQntxResource(int number)
{
    syncPass();
    storeCall([&] { m_store.OpenQntxResource(number); });
}

void TransferDataHost::openEncryptedResource(int number)
{
    storeCall([&] { m_store.OpenEncryptedResource(number); });
}

void TransferDataHost::closeQntxFile(bool discard)
{
    syncPass();
    storeCall([&] { m_store.CloseQntxFile(discard); });
}

void TransferDataHost::discardQntxFile()
{
    storeCall([&] { m_store.DiscardQntxFile(); });
}

void TransferDataHost::discardResourceFile()
{
    storeCall([&] { m_store.DiscardResourceFile(); });
}

// The reads bypass storeCall, so a StoreError from them reaches the caller unchanged and
// TempIniOpen is not refreshed.
bool TransferDataHost::qntxHasSection(const QString &section) { return m_store.QntxHasSection(section); }

bool TransferDataHost::qntxReadInteger(int *value, const QString &key, const QString &section)
{
    return m_store.QntxReadInteger(value, key, section);
}

bool TransferDataHost::qntxReadBool(bool *value, const QString &key, const QString &section)
{
    return m_store.QntxReadBool(value, key, section);
}

bool TransferDataHost::qntxReadString(QByteArray *value, const QString &key, const QString &section, int limit)
{
    return m_store.QntxReadString(value, key, section, limit);
}

void TransferDataHost::qntxWriteInteger(int value, const QString &key, const QString &section)
{
    storeCall([&] { m_store.QntxWriteInteger(value, key, section); });
}

void TransferDataHost::qntxWriteBool(bool value, const QString &key, const QString &section)
{
    storeCall([&] { m_store.QntxWriteBool(value, key, section); });
}

void TransferDataHost::qntxWriteString(const QByteArray &value, const QString &key, const QString &section)
{
    storeCall([&] { m_store.QntxWriteString(value, key, section); });
}

// ---------------------------------------------------------------- TransferService

TransferService::TransferService(TStreamDati &dati)
    : m_store(std::make_unique<ConfigFileStore>()), m_host(std::make_unique<TransferDataHost>(dati, *m_store)),
      m_engine(std::make_unique<TransferEngine>(*m_host))
{
    // The pointer is captured so each message is looked up when the store asks for it and reflects
    // the module's current texts; this relies on the module outliving the service.
    TStreamDati *d = &dati;
    m_store->setMessageSource([d](StoreMessage m) {
        switch (m) {
        case StoreMessage::ErrReadFile: return d->MessErrReadFile;
        case StoreMessage::ErrReadResource: return d->MessErrReadResource;
        case StoreMessage::ErrEndLoadSave: return d->MessErrEndLoadSave;
        }
        return QString();
    });
    // The resource source is rebuilt from PersLib().GetResource on each request rather than once
    // here.
    m_store->setResourceSource(
        [](int number) { return ConfigFileStore::resourceSourceFrom(PersLib().GetResource)(number); });
}

TransferService::~TransferService()
{
    // Exceptions from the discard are swallowed because an exception leaving a destructor would
    // end the program.
    try {
        m_store->DiscardQntxFile();
    } catch (const std::exception &) {
        // the temporary copy could not be removed; nothing more to do at shutdown
    }
}

bool TransferService::TransferConfiguration(const TransferRequest &request)
{
    return m_engine->transferConfiguration(request);
}

} // namespace transfer
