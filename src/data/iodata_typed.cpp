// TStreamDati: emission, lambda, level, cut-off and injector accessors; diagnosis entries and
// temperature tables; pressure corrections and split fuel; the maintenance-service block.
#include "data/iodata.h"
#include "data/iodata_parts.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/UnitRules.h"

#include <algorithm>
#include <cmath>

using iodata::inRange;

namespace {
// Codes stored in TipoSensore. A code's position in this table is the sensor type index that
// GetLevelSensorTypeIndex returns and SetLevelSensorType takes.
const int kLevelCodes[13] = {129, 2, 133, 0, 6, 7, 136, 4, 131, 193, 66, 68, 195};
// Four default level thresholds for each of the sensor type indices 0..6. SetLevelSensorType
// applies them only for those indices, so indices 7..12 keep whatever thresholds are already
// stored.
const int kLevelDefaults[7][4] = {{199, 140, 93, 39}, {17, 44, 77, 100},  {190, 174, 148, 96}, {19, 36, 56, 69},
                                  {40, 64, 100, 137}, {51, 95, 140, 184}, {183, 163, 127, 43}};
} // namespace

// Writes to the ECU first and updates the cached slot only when that write succeeds, so a failed
// write leaves the cache matching the device. It does not call SetModified itself; each caller
// decides that.
bool TStreamDati::WriteSlotElement(const char *slot, int i, std::int32_t raw)
{
    if (!Proto().WriteElement(SlotDesc(slot), i, raw))
        return false;
    Slot(slot)[i] = raw;
    ClearNameFlagIfSet();
    return true;
}

// ---- emission, lambda, level, cut-off, injectors ----

int TStreamDati::GetEmissionRpmPoint(int i) const { return inRange(i, 0, 11) ? Slot("RifGiri")[i] : 0; }

// An index outside 0..11 is ignored but still reports success. An rpm outside 0..10000 returns
// false before anything is marked modified or written.
bool TStreamDati::SetEmissionRpmPoint(int i, int rpm)
{
    if (!inRange(i, 0, 11))
        return true;
    if (rpm < 0 || rpm > 10000)
        return false;
    // Marked modified even when the write below then fails.
    SetModified();
    return WriteSlotElement("RifGiri", i, rpm);
}

namespace {
// Signed lambda types store 127 minus the value, so raw 100 reads as 27.0 and raw 200 as -73.0.
// Unsigned types store a voltage code.
double lambdaFromRaw(std::int32_t raw, bool isSigned) { return isSigned ? 127.0 - raw : units::voltFromRaw(raw); }
std::int32_t lambdaToRaw(double v, bool isSigned)
{
    // Inverse of lambdaFromRaw: 27.0 becomes raw 100. Clamping to -127..127 keeps the stored raw
    // within 0..254.
    if (isSigned)
        return units::toInt32(127.0 - std::clamp(v, -127.0, 127.0));
    return units::voltToRaw(std::clamp(v, 0.0, 5.0));
}
} // namespace

// The conversion follows the current lambda type, so the same stored raw reads differently after
// the type changes.
double TStreamDati::GetLambdaTarget(int i) const
{
    return inRange(i, 0, 11) ? lambdaFromRaw(Slot("RiferimentiSondaLambda")[i], IsLambdaTypeSigned()) : 0.0;
}

// Bad indices and failed writes are both dropped silently; the caller gets no status.
void TStreamDati::SetLambdaTarget(int i, double v)
{
    if (!inRange(i, 0, 11))
        return;
    const std::int32_t raw = lambdaToRaw(v, IsLambdaTypeSigned());
    if (!Proto().WriteElement(SlotDesc("RiferimentiSondaLambda"), i, raw))
        return;
    Slot("RiferimentiSondaLambda")[i] = raw;
    MarkChanged();
}

double TStreamDati::GetLambdaTargetRow(int row, int col) const
{
    if (!inRange(row, 0, 2) || !inRange(col, 0, 11))
        return 0.0;
    // Three rows of 12, stored row-major: row 2, col 5 is element 29.
    return lambdaFromRaw(Slot("LambdaTargetRows")[row * 12 + col], IsLambdaTypeSigned());
}

