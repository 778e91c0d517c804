// TStreamDati: the two temperature sensor curves and the re-encoding of every temperature
// setting when a sensor type changes.
#include "data/iodata.h"

#include "data/AppServices.h"
#include "data/Edition.h"

#include <cmath>

namespace {
// The table is chosen by table, and n is capped by that table's length. The other fields are
// passed on to buildFromTable as they are.
struct CurveRow {
    int n, t0, pullUp, k, table;
};

// If sensorTable has no table for the index, the curve stays as it was.
void build(TempCurve &c, const CurveRow &r)
{
    int entries = 0;
    const float *t = sensorTable(r.table, &entries);
    if (!t)
        return;
    c.buildFromTable(t, std::min(r.n, entries), r.t0, 5, r.pullUp, r.k);
}
} // namespace

// Only the low five bits select the type. For example, word 0x23 gives type 3, which uses the row
// {29, -20, 4700, 1, 5}. Types 4 and 5 share a row.
void TStreamDati::BuildGasTempCurve(unsigned sensorWord)
{
    const int type = int(sensorWord & 0x1F);
    CurveRow row{};
    switch (type) {
    case 0:
        row = edition::has(edition::Feature::ReducerCurveAlternate) ? CurveRow{34, -40, 4700, 5000, 4}
                                                                    : CurveRow{48, -55, 4700, 4700, 1};
        break;
    case 1: row = {27, -10, 1000, 1000, 2}; break;
    case 2: row = {35, -40, 2200, 1, 3}; break;
    case 3: row = {29, -20, 4700, 1, 5}; break;
    case 4:
    case 5: row = {35, -40, 4700, 10000, 6}; break;
    case 6: row = {34, -40, 4700, 2000, 7}; break;
    // Type values above 6 change nothing.
    default: return; // the curve stays as it was
    }
    build(GasTempCurve, row);
}

void TStreamDati::BuildReducerTempCurve(bool ecuCurve)
{
    // The ECU curve takes its 30 point codes and five header values from the image. The pull-up is
    // header 0 as the high byte and header 1 as the low byte, so 0x12 and 0x34 give 4660.
    if (ecuCurve) {
        int codes[30];
        for (int i = 0; i < 30; ++i)
            codes[i] = GetCustomCurvePoint(i);
        const int pullUp = (GetCustomCurveHeader(0) & 0xFF) * 256 + (GetCustomCurveHeader(1) & 0xFF);
        // A header outside 2..30 points or without a positive step keeps the previous curve.
        ReducerTempCurve.buildFromPoints(codes, GetCustomCurveHeader(4), GetCustomCurveHeader(3),
                                         GetCustomCurveHeader(2), pullUp);
        return;
    }
    // If the sensor types cannot be read because the ECU does not support the read, and the
    // edition has the preset, the word becomes 0x20. That gives gas type 0 and reducer type 1
    // (0x20 >> 5).
    const bool supported = ReadTempSensorTypes();
    if (!supported && status::notSupported(Proto().GetLastStatus()) && edition::has(edition::Feature::GasSensorPreset))
        Slot("TipoSensoreTemperaturaGas")[0] = 0x20;
    // Types 1 and 2 have fixed rows. Any other type takes its row from the edition.
    const int type = GetReducerTempSensorType();
    CurveRow row{};
    if (type == 1)
        row = {37, -40, 4700, 2200, 8};
    else if (type == 2)
        row = {35, -40, 4700, 10000, 6};
    else if (edition::has(edition::Feature::ReducerCurve2k))
        row = {34, -40, 4700, 2000, 7};
    else
        row = {48, -55, 4700, 4700, 1};
    build(ReducerTempCurve, row);
}

// An index outside the range reads as 0, for both the header and the point getters.
int TStreamDati::GetCustomCurveHeader(int i) const { return (i >= 0 && i <= 4) ? Slot("ParametriTempMotore")[i] : 0; }
int TStreamDati::GetCustomCurvePoint(int i) const { return (i >= 0 && i <= 29) ? Slot("EcuTempMotore")[i] : 0; }
int TStreamDati::GetGasTempSensorType() const { return Slot("TipoSensoreTemperaturaGas")[0] & 0x1F; }
// The two types share one word: bits 0 to 4 hold the gas type and bits 5 to 7 the reducer type.
int TStreamDati::GetReducerTempSensorType() const { return (Slot("TipoSensoreTemperaturaGas")[0] >> 5) & 0x07; }

