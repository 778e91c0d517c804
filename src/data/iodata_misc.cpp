// TStreamDati: configuration name and file information; lambda probes and type; injection
// sequence; sensor-type and capability bits.
#include "data/iodata.h"
#include "data/iodata_parts.h"

#include "data/AppServices.h"

#include <algorithm>
#include <cmath>

using iodata::inRange;
using iodata::kLambdaCodes;

namespace {
// Defaults by lambda type index, written to 5, 9, 8, 11, 10, 72, 71 in this order.
const int kDefaultNumbers[7] = {5, 9, 8, 11, 10, 72, 71};
// There is one row per index into kLambdaCodes as found by FindIndex. Column k is written to
// parameter kDefaultNumbers[k]. Column 0 is also the target value in ResetLambdaTargets.
const double kLambdaDefaults[6][7] = {{0.55, 0.3, 0.6, 0.3, 0.6, 0.1, 1.0}, {2.5, 2.0, 3.0, 2.0, 3.0, 0.0, 4.9},
                                      {2.5, 2.0, 3.0, 2.0, 3.0, 0.0, 4.9},  {1.35, 1.1, 1.4, 1.1, 1.4, 0.8, 1.6},
                                      {2.5, 2.0, 3.0, 2.0, 3.0, 0.0, 4.9},  {3.0, 0.3, 0.6, 2.8, 0.6, 2.6, 3.4}};
// Indexed by injection type code minus 1, with one entry per cylinder column. An entry of 0 marks
// a column the type does not use.
const int kSequencePatterns[7][8] = {
    {1, 2, 0, 0, 0, 0, 0, 0},      {1, 2, 12, 0, 0, 0, 0, 0}, {1, 2, 4, 8, 0, 0, 0, 0},     {1, 2, 12, 0, 16, 32, 0, 0},
    {1, 2, 12, 0, 16, 32, 192, 0}, {0, 0, 0, 0, 0, 0, 0, 0},  {1, 2, 4, 8, 16, 32, 64, 128}};
const int kNoPattern[8] = {0, 0, 0, 0, 0, 0, 0, 0};
// Marks a column with no cylinder in row 0 of the injection sequence.
constexpr int kNoCylinder = 182;
} // namespace

// ---- configuration name and file information ----

QByteArray TStreamDati::GetConfigName()
{
    // Takes the low byte of elements 2..29. The buffer is one byte longer than the name, so the
    // text is always terminated, and it ends at the first zero byte.
    const std::int32_t *d = Slot("DescrizAuto");
    char buffer[29] = {};
    for (int i = 0; i < 28; ++i)
        buffer[i] = char(d[2 + i] & 0xFF);
    ConfigName = QByteArray(buffer);
    return ConfigName;
}

void TStreamDati::SetConfigName(const QByteArray &text)
{
    // The text is cut at its first zero byte, then to 28 bytes.
    const QByteArray name = QByteArray(text.constData()).left(28);
    const int L = int(name.size());
    std::int32_t *d = Slot("DescrizAuto");
    bool stored = false;
    bool complete = true;
    // Each element is stored as soon as the ECU accepted it, so the image always shows what
    // the ECU holds.
    for (int i = 0; i < 28 && complete; ++i) {
        // Bytes are sign-extended. Positions past the name are written as 0, so a longer previous
        // name is cleared.
        const std::int32_t v = i < L ? std::int32_t(std::int8_t(name[i])) : 0;
        if (!Proto().WriteElement(SlotDesc("DescrizAuto"), i + 2, v)) {
            complete = false;
            break;
        }
        if (d[2 + i] != v)
            stored = true;
        d[2 + i] = v;
    }
    // The event is posted when any element changed or all were written. A full write gets
    // MarkChanged. A partial write with changes only gets SetModified, which keeps the name flag.
    if (stored || complete)
        PostDatiEvent(DATI_EVENT_CONFIG_NAME, 0);
    if (complete)
        MarkChanged();
    else if (stored)
        SetModified();
}

bool TStreamDati::ReadEcuIdentity() { return Proto().ReadParameter(WholeSlotDesc("EcuIdentity"), Identity.data()); }