void TStreamDati::SetLambdaTargetRow(int row, int col, double v)
{
    // Parameter 112 is another quantity in the extended layout.
    if (UseExtendedLayout || !inRange(row, 0, 2) || !inRange(col, 0, 11))
        return;
    const std::int32_t raw = lambdaToRaw(v, IsLambdaTypeSigned());
    if (!Proto().WriteCell(SlotDesc("LambdaTargetRows"), row, col, raw))
        return;
    Slot("LambdaTargetRows")[row * 12 + col] = raw;
    MarkChanged();
}

double TStreamDati::GetEmissionMapPoint(int i) const
{
    // Stored in thousandths, so raw 1500 reads as 1.5.
    return inRange(i, 0, 3) ? Slot("EmissionMapPoints")[i] * 0.001 : 0.0;
}

bool TStreamDati::SetEmissionMapPoint(int i, double v)
{
    // Skipped cases report success, the same as SetEmissionRpmPoint.
    if (UseExtendedLayout || !inRange(i, 0, 3))
        return true;
    // Only the upper bound 3.0 is enforced. The added 0.0005 is half of one stored step of 0.001.
    const std::int32_t raw = units::toInt32((std::min(v, 3.0) + 0.0005) * 1000.0);
    if (!Proto().WriteElement(SlotDesc("EmissionMapPoints"), i, raw))
        return false;
    Slot("EmissionMapPoints")[i] = raw;
    MarkChanged();
    return true;
}

double TStreamDati::GetEmissionTimePoint(int i) const
{
    // The raw value is treated as unsigned ticks and scaled by the current tick period.
    return inRange(i, 0, 3) ? units::timeFromRaw(std::uint32_t(Slot("EmissionTimePoints")[i]), GetTickPeriod()) : 0.0;
}

bool TStreamDati::SetEmissionTimePoint(int i, double ms)
{
    // Parameter 132 exists in the older layout only.
    if (UseExtendedLayout || !inRange(i, 0, 3))
        return true;
    // Clamped to 0..30 ms. The raw tick count depends on GetTickPeriod, so the same ms stores a
    // different raw under another tick period.
    const std::int32_t raw = units::timeToRaw(std::clamp(ms, 0.0, 30.0), GetTickPeriod());
    if (!Proto().WriteElement(SlotDesc("EmissionTimePoints"), i, raw))
        return false;
    Slot("EmissionTimePoints")[i] = raw;
    MarkChanged();
    return true;
}

int TStreamDati::GetAdvancePoint(int i) const { return inRange(i, 0, 11) ? Slot("RitardoEmulazioneRicca")[i] : 0; }

void TStreamDati::SetAdvancePoint(int i, int value)
{
    if (!inRange(i, 0, 11))
        return;
    // Out-of-range values are replaced by 2000 rather than clamped, so both -5 and 2500 store
    // 2000.
    const std::int32_t raw = (value < 0 || value > 2000) ? 2000 : value;
    if (!Proto().WriteElement(SlotDesc("RitardoEmulazioneRicca"), i, raw))
        return;
    Slot("RitardoEmulazioneRicca")[i] = raw;
    MarkChanged();
}

double TStreamDati::GetLevelMaxDiff(int i) const
{
    return inRange(i, 0, 11) ? units::voltFromRaw(Slot("DifMaxLevel")[i]) : 0.0;
}

void TStreamDati::SetLevelMaxDiff(int i, double v)
{
    if (UseExtendedLayout || !inRange(i, 0, 11))
        return;
    // Clamped to 0..0.5 V before conversion.
    const std::int32_t raw = units::voltToRaw(std::clamp(v, 0.0, 0.5));
    if (!Proto().WriteElement(SlotDesc("DifMaxLevel"), i, raw))
        return;
    Slot("DifMaxLevel")[i] = raw;
    MarkChanged();
}

double TStreamDati::GetCutoffParam(int i) const
{
    if (!inRange(i, 0, 1))
        return 0.0;
    const std::int32_t raw = Slot("CutoffParams")[i];
    // Element 0 is returned as the plain number. Element 1 is a tick count converted to time.
    return i == 0 ? double(raw) : units::timeFromRaw(std::uint32_t(raw), GetTickPeriod());
}

