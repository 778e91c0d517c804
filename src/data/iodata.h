#pragma once
#include <functional>
// TStreamDati: the program's one data module. It owns the link timer, the protocol library
// connection, the per-user settings and the text translator; holds the image of every ECU
// parameter in both layouts with typed and generic accessors in physical units (write-through
// to the ECU); supervises the link; identifies the ECU; and reports state and progress to the
// windows with WM_DATI_EVENT / WM_DATI_PROGRESS.
//
// Conventions of every accessor:
//  - a setter converts to raw, writes to the ECU through the protocol object, and changes the
//    image only when the write returned true; getters read the image only (unless noted);
//  - setters that change a calibration value clear the name flag (bit 7 of DescrizAuto[0]);
//  - index checks are silent: a getter out of range returns 0, a setter does nothing.
//
// Thread: GUI thread only. The protocol object is read afresh from VydConnection at each call;
// without one every exchange fails.
#include "data/ParamImage.h"
#include "data/TempCurve.h"
#include "data/TransferRequest.h"
#include "kit/ProtocolObject.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class QTimer;
class TVydConnection;
class TVydRegistryData;
class TTranslator;
class LanguageFile;
namespace paramdict {
struct Entry;
}

// Configuration flag numbers of GetConfigFlag / SetConfigFlag (the numbers without a name have
// no role of their own; 28-35 reach other bits by layout).
enum ConfigFlagNumber : int {
    CONFIG_FLAG_MONOFUEL = 0,
    CONFIG_FLAG_FUEL_CNG = 1,
    CONFIG_FLAG_EXTRA_INJECTION_SENSITIVITY_OFF = 2,
    CONFIG_FLAG_FUEL_SWITCH_REQUEST = 4,
    CONFIG_FLAG_FUEL_SWITCH_TOGGLE = 5,
    CONFIG_FLAG_HIDE_IGNITION_AND_RPM_SIGNAL = 6,
    CONFIG_FLAG_ECU_REDUCER_TEMP_CURVE = 10,
    CONFIG_FLAG_DIAGNOSIS_ENABLED = 11,
    CONFIG_FLAG_MAP_FIXED_SCALE = 12,
    CONFIG_FLAG_MAP_AVAILABLE = 13,
    CONFIG_FLAG_PRESSURE_SENSOR_VYD101 = 14,
    CONFIG_FLAG_SWITCH_BUTTON_ONLY = 17,
    CONFIG_FLAG_FULL_GROUP = 18,
    CONFIG_FLAG_EARLY_GAS_VALVES = 19,
    CONFIG_FLAG_PETROL_AT_HIGH_RPM = 20,
    CONFIG_FLAG_PETROL_AT_IDLE = 21,
    CONFIG_FLAG_NON_SEQUENTIAL_CHANGEOVER = 22,
    CONFIG_FLAG_NO_HIGH_RPM_PARTIALISATION = 23,
    CONFIG_FLAG_SEQUENTIAL_MJ = 24,
    CONFIG_FLAG_ADAPTIVITY = 25,
    CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE = 27,
};

// Option bit numbers of GetFeatureFlag / SetFeatureFlag (the same in both layouts).
enum OptionBitNumber : int {
    OPTION_EXTRA_INJECTION_CUT = 0,
    OPTION_HOT_START_ON_GAS = 1,
    OPTION_VALVETRONIK = 2,
    OPTION_MULTIAIR = 3,
    OPTION_FULL_OBD_ERROR_CLEARING = 4,
    OPTION_INJECTOR_HEATING = 6,
    OPTION_SELECTIVE_OBD_ERROR_CLEARING = 7,
    OPTION_SPLIT_FUEL = 9,
    OPTION_START_AND_STOP = 12,
    OPTION_DIAGNOSIS_AT_START_UP = 13,
    OPTION_PETROL_AT_MIN_GAS_TIME = 15,
    OPTION_GREATER_TANK_EMPTYING = 19,
    OPTION_ADAPTIVITY_LOCK_AT_IDLE = 21,
};

// The entry of the idle-fuel correction table (4a + b) that each K-map cell belongs to:
// a = row div 3 for rows 0-8 and 3 for rows 9-12; b = 0 for column 0, 1 for columns 1-11.
extern const std::uint8_t KMapZoneTable[13][12];

