#pragma once
// Flags, group bits and the names of the image pieces that the whole-configuration transfer
// moves. No Qt widgets; used by the engine, its item table and whoever hosts the image.
#include "data/TransferRequest.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace transfer {

// ECU commands used by a run.
constexpr int CMD_QUERY_MAP_SIZE = 4;
constexpr int CMD_INIT_LOAD_SAVE = 0x11;
constexpr int CMD_RESTART = 0x12;

// The K map never exceeds these in the image (rows: time breakpoints; the map has rows + 1).
constexpr int kMaxKMapRows = 12;
constexpr int kMaxKMapCols = 12;

// Every slot group of the image that a transfer item moves, with its element count (one
// signed 32-bit slot per element; maps row after row). Quantities that the two layouts keep
// under different numbers share one group (e.g. ReducerCorrRif: 42 older, 92
// extended). The names are those of the data module's image groups.
#define GW_XFER_SLOTS(X)                                                                       \
    X(ConfigFlags, 2) X(FeatureFlags, 2) X(TickPeriod, 1) X(TipoSensoreTemperaturaGas, 1)       \
    X(ParametriTempMotore, 5) X(EcuTempMotore, 30) X(RifTempiK, 12) X(RifGiriK, 12)             \
    X(TOpenLoop, 12) X(MappaK, 13 * 12) X(EcuIdentity, 20) X(EcuCapabilities, 30)               \
    X(TipoDiLambda, 1) X(RifLambda, 1) X(RitardoLetturaSonda, 1) X(TempoSondaFredda, 1)         \
    X(RifSupSondaFredda, 1) X(RifInfSondaFredda, 1) X(RifSupSondaCalda, 1)                      \
    X(RifInfSondaCalda, 1) X(RifGiri, 12) X(InjectionSequence, 16) X(SmagrimentoExtra, 1)       \
    X(EcuBlock13, 5) X(ReducerChangeoverTemp, 1) X(GasChangeoverTemp, 1) X(GiriPerCambio, 1)    \
    X(RitardoMinimoCambio, 1) X(LevelLearnedMinMax, 1) X(NumeroCilindri, 1)                     \
    X(InjectorTypeMarker, 1) X(EcuWord193, 1) X(TagliaIniettore, 1) X(EcuByte23, 1)             \
    X(EcuTime24, 1) X(EcuArray25, 10) X(TipoDiTps, 1) X(Abilitazione, 5) X(ErrorFlags, 5)       \
    X(Azione, 9) X(TempoCicchetto, 1) X(TipoSensore, 1) X(RifSensore, 4)                        \
    X(InjectionTable38, 8) X(InjectionTable39, 8) X(ReducerCorrRif, 10)                 \
    X(GasCorrRif, 10) X(ReducerCorrCoeff, 9) X(GasCorrCoeff, 9)                       \
    X(InjectionMap44, 40) X(InjectionTable45, 5) X(ChangeoverMap46, 18) X(GasTempPoints, 9)     \
    X(FilterRpm, 1) X(CutoffParams, 2) X(GiriCutoff, 1) X(TempoCutoff, 1) X(TipoIniezione, 1)   \
    X(DescrizAuto, 30) X(TempoInjContinua, 1) X(CorrenteMantenimento, 1)                        \
    X(GasOperatingTime, 1) X(PetrolOperatingTime, 1) X(TempoRitBenzina, 1) X(EcuByte67, 1)      \
    X(EcuByte68, 1) X(EmulationLevel70, 1) X(LivelloAlto, 1) X(LivelloBasso, 1)                 \
    X(TempoMaxCorrenteCutoff, 1) X(TempoMaxCorrente, 2) X(Cilindrata, 1) X(StartsCounter, 1)    \
    X(InjectorTime79, 1) X(TempDiagnosi, 4) X(TempoChiusuraIniettore, 1)                        \
    X(TempoAperturaIniettore, 1) X(Counter85, 1) X(Counter88, 1) X(Table95, 15) X(Table96, 15)  \
    X(FilterTime, 1) X(PetrolRangeUpperRpm, 1) X(EmulationPair101, 2) X(EmulationTemp102, 1)    \
    X(EmulationMap103, 48) X(PressRetropassaggio, 12) X(ReducerTempLimits, 2)                   \
    X(RifPressAss, 15) X(MonofuelLimits, 4) X(CoeffPressAss, 15) X(EmulationByte106, 1)         \
    X(SogliaFlussoSubsonico, 1) X(EmulationByte107, 1) X(ExtByte107, 1) X(FilterActivity, 1)    \
    X(ExtByte108, 1) X(TempoSovrapposizione, 1) X(TemperaturaAccensioneGas, 9)                  \
    X(EmissionMapPoints, 4) X(RitardoPassaggioTempGas, 8) X(LambdaTargetRows, 36)               \
    X(ExtTable112, 8) X(Sez3Map, 144) X(ExtRowTable113, 2) X(Sez3RowTable, 12)                  \
    X(ExtMap114, 64) X(Sez3ColTable, 12) X(ExtTable115, 8) X(EnrichmentTrim, 1) X(ObdType, 1)   \
    X(FreqHoldingCurrent, 1) X(ValPercHoldingCurrent, 1) X(PressureSensorCalibration, 6)        \
    X(SafetyTime, 1) X(KFactor, 1) X(RifPressDiff, 15) X(CoeffPressDiff, 15)                    \
    X(TempoMortoIniettoreBenzina, 1) X(TempoMortoIniettoreGas, 1)                               \
    X(TempoFuoriStabilizzato, 1) X(KFiltro, 3) X(RiferimentiSondaLambda, 12)                    \
    X(RitardoEmulazioneRicca, 12) X(EmissionTimePoints, 4) X(Opzione1, 2)                       \
    X(RitardoGiriEmulazione, 1) X(SmagrimentoRientroCutoff, 1) X(NumeroIniettateSmagrimento, 1) \
    X(ParamMapEsterno, 4) X(TempoEmulazioneMagra, 1) X(SafeDelay, 1) X(TInjDefault, 16)         \
    X(TemperaturaAutotaratura, 1) X(ScartoMinimoTaratura, 2) X(TInjBenzMaxCambio, 1)            \
    X(SpostamentoTaratura, 1) X(TipoIniettoreSoftware, 2) X(MappaCorrAutotaratura, 16)          \
    X(GiriAutotaratura, 1) X(ParametriAutotaratura, 3) X(TInjFiltro, 8)                         \
    X(PressBassaRetropas, 1) X(EcuTable153, 10) X(EcuTimes154, 10) X(TempiExtraIniettate, 3)    \
    X(TempoMaxExtraInjBenz, 1) X(TInjBenzMaxCambioExt, 1) X(CorrSecondaBancata, 12)             \
    X(TemperaturaAccensione, 9) X(RitardoPassaggioGas, 8) X(PetrolStrategyTimes, 4)             \
    X(PetrolStrategyRpm, 2) X(Sez4Pair163, 2) X(RifMapAnticipo, 5) X(RifGiriAnticipo, 8)        \
    X(MapAnticipo, 40) X(EmulazionePosteriore, 2) X(TipiLambda, 1) X(ExtGasTempTable171, 16)    \
    X(GasExclusionMask, 1) X(ExtTable172, 16) X(ExtWord173, 1) X(ExtByte174, 1)                 \
    X(LambdaOffset, 1) X(DifMaxLevel, 12) X(RitardoMinimoCambioHigh, 1) X(EmulationPair179, 2)  \
    X(SmagrimentoMin, 1) X(Counter181, 1) X(Counter182, 1) X(AdaptationOptions, 2)              \
    X(AdaptationTable, 72) X(ChangeoverTable189, 12) X(EmulationByte191, 1)                     \
    X(TemperaturaGasCaldo, 1) X(SplitFuelLoads, 10) X(SplitFuelValues, 10) X(KFactorParam, 4)   \
    X(RpmForSplitFuel, 1) X(OverPressure, 1) X(InstantChangeoverValues, 4) X(ServiceBlock, 25)  \
    X(AutocalPetrolTimes, 18) X(PetrolMap, 216) X(PetrolMapCounts, 216) X(EcuTable206, 12)      \
    X(InjectorActivationDelay, 1) X(Sez4Map208, 144) X(Sez4Map209, 36) X(Sez4Map210, 36)        \
    X(Sez4Map211, 36) X(Sez4Map212, 36) X(StartsLimit, 1) X(SogliaLetturaGiri, 1)               \
    X(Sez4Map215, 18) X(MappaDifferenzeK, 144) X(AutocalStatus, 10) X(AutocalThresholds, 10)    \
    X(InjectorHeating, 6) X(Sez5Byte230, 1) X(InjectorHeatingTemps, 4) X(InjectionPair232, 2)   \
    X(AutocalAreaCounts, 10) X(AutocalRowFlags, 12) X(ServiceCounters, 3)                       \
    X(LastDownloadDate, 1)