void TStreamDati::SetGasTempSensorType(int type)
{
    std::int32_t *word = Slot("TipoSensoreTemperaturaGas");
    // The reducer bits are kept. Word 0x45 with type 3 becomes 0x40 | 3 = 0x43.
    const std::int32_t value = (word[0] & 0xE0) | (type & 0x1F);
    SetModified();
    // The ECU is written first. A failed write leaves the local word and the curve as they were.
    if (!Proto().WriteValue(SlotDesc("TipoSensoreTemperaturaGas"), value))
        return;
    word[0] = value;
    // Without an old curve no temperature is known in degrees: the codes stay as they are
    // rather than all becoming the code of 0 degrees.
    if (!GasTempCurve.built()) {
        BuildGasTempCurve(unsigned(value));
        ClearNameFlagIfSet();
        return;
    }
    // Every temperature kept on curve A, in degrees through the old curve. Only quantities
    // that the layout in force has, and only the thresholds kept on this curve.
    const bool ext = UseExtendedLayout;
    // The two layouts use swapped parameter numbers for the two thresholds: curve A uses 15 in the
    // extended layout and 117 in the older one. The reducer setter uses the opposite pairing.
    const int thresholdNumber = ext ? 15 : 117;
    const double threshold = GetValue(thresholdNumber);
    double diag[4];
    for (int i = 0; i < 4; ++i)
        diag[i] = GetTempThreshold(i);
    int corr[10];
    for (int i = 0; i < 10; ++i)
        corr[i] = GetGasTempCorrPoint(i);
    int points[9];
    for (int i = 0; i < 9; ++i)
        points[i] = GetGasTempPoint(i);

    BuildGasTempCurve(unsigned(value));

    SetValue(thresholdNumber, threshold);
    // On curve A, thresholds 0 and 1 belong to the extended layout, and thresholds 2 and 3 to the
    // older one.
    for (int i = 0; i < 4; ++i)
        if (ext ? i < 2 : i >= 2)
            SetTempThreshold(i, diag[i]);
    for (int i = 0; i < 10; ++i)
        SetGasTempCorrPoint(i, corr[i]);
    if (!ext)
        for (int i = 0; i < 9; ++i)
            SetGasTempPoint(i, points[i]);
    ClearNameFlagIfSet();
}

void TStreamDati::SetReducerTempSensorType(int type)
{
    std::int32_t *word = Slot("TipoSensoreTemperaturaGas");
    // The gas bits are kept and the three-bit type goes into bits 5 to 7. For example, word 0x03
    // with type 2 becomes 0x43.
    const std::int32_t value = (word[0] & 0x1F) | ((type & 0x07) << 5);
    SetModified();
    if (!Proto().WriteValue(SlotDesc("TipoSensoreTemperaturaGas"), value))
        return;
    word[0] = value;
    if (!ReducerTempCurve.built()) {
        // Configuration flag 10 chooses between the ECU's own curve and a built-in one, both here
        // and after the rebuild.
        BuildReducerTempCurve(GetConfigFlag(10) != 0);
        ClearNameFlagIfSet();
        return;
    }
    const bool ext = UseExtendedLayout;
    const int thresholdNumber = ext ? 117 : 15;
    const double threshold = GetValue(thresholdNumber);
    const double hotGas = GetValue(195);
    const double autocal = GetValue(144);
    // Parameter 102 exists only in the older layout. The 0.0 stands unused in the extended layout
    // and is not written back.
    const double emulation = ext ? 0.0 : GetValue(102);
    double diag[4];
    for (int i = 0; i < 4; ++i)
        diag[i] = GetTempThreshold(i);
    int corr[10];
    for (int i = 0; i < 10; ++i)
        corr[i] = GetReducerTempCorrPoint(i);
    int points[9];
    for (int i = 0; i < 9; ++i)
        points[i] = GetReducerTempPoint(i);
    double heating[4];
    for (int i = 0; i < 4; ++i)
        heating[i] = GetArrayValue(231, i);
    double limits[2];
    for (int i = 0; i < 2; ++i)
        limits[i] = std::trunc(GetReducerTempLimit(i));

    BuildReducerTempCurve(GetConfigFlag(10) != 0);

    SetValue(thresholdNumber, threshold);
    SetValue(195, hotGas);
    SetValue(144, autocal);
    if (!ext)
        SetValue(102, emulation);
    for (int i = 0; i < 4; ++i)
        if (ext ? i >= 2 : i < 2)
            SetTempThreshold(i, diag[i]);
    for (int i = 0; i < 10; ++i)
        SetReducerTempCorrPoint(i, corr[i]);
    if (ext)
        for (int i = 0; i < 9; ++i)
            SetReducerTempPoint(i, points[i]);
    for (int i = 0; i < 4; ++i)
        SetArrayValue(231, i, heating[i]);
    if (!ext)
        for (int i = 0; i < 2; ++i)
            SetReducerTempLimit(i, limits[i]);
    ClearNameFlagIfSet();
}