// The identity poll target: parameter 0 as 20 unsigned bytes.
constexpr std::int32_t IdentityDescriptor = descr::make(0, false, false, 20);
// The live data frame (packet 1).
constexpr std::int32_t LiveFramePacket = 1;
// Room of the poll buffer.
constexpr int PollBufferSize = 50;
// Getters' answer for a number they do not serve or an index out of range.
constexpr double NotServed = 800000.0;

// An OS version record as the version query of the platform fills it (Windows layout).
struct OsVersionRecord {
    bool extendedOk = false; // the extended query succeeded (product type and suite known)
    bool plainOk = false;    // the plain query succeeded
    unsigned platformId = 0; // 1: 9x family, 2: NT family, other: another platform
    unsigned major = 0, minor = 0, build = 0;
    QString servicePack;      // the service-pack text
    unsigned productType = 0; // 1 workstation, 2 domain controller, 3 server
    unsigned suiteMask = 0;
};
// The Windows-version text of a record. productTypeValue reads the registry value
// "ProductType" (at most 80 bytes); it answers false when the key or value cannot be read.
QString BuildWindowsVersionText(const OsVersionRecord &rec, bool (*productTypeValue)(QByteArray *value) = nullptr);
// The record of the running system (on this platform: another platform).
OsVersionRecord CurrentOsVersion();

// The file-information block: vehicle description and provenance of a configuration file.
struct FileInfo {
    QByteArray description; // 50 characters at most
    QByteArray euroClass;   // 10
    int displacement = 0;   // cc
    int valves = 0;
    int cylinders = 0;
    float power = 0.0f;
    QByteArray engine;  // 50
    QByteArray ecu;     // 50
    QByteArray gearbox; // 50
    int modelYear = 0;
    QByteArray firmwareVersion; // 20
    QByteArray pcVersion;       // 20
    QByteArray windowsVersion;  // 100
};

class TStreamDati : public QObject {
    Q_OBJECT
public:
    // Builds the module: settings, edition, translator, protocol library and its set-up,
    // transfer total, image defaults; starts TimerIO. Start-up failures show their fixed
    // message and clear VydRegistryData->Tag; construction always completes.
    explicit TStreamDati(QObject *owner = nullptr);
    ~TStreamDati() override;
    TStreamDati(const TStreamDati &) = delete;
    TStreamDati &operator=(const TStreamDati &) = delete;

    // ---- components (owned) ----
    TVydConnection *VydConnection = nullptr;
    TVydRegistryData *VydRegistryData = nullptr;
    TTranslator *Translator = nullptr;

    // ---- message texts (LoadMessages) ----
    QString MessErrReadFile, MessErrReadResource, MessErrInitLoadSave, MessErrEndLoadSave, MessDllErrReply,
        MessErrInjNotComp0, MessErrInjNotComp1, MessErrConn, MessRetray, MessContinue;
    void LoadMessages();
    // The value of key in section of the open language file; empty without one.
    QString ReadLanguageText(const QString &section, const QString &key) const;
    bool HasLanguageFile() const { return m_languageFile != nullptr; }
    // Whether this is the edition that reads its texts from language files.
    bool IsLanguageFileEdition() const;

    // ---- configuration file store fields ----
    QByteArray CurrentFileName = "default";
    bool TempIniOpen = false;
    static constexpr int QntxPassMax = 49;
    QByteArray QntxPass; // 1 to QntxPassMax characters once set; empty until a pass was accepted
    // Makes pass the pass text of the scrambled configuration files. An empty text, or one
    // longer than QntxPassMax, is refused (false) and the previous pass text stays.
    bool SetQntxPass(const QByteArray &pass);

    // ---- state ----
    bool TransferBusy = false;
    bool UseExtendedLayout = false;
    bool WriteThrough = true;
    std::uint32_t TransferTotal = 0;
    std::uint32_t TransferDone = 0;
    bool ErrorsPresent = false;
    bool AutoMarkers = false;
    bool OscilloscopeEnabled = false;
    bool StatusLedsEnabled = false;
    int KMapRows = 12; // time breakpoints (the map has KMapRows + 1 rows)
    int KMapCols = 12;
    void SetModified() { Modified = true; }
    bool IsModified() const { return Modified; }
    void ClearModified() { Modified = false; }
    // An empty hook called at the end of construction.
    void AfterCreate() {}

