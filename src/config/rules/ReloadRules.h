#pragma once
// Rules of the editor's default reloads and of the reducer pressure, as pure functions: the
// resource-number overrides, the 15-point pressure-correction table, the fixed tables of the
// editions, the pressures an edition allows, and the split-fuel loads.
#include <QString>

#include <array>

namespace config::reload {

// The choices that reload a part of the default configuration.
enum class Kind { Fuel, InjectionMode, Injector, MultiAir, ZeroMap };

// How a reload runs.
struct Steps {
    bool sleep200;      // 200 ms before the transfer
    bool waitWindow;    // the wait window is shown
    unsigned groupMask; // XFER_GROUP_* bits
    bool notify;        // progress sent to every form
    bool flagBefore;    // the full-group flag is read before the reload and written back after it
    bool keepInjector;  // the chosen injector's parameters are kept
    bool petrolBounds;  // the petrol-map bounds are refreshed
    bool reducerLimits; // the reducer's visibility and limits are refreshed
};
Steps stepsOf(Kind kind);

// What the resource-number override looks at.
struct OverrideFacts {
    bool has12 = false;    // the MultiAir edition
    bool has14 = false;    // the edition with the fixed high-flow set
    bool multiAir = false; // option MultiAir on
    int injectorType = 0;  // element 1 of the injector type
    int reducerHundredths = 0;
};
// The resource number to load: computed, or the edition's replacement.
int resourceNumber(Kind kind, int computed, const OverrideFacts &f);

// The editions that have reducer rules of their own, in the order they are asked.
enum class ReducerEdition { First, Second, Third, Fourth, Fifth, Sixth, Seventh, None };

// The pressure in hundredths of a bar (exact decimals give their own value).
int hundredths(double bar);

struct PressureTable {
    std::array<double, 15> bar{};
    std::array<double, 15> percent{};
};
// The table built from the reducer pressure p (bar): breakpoint 11 is p with coefficient 0.
PressureTable computedTable(double p);
// The table built from a low pressure and the reducer pressure p (low < p).
PressureTable lowPressureTable(double low, double p);
// The fixed table of an edition for h, or false (the computed one stays).
bool fixedTable(ReducerEdition e, int h, bool cng, PressureTable &out);
// The first edition's table for the reducer types STD, MP and HP (0-2).
PressureTable reducerTypeTable(int type);

// The pressures an edition allows, as the hint's title; empty when the edition has none.
QString allowedPressures(ReducerEdition e, bool cng, int injectorType);

// The ten split-fuel loads (bar) for pressure breakpoint 11 and a step of 0.1 or 0.5 bar.
std::array<double, 10> splitFuelLoads(double point11, double step);

// The new value of a cell edit: mode 0 the dialog's value, 1 old + value, 2 old x (1 + value /
// 100) (truncated when asked).
double editedValue(double old, double value, int mode, bool truncate);
// Whether load i of the split-fuel axis may become v: the loads stay strictly increasing.
bool loadKeepsOrder(const std::array<double, 10> &loads, int i, double v);

} // namespace config::reload
