// TStreamDati: the generic accessors by parameter number, the name flag, the tick period, the
// rpm-signal bits and the injector times.
#include "data/iodata.h"
#include "data/iodata_parts.h"

#include "data/AppServices.h"
#include "data/UnitRules.h"
#include "data/dict/ParamDictionary.h"

#include <cmath>

using paramdict::Entry;
using paramdict::Rule;

using iodata::kLambdaCodes;

namespace {

// The 16-bit numbers among those read fresh by GetValue.
bool freshIsWide(const Entry &e) { return e.wide; }
} // namespace

// Linear search that returns the first matching index, or -1 when the key is absent.
int TStreamDati::FindIndex(const int *table, int count, int key)
{
    for (int i = 0; i < count; ++i)
        if (table[i] == key)
            return i;
    return -1;
}

// The raw slot word read as unsigned. SetImageDefaults sets it to 2560.
std::uint32_t TStreamDati::GetTickPeriod() const { return std::uint32_t(Slot("TickPeriod")[0]); }

// Physical value of raw by a plain rule; false for rules that are not plain.
bool TStreamDati::ServeRule(int n, int rule, std::int32_t raw, double *out) const
{
    (void)n;
    // Handles only the conversions shared by getters and elements. The curve rules go through the
    // gas or reducer sensor curve, so their result depends on the curve built last.
    switch (Rule(rule)) {
    case Rule::Raw: *out = raw; return true;
    case Rule::Time: *out = units::timeFromRaw(std::uint32_t(raw), GetTickPeriod()); return true;
    case Rule::Volt: *out = units::voltFromRaw(raw); return true;
    case Rule::X002: *out = units::x002FromRaw(raw); return true;
    case Rule::X01: *out = units::scaledFromRaw(raw, 10); return true;
    case Rule::X001: *out = units::scaledFromRaw(raw, 100); return true;
    case Rule::X0001: *out = units::scaledFromRaw(raw, 1000); return true;
    case Rule::Factor: *out = units::factorFromRaw(raw); return true;
    case Rule::CurveA: *out = GasTempFromRaw(raw); return true;
    case Rule::CurveB: *out = ReducerTempFromRaw(raw); return true;
    case Rule::MinutesX20: *out = units::minutesX20FromRaw(raw); return true;
    default: return false;
    }
}

// Returns NotServed for n outside 0 to 255, or when the current layout's getter table has no row.
// An exclusion mask reads from the ECU into the slot and returns 1 or 0 for whether the read
// worked, not the value. Fresh rows are read again before conversion.
double TStreamDati::GetValue(int n)
{
    if (n < 0 || n > 255)
        return NotServed;
    const Entry *e = paramdict::findServed(n, paramdict::G, UseExtendedLayout);
    if (!e)
        return NotServed;
    std::int32_t *s = Slot(e->slot);
    if (e->rule == Rule::ExclusionMask)
        return Proto().ReadParameter(Desc(n, descr::Wide), s) ? 1.0 : 0.0;
    if (e->flags & paramdict::Fresh)
        Proto().ReadParameter(Desc(n, freshIsWide(*e) ? descr::Wide : 0), s); // a failed read keeps the slot
    return ScalarValue(*e, s[0]);
}

// Plain rules are tried first, then the special ones. For example, Minus100 turns raw 130 into 30,
// Counter88 turns 5 into 100, and EvenRpm turns 1501 into 1500.
double TStreamDati::ScalarValue(const paramdict::Entry &e, std::int32_t raw) const
{
    double v = 0;
    if (ServeRule(e.number, int(e.rule), raw, &v))
        return v;
    switch (e.rule) {
    // The index of the code in kLambdaCodes, or -1 for a code not in the list.
    case Rule::LambdaTypeIndex: return FindIndex(kLambdaCodes, 6, raw);
    case Rule::EvenRpm: return raw & 0xFFFE;
    // Bits 6 and 7 (0xC0) are masked off before the lookup. ScalarRaw puts them back from the
    // slot.
    case Rule::PulseCountIndex: return paramdict::pulseCountIndex(raw & ~0xC0);
    case Rule::PlusOne: return raw + 1.0;
    case Rule::RoundRaw: return raw;
    case Rule::Minus100: return raw - 100.0;
    case Rule::Counter88: return raw * 20.0;
    default: return NotServed;
    }
}