void TStreamDati::SetCutoffParam(int i, double v)
{
    if (UseExtendedLayout || !inRange(i, 0, 1))
        return;
    // Neither element is range-limited here; element 1 goes through the same tick conversion as
    // the getter.
    const std::int32_t raw = i == 0 ? units::toInt32(v) : units::timeToRaw(v, GetTickPeriod());
    if (!Proto().WriteElement(SlotDesc("CutoffParams"), i, raw))
        return;
    Slot("CutoffParams")[i] = raw;
    MarkChanged();
}

// Non-const because it first reads both elements from the ECU into the cache. The read's result is
// not checked; whatever the slot holds afterwards is returned.
int TStreamDati::GetInjectorType(int i)
{
    if (!inRange(i, 0, 1))
        return 0;
    std::int32_t *s = Slot("TipoIniettoreSoftware");
    Proto().ReadParameter(WholeSlotDesc("TipoIniettoreSoftware"), s);
    return s[i];
}

void TStreamDati::SetInjectorType(int i, int value)
{
    if (!inRange(i, 0, 1))
        return;
    // Marked modified before the write, and the write's result is discarded.
    SetModified();
    WriteSlotElement("TipoIniettoreSoftware", i, value);
}

double TStreamDati::GetInjectorTiming(int row, int col) const
{
    if (!inRange(row, 0, 7) || !inRange(col, 0, 1))
        return 0.0;
    // Eight rows of two, stored row-major: row 3, col 1 is element 7.
    return units::timeFromRaw(std::uint32_t(Slot("TInjDefault")[row * 2 + col]), GetTickPeriod());
}

void TStreamDati::SetInjectorTiming(int row, int col, double ms)
{
    if (!inRange(row, 0, 7) || !inRange(col, 0, 1))
        return;
    // Marked modified even when the cell write fails.
    SetModified();
    const std::int32_t raw = units::timeToRaw(ms, GetTickPeriod());
    if (!Proto().WriteCell(SlotDesc("TInjDefault"), row, col, raw))
        return;
    Slot("TInjDefault")[row * 2 + col] = raw;
    ClearNameFlagIfSet();
}

int TStreamDati::GetPressureSensorCalibration(int i) const
{
    return inRange(i, 0, 5) ? Slot("PressureSensorCalibration")[i] : 0;
}

void TStreamDati::SetPressureSensorCalibration(int i, int value)
{
    if (!inRange(i, 0, 5))
        return;
    SetModified();
    WriteSlotElement("PressureSensorCalibration", i, value);
}

int TStreamDati::GetLevelThreshold(int i) const
{
    if (!inRange(i, 0, 3))
        return 0;
    const std::int32_t raw = Slot("RifSensore")[i];
    // Inverted sensors store 255 minus the threshold, so a stored 215 reads as 40.
    return IsLevelSensorInverted() ? 255 - raw : raw;
}

void TStreamDati::SetLevelThreshold(int i, int value)
{
    // SetModified runs before validation, so a rejected index or value still marks the data
    // modified.
    SetModified();
    if (!inRange(i, 0, 3) || value < 0 || value > 255)
        return;
    const std::int32_t raw = IsLevelSensorInverted() ? 255 - value : value;
    WriteSlotElement("RifSensore", i, raw);
}

// Looks up the stored code's position in kLevelCodes through FindIndex.
int TStreamDati::GetLevelSensorTypeIndex() const { return FindIndex(kLevelCodes, 13, Slot("TipoSensore")[0]); }

void TStreamDati::SetLevelSensorType(int index)
{
    if (!inRange(index, 0, 12))
        return;
    SetModified();
    // The cache is updated only after the ECU accepts the new code.
    if (!Proto().WriteValue(SlotDesc("TipoSensore"), kLevelCodes[index]))
        return;
    Slot("TipoSensore")[0] = kLevelCodes[index];
    // Defaults are applied after the new code is cached. Each goes through SetLevelThreshold as a
    // separate ECU write that can fail on its own.
    if (index < 7)
        for (int k = 0; k < 4; ++k)
            SetLevelThreshold(k, kLevelDefaults[index][k]);
    ClearNameFlagIfSet();
}

