#pragma once
// The declarative table of the 264 transfer items, in transfer order.
//
// Most items are alike: a slot group of the image, its configuration file keys with their
// defaults, and an ECU exchange. An item names its slot group and its layout; the parameter
// number, width, sign and shape come from the parameter table (src/data/dict). They are described by data alone and run
// by the engine's common item procedure. Items with a behaviour of their own carry hooks (called at fixed points of the
// common procedure) or a custom run function.
#include "data/dict/ParamDictionary.h"
#include "transfer/TransferTypes.h"

#include <cstdint>

namespace transfer {

class TransferRun;
struct TransferItem;

// The layouts an item runs in: the parameter table's own.
using Layout = paramdict::Layout;

enum class ItemKind : std::uint8_t {
    Plain,     // one slot group, exchanged whole or as a value
    Rows,      // a map moved row by row: the whole procedure per row
    Custom,    // the item's own run function
    SkipSteps, // the progress steps of the row item `skipOf` when that item was skipped
    Nothing,   // a number whose steps another item runs itself
};

enum class Exchange : std::uint8_t {
    None,  // no ECU exchange
    Whole, // ReadParameter / WriteParameter with an array descriptor
    Value, // ReadParameter / WriteValue with a scalar descriptor
    Rows,  // ReadParameterRow / WriteRow per row
};

enum class Load : std::uint8_t {
    Keys,        // defaults, then the keys over them
    DefaultOnly, // no key: a load sets the defaults
    Leave,       // no key: a load leaves the image as it is
};

// How many elements or rows: a fixed number, or one that follows the run's K-map geometry.
enum class Count : std::uint8_t { Fixed, KRows, KCols, KRowsPlus1 };

enum class StatusRule : std::uint8_t {
    Normal,         // any status bit but 4 fails the item
    NotSupportedOk, // bit 4 set: no failure whatever the other bits
};

enum class OnLoad : std::uint8_t { Untouched, SetTrue, SetFalse };

// A hook sees the item's values of the current row (or the whole group) and their count.
using ItemHook = void (*)(TransferRun &, const TransferItem &, std::int32_t *values, int n);
// Fills the defaults of row `row` (or of the whole group, row 0) into values[0..n).
using DefaultFn = void (*)(TransferRun &, const TransferItem &, std::int32_t *values, int n, int row);
using CustomFn = void (*)(TransferRun &, const TransferItem &);

struct TransferItem {
    int number = 0;
    unsigned groups = 0;
    Layout layout = Layout::Both;
    ItemKind kind = ItemKind::Plain;
    Slot slot = Slot::None;
    // From the parameter table's row of the slot in the item's layout:
    int param = -1; // parameter number in the item's layout
    int width = 1;  // element width in bytes: 1 or 2
    bool isSigned = false;
    int count = 1;                 // elements in the image (Rows: the image row length)
    int rows = 0;                  // a map's rows in the image (0: not a map)
    Count ecuCount = Count::Fixed; // elements of the ECU exchange (Fixed: count)
    Count rowCount = Count::Fixed; // Rows: rows moved (Fixed: rows)
    Count defCount = Count::Fixed; // elements that take a default (Fixed: all)
    Count keyCount = Count::Fixed; // elements that have a key (Fixed: all)
    const char *section = nullptr;
    // Scalar: the key; array: <key><i>; map: <key><r>_<c>. Ignored when keys is set.
    const char *key = nullptr;
    // One key per element, in element order; "Section|Key" names another section.
    const char *const *keys = nullptr;
    // Defaults, comma separated, the last one repeated: 18 (raw), t2.5 (ms as ticks),
    // t10+1 (ticks plus one), a25 / b-40 (degrees Celsius on curve A / B), v0.5 (volts).
    const char *def = nullptr;
    DefaultFn defaultFn = nullptr;
    Load load = Load::Keys;
    bool fileOnly = false; // loads only with XFER_FROM_FILE, not from a packed resource
    Exchange ecu = Exchange::Whole;
    bool readOnly = false;        // never written to the ECU
    bool readAlsoOnWrite = false; // also read when writing to the ECU
    bool zeroBeforeRead = false;
    bool zeroBeforeWrite = false;
    StatusRule status = StatusRule::Normal;
    Validity validity = Validity::None;
    OnLoad validityOnLoad = OnLoad::Untouched;
    bool validityAfterWriteAlways = false; // set after a write also with the link closed
    bool validityReadNeedsLink = false;    // set after a read only while the link is open
    ItemHook afterDefaults = nullptr;      // load: defaults set, keys not yet read
    ItemHook afterLoad = nullptr;
    ItemHook afterRead = nullptr; // after the read and its status test
    ItemHook beforeSave = nullptr;
    ItemHook beforeWrite = nullptr;
    ItemHook writeOverride = nullptr; // replaces the ECU write and its status test
    ItemHook afterWrite = nullptr;    // after the write and its status test
    ItemHook afterAll = nullptr;      // once the item ran (group and layout selected)
    CustomFn custom = nullptr;
    int skipOf = -1;              // SkipSteps: the row item whose steps it runs
    bool alwaysSteps = false;     // SkipSteps: runs whether or not skipOf ran
    bool stepsWhenSkipped = true; // a skipped item adds its progress
};

constexpr int kItemCount = 264;

// The 264 items, index = item number.
const TransferItem *transferItems();

// The K map's time breakpoints (55), which item 7 moves after the map's geometry, under
// their own group mask.
const TransferItem &kMapTimeBreakpoints();

} // namespace transfer