// Returns NotServed for an unknown number or an index outside the row's element count.
double TStreamDati::GetArrayValue(int n, int i)
{
    if (n < 0 || n > 255)
        return NotServed;
    const Entry *e = paramdict::findServed(n, paramdict::GA, UseExtendedLayout);
    if (!e || i < 0 || i >= e->elementCount())
        return NotServed;
    std::int32_t *s = Slot(e->slot);
    if (e->rule == Rule::OperatingSecs) {
        // The element is zeroed before the read, so a failed read gives 0 and not a stale count.
        // Seconds become whole minutes by integer division: 3599 gives 59.
        s[i] = 0;
        Proto().ReadParameterRow(Desc(n, descr::Wide), s + i, i);
        return double(std::uint32_t(s[i]) / 60u);
    }
    return ElementValue(*e, i, s[i]);
}

// Mixed rows convert by index. MonofuelMixed elements 0 and 1 are raw and the rest are times.
// KFactorMixed even elements are times and odd ones are factors. SplitLoad raw 40 gives 2.0.
double TStreamDati::ElementValue(const paramdict::Entry &e, int i, std::int32_t raw) const
{
    double v = 0;
    switch (e.rule) {
    case Rule::MonofuelMixed: return i < 2 ? double(raw) : units::timeFromRaw(std::uint32_t(raw), GetTickPeriod());
    case Rule::KFactorMixed:
        return (i % 2 == 0) ? units::timeFromRaw(std::uint32_t(raw), GetTickPeriod()) : units::factorFromRaw(raw);
    case Rule::SplitLoad: return raw * 0.05;
    default: break;
    }
    return ServeRule(e.number, int(e.rule), raw, &v) ? v : NotServed;
}

namespace {
// Raw value of v by a plain rule (setter side); false when the value cannot be converted.
bool rawOf(Rule rule, double v, std::uint32_t tick, const TStreamDati &dm, std::int32_t *raw)
{
    switch (rule) {
    case Rule::Raw: *raw = units::toInt32(v); return true;
    case Rule::Time: *raw = units::timeToRaw(v, tick); return true;
    case Rule::Volt: *raw = units::voltToRaw(v); return true;
    case Rule::X002: *raw = units::x002ToRaw(v); return true;
    case Rule::X01: *raw = units::scaledToRaw(v, 10); return true;
    case Rule::X001: *raw = units::scaledToRaw(v, 100); return true;
    case Rule::X0001: *raw = units::scaledToRaw(v, 1000); return true;
    // Among these rules, only the factor conversion can reject a value.
    case Rule::Factor: return units::factorToRaw(v, raw);
    case Rule::CurveA: *raw = dm.GasTempToRaw(float(v)); return true;
    case Rule::CurveB: *raw = dm.ReducerTempToRaw(float(v)); return true;
    case Rule::MinutesX20: *raw = units::minutesX20ToRaw(v); return true;
    case Rule::ExclusionMask: *raw = units::toInt32(v); return true;
    default: return false;
    }
}
} // namespace