void TStreamDati::SetFileInfoText(int k, const QByteArray &text)
{
    // k = 1..5 selects the field, limited to 50 bytes (10 for the euro class). Any other k changes
    // no field but still marks the data changed.
    const QByteArray t(text.constData());
    switch (k) {
    case 1: Info.description = t.left(50); break;
    case 2: Info.euroClass = t.left(10); break;
    case 3: Info.engine = t.left(50); break;
    case 4: Info.ecu = t.left(50); break;
    case 5: Info.gearbox = t.left(50); break;
    default: break;
    }
    MarkChanged();
}

// ---- lambda probes and type ----

int TStreamDati::GetLambdaProbeCount() const { return (Slot("ConfigFlags")[0] & 0x04) ? 1 : 2; }
// Bit 2 of the first ConfigFlags word set means a single probe.
bool TStreamDati::HasSecondLambdaProbe() const { return (Slot("ConfigFlags")[0] & 0x04) == 0; }

void TStreamDati::SetLambdaProbeCount(int n)
{
    std::int32_t *words = Slot("ConfigFlags");
    // The edit is made on a copy of both words. The image changes only after the ECU accepted the
    // write.
    std::int32_t copy[2] = {words[0], words[1]};
    if (n == 2)
        copy[0] &= ~0x04;
    else
        copy[0] |= 0x04;
    if (!Proto().WriteParameter(WholeSlotDesc("ConfigFlags"), copy))
        return;
    MarkChanged();
    words[0] = copy[0];
    words[1] = copy[1];
}

bool TStreamDati::IsLambdaProbeEnabled(int k) const
{
    // When the lambda types are valid, bit 0 enables probe 1 and bit 4 enables probe 2. Otherwise
    // probe 1 is always enabled and probe 2 follows ConfigFlags.
    const bool valid = TipiLambdaValid();
    const std::int32_t t = Slot("TipiLambda")[0];
    if (k == 1)
        return valid ? (t & 0x01) != 0 : true;
    if (k == 2)
        return valid ? (t & 0x10) != 0 : HasSecondLambdaProbe();
    return false;
}

int TStreamDati::GetLambdaProbeMode(int k) const
{
    if (k != 1 && k != 2)
        return 0;
    // A two-bit field sits at shift 0 or 4. Bit 0 clear gives 0, both bits set give 2, only bit 0
    // gives 1. For example, a word of 0x30 with k = 2 gives 2.
    const int bits = (Slot("TipiLambda")[0] >> (k == 1 ? 0 : 4)) & 0x03;
    if (!(bits & 1))
        return 0;
    return (bits & 2) ? 2 : 1;
}

void TStreamDati::SetLambdaProbeMode(int k, int mode)
{
    // Parameter 171 is another quantity in the extended layout.
    if (UseExtendedLayout)
        return;
    std::int32_t value = Slot("TipiLambda")[0];
    if (k == 1 || k == 2) {
        const int shift = k == 1 ? 0 : 4;
        // Mode 2 writes bits 11, mode 1 writes 01, and any other mode writes 00. A k other than 1
        // or 2 rewrites the unchanged value.
        const int bits = mode == 2 ? 0x03 : mode == 1 ? 0x01 : 0x00;
        value = (value & ~(0x03 << shift)) | (bits << shift);
    }
    if (Proto().WriteValue(SlotDesc("TipiLambda"), value))
        Slot("TipiLambda")[0] = value;
    MarkChanged();
}

bool TStreamDati::IsLambdaInverted() const { return Slot("TipoDiLambda")[0] & 0x01; }
bool TStreamDati::IsLambdaTypeBit1() const { return (Slot("TipoDiLambda")[0] >> 1) & 0x01; }
bool TStreamDati::IsLambdaTypeSigned() const { return (Slot("TipoDiLambda")[0] >> 7) & 0x01; }