    // ---- image ----
    ParamImage Image;
    std::int32_t *Slot(std::string_view group) { return Image.slot(group); }
    const std::int32_t *Slot(std::string_view group) const { return Image.slot(group); }
    // The ECU identity (parameter 0): a view of its slot group, which the poll and the transfer
    // both fill.
    std::span<std::int32_t, 20> Identity{Image.slot("EcuIdentity"), 20};
    std::array<std::int32_t, 20> PreviousIdentity{};
    EcuInfoRecord EcuInfo{};
    std::array<std::uint8_t, PollBufferSize> PollBuffer{};
    std::int32_t PollTarget = IdentityDescriptor;
    std::int32_t LastPollTarget = 0;
    bool IdentityChanged = false;
    bool IdentityEqualsPrevious() const
    {
        return std::equal(Identity.begin(), Identity.end(), PreviousIdentity.begin());
    }
    int PollSize = PollBufferSize;
    // Whether the last poll (TimerIOTimer) read its target from the ECU: false when the link
    // was closed or lost, or the tick did not run, and the frame is not live data.
    bool PollRead = false;
    // Validity flags: whether the ECU has the parameter of a slot group (set by the transfer).
    bool IsParamValid(std::string_view group) const;
    void SetParamValid(std::string_view group, bool valid);
    // The 8-bit side texts of the image.
    QByteArray ConfigName;   // 28 characters at most
    QByteArray NoteText;     // 64 characters at most
    QByteArray ServiceText;  // 20 characters at most
    QByteArray InjectorName; // 19 characters at most
    bool CoeffPressDiffByte = false;

    // ---- generic accessors (by parameter number) ----
    double GetValue(int n);
    double GetArrayValue(int n, int i);
    int SetValue(int n, double v);
    int SetArrayValue(int n, int i, double v);
    // What SetValue (element < 0) or SetArrayValue (element >= 0) would store for v, as the
    // getter gives it back, without any exchange: v taken to the ECU's raw step. NotServed when
    // the setter does not serve the number or cannot convert v.
    double StoredValue(int n, int element, double v) const;
    static int FindIndex(const int *table, int count, int key);

    // ---- name flag, tick period, rpm signal and injector times ----
    bool GetNameFlag() const;
    void SetNameFlag(bool official);
    std::uint32_t GetTickPeriod() const;
    int GetRpmSignalMode() const;
    void SetRpmSignalMode(bool on);
    bool IsRpmSignalTypeSet() const;
    void SetRpmSignalType(bool selected);
    double GetTimeParam(int k) const;
    void SetTimeParam(int k, double ms);

    // ---- temperature curves ----
    TempCurve GasTempCurve;     // curve A
    TempCurve ReducerTempCurve; // curve B
    double GasTempFromRaw(int raw) const { return GasTempCurve.toDegrees(raw); }
    double ReducerTempFromRaw(int raw) const { return ReducerTempCurve.toDegrees(raw); }
    int GasTempToRaw(float degrees) const { return GasTempCurve.toRaw(degrees); }
    int ReducerTempToRaw(float degrees) const { return ReducerTempCurve.toRaw(degrees); }

    // ---- link supervision ----
    // The link poll: TimerIOTimer every 3000 ms, running from construction on. Whoever talks to
    // the ECU at length (the roads, the live windows, the editor's own reads) stops it first and
    // starts it again when done. Starting a running poll, or stopping a stopped one, does nothing
    // more (a start restarts the interval).
    void StartPolling();
    void StopPolling();
    bool IsPolling() const;
    void TimerIOTimer();
    void SetPollTarget(std::int32_t target) { PollTarget = target; }
    std::uint8_t *GetPollBuffer() { return PollBuffer.data(); }
    void CheckErrorFlags();
    // The ECU's restart and its waits: windows repaint meanwhile, but the person's input (keys,
    // clicks, a window's close) is held until the waits are over.
    void RestartEcu();
    bool WaitEcuRestart(int timeoutMs);
    bool WaitEcuReady(int timeoutMs);
    void AddTransferProgress(std::int32_t descriptor, std::uint32_t total, bool notify);
    // The byte size of a descriptor: element count x width.
    static std::uint32_t DescriptorBytes(std::int32_t descriptor);
    // The transfer total for a K map of R time breakpoints: 3307 + 24 x (R + 1).
    static std::uint32_t ComputeTransferTotal(int rows);

