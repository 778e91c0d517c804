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

// Every slot group of the image that a transfer item moves, by its name in the parameter
// table (src/data/dict), which gives its element count, numbers, widths and shapes; the names
// are those of the data module's image groups. Quantities that the two layouts keep under
// different numbers share one group (e.g. ReducerCorrRif: 42 older, 92 extended).
// clang-format off
#define GW_XFER_SLOTS(X) \
    X(ConfigFlags) X(FeatureFlags) X(TickPeriod) X(TipoSensoreTemperaturaGas) X(ParametriTempMotore)                 \
    X(EcuTempMotore) X(RifTempiK) X(RifGiriK) X(TOpenLoop) X(MappaK) X(EcuIdentity) X(EcuCapabilities)               \
    X(TipoDiLambda) X(RifLambda) X(RitardoLetturaSonda) X(TempoSondaFredda) X(RifSupSondaFredda)                     \
    X(RifInfSondaFredda) X(RifSupSondaCalda) X(RifInfSondaCalda) X(RifGiri) X(InjectionSequence) X(SmagrimentoExtra) \
    X(EcuBlock13) X(ReducerChangeoverTemp) X(GasChangeoverTemp) X(GiriPerCambio) X(RitardoMinimoCambio)              \
    X(LevelLearnedMinMax) X(NumeroCilindri) X(InjectorTypeMarker) X(EcuWord193) X(TagliaIniettore) X(EcuByte23)      \
    X(EcuTime24) X(EcuArray25) X(TipoDiTps) X(Abilitazione) X(ErrorFlags) X(Azione) X(TempoCicchetto) X(TipoSensore) \
    X(RifSensore) X(InjectionTable38) X(InjectionTable39) X(ReducerCorrRif) X(GasCorrRif) X(ReducerCorrCoeff)        \
    X(GasCorrCoeff) X(InjectionMap44) X(InjectionTable45) X(ChangeoverMap46) X(GasTempPoints) X(FilterRpm)           \
    X(CutoffParams) X(GiriCutoff) X(TempoCutoff) X(TipoIniezione) X(DescrizAuto) X(TempoInjContinua)                 \
    X(CorrenteMantenimento) X(GasOperatingTime) X(PetrolOperatingTime) X(TempoRitBenzina) X(EcuByte67) X(EcuByte68)  \
    X(EmulationLevel70) X(LivelloAlto) X(LivelloBasso) X(TempoMaxCorrenteCutoff) X(TempoMaxCorrente) X(Cilindrata)   \
    X(StartsCounter) X(InjectorTime79) X(TempDiagnosi) X(TempoChiusuraIniettore) X(TempoAperturaIniettore)           \
    X(Counter85) X(Counter88) X(Table95) X(Table96) X(FilterTime) X(PetrolRangeUpperRpm) X(EmulationPair101)         \
    X(EmulationTemp102) X(EmulationMap103) X(PressRetropassaggio) X(ReducerTempLimits) X(RifPressAss)                \
    X(MonofuelLimits) X(CoeffPressAss) X(EmulationByte106) X(SogliaFlussoSubsonico) X(EmulationByte107)              \
    X(ExtByte107) X(FilterActivity) X(ExtByte108) X(TempoSovrapposizione) X(TemperaturaAccensioneGas)                \
    X(EmissionMapPoints) X(RitardoPassaggioTempGas) X(LambdaTargetRows) X(ExtTable112) X(Sez3Map) X(ExtRowTable113)  \
    X(Sez3RowTable) X(ExtMap114) X(Sez3ColTable) X(ExtTable115) X(EnrichmentTrim) X(ObdType) X(FreqHoldingCurrent)   \
    X(ValPercHoldingCurrent) X(PressureSensorCalibration) X(SafetyTime) X(KFactor) X(RifPressDiff) X(CoeffPressDiff) \
    X(TempoMortoIniettoreBenzina) X(TempoMortoIniettoreGas) X(TempoFuoriStabilizzato) X(KFiltro)                     \
    X(RiferimentiSondaLambda) X(RitardoEmulazioneRicca) X(EmissionTimePoints) X(Opzione1) X(RitardoGiriEmulazione)   \
    X(SmagrimentoRientroCutoff) X(NumeroIniettateSmagrimento) X(ParamMapEsterno) X(TempoEmulazioneMagra)             \
    X(SafeDelay) X(TInjDefault) X(TemperaturaAutotaratura) X(ScartoMinimoTaratura) X(TInjBenzMaxCambio)              \
    X(SpostamentoTaratura) X(TipoIniettoreSoftware) X(MappaCorrAutotaratura) X(GiriAutotaratura)                     \
    X(ParametriAutotaratura) X(TInjFiltro) X(PressBassaRetropas) X(EcuTable153) X(EcuTimes154)                       \
    X(TempiExtraIniettate) X(TempoMaxExtraInjBenz) X(TInjBenzMaxCambioExt) X(CorrSecondaBancata)                     \
    X(TemperaturaAccensione) X(RitardoPassaggioGas) X(PetrolStrategyTimes) X(PetrolStrategyRpm) X(Sez4Pair163)       \
    X(RifMapAnticipo) X(RifGiriAnticipo) X(MapAnticipo) X(EmulazionePosteriore) X(TipiLambda) X(ExtGasTempTable171)  \
    X(GasExclusionMask) X(ExtTable172) X(ExtWord173) X(ExtByte174) X(LambdaOffset) X(DifMaxLevel)                    \
    X(RitardoMinimoCambioHigh) X(EmulationPair179) X(SmagrimentoMin) X(Counter181) X(Counter182)                     \
    X(AdaptationOptions) X(AdaptationTable) X(ChangeoverTable189) X(EmulationByte191) X(TemperaturaGasCaldo)         \
    X(SplitFuelLoads) X(SplitFuelValues) X(KFactorParam) X(RpmForSplitFuel) X(OverPressure)                          \
    X(InstantChangeoverValues) X(ServiceBlock) X(AutocalPetrolTimes) X(PetrolMap) X(PetrolMapCounts) X(EcuTable206)  \
    X(InjectorActivationDelay) X(Sez4Map208) X(Sez4Map209) X(Sez4Map210) X(Sez4Map211) X(Sez4Map212) X(StartsLimit)  \
    X(SogliaLetturaGiri) X(Sez4Map215) X(MappaDifferenzeK) X(AutocalStatus) X(AutocalThresholds) X(InjectorHeating)  \
    X(Sez5Byte230) X(InjectorHeatingTemps) X(InjectionPair232) X(AutocalAreaCounts) X(AutocalRowFlags)               \
    X(ServiceCounters) X(LastDownloadDate)