enum class Slot : int {
#define GW_XFER_SLOT_ENUM(name, n) name,
    GW_XFER_SLOTS(GW_XFER_SLOT_ENUM)
#undef GW_XFER_SLOT_ENUM
        None
};
constexpr int kSlotCount = int(Slot::None);
// Element count of a slot group (0 for Slot::None).
int slotSize(Slot s);
// The group's name as written above ("MappaK"); "" for Slot::None.
const char *slotName(Slot s);

// Validity flags kept beside some parameters (true: the ECU holds the parameter).
enum class Validity : int {
    None = -1,
    FeatureFlags,            // option words, items 1 and 2
    EcuCapabilities,         // item 14
    SmagrimentoExtra,        // items 32 and 42
    InjectionTable39,        // 56
    InjectionTable45,        // 63
    GasTempPoints,           // 66
    CutoffParams,            // 70
    PetrolRangeUpperRpm,     // 104 and 203
    ExtByte108,              // 119
    TemperaturaAccensioneGas, // 122
    TipiLambda,              // 193
    AdaptationTable,         // 211
    SplitFuelLoads,          // 219
    RpmForSplitFuel,         // 222
    InstantChangeoverValues, // 224
    ServiceBlock,            // 225
    InjectorActivationDelay, // 238
    InjectorHeatingTemps,    // 259
    Count
};
constexpr int kValidityCount = int(Validity::Count);