// Stored rpm 0 means mode 2. Otherwise the low bit is the mode: 1600 gives 0 and 1601 gives 1.
int TStreamDati::GetChangeoverMode() const
{
    const std::int32_t rpm = Slot("GiriPerCambio")[0];
    return rpm == 0 ? 2 : (rpm & 1);
}

// Modes 0 and 1 encode the mode in the low bit of an rpm. Mode 2 writes 0, and any other mode is
// ignored.
void TStreamDati::SetChangeoverMode(int mode)
{
    std::int32_t *slot = Slot("GiriPerCambio");
    const std::int32_t old = slot[0];
    std::int32_t value = 0;
    if (mode == 0 || mode == 1) {
        // The rpm base is, in order, the remembered rpm, then the current value, then 1600.
        // Example: old 0, remembered 1801, mode 0 gives 1800.
        const std::int32_t base = SavedChangeoverRpm != 0 ? SavedChangeoverRpm : old;
        value = base != 0 ? base : 1600;
        value = mode == 0 ? (value & ~1) : (value | 1);
    } else if (mode != 2) {
        return;
    }
    if (!Proto().WriteValue(SlotDesc("GiriPerCambio"), value))
        return;
    // Bookkeeping runs only after a successful write, so a failed write leaves SavedChangeoverRpm
    // unchanged.
    if (mode == 2) {
        // A second "start on gas" keeps the rpm remembered by the first.
        if (old != 0)
            SavedChangeoverRpm = old;
    } else {
        // The rpm is back in the slot, so nothing more needs remembering.
        SavedChangeoverRpm = 0;
    }
    slot[0] = value;
    MarkChanged();
}

// ---- diagnosis entries and temperature tables ----

int TStreamDati::GetErrorEntry(int index, int bank)
{
    // Indices outside 0..4 read as 0.
    if (!inRange(index, 0, 4))
        return 0;
    // Bank 1 is read fresh from the ECU on every call, bank 2 comes from the cache, and any other
    // bank reads 0.
    if (bank == 1) {
        std::int32_t *flags = Slot("ErrorFlags");
        Proto().ReadParameter(WholeSlotDesc("ErrorFlags"), flags);
        return flags[index];
    }
    return bank == 2 ? Slot("Abilitazione")[index] : 0;
}

bool TStreamDati::SetErrorEntry(int index, int bank, int value)
{
    // Marked modified even when index or bank is rejected.
    SetModified();
    if (!inRange(index, 0, 4) || (bank != 1 && bank != 2))
        return false;
    const char *slot = bank == 1 ? "ErrorFlags" : "Abilitazione";
    return WriteSlotElement(slot, index, value);
}

int TStreamDati::GetDiagnosisCell(int row, int col) const
{
    // A 3×3 table stored row-major: row 1, col 2 is element 5.
    return (inRange(row, 0, 2) && inRange(col, 0, 2)) ? Slot("Azione")[row * 3 + col] : 0;
}

bool TStreamDati::SetDiagnosisCell(int row, int col, int value)
{
    // Modified is set before validation, as in the other setters.
    SetModified();
    if (!inRange(row, 0, 2) || !inRange(col, 0, 2))
        return false;
    if (!Proto().WriteCell(SlotDesc("Azione"), row, col, value))
        return false;
    Slot("Azione")[row * 3 + col] = value;
    ClearNameFlagIfSet();
    return true;
}

namespace {
// Whether element i of the diagnosis thresholds is kept on curve A.
bool thresholdOnCurveA(int i, bool extended) { return extended ? i < 2 : i >= 2; }
} // namespace

// In the extended layout elements 0 and 1 use the gas-temperature conversion and elements 2 and 3
// the reducer conversion. In the older layout the split is reversed.
double TStreamDati::GetTempThreshold(int i) const
{
    if (!inRange(i, 0, 3))
        return 0.0;
    const std::int32_t raw = Slot("TempDiagnosi")[i];
    return thresholdOnCurveA(i, UseExtendedLayout) ? GasTempFromRaw(raw) : ReducerTempFromRaw(raw);
}