    // ---- whole-configuration transfer ----
    // The transfer engine lives a layer above the data module; the application installs it
    // here at start-up (data/TransferRequest.h). false when no engine is set.
    // A run that reads the K map into the image (from the ECU, a file or a default
    // configuration; any group of the K map's item: the K map's, the fuel's or the injector's)
    // reports kMapReplaced afterwards, whether it completed or not.
    transfer::TransferFn TransferHandler;
    bool TransferConfiguration(const transfer::TransferRequest &request);

    // ---- identification and offline image ----
    bool ReadEcuInfo();
    void InitOfflineImage(std::uint8_t ecuType);
    int WriteCustomerCode(std::uint8_t code);
    int WriteSubCustomerCode(std::uint32_t code);
    QString GetWindowsVersionText() const;
    std::uint32_t GetFirmwareLevel() const { return EcuInfo.firmwareLevel; }
    // The ECU type (byte 4 when byte 1 is 3).
    int EcuType() const { return EcuInfo.ecuType == 3 ? EcuInfo.typeExt : EcuInfo.ecuType; }

    // ---- configuration flags and option bits ----
    int GetConfigFlag(int n) const;
    // True once the ECU took the flags word (the image then holds it); false when the write
    // failed or the flag has no bit in this layout (nothing changed).
    bool SetConfigFlag(int n, bool value);
    int GetFeatureFlag(int n) const;
    void SetFeatureFlag(int n, bool value);

    // ---- auto-calibration commands and edition features ----
    bool AutocalCommand(int subCommand);
    bool AutocalStart() { return AutocalCommand(1); }
    bool AutocalRestart() { return AutocalCommand(2); }
    bool AutocalEnd() { return AutocalCommand(3); }
    void ReadAutocalibration();
    void ReadAutocalRow234();
    // Reads a K-map row from the ECU into the image and reports kMapReplaced.
    void ReadKMapRow(int row);
    bool IsAutocalAvailable();
    bool GetAutocalStatus(unsigned which) const;
    // True when the edition does not have the code of PersCode7 (asked once, then cached).
    bool IsOscilloscopeEnabled();
    bool AreStatusLedsEnabled();

    // ---- comparison maps kept across a load ----
    // Runs load (a transfer that replaces the image, as a file load does) keeping the K
    // difference map and the petrol map across it: the maps it loaded become the comparison
    // copies (KRefMap, PetrolMapLocal), the maps held before go back into the ECU's maps (the
    // petrol map in the ECU's own timer ticks, so that a change of the tick period leaves it
    // unchanged), and KDiffMapDiffers / PetrolMapDiffers then say whether the loaded map differs
    // from the kept one (the petrol map compared in whole milliseconds). This happens whether
    // load succeeded or not; the answer is load's. The petrol map goes back cell by cell: the
    // first cell that the connected ECU does not take ends its writes (a silent ECU would cost
    // a timeout per cell), the image keeps the held values, and PetrolMapWriteBackFailed() is
    // true until the next call.
    bool LoadKeepingComparisonMaps(const std::function<bool()> &load);
    bool PetrolMapWriteBackFailed() const { return m_petrolWriteBackFailed; }
    // The comparison with a loaded file is over (at connect and disconnect): both flags clear.
    void ClearMapComparison();
    bool KDiffMapDiffers() const { return m_kDiffMapDiffers; }
    bool PetrolMapDiffers() const { return m_petrolMapDiffers; }