// The vehicle description kept with the image and in the file only (never in the ECU).
struct FileInfoBlock {
    QByteArray description; // at most 50 characters
    QByteArray euroClass;   // at most 10
    QByteArray engine;      // at most 50
    QByteArray ecu;         // at most 50
    QByteArray gearbox;     // at most 50
    int displacement = 1600;
    int valves = 0;
    int cylinders = 0;
    int modelYear = 0;
    double power = 0.0;
    bool operator==(const FileInfoBlock &) const = default;
};

// The three provenance texts moved by the end step (8-bit, without their terminators).
struct ProvenanceTexts {
    QByteArray firmware; // at most 19 characters
    QByteArray program;  // at most 19
    QByteArray windows;  // at most 80 kept from a file
    bool operator==(const ProvenanceTexts &) const = default;
};

// The data module's message texts that a run shows.
struct TransferMessages {
    QString errReadFile;
    QString errInitLoadSave;
    QString errEndLoadSave;
    QString errInjNotComp0;
    QString errInjNotComp1;
    QString errConn;
    QString retray;
    QString continueText;
};

// The one failure of a run: any failing step raises it; the run catches it, closes the
// link and offers the retry. The file store's own errors are caught the same way.
class TransferFailure : public std::runtime_error {
public:
    explicit TransferFailure(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace transfer