void TStreamDati::SetTempThreshold(int i, double degC)
{
    SetModified();
    if (!inRange(i, 0, 3))
        return;
    // Uses the same split as GetTempThreshold, so a value reads back through the curve it was
    // written with.
    const std::int32_t raw =
        thresholdOnCurveA(i, UseExtendedLayout) ? GasTempToRaw(float(degC)) : ReducerTempToRaw(float(degC));
    WriteSlotElement("TempDiagnosi", i, raw);
}

double TStreamDati::GetReducerTempLimit(int i) const
{
    return inRange(i, 0, 1) ? ReducerTempFromRaw(Slot("ReducerTempLimits")[i]) : 0.0;
}

void TStreamDati::SetReducerTempLimit(int i, double degC)
{
    SetModified();
    // Parameter 104 is another quantity in the extended layout.
    if (UseExtendedLayout || !inRange(i, 0, 1))
        return;
    // Converted from float, so degC is narrowed before conversion.
    const std::int32_t raw = ReducerTempToRaw(float(degC));
    WriteSlotElement("ReducerTempLimits", i, raw);
}

int TStreamDati::GetGasTempPoint(int i) const
{
    // Truncated toward zero, so 45.9 °C reads as 45.
    return inRange(i, 0, 8) ? int(std::trunc(GasTempFromRaw(Slot("GasTempPoints")[i]))) : 0;
}

void TStreamDati::SetGasTempPoint(int i, int degC)
{
    SetModified();
    // Parameter 47 exists in the older layout only.
    if (UseExtendedLayout || !inRange(i, 0, 8))
        return;
    const std::int32_t raw = GasTempToRaw(float(degC));
    WriteSlotElement("GasTempPoints", i, raw);
}

int TStreamDati::GetGasTempCorrection(int i) const { return inRange(i, 0, 8) ? Slot("GasCorrCoeff")[i] : 0; }

void TStreamDati::SetGasTempCorrection(int i, unsigned value)
{
    SetModified();
    if (!inRange(i, 0, 8))
        return;
    // Capped at 200. Being unsigned, the value cannot be negative.
    const std::int32_t raw = value > 200 ? 200 : std::int32_t(value);
    WriteSlotElement("GasCorrCoeff", i, raw);
}

int TStreamDati::GetReducerTempCorrection(int i) const { return inRange(i, 0, 8) ? Slot("ReducerCorrCoeff")[i] : 0; }

void TStreamDati::SetReducerTempCorrection(int i, unsigned value)
{
    SetModified();
    if (!inRange(i, 0, 8))
        return;
    const std::int32_t raw = value > 200 ? 200 : std::int32_t(value);
    WriteSlotElement("ReducerCorrCoeff", i, raw);
}

int TStreamDati::GetGasTempCorrPoint(int i) const
{
    if (!inRange(i, 0, 9))
        return 0;
    const std::int32_t raw = Slot("GasCorrRif")[i];
    // Elements 0 and 9 are raw end markers. Inner points are rounded half up before truncation, so
    // 44.6 reads as 45.
    return (i == 0 || i == 9) ? raw : int(std::trunc(GasTempFromRaw(raw) + 0.5));
}

void TStreamDati::SetGasTempCorrPoint(int i, int degC)
{
    SetModified();
    if (!inRange(i, 0, 9))
        return;
    // The end elements always store 0 and 255, whatever degC is.
    const std::int32_t raw = i == 0 ? 0 : i == 9 ? 255 : GasTempToRaw(float(degC));
    WriteSlotElement("GasCorrRif", i, raw);
}

int TStreamDati::GetReducerTempCorrPoint(int i) const
{
    if (!inRange(i, 0, 9))
        return 0;
    const std::int32_t raw = Slot("ReducerCorrRif")[i];
    // Same layout as the gas table: raw ends, inner points rounded.
    return (i == 0 || i == 9) ? raw : int(std::trunc(ReducerTempFromRaw(raw) + 0.5));
}

void TStreamDati::SetReducerTempCorrPoint(int i, int degC)
{
    SetModified();
    if (!inRange(i, 0, 9))
        return;
    // Ends fixed at 0 and 255, as for the gas points.
    const std::int32_t raw = i == 0 ? 0 : i == 9 ? 255 : ReducerTempToRaw(float(degC));
    WriteSlotElement("ReducerCorrRif", i, raw);
}