// Returns -1 for a negative n. It returns 0 for n above 255, an unknown row, a value that cannot
// be converted or a failed write. It returns 1 on success, even when nothing changed. The slot is
// updated only after the ECU accepts the write.
int TStreamDati::SetValue(int n, double v)
{
    if (n < 0)
        return -1;
    if (n > 255)
        return 0;
    const Entry *e = paramdict::findServed(n, paramdict::S, UseExtendedLayout);
    if (!e)
        return 0;
    std::int32_t *s = Slot(e->slot);
    std::int32_t raw = 0;
    if (!ScalarRaw(*e, v, s[0], &raw))
        return 0;
    if (!Proto().WriteValue(Desc(n, e->descriptorBits()), raw))
        return 0;
    // Only a real change clears the official name flag and marks the image modified.
    if (raw != s[0]) {
        s[0] = raw;
        if (GetNameFlag())
            SetNameFlag(false);
        SetModified();
    }
    return 1;
}

// Same results and update rule as SetValue, for one element of an array parameter.
int TStreamDati::SetArrayValue(int n, int i, double v)
{
    if (n < 0)
        return -1;
    if (n > 255)
        return 0;
    const Entry *e = paramdict::findServed(n, paramdict::SA, UseExtendedLayout);
    if (!e || i < 0 || i >= e->elementCount())
        return 0;
    std::int32_t *s = Slot(e->slot);
    std::int32_t raw = 0;
    if (!ElementRaw(*e, i, v, &raw))
        return 0;
    if (!Proto().WriteElement(Desc(n, e->descriptorBits()), i, raw))
        return 0;
    if (raw != s[i]) {
        s[i] = raw;
        if (GetNameFlag())
            SetNameFlag(false);
        SetModified();
    }
    return 1;
}

// Inverse of ScalarValue. PlusOne 5 gives 4, Minus100 30 gives 130, and Counter88 100 gives 5.
// EvenRpm keeps the slot's low bit, so 1500 over an odd slot gives 1501.
bool TStreamDati::ScalarRaw(const paramdict::Entry &e, double v, std::int32_t slot, std::int32_t *raw) const
{
    switch (e.rule) {
    case Rule::LambdaTypeIndex: {
        const int idx = units::toInt32(v);
        if (idx < 0 || idx > 5)
            return false;
        *raw = kLambdaCodes[idx];
        return true;
    }
    case Rule::EvenRpm: *raw = (units::toInt32(v) & 0xFFFE) | (slot & 1); return true;
    case Rule::PulseCountIndex: {
        const int idx = units::toInt32(v);
        if (idx < 0 || idx > 7)
            return false;
        *raw = paramdict::PulseCounts[idx] | (slot & 0xC0);
        return true;
    }
    case Rule::PlusOne: *raw = units::toInt32(v - 1.0); return true;
    case Rule::RoundRaw: *raw = units::toInt32(v + 0.5); return true;
    case Rule::Minus100: *raw = units::toInt32(v + 100.0); return true;
    case Rule::Counter88: *raw = units::toInt32(v * 0.05); return true;
    default: return rawOf(e.rule, v, GetTickPeriod(), *this, raw);
    }
}

bool TStreamDati::ElementRaw(const paramdict::Entry &e, int i, double v, std::int32_t *raw) const
{
    const std::uint32_t tick = GetTickPeriod();
    switch (e.rule) {
    // Operating seconds always encode as 0, whatever value is given.
    case Rule::OperatingSecs: *raw = 0; return true;
    case Rule::MonofuelMixed: *raw = i < 2 ? units::toInt32(v) : units::timeToRaw(v, tick); return true;
    case Rule::KFactorMixed:
        if (i % 2 == 0) {
            *raw = units::timeToRaw(v, tick);
            return true;
        }
        return units::factorToRaw(v, raw);
    // Multiplies in long double before truncating, so 2.0 gives exactly 40, the inverse of the
    // 0.05 used when reading.
    case Rule::SplitLoad: *raw = units::truncExact(static_cast<long double>(v) * 20); return true;
    default: return rawOf(e.rule, v, tick, *this, raw);
    }
}