    // ---- K map and companion maps (rows of 12 slots) ----
    int GetKMapRows() const { return KMapRows; }
    int GetKMapCols() const { return KMapCols; }
    int GetKMapCell(int row, int col) const;
    void SetKMapCell(int row, int col, unsigned raw);
    int GetKDiffCell(int row, int col) const;
    void SetKDiffCell(int row, int col, int raw);
    int GetKRefCell(int row, int col) const;
    void SetKRefCell(int row, int col, int raw);
    // The breakpoint setters refuse (no write, image unchanged) a value whose raw form the
    // ECU's element cannot hold. Each breakpoint setter (these and the emission ones below)
    // answers false when the value was not taken: refused so, or its write refused by the ECU
    // (the image then keeps the value held before); a breakpoint the map or the layout does not
    // have is no write and answers true.
    int GetKMapRpmPoint(int i) const;
    bool SetKMapRpmPoint(int i, int rpm);
    double GetKMapTimePoint(int i) const;
    bool SetKMapTimePoint(int i, double ms);
    // Writes raw as it stands into element i of a breakpoint axis (the slot group "RifGiriK",
    // "RifTempiK", "RifGiri", "EmissionMapPoints" or "EmissionTimePoints"): a value the image
    // held, going back, so none of the setters' limits applies. The image takes it once the ECU
    // took it (true); false when the write failed, or when i is outside the group or the element
    // cannot hold raw (nothing written).
    bool WriteBreakpointRaw(const char *group, int i, std::int32_t raw);
    double GetPetrolMapCell(int row, int col) const;
    void SetPetrolMapCell(int row, int col, double ms);
    // The petrol map cell (row 0-17, column 0-11) in ECU timer ticks, as the image holds it; 0
    // outside the map. The setter writes the ticks (limited to 0-65535) into the ECU's cell and
    // stores them when the write succeeds, then marks the image modified, as the milliseconds
    // setter does; unlike it, the value does not depend on the tick period in force, so a cell
    // kept across a change of the tick period goes back unchanged.
    int GetPetrolMapCellRaw(int row, int col) const;
    // False when the cell is outside the map or the protocol object refused the write.
    bool SetPetrolMapCellRaw(int row, int col, int ticks);
    void SetPetrolMapCellLocal(int row, int col, double ms);
    double GetPetrolMapCellLocal(int row, int col) const;
    int GetPetrolMapCount(int row, int col) const;
    void ReadPetrolMaps();
    // Thousandths of a bar of parameter 203 as bar.
    double GetPetrolMapLoad(int i) const;
    int GetIdleCorrection(int a, int b) const;
    void SetIdleCorrection(int a, int b, int raw);
    void ShiftIdleCorrection(int a, int b, int delta);
    void GetKMapCellZone(int row, int col, int *a, int *b) const;
    int GetAdaptCell(int row, int col) const;
    void SetAdaptCell(int row, int col, int raw);
    static int KMapZone(int row, int col);

    // ---- emission, lambda, level, cut-off and injector accessors ----
    int GetEmissionRpmPoint(int i) const;
    bool SetEmissionRpmPoint(int i, int rpm);
    double GetLambdaTarget(int i) const;
    void SetLambdaTarget(int i, double v);
    double GetLambdaTargetRow(int row, int col) const;
    void SetLambdaTargetRow(int row, int col, double v);
    double GetEmissionMapPoint(int i) const;
    bool SetEmissionMapPoint(int i, double v);
    double GetEmissionTimePoint(int i) const;
    bool SetEmissionTimePoint(int i, double ms);
    int GetAdvancePoint(int i) const;
    void SetAdvancePoint(int i, int value);
    double GetLevelMaxDiff(int i) const;
    void SetLevelMaxDiff(int i, double v);
    double GetCutoffParam(int i) const;
    void SetCutoffParam(int i, double v);
    int GetInjectorType(int i);
    void SetInjectorType(int i, int value);
    void SetInjectorTiming(int row, int col, double ms);
    double GetInjectorTiming(int row, int col) const;
    int GetPressureSensorCalibration(int i) const;
    void SetPressureSensorCalibration(int i, int value);
    int GetLevelThreshold(int i) const;
    void SetLevelThreshold(int i, int value);
    QByteArray &GetInjectorNameBuffer() { return InjectorName; }
    int GetLevelSensorTypeIndex() const;
    void SetLevelSensorType(int index);
    int GetChangeoverMode() const;
    void SetChangeoverMode(int mode);
    int SavedChangeoverRpm = 0;

    // ---- temperature sensor curves ----
    void BuildGasTempCurve(unsigned sensorWord);
    void BuildReducerTempCurve(bool ecuCurve);
    int GetCustomCurveHeader(int i) const;
    int GetCustomCurvePoint(int i) const;
    int GetGasTempSensorType() const;
    int GetReducerTempSensorType() const;
    void SetGasTempSensorType(int type);
    void SetReducerTempSensorType(int type);