int TStreamDati::GetReducerTempPoint(int i) const
{
    if (!inRange(i, 0, 8))
        return 0;
    const std::int32_t raw = Slot("TemperaturaAccensione")[i];
    // A nine-point table, so the raw end markers are elements 0 and 8.
    return (i == 0 || i == 8) ? raw : int(std::trunc(ReducerTempFromRaw(raw) + 0.5));
}

void TStreamDati::SetReducerTempPoint(int i, int degC)
{
    SetModified();
    // Parameter 158 is another quantity in the older layout.
    if (!UseExtendedLayout || !inRange(i, 0, 8))
        return;
    // Ends fixed at 0 and 255; only inner points are converted.
    const std::int32_t raw = i == 0 ? 0 : i == 8 ? 255 : ReducerTempToRaw(float(degC));
    WriteSlotElement("TemperaturaAccensione", i, raw);
}

// ---- pressure corrections and split fuel ----

void TStreamDati::SetPressureCorrection(int i, double percent)
{
    if (!inRange(i, 0, 14))
        return;
    // Clamped to ±99.9 and widened to long double for the exact truncation below.
    const long double p = std::clamp(percent, -99.9, 99.9);
    std::int32_t raw;
    std::int32_t d;
    if (CoeffPressDiffByte) {
        // Byte format stores percent×10/3: 12.5% is about 41.7 before truncExact, and 99.9% (333)
        // is clamped to 127.
        raw = std::clamp(units::truncExact(p * 10 * (1.0L / 3.0L)), -128, 127);
        d = SlotDesc("CoeffPressDiff") & ~descr::Wide; // the byte format of the table's word row
    } else {
        // Word format stores hundredths of a percent, so 12.5% becomes 1250.
        raw = units::truncExact(p * 100);
        d = SlotDesc("CoeffPressDiff");
    }
    // The descriptor chosen above decides whether the ECU receives a byte or a word.
    if (!Proto().WriteElement(d, i, raw))
        return;
    Slot("CoeffPressDiff")[i] = raw;
    MarkChanged();
}

// Stored in thousandths of a bar, so raw 1250 reads as 1.25.
double TStreamDati::GetPressurePoint(int i) const { return inRange(i, 0, 14) ? Slot("RifPressDiff")[i] * 0.001 : 0.0; }

void TStreamDati::SetPressurePoint(int i, double bar)
{
    SetModified();
    if (!inRange(i, 0, 14))
        return;
    // 1.25 bar becomes 1250. No range limit is applied.
    const std::int32_t raw = units::truncExact(static_cast<long double>(bar) * 1000);
    WriteSlotElement("RifPressDiff", i, raw);
}

int TStreamDati::GetSplitFuelValue(int i) const { return inRange(i, 0, 9) ? Slot("SplitFuelValues")[i] : 0; }

void TStreamDati::SetSplitFuelValue(int i, int value)
{
    if (!inRange(i, 0, 9))
        return;
    // Clamped to 0..25.
    const std::int32_t raw = std::clamp(value, 0, 25);
    if (!Proto().WriteElement(SlotDesc("SplitFuelValues"), i, raw))
        return;
    Slot("SplitFuelValues")[i] = raw;
    MarkChanged();
}

// Stored in 0.05 bar steps, so raw 30 reads as 1.5.
double TStreamDati::GetSplitFuelLoad(int i) const { return inRange(i, 0, 9) ? Slot("SplitFuelLoads")[i] * 0.05 : 0.0; }

namespace {
// The raw split-fuel load (0.05 bar steps) for a load limited to 1.0 bar .. the edition's
// limit for the injector in the image.
std::int32_t splitLoadRaw(TStreamDati &dm, double load)
{
    // GetInjectorType reads from the ECU, so computing the limit costs a device read whenever the
    // edition has the feature.
    const double limit = (edition::has(edition::Feature::HighLoadLimit) && dm.GetInjectorType(1) == 33) ? 12.0 : 3.0;
    // Twenty steps per bar: 1.5 bar gives 30, and a load below 1.0 is raised to 1.0, giving 20.
    return units::truncExact(static_cast<long double>(std::clamp(load, 1.0, limit)) * 20);
}
} // namespace