void TStreamDati::ResetLambdaTargets()
{
    if (UseExtendedLayout)
        return;
    double value;
    // Type bit 1 gives 0.5. Otherwise bit 7 gives 0.0. Otherwise column 0 of the type's defaults
    // is used.
    if (IsLambdaTypeBit1()) {
        value = 0.5;
    } else if (IsLambdaTypeSigned()) {
        value = 0.0;
    } else {
        const int index = FindIndex(kLambdaCodes, 6, Slot("TipoDiLambda")[0]);
        if (index < 0)
            return; // an unknown type has no default: nothing is written
        value = kLambdaDefaults[index][0];
    }
    // Each of the 12 columns gets the target and its three target rows.
    for (int c = 0; c < 12; ++c) {
        SetLambdaTarget(c, value);
        for (int r = 0; r < 3; ++r)
            SetLambdaTargetRow(r, c, value);
    }
}

bool TStreamDati::ApplyLambdaTypeDefaults()
{
    const int index = FindIndex(kLambdaCodes, 6, Slot("TipoDiLambda")[0]);
    // An unknown type returns true with nothing written.
    if (index < 0)
        return true;
    for (int k = 0; k < 7; ++k)
        SetValue(kDefaultNumbers[k], kLambdaDefaults[index][k]);
    return true;
}

// ---- injection sequence ----

const int *TStreamDati::SequencePattern() const
{
    // The type code is the low four bits.
    const int code = Slot("TipoIniezione")[0] & 0x0F;
    return (code >= 1 && code <= 7) ? kSequencePatterns[code - 1] : kNoPattern;
}

int TStreamDati::GetInjectionSequence(int row, int col) const
{
    return (inRange(row, 0, 1) && inRange(col, 0, 7)) ? Slot("InjectionSequence")[row * 8 + col] : 0;
}

void TStreamDati::SetInjectionSequence(int row, int col, int value)
{
    if (!inRange(row, 0, 1) || !inRange(col, 0, 7))
        return;
    // The image changes, and the data is marked modified, only after the ECU accepted the cell.
    if (!Proto().WriteCell(SlotDesc("InjectionSequence"), row, col, value))
        return;
    SetModified();
    Slot("InjectionSequence")[row * 8 + col] = value;
    ClearNameFlagIfSet();
}

bool TStreamDati::IsCylinderSelectable(int col) const { return inRange(col, 0, 7) && SequencePattern()[col] != 0; }

// Row 1 gets the pattern. Row 0 gets the column index for used columns and kNoCylinder for the
// others. For example, code 2 gives row 0 = 0, 1, 2, then kNoCylinder for the rest.
void TStreamDati::ResetInjectionSequence()
{
    const int *pattern = SequencePattern();
    for (int c = 0; c < 8; ++c) {
        const int m = pattern[c];
        SetInjectionSequence(1, c, m);
        SetInjectionSequence(0, c, m != 0 ? c : kNoCylinder);
    }
}

// The whole read is checked before anything is stored. It returns -2 for the extended layout or a
// "not supported" status, -1 for a failed read, -3 for a repeated cylinder, -4 for a cylinder
// outside 0..7, -5 for an empty column the pattern uses, and 0 once row 0 is stored.
int TStreamDati::ReadInjectionSequence()
{
    // Parameter 14 is another quantity in the extended layout.
    if (UseExtendedLayout)
        return -2;
    std::int32_t v[8] = {};
    if (!Proto().ReadParameter(WholeSlotDesc("EcuInjectionSequence"), v))
        return -1;
    if (status::notSupported(Proto().GetLastStatus()))
        return -2;
    const int *pattern = SequencePattern();
    unsigned seen = 0;
    for (int c = 0; c < 8; ++c) {
        if (v[c] != kNoCylinder) {
            // The repeat check comes before the range check, and the shift is only evaluated for
            // values 0..7.
            if (v[c] >= 0 && v[c] <= 7 && (seen & (1u << v[c])))
                return -3;
            if (v[c] < 0 || v[c] > 7)
                return -4;
            seen |= 1u << v[c];
        } else if (pattern[c] != 0) {
            return -5;
        }
    }
    for (int c = 0; c < 8; ++c)
        SetInjectionSequence(0, c, v[c]);
    return 0;
}

