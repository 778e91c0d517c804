/*
 * Gives each parameter number its shape and flags from the shared parameter table, adds the ECU's
 * own read-only numbers, and stores values cut to their native width. Memory::shape must run
 * before get or set, because it sizes every slot. Numbers are masked to 0-255. Reading an element
 * out of range gives 0, and writing one fails.
 */
#include "SimMemory.h"

#include "data/dict/ParamDictionary.h"

namespace sim {

namespace {
// Numbers the ECU refuses to write beyond the table's read-only ones: diagnosis results and
// the ECU's own tables.
bool ecuReadOnly(bool extended, int n)
{
    // Numbers 32-35 and 206 are refused in both layouts; 14 only in the older one.
    if (n >= 32 && n <= 35)
        return true;
    if (n == 206)
        return true;
    return n == 14 && !extended;
}
} // namespace

ParamInfo paramInfo(bool extended, int n)
{
    ParamInfo info;
    const paramdict::Entry *e = paramdict::find(n, extended);
    if (!e)
        return info;
    info.supported = true;
    info.wide = e->wide;
    info.isSigned = e->isSigned;
    // Read-only when the table flags it or the ECU refuses the number.
    info.readOnly = (e->flags & paramdict::ReadOnly) || ecuReadOnly(extended, n);
    if (!e->isArray) {
        info.shape = Shape::Scalar;
    } else if (e->isMap()) {
        info.shape = Shape::Map;
        info.rows = e->rows;
        info.cols = e->cols;
        // The ECU's K map holds one row more than its breakpoints: rows 0..R.
        if (n == 84)
            info.rows = paramdict::MaxKMapRows + 1;
    } else {
        info.shape = Shape::Array;
        info.cols = e->cols;
    }
    return info;
}

std::int32_t fitWidth(std::int32_t v, bool wide, bool isSigned)
{
    // Example: 300 as signed 8-bit keeps 300 & 0xFF = 44, while 200 as signed 8-bit becomes -56.
    if (wide)
        return isSigned ? std::int32_t(std::int16_t(std::uint16_t(v))) : std::int32_t(std::uint16_t(v));
    return isSigned ? std::int32_t(std::int8_t(std::uint8_t(v))) : std::int32_t(std::uint8_t(v));
}

void Memory::shape(bool extended, int elementSize124)
{
    m_extended = extended;
    for (int n = 0; n < 256; ++n) {
        Slot &s = m_slots[n];
        s.info = paramInfo(extended, n);
        // The profile decides: 1 gives byte elements, 2 gives wide ones, a negative value leaves
        // it unsupported.
        if (n == 124) {
            if (elementSize124 < 0)
                s.info.supported = false;
            else
                s.info.wide = elementSize124 != 1;
        }
        // Unsupported numbers get no elements, so get answers 0 and set fails for them.
        s.values.assign(s.info.supported ? s.info.count() : 0, 0);
    }
}

std::int32_t Memory::get(int n, int i) const
{
    // The mask wraps out-of-range numbers, so 256 reads slot 0.
    const Slot &s = m_slots[n & 0xFF];
    if (i < 0 || i >= int(s.values.size()))
        return 0;
    return s.values[i];
}

bool Memory::set(int n, int i, std::int32_t v)
{
    Slot &s = m_slots[n & 0xFF];
    if (i < 0 || i >= int(s.values.size()))
        return false;
    s.values[i] = fitWidth(v, s.info.wide, s.info.isSigned);
    return true;
}

} // namespace sim