    // ---- configuration name, notes, identity, file information ----
    QByteArray GetConfigName();
    void SetConfigName(const QByteArray &text);
    bool ReadEcuIdentity();
    QByteArray GetConfigNote() const { return NoteText; }
    QByteArray GetFirmwareVersionText() const { return Info.firmwareVersion; }
    QByteArray GetSoftwareVersionText() const { return Info.pcVersion; }
    QByteArray GetPcVersionText() const { return Info.windowsVersion; }
    int GetLastDownloadDate() const { return Slot("LastDownloadDate")[0]; }
    void SetFileInfoText(int k, const QByteArray &text);
    FileInfo Info;

    // ---- diagnosis entries and temperature tables ----
    int GetErrorEntry(int index, int bank);
    // The setters: true once the ECU took the value (the image then holds it); false when the
    // write failed or the place is outside the table (nothing changed).
    bool SetErrorEntry(int index, int bank, int value);
    int GetDiagnosisCell(int row, int col) const;
    bool SetDiagnosisCell(int row, int col, int value);
    double GetTempThreshold(int i) const;
    void SetTempThreshold(int i, double degC);
    double GetReducerTempLimit(int i) const;
    void SetReducerTempLimit(int i, double degC);
    int GetGasTempPoint(int i) const;
    void SetGasTempPoint(int i, int degC);
    int GetGasTempCorrection(int i) const;
    void SetGasTempCorrection(int i, unsigned value);
    int GetReducerTempCorrection(int i) const;
    void SetReducerTempCorrection(int i, unsigned value);
    int GetGasTempCorrPoint(int i) const;
    void SetGasTempCorrPoint(int i, int degC);
    int GetReducerTempCorrPoint(int i) const;
    void SetReducerTempCorrPoint(int i, int degC);
    int GetReducerTempPoint(int i) const;
    void SetReducerTempPoint(int i, int degC);

    // ---- pressure corrections and split fuel ----
    void SetPressureCorrection(int i, double percent);
    double GetPressurePoint(int i) const;
    void SetPressurePoint(int i, double bar);
    int GetSplitFuelValue(int i) const;
    void SetSplitFuelValue(int i, int value);
    double GetSplitFuelLoad(int i) const;
    void SetSplitFuelLoad(int i, double load);
    // The load (bar) that SetSplitFuelLoad stores for `load`: limited (reading the injector type)
    // and cut to its 0.05 bar step.
    double SplitFuelLoadAsStored(double load);

    // ---- maintenance-service block and gas-switch counters ----
    bool GetServiceFlag(int k) const;
    // Sets or clears flag k (0-2) of the block: writes element 0 of parameter 227 and stores it
    // in the image when the write succeeds. False when the write failed (the image is unchanged)
    // or k is outside 0-2 (nothing is written). With the link closed the protocol object's
    // answer to the write decides.
    bool SetServiceFlag(int k, bool on);
    int GetServiceInterval() const;
    int GetServiceValue() const;
    QByteArray GetServiceText();
    // Writes the whole block (hours limited to 0-20000, a code outside 0-0x9999 sent as 0, at
    // most 20 characters of text, the flags as the image holds them) and stores elements 1-24
    // when the write succeeds. False when the write failed; the image is then unchanged.
    bool WriteServiceBlock(int hours, int code, const QByteArray &text);
    bool ReadGasDisableInfo();

    // ---- lambda probes and lambda type ----
    int GetLambdaProbeCount() const;
    bool HasSecondLambdaProbe() const;
    void SetLambdaProbeCount(int n);
    bool IsLambdaProbeEnabled(int k) const;
    int GetLambdaProbeMode(int k) const;
    void SetLambdaProbeMode(int k, int mode);
    bool IsLambdaInverted() const;
    bool IsLambdaTypeBit1() const;
    bool IsLambdaTypeSigned() const;
    void ResetLambdaTargets();
    bool ApplyLambdaTypeDefaults();
    bool TipiLambdaValid() const { return IsParamValid("TipiLambda"); }

    // ---- injection sequence ----
    int GetInjectionSequence(int row, int col) const;
    void SetInjectionSequence(int row, int col, int value);
    bool IsCylinderSelectable(int col) const;
    void ResetInjectionSequence();
    int ReadInjectionSequence();
    bool RotateInjectionSequence(int n);