// clang-format on

enum class Slot : int {
#define GW_XFER_SLOT_ENUM(name) name,
    GW_XFER_SLOTS(GW_XFER_SLOT_ENUM)
#undef GW_XFER_SLOT_ENUM
        None
};
constexpr int kSlotCount = int(Slot::None);
// Element count of a slot group, as the parameter table gives it (0 for Slot::None).
int slotSize(Slot s);
// The group's name as written above ("MappaK"); "" for Slot::None.
const char *slotName(Slot s);

// Validity flags kept beside some parameters (true: the ECU holds the parameter).
enum class Validity : int {
    None = -1,
    FeatureFlags,             // option words, items 1 and 2
    EcuCapabilities,          // item 14
    SmagrimentoExtra,         // items 32 and 42
    InjectionTable39,         // 56
    InjectionTable45,         // 63
    GasTempPoints,            // 66
    CutoffParams,             // 70
    PetrolRangeUpperRpm,      // 104 and 203
    ExtByte108,               // 119
    TemperaturaAccensioneGas, // 122
    TipiLambda,               // 193
    AdaptationTable,          // 211
    SplitFuelLoads,           // 219
    RpmForSplitFuel,          // 222
    InstantChangeoverValues,  // 224
    ServiceBlock,             // 225
    InjectorActivationDelay,  // 238
    InjectorHeatingTemps,     // 259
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
    explicit TransferFailure(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace transfer
