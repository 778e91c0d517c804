/*
 * Turns a compact source table into the parameter dictionary and answers lookups on it. Each
 * source row's shape text is parsed into width, sign and dimensions, and the built rows are kept
 * in a function-local static vector that is made on the first call to entries() and reused
 * afterwards. find and findServed pick the row that gives a number its meaning in one layout,
 * falling back to a row of both layouts or to any row the accessor serves. The findSlot overloads
 * look a quantity up by its slot group name, and slotGroups merges the rows sharing a name into
 * one group sized for the largest of them.
 */
#include "data/dict/ParamDictionary.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace paramdict {
namespace {

// One source row. Shape: width and sign ("8u", "8s", "16u", "16s"), then nothing (scalar),
// "[a]" (1-D) or "[r][c]" (map); "R" and "C" stand for the K map's rows and columns.
struct Source {
    // Parameter number as the ECU knows it; the same number may appear twice, once per layout,
    // with different meanings.
    int number;
    // Which layout the row belongs to; find and findSlot prefer a row of the asked layout and fall
    // back to a Both row.
    Layout layout;
    // Row name; it also becomes the slot group name when `slot` is null.
    const char *name;
    // Number of the same quantity in the other layout, or -1; for example 15 and 117 point at each
    // other.
    int other;
    // Shape text parsed by build; "R" and "C" stand for the K map's maximum rows and columns.
    const char *shape;
    Rule rule;
    // Served bits saying which accessors use this row's rule; TO placed here sets no accessor bit,
    // so findServed skips such rows for every kind.
    std::uint8_t served;
    // Flags bits such as Fresh, NotMoved and ReadOnly, copied unchanged into the Entry.
    std::uint8_t flags;
    // Shared slot group name, or nullptr to use `name`; 15 older and 117 extended both say
    // "ReducerChangeoverTemp", so they share one image group.
    const char *slot;
    // Human-readable note of how the raw value is read, copied into Entry::ruleText.
    const char *text;
};

// One-letter and short aliases keep each table row on one line; B, O and X pick the layout column.
constexpr Layout B = Layout::Both;
constexpr Layout O = Layout::Older;
constexpr Layout X = Layout::Extended;
// GS marks rows served by the scalar getter and setter, and GASA rows served by the element getter
// and setter.
constexpr std::uint8_t GS = G | S;
constexpr std::uint8_t GASA = GA | SA;
// T marks rows that only the typed accessors of the data module convert.
constexpr std::uint8_t T = TypedAcc;
// TO is a Flags value used in the served column; its bit (0x20) matches none of G, S, GA, SA or
// TypedAcc.
constexpr std::uint8_t TO = TransferOnly;

// clang-format off
const Source kSource[] = {
    {0, B, "EcuIdentity", -1, "8u[20]", Rule::Raw, T, ReadOnly, nullptr, "raw; the transfer only reads it"},
    {1, B, "EcuResetMark", -1, "8u", Rule::Raw, T, 0, nullptr, "raw; bit 0 set: the ECU waits for a configuration"},
    {2, B, "EcuRunState", -1, "8u", Rule::Raw, T, NotMoved | ReadOnly, nullptr, "raw; 172 = application running"},
    {3, B, "ConfigFlags", -1, "16u[2]", Rule::Typed, T, 0, nullptr, "bit flags"},
    {4, B, "TipoDiLambda", -1, "8u", Rule::LambdaTypeIndex, GS | T, 0, nullptr, "index of the code in 2, 40, 25, 4, 136, 64"},
    {5, B, "RifLambda", -1, "8u", Rule::Volt, GS | T, 0, nullptr, "volt"},
    {6, B, "RitardoLetturaSonda", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {7, B, "TempoSondaFredda", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {8, B, "RifSupSondaFredda", -1, "8u", Rule::Volt, GS | T, 0, nullptr, "volt"},
    {9, B, "RifInfSondaFredda", -1, "8u", Rule::Volt, GS | T, 0, nullptr, "volt"},
    {10, B, "RifSupSondaCalda", -1, "8u", Rule::Volt, GS | T, 0, nullptr, "volt"},
    {11, B, "RifInfSondaCalda", -1, "8u", Rule::Volt, GS | T, 0, nullptr, "volt"},
    {12, B, "RifGiri", -1, "16u[12]", Rule::Raw, T, 0, nullptr, "raw (rpm)"},
    {13, O, "InjectionSequence", 160, "8u[2][8]", Rule::Raw, T, 0, nullptr, "row 0 cylinder numbers (182 = none), row 1 output masks"},
    {13, X, "EcuBlock13", -1, "8u[5]", Rule::Raw, TO, ReadOnly, nullptr, "raw"},
    {14, O, "EcuInjectionSequence", -1, "8u[8]", Rule::Raw, T, NotMoved, nullptr, "raw (cylinder numbers)"},
    {14, X, "SmagrimentoExtra", 22, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {15, O, "TemperaturaCambio", 117, "8u", Rule::CurveB, GS | T, 0, "ReducerChangeoverTemp", "reducer-temperature threshold, curve B"},
    {15, X, "TemperaturaCambio", 117, "8u", Rule::CurveA, GS | T, 0, "GasChangeoverTemp", "gas-temperature threshold, curve A"},
    {16, B, "GiriPerCambio", -1, "16u", Rule::EvenRpm, GS | T, 0, nullptr, "rpm AND 0xFFFE; bit 0 the changeover mode"},
    {17, B, "RitardoMinimoCambio", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {18, B, "LevelLearnedMinMax", -1, "16u", Rule::Raw, GS, 0, nullptr, "low byte minimum, high byte maximum level"},
    {20, B, "NumeroCilindri", -1, "8u", Rule::PulseCountIndex, GS | T, 0, nullptr, "pulse count index; bit 6 mode, bit 7 no type"},
    {21, B, "InjectorTypeMarker", -1, "8u", Rule::Raw, T, 0, nullptr, "raw"},
    {22, O, "SmagrimentoExtra", 14, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {22, X, "TagliaIniettore", -1, "8s", Rule::Raw, TO, 0, nullptr, "raw"},
    {23, B, "EcuByte23", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {24, B, "EcuTime24", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {25, B, "EcuArray25", -1, "8u[10]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {26, B, "TipoDiTps", -1, "8u", Rule::Raw, GS | T, 0, nullptr, "raw (code)"},
    {27, B, "NoteConfig", -1, "8u[48]", Rule::Typed, T, 0, nullptr, "characters of the note text; moved in the older layout only"},
    {28, O, "Abilitazione", 58, "8u[5]", Rule::Typed, T, 0, nullptr, "bit mask"},
    {29, O, "ErrorFlags", 57, "8u[5]", Rule::Typed, T, 0, nullptr, "bit mask"},
    {30, B, "LastDownloadDate", -1, "16u", Rule::Typed, T, 0, nullptr, "day number, day 0 = 30 December 1899"},
    {31, O, "Azione", 49, "8u[3][3]", Rule::Raw, T, 0, nullptr, "raw"},
    {31, X, "TempoCicchetto", 110, "8u", Rule::X002, GS, 0, nullptr, "x0.02"},
    {32, B, "ErrorInjectors0", -1, "8u", Rule::Raw, 0, NotMoved, nullptr, "bit per injector"},
    {33, B, "ErrorInjectors1", -1, "8u", Rule::Raw, 0, NotMoved, nullptr, "bit per injector"},
    {34, B, "ErrorInjectors0High", -1, "8u", Rule::Raw, 0, NotMoved, nullptr, "bit per injector"},
    {35, B, "ErrorInjectors1High", -1, "8u", Rule::Raw, 0, NotMoved, nullptr, "bit per injector"},
    {36, B, "TipoSensore", -1, "8u", Rule::Typed, T, 0, nullptr, "code; bit 7 = inverted sensor"},
    {37, B, "RifSensore", -1, "8u[4]", Rule::Typed, T, 0, nullptr, "raw level"},
    {38, O, "InjectionTable38", -1, "16u[8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {39, O, "InjectionTable39", -1, "8u[8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {42, O, "Rif", 92, "8u[10]", Rule::Typed, T, 0, "ReducerCorrRif", "reducer-temperature correction breakpoints; 0 and 9 raw, 1-8 curve B"},
    {42, X, "Rif", 92, "8u[10]", Rule::Typed, T, 0, "GasCorrRif", "gas-temperature correction breakpoints; 0 and 9 raw, 1-8 curve A"},
    {43, O, "Coeff", 93, "8u[9]", Rule::Typed, T, 0, "ReducerCorrCoeff", "raw 0-200 (percent + 100), reducer-temperature corrections"},
    {43, X, "Coeff", 93, "8u[9]", Rule::Typed, T, 0, "GasCorrCoeff", "raw 0-200 (percent + 100), gas-temperature corrections"},
    {44, O, "InjectionMap44", -1, "8u[5][8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {45, O, "InjectionTable45", -1, "8u[5]", Rule::Raw, TO, 0, nullptr, "raw"},
    {46, O, "ChangeoverMap46", -1, "8u[2][9]", Rule::Raw, TO, 0, nullptr, "raw"},
    {47, O, "GasTempPoints", -1, "8u[9]", Rule::CurveA, T, 0, nullptr, "curve A, whole degrees"},
    {48, O, "FilterRpm", -1, "16u", Rule::Raw, GS, 0, nullptr, "raw (rpm)"},
    {49, X, "Azione", 31, "8u[3][3]", Rule::Raw, T, 0, nullptr, "raw"},
    {50, O, "CutoffParams", -1, "16u[2]", Rule::Typed, T, 0, nullptr, "element 0 raw (rpm), element 1 time"},
    {50, X, "GiriCutoff", -1, "16u", Rule::Raw, GS, 0, nullptr, "raw (rpm)"},
    {51, O, "SubCustomerCode", -1, "16u", Rule::Raw, T, 0, nullptr, "raw"},
    {51, X, "TempoCutoff", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {52, B, "TipoIniezione", -1, "8u", Rule::PlusOne, GS | T, 0, nullptr, "G raw + 1; S trunc(v - 1)"},
    {53, B, "DescrizAuto", -1, "8u[30]", Rule::Typed, T, 0, nullptr, "element 0 bit 7 name flag; 2-29 the configuration name"},
    {54, O, "TempoInjContinua", 162, "8u", Rule::X002, GS, 0, nullptr, "x0.02"},
    {55, B, "RifTempiK", -1, "16s[R]", Rule::Time, T, KMapRows, nullptr, "time, one per K-map row"},
    {56, B, "CorrenteMantenimento", -1, "8u", Rule::X01, GS, 0, nullptr, "x0.1"},
    {57, X, "ErrorFlags", 29, "8u[5]", Rule::Typed, T, 0, nullptr, "bit mask"},
    {58, X, "Abilitazione", 28, "8u[5]", Rule::Typed, T, 0, nullptr, "bit mask"},
    {59, B, "GasOperatingTime", -1, "16u", Rule::MinutesX20, GS, Fresh, nullptr, "minutes x20"},
    {60, B, "PetrolOperatingTime", -1, "16u", Rule::MinutesX20, GS, Fresh, nullptr, "minutes x20"},
    {61, B, "RifGiriK", -1, "16s[C]", Rule::Raw, T, KMapCols, nullptr, "raw (rpm), one per K-map column"},
    {62, B, "TempoRitBenzina", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw; 255 = off"},
    {64, B, "CustomerCode", -1, "8u", Rule::Raw, T, NotMoved, nullptr, "raw"},
    {67, B, "EcuByte67", -1, "8u", Rule::Raw, GS, Fresh | ReadOnly, nullptr, "raw"},
    {68, B, "EcuByte68", -1, "8u", Rule::Raw, GS, Fresh | ReadOnly, nullptr, "raw"},
    {70, O, "EmulationLevel70", -1, "8u", Rule::Volt, GS, 0, nullptr, "volt"},
    {71, B, "LivelloAlto", -1, "8u", Rule::Volt, GS | T, 0, nullptr, "volt"},
    {72, B, "LivelloBasso", -1, "8u", Rule::Volt, GS | T, 0, nullptr, "volt"},
    {73, O, "TempoMaxCorrenteCutoff", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {74, B, "TempoMaxCorrente", -1, "16u[2]", Rule::Time, GASA, 0, nullptr, "time"},
    {75, B, "Cilindrata", -1, "16u", Rule::RoundRaw, GS, 0, nullptr, "G raw (cc); S trunc(v + 0.5)"},
    {76, B, "MinPcVersion", -1, "16u", Rule::Raw, T, NotMoved | ReadOnly, nullptr, "lowest PC program version the ECU accepts"},
    {78, B, "StartsCounter", -1, "8u", Rule::Raw, GS, Fresh, nullptr, "raw; moved in the older layout only"},
    {79, O, "InjectorTime79", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {81, B, "TempDiagnosi", -1, "8u[4]", Rule::Typed, T, 0, nullptr, "older: 0-1 curve B, 2-3 curve A; extended: 0-1 curve A, 2-3 curve B"},
    {82, B, "TempoChiusuraIniettore", -1, "16u", Rule::Time, T, 0, nullptr, "time"},
    {83, B, "TempoAperturaIniettore", -1, "16u", Rule::Time, T, 0, nullptr, "time"},
    {84, B, "MappaK", -1, "8u[13][12]", Rule::Raw, T, KMapRows | KMapCols, nullptr, "raw 0-255; R + 1 rows in use (the last repeats the one before)"},
    {85, O, "Counter85", -1, "16u", Rule::MinutesX20, GS, Fresh, nullptr, "minutes x20"},
    {86, B, "OperatingSeconds", -1, "16u[3]", Rule::OperatingSecs, GASA, NotMoved, nullptr, "seconds; GA whole minutes fresh; SA writes 0"},
    {88, O, "Counter88", -1, "16u", Rule::Counter88, GS, Fresh, nullptr, "G raw x 20; S trunc(v x 0.05)"},
    {91, B, "RecommendedPcVersion", -1, "16u", Rule::Raw, T, NotMoved | ReadOnly, nullptr, "PC program version the ECU recommends"},
    {92, O, "RifMot", 42, "8u[10]", Rule::Typed, T, 0, "GasCorrRif", "gas-temperature correction breakpoints; 0 and 9 raw, 1-8 curve A"},
    {92, X, "RifMot", 42, "8u[10]", Rule::Typed, T, 0, "ReducerCorrRif", "reducer-temperature correction breakpoints; 0 and 9 raw, 1-8 curve B"},
    {93, O, "CoeffMot", 43, "8u[9]", Rule::Typed, T, 0, "GasCorrCoeff", "raw 0-200, gas-temperature corrections"},
    {93, X, "CoeffMot", 43, "8u[9]", Rule::Typed, T, 0, "ReducerCorrCoeff", "raw 0-200, reducer-temperature corrections"},
    {95, O, "Table95", -1, "16u[15]", Rule::Raw, TO, 0, nullptr, "raw"},
    {96, O, "Table96", -1, "16s[15]", Rule::Raw, TO, 0, nullptr, "raw"},
    {98, O, "FilterTime", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {100, O, "PetrolRangeUpperRpm", 177, "16u", Rule::Raw, GS, 0, nullptr, "raw (rpm)"},
    {101, O, "EmulationPair101", -1, "16u[2]", Rule::Raw, TO, 0, nullptr, "raw"},
    {102, O, "EmulationTemp102", -1, "8u", Rule::CurveB, GS | T, 0, nullptr, "curve B"},
    {103, O, "EmulationMap103", -1, "16u[4][12]", Rule::Raw, TO, 0, nullptr, "raw"},
    {103, X, "PressRetropassaggio", -1, "8u[12]", Rule::Raw, TO, 0, nullptr, "raw"},
    {104, O, "ReducerTempLimits", -1, "8u[2]", Rule::CurveB, T, 0, nullptr, "curve B"},
    {104, X, "RifPressAss", -1, "8u[15]", Rule::Raw, TO, 0, nullptr, "raw"},
    {105, O, "MonofuelLimits", -1, "16u[4]", Rule::MonofuelMixed, GASA, 0, nullptr, "elements 0-1 raw (injections), 2-3 time"},
    {105, X, "CoeffPressAss", -1, "16s[15]", Rule::Raw, TO, 0, nullptr, "raw"},
    {106, O, "EmulationByte106", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {106, X, "SogliaFlussoSubsonico", -1, "8u", Rule::X001, GS, 0, nullptr, "x0.01"},
    {107, O, "EmulationByte107", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {107, X, "ExtByte107", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {108, O, "FilterActivity", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {108, X, "ExtByte108", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {109, B, "TempoSovrapposizione", -1, "8u", Rule::X002, GS, 0, nullptr, "x0.02"},
    {110, O, "TempoCicchetto", 31, "8u", Rule::X002, GS, 0, nullptr, "x0.02"},
    {110, X, "TemperaturaAccensioneGas", -1, "8u[9]", Rule::CurveA, TO, 0, nullptr, "curve A"},
    {111, O, "EmissionMapPoints", -1, "16u[4]", Rule::Typed, T, 0, nullptr, "raw x 0.001; the setter adds 0.0005 first"},
    {111, X, "RitardoPassaggioTempGas", -1, "8u[8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {112, O, "LambdaTargetRows", -1, "8u[3][12]", Rule::Typed, T, 0, nullptr, "volt, or 127 - raw for signed lambda types"},
    {112, X, "ExtTable112", -1, "16u[8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {113, O, "Sez3Map", -1, "8u[R][12]", Rule::Raw, TO, KMapRows | KMapCols, nullptr, "raw; the transfer moves the K map's columns of each row"},
    {113, X, "ExtRowTable113", -1, "16u[2]", Rule::X001, GASA, 0, nullptr, "x0.01"},
    {114, O, "Sez3RowTable", -1, "16u[R]", Rule::Raw, TO, KMapRows, nullptr, "raw, one per K-map row"},
    {114, X, "ExtMap114", -1, "16u[8][8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {115, O, "Sez3ColTable", -1, "8u[C]", Rule::Raw, TO, KMapCols, nullptr, "raw, one per K-map column"},
    {115, X, "ExtTable115", -1, "16u[8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {116, O, "EnrichmentTrim", -1, "8s", Rule::Raw, GS, 0, nullptr, "raw (signed)"},
    {116, X, "ObdType", 187, "8u", Rule::Raw, GS, 0, nullptr, "item index, 255 = none"},
    {117, O, "TemperaturaMotoreCambio", 15, "8u", Rule::CurveA, GS | T, 0, "GasChangeoverTemp", "gas-temperature threshold, curve A"},
    {117, X, "TemperaturaMotoreCambio", 15, "8u", Rule::CurveB, GS | T, 0, "ReducerChangeoverTemp", "reducer-temperature threshold, curve B"},
    {118, B, "FreqHoldingCurrent", -1, "8u", Rule::X01, GS, 0, nullptr, "x0.1"},
    {119, B, "ValPercHoldingCurrent", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw (percent)"},
    {120, B, "PressureSensorCalibration", -1, "16s[6]", Rule::Raw, T, 0, nullptr, "raw"},
    {121, B, "TickPeriod", -1, "16u", Rule::Raw, T, ReadOnly, nullptr, "raw (ns)"},
    {122, O, "SafetyTime", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {122, X, "KFactor", 188, "8u", Rule::Raw, GS, 0, nullptr, "raw (the factor rule is served under 188)"},
    {123, B, "RifPressDiff", -1, "16u[15]", Rule::X0001, T, 0, nullptr, "x0.001"},
    {124, B, "CoeffPressDiff", -1, "16s[15]", Rule::Typed, T, 0, nullptr, "percent x 100; 8s[15] x 10/3 in the byte format"},
    {125, B, "TempoMortoIniettoreBenzina", -1, "16u", Rule::Time, T, 0, nullptr, "time"},
    {126, B, "TempoMortoIniettoreGas", -1, "16u", Rule::Time, T, 0, nullptr, "time"},
    {127, B, "TOpenLoop", -1, "16u[C]", Rule::Raw, T, KMapCols, nullptr, "raw (ticks), one per K-map column"},
    {128, B, "TempoFuoriStabilizzato", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {129, B, "KFiltro", -1, "8u[3]", Rule::Raw, TO, 0, nullptr, "raw"},
    {130, B, "RiferimentiSondaLambda", -1, "8u[12]", Rule::Typed, T, 0, nullptr, "volt, or 127 - raw for signed lambda types"},
    {131, B, "RitardoEmulazioneRicca", -1, "16u[12]", Rule::Raw, T, 0, nullptr, "raw"},
    {132, O, "EmissionTimePoints", -1, "16u[4]", Rule::Time, T, 0, nullptr, "time"},
    {133, B, "Opzione1", -1, "16u[2]", Rule::Raw, TO, 0, nullptr, "bit flags"},
    {134, B, "TipoSensoreTemperaturaGas", -1, "16u", Rule::Typed, T, 0, nullptr, "bit fields: sensor types of curves A and B"},
    {135, B, "RitardoGiriEmulazione", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {136, B, "SmagrimentoRientroCutoff", -1, "8u", Rule::Minus100, GS, 0, nullptr, "G raw - 100; S trunc(v + 100)"},
    {137, B, "NumeroIniettateSmagrimento", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {138, B, "ParametriTempMotore", -1, "8s[5]", Rule::Raw, T, 0, nullptr, "raw"},
    {139, B, "EcuTempMotore", -1, "8u[30]", Rule::Raw, T, 0, nullptr, "raw"},
    {140, X, "ParamMapEsterno", -1, "8u[4]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {141, B, "TempoEmulazioneMagra", -1, "16u", Rule::Raw, GS, 0, nullptr, "raw"},
    {142, B, "SafeDelay", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {143, B, "TInjDefault", -1, "16u[8][2]", Rule::Time, T, 0, nullptr, "time"},
    {144, B, "TemperaturaAutotaratura", -1, "8u", Rule::CurveB, GS | T, 0, nullptr, "curve B"},
    {145, B, "ScartoMinimoTaratura", -1, "16u[2]", Rule::Raw, TO, 0, nullptr, "raw (ticks)"},
    {146, B, "TInjBenzMaxCambio", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {147, B, "SpostamentoTaratura", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {148, B, "TipoIniettoreSoftware", -1, "8u[2]", Rule::Raw, T, 0, nullptr, "raw (code)"},
    {149, B, "MappaCorrAutotaratura", -1, "8s[4][4]", Rule::Raw, T, 0, nullptr, "raw"},
    {150, B, "GiriAutotaratura", -1, "16u", Rule::Raw, GS, 0, nullptr, "raw (rpm)"},
    {151, B, "ParametriAutotaratura", -1, "8u[3]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {152, O, "TInjFiltro", -1, "16u[8]", Rule::Raw, TO, 0, nullptr, "raw (ticks)"},
    {152, X, "PressBassaRetropas", -1, "16u", Rule::X0001, GS, 0, nullptr, "x0.001"},
    {153, B, "EcuTable153", -1, "16u[10]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {154, B, "EcuTimes154", -1, "16u[10]", Rule::Time, GASA, 0, nullptr, "time"},
    {155, B, "TempiExtraIniettate", -1, "16u[3]", Rule::Time, GASA, 0, nullptr, "time"},
    {156, B, "TempoMaxExtraInjBenz", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {157, X, "TInjBenzMaxCambioExt", -1, "16u", Rule::Time, GS, 0, nullptr, "time"},
    {158, O, "CorrSecondaBancata", -1, "8s[12]", Rule::Raw, GASA, 0, nullptr, "raw (signed)"},
    {158, X, "TemperaturaAccensione", -1, "8u[9]", Rule::Typed, T, 0, nullptr, "elements 0 and 8 raw (0 and 255), 1-7 curve B"},
    {159, X, "RitardoPassaggioGas", -1, "8u[8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {160, O, "PetrolStrategyTimes", 175, "16u[4]", Rule::Time, GASA, 0, nullptr, "time"},
    {160, X, "InjectionSequence", 13, "8u[2][8]", Rule::Raw, T, 0, nullptr, "as number 13"},
    {161, O, "PetrolStrategyRpm", 176, "16u[2]", Rule::Raw, GASA, 0, nullptr, "raw (rpm)"},
    {162, X, "TempoInjContinua", 54, "8u", Rule::X002, GS, 0, nullptr, "x0.02"},
    {163, O, "Sez4Pair163", -1, "8u[2]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {163, X, "RifMapAnticipo", -1, "8u[5]", Rule::Raw, TO, 0, nullptr, "raw"},
    {164, X, "RifGiriAnticipo", -1, "16u[8]", Rule::Raw, TO, 0, nullptr, "raw (rpm)"},
    {165, X, "MapAnticipo", -1, "8u[5][8]", Rule::Raw, TO, 0, nullptr, "raw"},
    {170, O, "EmulazionePosteriore", -1, "8u[2]", Rule::Volt, GASA, 0, nullptr, "volt"},
    {171, O, "TipiLambda", -1, "8u", Rule::Raw, GS | T, 0, nullptr, "bit fields"},
    {171, X, "ExtGasTempTable171", -1, "8u[16]", Rule::CurveA, TO, 0, nullptr, "curve A"},
    {172, O, "GasExclusionMask", 178, "16u", Rule::ExclusionMask, GS | T, 0, nullptr, "bit per injector; G fresh, returns the read's success"},
    {172, X, "ExtTable172", -1, "16s[16]", Rule::Raw, TO, 0, nullptr, "raw"},
    {173, X, "ExtWord173", -1, "16u", Rule::Raw, GS, 0, nullptr, "raw"},
    {174, X, "ExtByte174", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {175, X, "PetrolStrategyTimes", 160, "16u[4]", Rule::Time, GASA, 0, nullptr, "time"},
    {176, O, "LambdaOffset", -1, "8u", Rule::Volt, GS, 0, nullptr, "volt"},
    {176, X, "PetrolStrategyRpm", 161, "16u[2]", Rule::Raw, GASA, 0, nullptr, "raw (rpm)"},
    {177, O, "DifMaxLevel", -1, "8u[12]", Rule::Volt, T, 0, nullptr, "volt"},
    {177, X, "PetrolRangeUpperRpm", 100, "16u", Rule::Raw, GS, 0, nullptr, "raw (rpm)"},
    {178, O, "RitardoMinimoCambioHigh", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {178, X, "GasExclusionMask", 172, "16u", Rule::ExclusionMask, GS | T, 0, nullptr, "bit per injector; G fresh, returns the read's success"},
    {179, O, "EmulationPair179", -1, "16u[2]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {180, O, "SmagrimentoMin", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {181, O, "Counter181", -1, "8u", Rule::Raw, GS, Fresh, nullptr, "raw"},
    {182, O, "Counter182", -1, "16u", Rule::Raw, GS, Fresh, nullptr, "raw"},
    {185, O, "AdaptationOptions", 189, "8u[2]", Rule::Raw, GASA, 0, nullptr, "bit flags"},
    {187, O, "ObdType", 116, "8u", Rule::Raw, GS, 0, nullptr, "item index, 255 = none"},
    {188, O, "KFactor", 122, "8u", Rule::Factor, GS, 0, nullptr, "factor"},
    {189, O, "ChangeoverTable189", -1, "16u[12]", Rule::Raw, TO, 0, nullptr, "raw"},
    {189, X, "AdaptationOptions", 185, "8u[2]", Rule::Raw, GASA, 0, nullptr, "bit flags"},
    {191, O, "EmulationByte191", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {192, O, "FeatureFlags", 193, "16u[2]", Rule::Typed, T, 0, nullptr, "bit flags"},
    {193, B, "EcuWord193", -1, "16u", Rule::Raw, TO, ReadOnly, nullptr, "raw; read in both layouts into a slot of its own"},
    {193, X, "FeatureFlags", 192, "16u[2]", Rule::Typed, T, 0, nullptr, "bit flags"},
    {194, B, "EcuCapabilities", -1, "8u[30]", Rule::Typed, T, ReadOnly, nullptr, "bit flags"},
    {195, B, "TemperaturaGasCaldo", -1, "8u", Rule::CurveB, GS | T, 0, nullptr, "curve B"},
    {196, B, "SplitFuelLoads", -1, "8u[10]", Rule::SplitLoad, T, 0, nullptr, "raw x 0.05; setter trunc(v x 20)"},
    {197, B, "SplitFuelValues", -1, "8u[10]", Rule::Raw, T, 0, nullptr, "raw 0-25"},
    {198, O, "KFactorParam", -1, "16u[4]", Rule::KFactorMixed, GASA, 0, nullptr, "elements 0 and 2 time; 1 and 3 factor"},
    {200, B, "RpmForSplitFuel", -1, "16u", Rule::Raw, GS, 0, nullptr, "raw (rpm)"},
    {201, O, "OverPressure", -1, "16u", Rule::X0001, GS, 0, nullptr, "x0.001"},
    {203, B, "AutocalPetrolTimes", -1, "16u[18]", Rule::Raw, T, 0, nullptr, "raw, thousandths of a bar"},
    {204, B, "PetrolMap", -1, "16u[18][12]", Rule::Time, T, 0, nullptr, "time"},
    {205, B, "PetrolMapCounts", -1, "8u[18][12]", Rule::Raw, T, 0, nullptr, "raw (counts)"},
    {206, B, "EcuTable206", -1, "16u[12]", Rule::Raw, TO, 0, nullptr, "raw"},
    {207, O, "InjectorActivationDelay", -1, "16u", Rule::Raw, GS, 0, nullptr, "raw"},
    {208, B, "Sez4Map208", -1, "8u[12][12]", Rule::Raw, TO, 0, nullptr, "raw"},
    {209, B, "Sez4Map209", -1, "8u[6][6]", Rule::Raw, TO, 0, nullptr, "raw"},
    {210, B, "Sez4Map210", -1, "8u[6][6]", Rule::Raw, TO, 0, nullptr, "raw"},
    {211, B, "Sez4Map211", -1, "8s[6][6]", Rule::Raw, TO, 0, nullptr, "raw"},
    {212, B, "Sez4Map212", -1, "8s[6][6]", Rule::Raw, TO, 0, nullptr, "raw"},
    {213, O, "StartsLimit", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw (count)"},
    {214, X, "SogliaLetturaGiri", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {215, B, "Sez4Map215", -1, "16u[3][6]", Rule::Raw, TO, 0, nullptr, "raw"},
    {216, B, "MappaDifferenzeK", -1, "8s[R][12]", Rule::Raw, T, KMapRows, nullptr, "raw"},
    {217, B, "AutocalStatus", -1, "8u[10]", Rule::Raw, GASA | T, 0, nullptr, "raw, bit flags"},
    {218, B, "AutocalThresholds", -1, "16u[10]", Rule::Raw, GASA | T, 0, nullptr, "raw"},
    {219, B, "InjectorHeating", -1, "16u[6]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {226, B, "InstantChangeoverValues", -1, "16u[4]", Rule::Raw, GASA, 0, nullptr, "raw"},
    {227, B, "ServiceBlock", -1, "8u[25]", Rule::Typed, T, 0, nullptr, "maintenance-service block"},
    {230, O, "Sez5Byte230", -1, "8u", Rule::Raw, GS, 0, nullptr, "raw"},
    {231, B, "InjectorHeatingTemps", -1, "8u[4]", Rule::CurveB, GASA | T, 0, nullptr, "curve B"},
    {232, B, "InjectionPair232", -1, "16s[2]", Rule::Raw, GASA, 0, nullptr, "raw (signed)"},
    {233, B, "AutocalAreaCounts", -1, "8u[10]", Rule::Raw, GASA | T, 0, nullptr, "raw (counts)"},
    {234, B, "AutocalRowFlags", -1, "8u[R]", Rule::Raw, GASA | T, KMapRows, nullptr, "raw, one per K-map row"},
    {235, O, "AdaptationTable", -1, "8s[12][6]", Rule::Raw, T, 0, nullptr, "raw"},
    {237, B, "ServiceCounters", -1, "8u[3]", Rule::Raw, GASA | T, 0, nullptr, "raw (counts)"},
};
// clang-format on

int parseDim(const char *&p)
{
    // 'R' stands for the K map's row maximum, so "16s[R]" gets 12 elements; the row's KMapRows
    // flag records that the count in use follows the K map.
    if (*p == 'R') {
        ++p;
        return MaxKMapRows;
    }
    // 'C' likewise gives the column maximum, 12.
    if (*p == 'C') {
        ++p;
        return MaxKMapCols;
    }
    // Any other dimension must be a decimal number; strtol reads the digits and leaves `end` on
    // the first non-digit, normally the ']'.
    char *end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // No digits, zero, negative or above 255 throws; the table is compiled in, so a bad shape is a
    // programming error that shows on the first call to entries().
    if (end == p || v <= 0 || v > 255)
        throw std::logic_error("bad parameter shape");
    // Moves the caller's cursor past the digits only; build skips the ']' itself.
    p = end;
    return static_cast<int>(v);
}

// Copies the plain fields, then parses the shape. Worked cases: "8u" gives a narrow unsigned
// scalar 1 x 1; "16s[R]" gives wide, signed, 1 row x 12; "8u[13][12]" gives 13 rows x 12 columns.
Entry build(const Source &s)
{
    // Value-initialised so that any field not set below starts as zero or false, including `wide`
    // and `isArray`.
    Entry e{};
    e.number = s.number;
    e.layout = s.layout;
    e.name = s.name;
    e.otherNumber = s.other;
    e.rule = s.rule;
    e.served = s.served;
    e.flags = s.flags;
    // Rows without a shared quantity fall back to their own name, so every row belongs to exactly
    // one slot group.
    e.slot = s.slot ? s.slot : s.name;
    e.ruleText = s.text;
    const char *p = s.shape;
    // Width comes first: a "16" prefix sets wide, a bare "8" leaves it narrow, and anything else
    // throws.
    if (std::strncmp(p, "16", 2) == 0) {
        e.wide = true;
        p += 2;
    } else if (*p == '8') {
        ++p;
    } else {
        throw std::logic_error("bad parameter shape");
    }
    // The character after the width is taken as the sign; 's' means signed and any other character
    // is read as unsigned, then skipped.
    e.isSigned = (*p == 's');
    ++p;
    // Defaults make a scalar 1 x 1, so elementCount() is 1 and isMap() is false.
    e.rows = 1;
    e.cols = 1;
    if (*p == '[') {
        ++p;
        // First dimension; whether it is rows or columns depends on whether a second bracket
        // follows.
        const int a = parseDim(p);
        // Skips the closing bracket without checking it; parseDim left the cursor on it.
        ++p; // ']'
        e.isArray = true;
        // A second bracket makes a map: the first number becomes the row count, so "8u[2][8]"
        // gives 2 rows x 8 columns.
        if (*p == '[') {
            ++p;
            e.rows = a;
            e.cols = parseDim(p);
        } else {
            // A 1-D array keeps rows at 1 and stores its length in cols, so isMap() stays false;
            // "8u[10]" gives 1 x 10.
            e.cols = a;
        }
    }
    return e;
}

} // namespace

// Every caller shares the same vector, which lives until the program ends; the pointers that the
// lookups return stay valid for that whole time.
const std::vector<Entry> &entries()
{
    // The language runs this lambda once, even when first calls come from several threads. If
    // build throws, the static is left uninitialised and the next call tries the build again.
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        // Reserving the full size means the vector never reallocates while it is being filled.
        t.reserve(std::size(kSource));
        // Rows keep the source order, so the lookups below see the older row of a number before
        // its extended row.
        for (const Source &s : kSource)
            t.push_back(build(s));
        return t;
    }();
    return table;
}

// One pass over the table. A row of the asked layout is returned at once; the first Both row seen
// is kept as the fallback. Worked case: number 193 with extended true remembers EcuWord193 (Both),
// then returns the extended FeatureFlags row. With extended false it returns EcuWord193. Number 49
// with extended false returns nullptr, because its only row is extended.
const Entry *find(int number, bool extended)
{
    const Entry *both = nullptr;
    for (const Entry &e : entries()) {
        if (e.number != number)
            continue;
        // A Both row is also in every layout, but it is only remembered here, so a layout-specific
        // row later in the table still wins over it.
        if (e.layout == Layout::Both)
            both = both ? both : &e;
        else if (e.inLayout(extended))
            return &e;
    }
    return both;
}

// Only rows whose served bits meet `kind` count. A matching row of the layout in force, Both
// included, returns at once. Otherwise the first matching row of the other layout is returned.
// Worked case: number 49 with TypedAcc and extended false returns the extended Azione row, since
// no older row of 49 exists. Number 13 with G returns nullptr, because neither of its rows carries
// G.
const Entry *findServed(int number, Served kind, bool extended)
{
    const Entry *any = nullptr;
    for (const Entry &e : entries()) {
        if (e.number != number || !(e.served & kind))
            continue;
        if (e.inLayout(extended))
            return &e;
        // Fallback: the first served row of the other layout, used only when the loop finds no
        // in-layout match.
        any = any ? any : &e;
    }
    return any;
}

// Table order decides between rows sharing a slot. For "GasCorrRif" this is the extended row of
// 42, which comes before the older row of 92. The comparison is made on the text, not the pointer.
const Entry *findSlot(std::string_view slot)
{
    for (const Entry &e : entries())
        if (slot == e.slot)
            return &e;
    return nullptr;
}

// With layout Both only Both rows can match, because of the layout != Both test. Older or Extended
// return their own row at once and otherwise fall back to the first Both row. Worked case:
// "GasChangeoverTemp" gives number 117 for Older and 15 for Extended, but nullptr for Both, since
// neither row is a Both row.
const Entry *findSlot(std::string_view slot, Layout layout)
{
    const Entry *both = nullptr;
    for (const Entry &e : entries()) {
        if (slot != e.slot)
            continue;
        if (e.layout == Layout::Both)
            both = both ? both : &e;
        else if (layout != Layout::Both && e.layout == layout)
            return &e;
    }
    return both;
}

// Built once like entries(), with one group per distinct slot name in order of first appearance.
// The search inside is a linear scan of the groups made so far, which is quadratic in the number
// of rows.
const std::vector<SlotGroup> &slotGroups()
{
    static const std::vector<SlotGroup> groups = [] {
        std::vector<SlotGroup> g;
        for (const Entry &e : entries()) {
            bool found = false;
            for (SlotGroup &s : g) {
                // Names are compared by content with strcmp, so rows whose slot texts are equal
                // merge even when they are separate literals.
                if (std::strcmp(s.slot, e.slot) == 0) {
                    // Capacity is the largest element count among the group's rows, so the group
                    // can hold either layout's form. A single-row group keeps its own count:
                    // MappaK gets 13 x 12 = 156 and RifTempiK gets 1 x 12 = 12.
                    if (e.elementCount() > s.capacity)
                        s.capacity = e.elementCount();
                    found = true;
                    break;
                }
            }
            if (!found)
                g.push_back({e.slot, e.elementCount()});
        }
        return g;
    }();
    return groups;
}

} // namespace paramdict