// Returns what a load would read back after storing, without writing; it may still read the
// injector type from the ECU.
double TStreamDati::SplitFuelLoadAsStored(double load) { return splitLoadRaw(*this, load) * 0.05; }

void TStreamDati::SetSplitFuelLoad(int i, double load)
{
    if (!inRange(i, 0, 9))
        return;
    const std::int32_t raw = splitLoadRaw(*this, load);
    if (!Proto().WriteElement(SlotDesc("SplitFuelLoads"), i, raw))
        return;
    Slot("SplitFuelLoads")[i] = raw;
    MarkChanged();
}

// ---- maintenance-service block ----

bool TStreamDati::GetServiceFlag(int k) const { return inRange(k, 0, 2) && ((Slot("ServiceBlock")[0] >> k) & 1); }

// Only bits 0..2 of element 0 are flags. Unlike the other setters, this marks nothing as modified
// or changed.
bool TStreamDati::SetServiceFlag(int k, bool on)
{
    if (!inRange(k, 0, 2))
        return false;
    std::int32_t *s = Slot("ServiceBlock");
    // Example: s[0] = 0b101 with k = 1 and on gives 0b111.
    const std::int32_t value = on ? (s[0] | (1 << k)) : (s[0] & ~(1 << k));
    if (!Proto().WriteElement(SlotDesc("ServiceBlock"), 0, value))
        return false;
    s[0] = value;
    return true;
}

int TStreamDati::GetServiceInterval() const
{
    const std::int32_t *s = Slot("ServiceBlock");
    // Elements 1 and 2 form a little-endian raw value in units of 20/60 of an hour: raw 300 reads
    // as 100.
    return int(std::uint32_t(s[2] * 256 + s[1]) * 20u / 60u);
}

int TStreamDati::GetServiceValue() const
{
    const std::int32_t *s = Slot("ServiceBlock");
    // Elements 3 and 4 form a little-endian 16-bit value.
    return s[4] * 256 + s[3];
}

QByteArray TStreamDati::GetServiceText()
{
    const std::int32_t *s = Slot("ServiceBlock");
    // Elements 5..24 hold 20 text bytes, one per element; only the low byte is kept.
    QByteArray text(20, '\0');
    for (int i = 0; i < 20; ++i)
        text[i] = char(s[5 + i] & 0xFF);
    // Cached in ServiceText as well as returned.
    ServiceText = QByteArray(text.constData()); // up to the first zero
    return ServiceText;
}

bool TStreamDati::WriteServiceBlock(int hours, int code, const QByteArray &text)
{
    // Hours are clamped to 0..20000. A code outside 0..0x9999 is stored as 0, not clamped.
    hours = std::clamp(hours, 0, 20000);
    if (code < 0 || code > 0x9999)
        code = 0;
    // Inverse of GetServiceInterval: 100 hours becomes raw 300.
    const int raw = hours * 60 / 20;
    std::int32_t *s = Slot("ServiceBlock");
    // Zero-filled, so shorter text ends in zeros. Element 0 keeps the current flags.
    std::int32_t v[25] = {};
    v[0] = s[0];
    v[1] = raw & 0xFF;
    v[2] = (raw >> 8) & 0xFF;
    v[3] = code & 0xFF;
    v[4] = (code >> 8) & 0xFF;
    // Copies stop at 20 characters or the first zero. Bytes at or above 0x80 are stored negative,
    // which the getter's 0xFF mask undoes.
    for (int i = 0; i < 20 && i < text.size() && text[i] != '\0'; ++i)
        v[5 + i] = std::int8_t(text[i]);
    if (!Proto().WriteParameter(WholeSlotDesc("ServiceBlock"), v))
        return false;
    // Element 0 was sent unchanged, so only elements 1..24 need copying into the cache, and only
    // after the ECU accepted the block.
    std::copy(v + 1, v + 25, s + 1);
    return true;
}

bool TStreamDati::ReadGasDisableInfo()
{
    // The counters go straight into the cached slot, whatever the status turns out to be.
    const bool ok = Proto().ReadParameter(WholeSlotDesc("ServiceCounters"), Slot("ServiceCounters"));
    // Only a read that succeeded and is not "not supported" reports current counters.
    return ok && Proto().GetLastStatus() == 0;
}