// For each used column i, finds the column p whose row-0 entry is i, steps forward n used columns
// with wrap-around, and writes the pattern of the cylinder found there into row 1 of column i. For
// example, with n = 1 and row 0 = 0, 1, …, column 0 receives pattern[1].
bool TStreamDati::RotateInjectionSequence(int n)
{
    const std::int32_t *seq = Slot("InjectionSequence");
    const int *pattern = SequencePattern();
    for (int i = 0; i < 8; ++i) {
        if ((seq[i] & 0xFF) == kNoCylinder) {
            SetInjectionSequence(1, i, 0);
            continue;
        }
        int p = -1;
        for (int j = 0; j < 8; ++j)
            if (seq[j] == i) {
                p = j;
                break;
            }
        if (p < 0)
            return false;
        // Pass n used columns; a row without a used column cannot pass any.
        bool anyUsed = false;
        // Without this check, the stepping loop below would never end when no column is used.
        for (int j = 0; j < 8; ++j)
            anyUsed = anyUsed || (seq[j] & 0xFF) != kNoCylinder;
        for (int passed = 0; passed < n && anyUsed;) {
            p = (p + 1) % 8;
            if ((seq[p] & 0xFF) != kNoCylinder)
                ++passed;
        }
        const int c = seq[p];
        if (c < 0 || c > 7)
            return false;
        SetInjectionSequence(1, i, pattern[c]);
    }
    return true;
}

// ---- sensor-type and capability bits ----

bool TStreamDati::IsLevelSensorInverted() const { return (Slot("TipoSensore")[0] & 0x80) != 0; }
bool TStreamDati::IsTpsTypeBit0() const { return (Slot("TipoDiTps")[0] & 0x01) != 0; }

bool TStreamDati::ReadTempSensorTypes()
{
    // The word is read straight into the image, whether or not the read succeeds.
    const bool ok = Proto().ReadParameter(SlotDesc("TipoSensoreTemperaturaGas"), Slot("TipoSensoreTemperaturaGas"));
    // Only a read that succeeded and is not "not supported" reports the ECU's current word.
    return ok && Proto().GetLastStatus() == 0;
}

bool TStreamDati::CheckCapability(int element, int mask) const
{
    // Every capability reads false while the capability words are not valid.
    return CapabilitiesValid() && (Slot("EcuCapabilities")[element] & mask) != 0;
}

bool TStreamDati::SupportsLambdaSignal() const { return CheckCapability(1, 0x0C); }
bool TStreamDati::SupportsInjectorHeating() const { return CheckCapability(6, 0x01); }
bool TStreamDati::SupportsLowGasTempChangeover() const { return CheckCapability(6, 0x02); }
bool TStreamDati::SupportsRpmSignalType() const { return CheckCapability(6, 0x04); }
bool TStreamDati::SupportsObdSelectiveErrorClear() const { return CheckCapability(6, 0x08); }
bool TStreamDati::SupportsObdFullErrorClear() const { return CheckCapability(6, 0x10); }
bool TStreamDati::SupportsExtraInjectionCut() const { return CheckCapability(6, 0x20); }
bool TStreamDati::SupportsHotGasStart() const { return CheckCapability(6, 0x40); }
bool TStreamDati::SupportsValvetronikMultiAir() const { return CheckCapability(6, 0x80); }
bool TStreamDati::SupportsTwoCylinderEngines() const { return CheckCapability(7, 0x10); }
bool TStreamDati::SupportsStartAndStop() const { return CheckCapability(7, 0x40); }
bool TStreamDati::SupportsStartsLimit() const { return CheckCapability(8, 0x01); }
bool TStreamDati::SupportsPetrolOnMinGasTime() const { return CheckCapability(8, 0x02); }
bool TStreamDati::SupportsLevelSensorType5() const { return CheckCapability(8, 0x04); }
bool TStreamDati::SupportsReducerTempSensorType() const { return CheckCapability(8, 0x10); }
bool TStreamDati::SupportsHighTempDiagnosis() const { return CheckCapability(8, 0x20); }
bool TStreamDati::SupportsTankEmptying() const { return CheckCapability(8, 0x80); }
bool TStreamDati::SupportsIdleAdaptivityLock() const { return CheckCapability(9, 0x02); }
bool TStreamDati::SupportsAdvancedAutocal() const { return CheckCapability(9, 0x08); }