    // ---- sensor-type and capability bits ----
    bool IsLevelSensorInverted() const;
    bool IsTpsTypeBit0() const;
    bool ReadTempSensorTypes();
    bool CapabilitiesValid() const { return IsParamValid("EcuCapabilities"); }
    bool SupportsLambdaSignal() const;
    bool SupportsInjectorHeating() const;
    bool SupportsLowGasTempChangeover() const;
    bool SupportsRpmSignalType() const;
    bool SupportsObdSelectiveErrorClear() const;
    bool SupportsObdFullErrorClear() const;
    bool SupportsExtraInjectionCut() const;
    bool SupportsHotGasStart() const;
    bool SupportsValvetronikMultiAir() const;
    bool SupportsTwoCylinderEngines() const;
    bool SupportsStartAndStop() const;
    bool SupportsStartsLimit() const;
    bool SupportsPetrolOnMinGasTime() const;
    bool SupportsLevelSensorType5() const;
    bool SupportsReducerTempSensorType() const;
    bool SupportsHighTempDiagnosis() const;
    bool SupportsTankEmptying() const;
    bool SupportsIdleAdaptivityLock() const;
    bool SupportsAdvancedAutocal() const;

    // ---- PC-side maps ----
    std::array<std::int32_t, 144> KRefMap{};        // K reference map, 12 x 12
    std::array<std::int32_t, 216> PetrolMapLocal{}; // PC copy of the petrol map, 18 x 12

    // ---- protocol object ----
    // The protocol object in force, or a stand-in that refuses everything.
    ProtocolObject &Proto() const;
    bool HasProtocol() const;
    // Descriptor of parameter n: the table entry with the width/sign bits given.
    static std::int32_t Desc(int n, int bits = 0);
    // Descriptor of a quantity named by its image slot group, from its row in the parameter
    // table for the layout in force (the row of the other layout when only that one has it):
    // number, width and sign, for one element; WholeSlotDesc names all its elements.
    std::int32_t SlotDesc(const char *slot) const;
    std::int32_t WholeSlotDesc(const char *slot) const;

signals:
    // The image's K map was replaced as a whole (read from the ECU or loaded from a file or a
    // default configuration): what was edited on the map before no longer applies to it.
    void kMapReplaced();

private:
    bool ReadTarget();
    bool Reconnect(int timeoutMs);
    void ShowLinkMessage(unsigned icon);
    void SetImageDefaults();
    bool ServeRule(int n, int rule, std::int32_t raw, double *out) const;
    // The raw value the generic setters write for v (slot: the scalar's present raw value,
    // whose kept bits some rules carry over); false when v cannot be converted.
    bool ScalarRaw(const paramdict::Entry &e, double v, std::int32_t slot, std::int32_t *raw) const;
    bool ElementRaw(const paramdict::Entry &e, int i, double v, std::int32_t *raw) const;
    // The value the generic getters give for a raw value.
    double ScalarValue(const paramdict::Entry &e, std::int32_t raw) const;
    double ElementValue(const paramdict::Entry &e, int i, std::int32_t raw) const;
    void MarkChanged(); // SetModified, then the name flag cleared when set
    // Sets or clears one bit of a two-word flag slot in the ECU; the image takes the words, and
    // MarkChanged runs, once the write succeeded (true).
    bool WriteSlotBit(const char *slot, int word, int bit, bool value);
    // Writes element i of a slot's parameter; the image keeps it, and the name flag is cleared,
    // once the write succeeded (true).
    bool WriteSlotElement(const char *slot, int i, std::int32_t raw);
    void ClearNameFlagIfSet();
    bool CheckCapability(int element, int mask) const;
    const int *SequencePattern() const;

    bool Modified = false;                // the image differs from what was last saved or read
    QTimer *TimerIO = nullptr;            // the link poll, 3000 ms, bound to TimerIOTimer
    bool m_kDiffMapDiffers = false;       // the K map loaded from a file differs from the kept one
    bool m_petrolMapDiffers = false;      // the petrol map loaded from a file differs from the kept one
    bool m_petrolWriteBackFailed = false; // the last load's petrol map did not all reach the ECU
    bool m_tickRunning = false;
    int m_editionCache = -1; // -1 not asked yet, else the answer for the oscilloscope and LEDs
    std::unique_ptr<LanguageFile> m_languageFile;
    std::map<std::string, bool, std::less<>> m_valid;
};

// The one instance, set by the constructor (null before and after).
extern TStreamDati *StreamDati;
