#pragma once
// The table of every ECU parameter number that the program uses, in both parameter layouts.
// Plain C++ (no Qt): the program's data module and the simulated ECU read the same table.
//
// A number can name different quantities in the two layouts; such a number has one row per
// layout. Rows of different numbers that name the same quantity ("other number") share one
// image slot group, named by `slot`.
//
// Thread: the table is immutable; every function may be called from any thread.
#include "kit/ProtocolObject.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace paramdict {

enum class Layout : std::uint8_t {
    Both,     // the same meaning in both layouts
    Older,    // ECU types other than 20, 23, 71, 72
    Extended, // ECU types 20, 23, 71, 72
};

// True for the ECU types that use the extended layout.
constexpr bool isExtendedEcuType(int ecuType)
{
    return ecuType == 20 || ecuType == 23 || ecuType == 71 || ecuType == 72;
}

// Unit rules. The first group are the plain rules; the rest are the special rules of single
// numbers. P is the tick period in ns (parameter 121).
enum class Rule : std::uint8_t {
    Raw,             // raw <-> trunc(v)
    Time,            // ms = raw x P / 1e6; raw = trunc(v / (P x 1e-6) + 0.5)
    Volt,            // V = raw x 5 / 255; raw = trunc(v x 51 + 0.5)
    X002,            // raw x 0.02; raw = trunc(v x 50 + 0.5)
    X01,             // raw x 0.1; raw = trunc(v x 10)
    X001,            // raw x 0.01; raw = trunc(v x 100)
    X0001,           // raw x 0.001; raw = trunc(v x 1000)
    Factor,          // 128 / raw (1.0 for 0); raw = 12800 / trunc(v x 100)
    CurveA,          // gas-temperature sensor curve
    CurveB,          // reducer-temperature sensor curve
    MinutesX20,      // raw x 20; raw = trunc(v / 20 + 0.5)
    LambdaTypeIndex, // 4: index of the code in {2, 40, 25, 4, 136, 64}
    EvenRpm,         // 16: G raw AND 0xFFFE; S (trunc(v) AND 0xFFFE) OR bit 0 of the slot
    PulseCountIndex, // 20: index of (raw AND NOT 0xC0) in {1,2,3,4,5,6,8,10}; bits 6, 7 kept
    PlusOne,         // 52: G raw + 1; S trunc(v - 1)
    RoundRaw,        // 75: G raw; S trunc(v + 0.5)
    Minus100,        // 136: G raw - 100; S trunc(v + 100)
    Counter88,       // 88: G raw x 20; S trunc(v x 0.05)
    OperatingSecs,   // 86: GA whole minutes of a fresh element read; SA writes 0
    ExclusionMask,   // 172/178: G reads the mask fresh and returns the read's success
    MonofuelMixed,   // 105: elements 0-1 raw, 2-3 time
    KFactorMixed,    // 198: elements 0 and 2 time, 1 and 3 factor
    SplitLoad,       // 196: raw x 0.05; setter trunc(v x 20)
    Typed,           // converted only by the typed accessors; see ruleText
};

// Which accessors serve the row's number with the row's rule.
enum Served : std::uint8_t {
    G = 0x01,        // generic scalar getter
    S = 0x02,        // generic scalar setter
    GA = 0x04,       // generic element getter
    SA = 0x08,       // generic element setter
    TypedAcc = 0x10, // typed accessors of the data module
};

enum Flags : std::uint8_t {
    Fresh = 0x01,        // the getter reads the ECU first
    NotMoved = 0x02,     // not moved by the whole-image transfer
    ReadOnly = 0x04,     // the program reads it from the ECU and never writes it
    KMapRows = 0x08,     // the row count (or element count) follows the K map's rows
    KMapCols = 0x10,     // the element count (a map: per row) follows the K map's columns
    TransferOnly = 0x20, // no accessor of its own: moved by the transfer only
};

// The rpm-signal pulse counts that parameter 20 holds by index (rule PulseCountIndex).
inline constexpr int PulseCounts[8] = {1, 2, 3, 4, 5, 6, 8, 10};
// The index of a pulse count in PulseCounts; -1 when the table has no such count.
constexpr int pulseCountIndex(int pulses)
{
    for (int i = 0; i < 8; ++i)
        if (PulseCounts[i] == pulses)
            return i;
    return -1;
}

// Maximum K-map dimensions in the ECU: R time breakpoints and C rpm breakpoints. The K map
// itself (84) has R + 1 rows.
constexpr int MaxKMapRows = 12;
constexpr int MaxKMapCols = 12;

struct Entry {
    int number;
    Layout layout;
    const char *name;
    int otherNumber; // the same quantity in the other layout; -1: none
    bool wide;       // 16-bit elements
    bool isSigned;
    int rows;     // 1 for scalars and 1-D arrays; maxima for K-map-shaped parameters
    int cols;     // elements per row (1 for scalars)
    bool isArray; // false: scalar
    Rule rule;    // the rule of the generic accessors (or Typed)
    std::uint8_t served;
    std::uint8_t flags;
    const char *slot; // image slot group; equals name unless two rows share a quantity
    const char *ruleText;

    int elementCount() const { return rows * cols; }
    bool isMap() const { return rows > 1; }
    // Descriptor width and sign bits.
    int descriptorBits() const { return descr::bits(wide, isSigned); }
    bool inLayout(bool extended) const
    {
        return layout == Layout::Both || (extended ? layout == Layout::Extended : layout == Layout::Older);
    }
};

// Every row, in number order (older row before extended row).
const std::vector<Entry> &entries();

// The row that gives `number` its meaning in the ECU of the given layout: the row of that
// layout when there is one, else the row of both layouts; nullptr when the layout has no such
// parameter. This is the ECU's memory of the number (shape and width).
const Entry *find(int number, bool extended);

// The row whose rule a generic accessor applies to `number` (kind: G, S, GA or SA) with the
// layout in force: the row of the layout in force that the accessor serves, else any row of
// that number that it serves; nullptr when the accessor does not serve the number.
const Entry *findServed(int number, Served kind, bool extended);

// The first row of a quantity by its slot group name; nullptr when unknown.
const Entry *findSlot(std::string_view slot);

// The row of a slot group in a layout: Both asks for a row that holds in both layouts; Older
// and Extended take that layout's own row, else the row of both layouts. nullptr when the
// layout has no such row. This is where the number, width, sign and shape of a quantity
// named by its slot come from.
const Entry *findSlot(std::string_view slot, Layout layout);
inline const Entry *findSlot(std::string_view slot, bool extended)
{
    return findSlot(slot, extended ? Layout::Extended : Layout::Older);
}

// Slot groups of the image: each name once, with the largest element count of its rows.
struct SlotGroup {
    const char *slot;
    int capacity;
};
const std::vector<SlotGroup> &slotGroups();

} // namespace paramdict