// Converts v to raw and back without touching the slot or the ECU, giving the value the image
// would hold after rounding. A negative element means a scalar. Exclusion masks, operating
// seconds, unknown rows and values that cannot be converted give NotServed.
double TStreamDati::StoredValue(int n, int element, double v) const
{
    if (n < 0 || n > 255)
        return NotServed;
    std::int32_t raw = 0;
    if (element < 0) {
        const Entry *e = paramdict::findServed(n, paramdict::S, UseExtendedLayout);
        if (!e || e->rule == Rule::ExclusionMask || !ScalarRaw(*e, v, Slot(e->slot)[0], &raw))
            return NotServed;
        return ScalarValue(*e, raw);
    }
    const Entry *e = paramdict::findServed(n, paramdict::SA, UseExtendedLayout);
    if (!e || element >= e->elementCount() || e->rule == Rule::OperatingSecs || !ElementRaw(*e, element, v, &raw))
        return NotServed;
    return ElementValue(*e, element, raw);
}

// ---- name flag ----

bool TStreamDati::GetNameFlag() const { return (Slot("DescrizAuto")[0] & 0x80) != 0; }

// Element 0 is written through the protocol. The image follows only on success and is not marked
// modified.
void TStreamDati::SetNameFlag(bool official)
{
    std::int32_t *d = Slot("DescrizAuto");
    const std::int32_t value = official ? (d[0] | 0x80) : (d[0] & ~0x80);
    if (Proto().WriteElement(SlotDesc("DescrizAuto"), 0, value))
        d[0] = value;
}

// ---- rpm signal and injector times ----

int TStreamDati::GetRpmSignalMode() const { return (Slot("NumeroCilindri")[0] >> 6) & 1; }

// Bit 6 of the cylinder word. The image changes and is marked modified only after a successful
// write.
void TStreamDati::SetRpmSignalMode(bool on)
{
    std::int32_t *s = Slot("NumeroCilindri");
    const std::int32_t value = on ? (s[0] | 0x40) : (s[0] & ~0x40);
    if (!Proto().WriteValue(SlotDesc("NumeroCilindri"), value))
        return;
    s[0] = value;
    SetModified();
}

// The sense is inverted: bit 7 clear means the type is selected.
bool TStreamDati::IsRpmSignalTypeSet() const { return (Slot("NumeroCilindri")[0] & 0x80) == 0; }

void TStreamDati::SetRpmSignalType(bool selected)
{
    // ECU type 93 always stores the unselected state, with bit 7 set.
    if (EcuType() == 93)
        selected = false;
    std::int32_t *s = Slot("NumeroCilindri");
    const std::int32_t value = selected ? (s[0] & ~0x80) : (s[0] | 0x80);
    if (!Proto().WriteValue(SlotDesc("NumeroCilindri"), value))
        return;
    s[0] = value;
    SetModified();
}

namespace {
// k runs from 1 to 4. Any other value gives null, and no slot is used.
const char *timeSlot(int k)
{
    switch (k) {
    case 1: return "TempoAperturaIniettore";
    case 2: return "TempoChiusuraIniettore";
    case 3: return "TempoMortoIniettoreBenzina";
    case 4: return "TempoMortoIniettoreGas";
    default: return nullptr;
    }
}
} // namespace

double TStreamDati::GetTimeParam(int k) const
{
    const char *g = timeSlot(k);
    if (!g)
        return 0.0;
    // The tick period comes from the published instance when there is one, otherwise from this
    // object.
    const TStreamDati *self = StreamDati ? StreamDati : this;
    return units::timeFromRaw(std::uint32_t(Slot(g)[0]), self->GetTickPeriod());
}

// A failed write returns before anything changes. An unknown k skips the write but still marks the
// image modified and clears the name flag.
void TStreamDati::SetTimeParam(int k, double ms)
{
    const char *g = timeSlot(k);
    if (g) {
        const std::int32_t raw = units::timeToRaw(ms, GetTickPeriod());
        if (!Proto().WriteValue(SlotDesc(g), raw))
            return;
        Slot(g)[0] = raw;
    }
    SetModified();
    if (GetNameFlag())
        SetNameFlag(false);
}
