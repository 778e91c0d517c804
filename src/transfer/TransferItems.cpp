/*
 * Builds the fixed table that drives the whole-configuration transfer: one TransferItem per item
 * number, from 0 up to kItemCount - 1, plus a separate item for the K-map time breakpoints. Each
 * item is described with the fluent helper It. Its calls set the item's groups, layout, slot, file
 * section, key and default text, and attach the hooks and custom functions from
 * TransferBehaviours. p() and stepOf() look up the slot's row in paramdict and copy its shape
 * (number, width, sign, counts) into the item, so the layout and byRows must be set before them.
 * build() returns the items in number order, and transferItems() builds them once, checks the
 * count and the numbering in debug builds, and hands out a pointer into the stored vector.
 */
#include "transfer/TransferItems.h"

#include "transfer/TransferBehaviours.h"

#include <QtGlobal>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace transfer {

namespace {

// Fluent description of one item.
struct It {
    // The item being filled in; the builder's only state. Fields that no call sets keep the values
    // from TransferItem's own declaration, and a setter called twice keeps the later value.
    TransferItem d;
    // Sets only the number. build() must add items in number order because transferItems() asserts
    // that each index equals its number.
    explicit It(int n) { d.number = n; }
    // Replaces the group mask rather than adding to it, so all groups of an item go in one call,
    // joined with |.
    It &g(unsigned mask)
    {
        d.groups = mask;
        return *this;
    }
    // Older and extended layouts select different parameter rows for the same slot name, so this
    // must come before p() or stepOf(). inLayout throws if the slot is already set.
    It &older() { return inLayout(Layout::Older); }
    It &ext() { return inLayout(Layout::Extended); }
    // A map moved row by row (the table's rows); before the slot.
    It &byRows()
    {
        // A param of 0 or more means shapeOf has already run and copied the shape for the current
        // kind. Switching to rows afterwards would leave a stale count and exchange, so the
        // mistake is raised when the table is built.
        if (d.param >= 0)
            throw std::logic_error("transfer item: rows after the slot");
        d.kind = ItemKind::Rows;
        d.ecu = Exchange::Rows;
        return *this;
    }
    // The slot group the item moves; its layout (and byRows) come first. Number, width, sign
    // and element count (rows for a row item) are those of the table's row of the slot.
    It &p(Slot s)
    {
        // The slot is recorded before the lookup. A failed lookup throws, so a half-built item is
        // never stored.
        d.slot = s;
        return shapeOf(slotName(s));
    }
    // An item that moves no slot but takes its progress step with the parameter of `name`.
    It &stepOf(const char *name) { return shapeOf(name); }

private:
    // Shared by older() and ext(). Throws std::logic_error when the slot is already set, because
    // the row already copied belongs to the previous layout.
    It &inLayout(Layout l)
    {
        if (d.param >= 0)
            throw std::logic_error("transfer item: layout after the slot");
        d.layout = l;
        return *this;
    }
    // Copies a parameter row's shape into the item. It also sets the ecu exchange, so any later
    // noEcu() must follow p() or stepOf(), never precede them.
    It &shapeOf(const char *slot)
    {
        // The search is made with the item's current layout. The same slot name can therefore
        // resolve to different rows in the older and extended layouts, for example
        // InjectionSequence in items 30 and 183.
        const paramdict::Entry *e = paramdict::findSlot(slot, d.layout);
        // A missing row aborts the table build with the slot name in the message. Because this
        // runs inside the static initialiser of transferItems(), the exception leaves from that
        // call, and the initialiser is run again on the next call.
        if (!e)
            throw std::logic_error(std::string("transfer item: no parameter row for ") + slot);
        d.param = e->number;
        // width becomes 2 for a row marked wide and 1 otherwise.
        d.width = e->wide ? 2 : 1;
        d.isSigned = e->isSigned;
        // For a map row, count is its column count and rows holds the row count. Any other row
        // gets rows 0.
        d.count = e->cols;
        d.rows = e->isMap() ? e->rows : 0;
        // Worked example: a row with 12 columns gives Exchange::Whole, and a single-element row
        // gives Exchange::Value. A Rows item keeps the Exchange::Rows that byRows() set.
        if (d.kind != ItemKind::Rows)
            d.ecu = d.count > 1 ? Exchange::Whole : Exchange::Value;
        return *this;
    }

public:
    It &sec(const char *s)
    {
        d.section = s;
        return *this;
    }
    It &key(const char *k)
    {
        d.key = k;
        return *this;
    }
    // Takes a per-element key list instead of a single key. Only the pointer is stored; the arrays
    // below have static storage, so the pointer stays valid for the whole run.
    It &keys(const char *const *k)
    {
        d.keys = k;
        return *this;
    }
    // Stores the pointer to the default text. Every caller in this file passes a string literal or
    // a file-scope constant, both of which live for the whole program.
    It &def(const char *v)
    {
        d.def = v;
        return *this;
    }
    // A function that supplies the default in place of fixed text, used where the default depends
    // on something other than a constant (items 8, 53, 54, 92, 128, 132, 142, 215, 257).
    It &defFn(DefaultFn f)
    {
        d.defaultFn = f;
        return *this;
    }
    // Sets Load::DefaultOnly. Every item here that uses it has no section or key and gives a
    // default text instead.
    It &noKey()
    {
        d.load = Load::DefaultOnly;
        return *this;
    }
    // Sets Load::Leave. Items marked this way (12, 13, 79, 80, 90, 95, 208, 209, 225, 237) give
    // neither key nor default.
    It &leave()
    {
        d.load = Load::Leave;
        return *this;
    }
    It &fileOnly()
    {
        d.fileOnly = true;
        return *this;
    }
    // Sets ecu to Exchange::None. It must come after p() or stepOf(), because shapeOf assigns ecu
    // again whenever the kind is not Rows.
    It &noEcu()
    {
        d.ecu = Exchange::None;
        return *this;
    }
    It &readOnly()
    {
        d.readOnly = true;
        return *this;
    }
    It &readAlso()
    {
        d.readAlsoOnWrite = true;
        return *this;
    }
    It &zeroRead()
    {
        d.zeroBeforeRead = true;
        return *this;
    }
    It &zeroWrite()
    {
        d.zeroBeforeWrite = true;
        return *this;
    }
    It &nsOk()
    {
        d.status = StatusRule::NotSupportedOk;
        return *this;
    }
    // Links the item to a validity flag. o picks what loading from a file does to that flag:
    // SetTrue, SetFalse or Untouched, as used in the table.
    It &valid(Validity v, OnLoad o)
    {
        d.validity = v;
        d.validityOnLoad = o;
        return *this;
    }
    // Sets validityAfterWriteAlways. In the table it is used only by items 119 and 203, both
    // extended and fileOnly, each together with valid().
    It &validAlways()
    {
        d.validityAfterWriteAlways = true;
        return *this;
    }
    // Sets validityReadNeedsLink. Only item 14 uses it, together with valid(V::EcuCapabilities,
    // OnLoad::SetTrue).
    It &validNeedsLink()
    {
        d.validityReadNeedsLink = true;
        return *this;
    }
    // Makes the ECU element count follow the K-map column count (Count::KCols) instead of the
    // count copied from the parameter row. Items 8, 9, 10, 128 and 134 use it, and each also has a
    // resampling hook on write.
    It &ecuCols()
    {
        d.ecuCount = Count::KCols;
        return *this;
    }
    // Makes the ECU element count follow the K-map row count. Only the separate time-breakpoint
    // item from kMapTimeBreakpoints() uses it.
    It &ecuRows()
    {
        d.ecuCount = Count::KRows;
        return *this;
    }
    // Sets how many rows a byRows item takes, in terms of the K-map geometry. Item 10 uses
    // KRowsPlus1 and item 128 uses KRows.
    It &rowCount(Count c)
    {
        d.rowCount = c;
        return *this;
    }
    It &defCount(Count c)
    {
        d.defCount = c;
        return *this;
    }
    It &keyCount(Count c)
    {
        d.keyCount = c;
        return *this;
    }
    // The hook setters below each fill one phase field: afterDefaults, afterLoad, afterRead,
    // beforeSave, beforeWrite, writeOverride, afterWrite or afterAll. An item can pass the same
    // hook to several phases, as item 0 does with four.
    It &onDefaults(ItemHook h)
    {
        d.afterDefaults = h;
        return *this;
    }
    It &onLoad(ItemHook h)
    {
        d.afterLoad = h;
        return *this;
    }
    It &onRead(ItemHook h)
    {
        d.afterRead = h;
        return *this;
    }
    It &onSave(ItemHook h)
    {
        d.beforeSave = h;
        return *this;
    }
    It &onWrite(ItemHook h)
    {
        d.beforeWrite = h;
        return *this;
    }
    It &writeBy(ItemHook h)
    {
        d.writeOverride = h;
        return *this;
    }
    It &afterWrite(ItemHook h)
    {
        d.afterWrite = h;
        return *this;
    }
    It &onDone(ItemHook h)
    {
        d.afterAll = h;
        return *this;
    }
    // Sets the kind to Custom and stores the handler. The slot shape from an earlier p() is kept,
    // so an item can have both a slot and a custom handler, as items 3, 74 and 146 do.
    It &custom(CustomFn f)
    {
        d.kind = ItemKind::Custom;
        d.custom = f;
        return *this;
    }
    // Marks the item as a step-skipping companion of item n. In build() each such item comes right
    // after its item n (11 after 10, 31 after 30, and so on) and has no groups, slot or key of its
    // own.
    It &skipOf(int n)
    {
        d.kind = ItemKind::SkipSteps;
        d.skipOf = n;
        return *this;
    }
    // Sets alwaysSteps. Only item 184, the companion of item 183, uses it.
    It &always()
    {
        d.alwaysSteps = true;
        return *this;
    }
    // Fills a gap in the numbering. The loops for 16 to 20, 228 to 232 and 234 to 236, and the
    // single item 254, use it so that every index still equals its number.
    It &nothing()
    {
        d.kind = ItemKind::Nothing;
        return *this;
    }
};

// Keys of items whose elements have keys of their own.
const char *const kFlag12[] = {"Flag1", "Flag2"};
// Each array below is passed through keys() and gives one key per element of its slot, in element
// order.
const char *const kFlag34[] = {"Flag3", "Flag4"};
// Prt0014 and Prt0015 appear here under section Iniezione (item 70), and also as single keys of
// section Accensione-Cambio (items 67 and 103). The section tells the entries apart.
const char *const kCutoff[] = {"Prt0014", "Prt0015"};
const char *const kTempoMaxCorrente[] = {"TempoMaxCorrente", "TempoMaxCorrente1"};
const char *const kEmul101[] = {"Prt0005", "Prt0006"};
// Six keys for item 142, paired as offset and slope for three calibrations.
const char *const kPressCal[] = {"OffsetMapInterno",   "PendenzaMapInterno", "OffsetMapEsterno",
                                 "PendenzaMapEsterno", "OffsetDiff",         "PendenzaDiff"};
// The three keys are used as written; the middle entry has a different form from the other two.
const char *const kKFiltro[] = {"KFiltro", "Emulazione|TempoEmulazioneMagra1", "KFiltro2"};
const char *const kOpzione[] = {"Opzione1", "Opzione2"};
const char *const kEmul179[] = {"Prt0008", "Prt0009"};
const char *const kAdaptOpt[] = {"Prt0010", "Prt0011"};

// The default K map: 13 rows of 12.
const char *const kDefaultKMap = "120,123,123,123,123,123,123,123,123,123,123,123,"
                                 "124,126,126,128,130,130,130,130,130,130,130,130,"
                                 "134,136,136,139,139,139,139,139,139,139,139,139,"
                                 "141,143,143,147,149,149,149,149,149,149,149,149,"
                                 "141,143,143,147,149,149,149,149,149,149,149,149,"
                                 "142,143,143,147,149,149,149,149,149,149,149,149,"
                                 "138,140,140,143,145,145,145,145,145,145,145,145,"
                                 "124,126,126,129,130,130,130,130,130,130,130,130,"
                                 "119,121,121,125,125,125,125,125,125,125,125,125,"
                                 "114,115,115,119,120,120,120,120,120,120,120,120,"
                                 "113,114,114,118,118,118,118,118,118,118,118,118,"
                                 "113,114,114,118,118,118,118,118,118,118,118,118,"
                                 "113,114,114,118,118,118,118,118,118,118,118,118";

using V = Validity;
using S = Slot;

// Each It is validated as it is built (layout and rows before the slot, an existing parameter
// row). Any error throws std::logic_error and ends the build. Items must be added in number order
// with no number missing or repeated.
std::vector<TransferItem> build()
{
    std::vector<It> t;
    // Reserving kItemCount only avoids reallocation while filling. The count itself is checked by
    // the assertion in transferItems().
    t.reserve(kItemCount);
    // Takes the finished It by value and stores a copy, so each temporary chain can be passed
    // straight in.
    auto add = [&](It i) { t.push_back(i); };

    // ---- 0 to 55 ----
    add(It(0)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .p(S::ConfigFlags)
            .sec("Generale")
            .keys(kFlag12)
            .def("1044,1")
            .onLoad(hookFlag1Type53)
            .onRead(hookFlag1Type53)
            .onSave(hookFlag1Type53)
            .onWrite(hookFlag1Type53));
    // Items 1 and 2 share the FeatureFlags slot and keys but use different layouts. Item 2 is also
    // in the injector group.
    add(It(1)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .older()
            .p(S::FeatureFlags)
            .sec("Generale")
            .keys(kFlag34)
            .def("0")
            .valid(V::FeatureFlags, OnLoad::SetTrue));
    add(It(2)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::FeatureFlags)
            .sec("Generale")
            .keys(kFlag34)
            .def("0")
            .valid(V::FeatureFlags, OnLoad::SetTrue));
    // readOnly comes after p() here and custom() last. The tick-period slot shape is copied first,
    // and then the item is handed to itemTickPeriod.
    add(It(3).g(XFER_GROUP_GENERAL).p(S::TickPeriod).readOnly().custom(itemTickPeriod));
    // Three phases are involved: a hook after read, a hook after write, and itemTickPeriod-style
    // completion through onDone, which builds the gas temperature curve once the run is over.
    add(It(4)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .p(S::TipoSensoreTemperaturaGas)
            .sec("Temperatura")
            .key("TipoSensoreTemperaturaGas")
            .def("0")
            .onRead(hookSensorTypeEdition)
            .afterWrite(hookSensorTypeReadBack)
            .onDone(hookBuildGasCurve));
    add(It(5)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .p(S::ParametriTempMotore)
            .sec("Temperatura")
            .key("ParametriTempMotore")
            .def("18,92,5,-20,30"));
    // The default holds 30 values. The onDefaults hook runs after those defaults are set, and the
    // reducer curve is rebuilt when the run is done.
    add(It(6)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .p(S::EcuTempMotore)
            .sec("Temperatura")
            .key("EcuTempMotore")
            .def("231,224,216,206,195,183,170,156,142,128,114,101,89,78,68,59,51,44,38,33,29,"
                 "25,22,19,16,14,12,11,10,8")
            .onDefaults(hookSensorCurveForLoad)
            .onDone(hookBuildReducerCurve));
    // Item 7 has no slot; its custom handler deals with the K-map geometry. The breakpoints that
    // go with it come from kMapTimeBreakpoints(), not from this table.
    add(It(7).g(XFER_GROUP_KMAP | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).custom(itemKMapGeometry));
    // The ECU count and the default count both follow the K-map columns. For example, with 8 rpm
    // breakpoints, 8 values are exchanged and 8 defaults are produced by defaultRifGiriK.
    add(It(8)
            .g(XFER_GROUP_KMAP | XFER_GROUP_FUEL)
            .p(S::RifGiriK)
            .ecuCols()
            .defCount(Count::KCols)
            .sec("RiferimentiGiriK")
            .key("RifGiriK")
            .defFn(defaultRifGiriK)
            .onWrite(hookResampleHalfFirst));
    add(It(9)
            .g(XFER_GROUP_KMAP | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TOpenLoop)
            .ecuCols()
            .sec("TempiKOpenLoop")
            .key("TOpenLoop")
            .def("t30")
            .onWrite(hookResampleCopyFirst));
    // byRows() comes before p(), as the builder requires. The map is exchanged row by row, with
    // rows + 1 rows and as many columns as the K map has. Item 11 right after it is its
    // step-skipping companion.
    add(It(10)
            .g(XFER_GROUPS_OF_KMAP_ITEM)
            .byRows()
            .p(S::MappaK)
            .rowCount(Count::KRowsPlus1)
            .ecuCols()
            .sec("MappaCoefficientiK")
            .key("MappaK")
            .def(kDefaultKMap)
            .onWrite(hookResampleCopyFirst));
    add(It(11).skipOf(10));
    // Left unchanged by a file load and never written to the ECU.
    add(It(12).g(XFER_GROUP_GENERAL).p(S::EcuIdentity).leave().readOnly());
    // noEcu must follow stepOf, because shapeOf has just set an exchange for this item.
    add(It(13).g(XFER_GROUP_GENERAL).stepOf("EcuResetMark").leave().noEcu());
    // Has no file key; on load it takes its default and sets its validity flag true. It is read
    // from the ECU even during a write (readAlso), and its validity after a read needs the link.
    add(It(14)
            .g(XFER_GROUP_GENERAL)
            .p(S::EcuCapabilities)
            .noKey()
            .def("2,12,0,0,0,0,255,87,127,8,0")
            .readOnly()
            .readAlso()
            .valid(V::EcuCapabilities, OnLoad::SetTrue)
            .validNeedsLink());
    // Only in the older layout; the notes are handled entirely by itemNotes.
    add(It(15).g(XFER_GROUP_GENERAL).older().custom(itemNotes));
    for (int n = 16; n <= 20; ++n)
        add(It(n).nothing());
    add(It(21)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .p(S::TipoDiLambda)
            .sec("Lambda")
            .key("TipoDiLambda")
            .def("2"));
    add(It(22)
            .g(XFER_GROUP_GENERAL | XFER_GROUP_INSTALLATION)
            .p(S::RifLambda)
            .sec("Lambda")
            .key("RifLambda")
            .def("28"));
    add(It(23)
            .g(XFER_GROUP_GENERAL | XFER_GROUP_INSTALLATION)
            .p(S::RitardoLetturaSonda)
            .sec("Lambda")
            .key("RitardoLetturaSonda")
            .def("0"));
    add(It(24)
            .g(XFER_GROUP_GENERAL | XFER_GROUP_INSTALLATION)
            .p(S::TempoSondaFredda)
            .sec("Lambda")
            .key("TempoSondaFredda")
            .def("5"));
    add(It(25)
            .g(XFER_GROUP_GENERAL | XFER_GROUP_INSTALLATION)
            .p(S::RifSupSondaFredda)
            .sec("Lambda")
            .key("RifSupSondaFredda")
            .def("31"));
    add(It(26)
            .g(XFER_GROUP_GENERAL | XFER_GROUP_INSTALLATION)
            .p(S::RifInfSondaFredda)
            .sec("Lambda")
            .key("RifInfSondaFredda")
            .def("15"));
    add(It(27)
            .g(XFER_GROUP_GENERAL | XFER_GROUP_INSTALLATION)
            .p(S::RifSupSondaCalda)
            .sec("Lambda")
            .key("RifSupSondaCalda")
            .def("31"));
    add(It(28)
            .g(XFER_GROUP_GENERAL | XFER_GROUP_INSTALLATION)
            .p(S::RifInfSondaCalda)
            .sec("Lambda")
            .key("RifInfSondaCalda")
            .def("15"));
    add(It(29)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::RifGiri)
            .sec("RiferimentiGiri")
            .key("RifGiri")
            .def("500,1000,1500,2000,2500,3000,3500,4000,4500,5000,5500,6000"));
    // Older-layout rows item for InjectionSequence. The extended layout moves the same slot
    // through item 183 with a custom handler instead.
    add(It(30)
            .g(XFER_GROUP_GENERAL)
            .older()
            .byRows()
            .p(S::InjectionSequence)
            .sec("Sez0001")
            .key("Prt0000")
            .def("0,0,0,0,182,182,182,182,1,2,4,8,0"));
    add(It(31).skipOf(30));
    add(It(32)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::SmagrimentoExtra)
            .sec("MappaCoefficientiK")
            .key("SmagrimentoExtraLR")
            .def("0")
            .valid(V::SmagrimentoExtra, OnLoad::SetTrue));
    // Extended only, kept in the file but not exchanged, and read-only, with default 0 and no key.
    add(It(33).g(XFER_GROUP_GENERAL).ext().p(S::EcuBlock13).noKey().def("0").fileOnly().readOnly());
    // Items 34 and 35 share the key TemperaturaCambio but fill different slots depending on the
    // layout: the reducer changeover temperature in the older layout, the gas one in the extended
    // layout. Items 138 and 139 swap them the other way for TemperaturaMotoreCambio.
    add(It(34)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::ReducerChangeoverTemp)
            .sec("Accensione-Cambio")
            .key("TemperaturaCambio")
            .def("b0"));
    add(It(35)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .ext()
            .p(S::GasChangeoverTemp)
            .sec("Accensione-Cambio")
            .key("TemperaturaCambio")
            .def("a25")
            .fileOnly());
    add(It(36)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .p(S::GiriPerCambio)
            .sec("Accensione-Cambio")
            .key("GiriPerCambio")
            .def("1600"));
    add(It(37)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL)
            .p(S::RitardoMinimoCambio)
            .sec("Accensione-Cambio")
            .key("RitardoMinimoCambio")
            .def("60"));
    // No key; a file load sets it to its default of 0.
    add(It(38).g(XFER_GROUP_GENERAL).p(S::LevelLearnedMinMax).noKey().def("0"));
    // The same hook runs after load and before write.
    add(It(39)
            .g(XFER_GROUP_GENERAL)
            .p(S::NumeroCilindri)
            .sec("Accensione-Cambio")
            .key("NumeroCilindri")
            .def("2")
            .onLoad(hookCylindersType93)
            .onWrite(hookCylindersType93));
    // Items 40 and 41 are read-only but also read when the configuration is written (readAlso).
    add(It(40).g(XFER_GROUP_GENERAL).p(S::InjectorTypeMarker).noKey().def("2").readOnly().readAlso());
    add(It(41).g(XFER_GROUP_GENERAL).p(S::EcuWord193).noKey().def("0").readOnly().readAlso());
    // Older-layout twin of item 32. Both fill SmagrimentoExtra, but each reads its own key.
    add(It(42)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::SmagrimentoExtra)
            .sec("MappaCoefficientiK")
            .key("SmagrimentoExtra")
            .def("0")
            .valid(V::SmagrimentoExtra, OnLoad::SetTrue));
    add(It(43)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::TagliaIniettore)
            .sec("Iniezione")
            .key("TagliaIniettore")
            .def("0")
            .fileOnly());
    add(It(44).g(XFER_GROUP_GENERAL).p(S::EcuByte23).noKey().def("0"));
    add(It(45).g(XFER_GROUP_GENERAL).p(S::EcuTime24).noKey().def("t0"));
    add(It(46).g(XFER_GROUP_GENERAL).p(S::EcuArray25).noKey().def("0"));
    add(It(47).g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).p(S::TipoDiTps).sec("TPS").key("TipoDiTps").def("0"));
    add(It(48).g(XFER_GROUP_FUEL).older().p(S::Abilitazione).sec("Diagnosi").key("Abilitazione").def("0"));
    // ErrorFlags is zeroed before each write. Item 77 does the same for the extended layout.
    add(It(49).g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).older().p(S::ErrorFlags).noKey().def("0").zeroWrite());
    add(It(50)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .byRows()
            .p(S::Azione)
            .sec("Diagnosi")
            .key("Azione")
            .def("0"));
    add(It(51).skipOf(50));
    add(It(52).g(XFER_GROUP_FUEL).ext().p(S::TempoCicchetto).sec("Accensione-Cambio").key("TempoCicchetto").def("75"));
    // Both level-sensor items take their defaults from functions rather than from fixed text.
    add(It(53)
            .g(XFER_GROUP_FUEL)
            .p(S::TipoSensore)
            .sec("SensoreDiLivello")
            .key("TipoSensore")
            .defFn(defaultLevelSensorType));
    add(It(54)
            .g(XFER_GROUP_FUEL)
            .p(S::RifSensore)
            .sec("SensoreDiLivello")
            .key("RifSensore")
            .defFn(defaultLevelSensorRefs));
    add(It(55)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::InjectionTable38)
            .sec("Iniezione")
            .key("Prt0003")
            .def("950,1250,1750,2250,2750,3250,4750,5250"));

    // ---- 56 to 124 ----
    add(It(56)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::InjectionTable39)
            .sec("Iniezione")
            .key("Prt0004")
            .def("0")
            .valid(V::InjectionTable39, OnLoad::SetFalse));
    // Items 57 and 58 share the key Rif but fill the reducer references in the older layout and
    // the gas references in the extended layout. The default text follows the slot: item 97 uses
    // item 58's default text. Items 97 and 98 swap the same two slots under RifMot.
    add(It(57)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::ReducerCorrRif)
            .sec("Temperatura")
            .key("Rif")
            .def("0,b68,b56,b45,b32,b20,b10,b5,b0,255"));
    add(It(58)
            .g(XFER_GROUP_FUEL)
            .ext()
            .p(S::GasCorrRif)
            .sec("Temperatura")
            .key("Rif")
            .def("0,a70,a60,a50,a40,a35,a30,a25,a20,255")
            .fileOnly());
    add(It(59)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::ReducerCorrCoeff)
            .sec("Temperatura")
            .key("Coeff")
            .def("109,106,103,100,97,94,91,88,85"));
    add(It(60)
            .g(XFER_GROUP_FUEL)
            .ext()
            .p(S::GasCorrCoeff)
            .sec("Temperatura")
            .key("Coeff")
            .def("100,99,97,94,92,90,88,86,84")
            .fileOnly());
    add(It(61)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .byRows()
            .p(S::InjectionMap44)
            .sec("Iniezione")
            .key("Prt0006")
            .def("0"));
    add(It(62).skipOf(61));
    add(It(63)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::InjectionTable45)
            .sec("Iniezione")
            .key("Prt0005")
            .def("0,21,41,62,82")
            .valid(V::InjectionTable45, OnLoad::SetFalse));
    add(It(64)
            .g(XFER_GROUP_GENERAL)
            .older()
            .byRows()
            .p(S::ChangeoverMap46)
            .sec("Accensione-Cambio")
            .key("Prt0017")
            .def("255,240,150,105,75,60,45,30,15,225,225,180,150,120,90,60,45,45"));
    add(It(65).skipOf(64));
    add(It(66)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::GasTempPoints)
            .sec("Accensione-Cambio")
            .key("Prt0018")
            .def("a-20,a-10,a0,a5,a10,a15,a20,a30,a40")
            .valid(V::GasTempPoints, OnLoad::SetFalse));
    add(It(67).g(XFER_GROUP_GENERAL).older().p(S::FilterRpm).sec("Accensione-Cambio").key("Prt0014").def("0"));
    // Extended-layout counterpart of item 50: the same slot and key, exchanged by rows, but kept
    // in the file only.
    add(It(68)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .byRows()
            .p(S::Azione)
            .sec("Diagnosi")
            .key("Azione")
            .def("0")
            .fileOnly());
    add(It(69).skipOf(68));
    // Takes two keys for its elements. On load its validity flag is set false.
    add(It(70)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::CutoffParams)
            .sec("Iniezione")
            .keys(kCutoff)
            .def("0")
            .fileOnly()
            .valid(V::CutoffParams, OnLoad::SetFalse));
    add(It(71)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::GiriCutoff)
            .sec("Iniezione")
            .key("GiriCutoff")
            .def("0")
            .fileOnly());
    add(It(72)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::TempoCutoff)
            .sec("Iniezione")
            .key("TempoCutoff")
            .def("t2.5")
            .fileOnly());
    add(It(73).g(XFER_GROUP_GENERAL).p(S::TipoIniezione).sec("Arricchimento").key("TipoIniezione").def("3"));
    // A custom handler fills the configuration name into the DescrizAuto slot; the group mask puts
    // it in every group except general.
    add(It(74)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::DescrizAuto)
            .custom(itemConfigName));
    add(It(75)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::TempoInjContinua)
            .sec("Iniezione")
            .key("TempoInjContinua")
            .def("255"));
    add(It(76)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::CorrenteMantenimento)
            .sec("Arricchimento")
            .key("CorrenteMantenimento")
            .def("10"));
    add(It(77)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ErrorFlags)
            .noKey()
            .def("0")
            .fileOnly()
            .zeroWrite());
    add(It(78)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::Abilitazione)
            .sec("Diagnosi")
            .key("Abilitazione")
            .def("0")
            .fileOnly());
    // Items 79, 80, 208 and 209 are left unchanged by a load and zeroed before a read.
    add(It(79).g(XFER_GROUP_INSTALLATION).p(S::GasOperatingTime).leave().zeroRead());
    add(It(80).g(XFER_GROUP_GENERAL).p(S::PetrolOperatingTime).leave().zeroRead());
    add(It(81).g(XFER_GROUP_FUEL).p(S::TempoRitBenzina).sec("SensoreDiLivello").key("TempoRitBenzina").def("0"));
    add(It(82).g(XFER_GROUP_GENERAL).p(S::EcuByte67).noKey().def("0").readOnly());
    add(It(83).g(XFER_GROUP_GENERAL).p(S::EcuByte68).noKey().def("0").readOnly());
    add(It(84)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::EmulationLevel70)
            .sec("Emulazione")
            .key("Prt0002")
            .def("51"));
    add(It(85)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::LivelloAlto)
            .sec("Emulazione")
            .key("LivelloAlto")
            .def("51"));
    add(It(86)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::LivelloBasso)
            .sec("Emulazione")
            .key("LivelloBasso")
            .def("5"));
    add(It(87)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::TempoMaxCorrenteCutoff)
            .sec("Arricchimento")
            .key("TempoMaxCorrenteCutoff")
            .def("t5.5"));
    add(It(88)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoMaxCorrente)
            .sec("Arricchimento")
            .keys(kTempoMaxCorrente)
            .def("t3.0,t0"));
    add(It(89)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::Cilindrata)
            .sec("Generale")
            .key("Cilindrata")
            .def("1600")
            .onRead(hookDisplacementAfterRead));
    // Older layout only, left unchanged on load, zeroed before read and never written.
    add(It(90).g(XFER_GROUP_GENERAL).older().p(S::StartsCounter).leave().zeroRead().readOnly());
    add(It(91)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::InjectorTime79)
            .sec("Iniezione")
            .key("Prt0000")
            .def("t0"));
    add(It(92).g(XFER_GROUP_FUEL).p(S::TempDiagnosi).sec("Diagnosi").key("TempDiagnosi").defFn(defaultTempDiagnosi));
    add(It(93)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoChiusuraIniettore)
            .sec("Iniezione")
            .key("TempoChiusuraIniettore")
            .def("t0"));
    add(It(94)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoAperturaIniettore)
            .sec("Iniezione")
            .key("TempoAperturaIniettore")
            .def("t1.5"));
    add(It(95).g(XFER_GROUP_GENERAL).older().p(S::Counter85).leave());
    // No key, so a file load always restores 1080.
    add(It(96).g(XFER_GROUP_GENERAL).older().p(S::Counter88).noKey().def("1080"));
    add(It(97)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::GasCorrRif)
            .sec("Temperatura")
            .key("RifMot")
            .def("0,a70,a60,a50,a40,a35,a30,a25,a20,255"));
    add(It(98)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ReducerCorrRif)
            .sec("Temperatura")
            .key("RifMot")
            .def("0,b68,b56,b45,b32,b20,b10,b5,b0,255")
            .fileOnly());
    add(It(99)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::GasCorrCoeff)
            .sec("Temperatura")
            .key("CoeffMot")
            .def("100,99,97,94,92,90,88,86,84"));
    add(It(100)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ReducerCorrCoeff)
            .sec("Temperatura")
            .key("CoeffMot")
            .def("109,106,103,100,97,94,91,88,85")
            .fileOnly());
    add(It(101)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::Table95)
            .sec("Sez0002")
            .key("Prt0000")
            .def("300,400,500,600,700,800,900,1000,1100,1200,1300,1400,1500,1600,1700"));
    add(It(102).g(XFER_GROUP_FUEL).older().p(S::Table96).sec("Sez0002").key("Prt0001").def("0"));
    add(It(103).g(XFER_GROUP_GENERAL).older().p(S::FilterTime).sec("Accensione-Cambio").key("Prt0015").def("t30"));
    add(It(104)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::PetrolRangeUpperRpm)
            .sec("Sez0004")
            .key("Prt0003")
            .def("9000")
            .valid(V::PetrolRangeUpperRpm, OnLoad::SetTrue));
    add(It(105)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::EmulationPair101)
            .sec("Emulazione")
            .keys(kEmul101)
            .def("0"));
    add(It(106)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::EmulationTemp102)
            .sec("Emulazione")
            .key("Prt0007")
            .def("b-40"));
    add(It(107)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .byRows()
            .p(S::EmulationMap103)
            .sec("Emulazione")
            .key("Prt0003")
            .def("0"));
    add(It(108).skipOf(107));
    add(It(109)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::PressRetropassaggio)
            .sec("Accensione-Cambio")
            .key("PressRetropassaggio")
            .def("0")
            .fileOnly());
    add(It(110)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::ReducerTempLimits)
            .sec("Accensione-Cambio")
            .key("Prt0012")
            .def("b5,b15"));
    add(It(111)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::RifPressAss)
            .sec("PressioneDifferenziale")
            .key("RifPressAss")
            .def("0,7,14,21,28,35,42,50,57,64,71,78,85,92,100")
            .fileOnly());
    add(It(112)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::MonofuelLimits)
            .sec("Accensione-Cambio")
            .key("Prt0013")
            .def("300,200,t4.5,t7.0"));
    add(It(113)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::CoeffPressAss)
            .sec("PressioneDifferenziale")
            .key("CoeffPressAss")
            .def("0")
            .fileOnly());
    add(It(114)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::EmulationByte106)
            .sec("Emulazione")
            .key("Prt0012")
            .def("0"));
    add(It(115)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::SogliaFlussoSubsonico)
            .sec("PressioneDifferenziale")
            .key("SogliaFlussoSubsonico")
            .def("52")
            .fileOnly());
    add(It(116)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::EmulationByte107)
            .sec("Emulazione")
            .key("Prt0013")
            .def("0"));
    add(It(117).g(XFER_GROUP_GENERAL).ext().p(S::ExtByte107).sec("Sez0005").key("Prt0000").def("1").fileOnly());
    add(It(118).g(XFER_GROUP_GENERAL).older().p(S::FilterActivity).sec("Accensione-Cambio").key("Prt0016").def("0"));
    add(It(119)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::ExtByte108)
            .sec("Sez0005")
            .key("Prt0001")
            .def("45")
            .fileOnly()
            .valid(V::ExtByte108, OnLoad::SetFalse)
            .validAlways());
    // The validity flag is set false on load and is also set after every write.
    add(It(120)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoSovrapposizione)
            .sec("Accensione-Cambio")
            .key("TempoSovrapposizione")
            .def("0"));
    add(It(121)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::TempoCicchetto)
            .sec("Accensione-Cambio")
            .key("TempoCicchetto")
            .def("75"));
    add(It(122)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::TemperaturaAccensioneGas)
            .sec("Accensione-Cambio")
            .key("TemperaturaAccensioneGas")
            .def("0,a70,a60,a50,a40,a30,a20,a10,255")
            .fileOnly()
            .nsOk()
            .valid(V::TemperaturaAccensioneGas, OnLoad::SetTrue));
    // From 125 on, the default texts keep mixing plain numbers with the prefixed forms used above;
    // each is stored as written.
    add(It(123)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::EmissionMapPoints)
            .sec("Emulazione")
            .key("Prt0001")
            .def("2000,2100,2200,2300"));
    add(It(124)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::RitardoPassaggioTempGas)
            .sec("Accensione-Cambio")
            .key("RitardoPassaggioTempGas")
            .def("15,20,25,30,40,45,50,50")
            .fileOnly());

    // ---- 125 to 187 ----
    add(It(125)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .byRows()
            .p(S::LambdaTargetRows)
            .sec("Emulazione")
            .key("Prt0000")
            .def("26"));
    add(It(126).skipOf(125));
    add(It(127)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::ExtTable112)
            .sec("Sez0006")
            .key("Prt0002")
            .def("1000,1500,2000,2500,3000,4000,5000,6000")
            .fileOnly());
    // Exchanged by rows with as many rows as the K-map has time breakpoints (not rows + 1 as item
    // 10) and as many columns as it has rpm breakpoints. Its default comes from defaultSez3Map.
    add(It(128)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .byRows()
            .p(S::Sez3Map)
            .rowCount(Count::KRows)
            .ecuCols()
            .sec("Sez0003")
            .key("Prt0000")
            .defFn(defaultSez3Map)
            .onWrite(hookResampleCopyFirst));
    add(It(129).skipOf(128));
    add(It(130)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::ExtRowTable113)
            .sec("Sez0006")
            .key("Prt0001")
            .def("100,30")
            .fileOnly());
    // The file key count and the default count both follow the K-map row count. With 5 time
    // breakpoints, 5 values are read or written under the key, and the first 5 of the 12 default
    // values are used.
    add(It(131)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::Sez3RowTable)
            .sec("Sez0003")
            .key("Prt0001")
            .keyCount(Count::KRows)
            .defCount(Count::KRows)
            .def("450,500,550,600,650,700,750,800,850,900,950,1000"));
    add(It(132)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .byRows()
            .p(S::ExtMap114)
            .sec("Sez0006")
            .key("Prt0004")
            .defFn(defaultExtMap114)
            .fileOnly());
    add(It(133).skipOf(132));
    add(It(134)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::Sez3ColTable)
            .ecuCols()
            .sec("Sez0003")
            .key("Prt0002")
            .def("0")
            .onWrite(hookResampleCopyFirst));
    add(It(135)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::ExtTable115)
            .sec("Sez0006")
            .key("Prt0003")
            .def("300,400,500,600,700,850,1000,1250")
            .fileOnly());
    add(It(136).g(XFER_GROUP_FUEL).older().p(S::EnrichmentTrim).sec("Sez0003").key("Prt0003").def("0"));
    add(It(137).g(XFER_GROUP_GENERAL).ext().p(S::ObdType).sec("Sez0006").key("Prt0000").def("0").fileOnly());
    // See item 34: in the older layout the gas changeover temperature is read from
    // TemperaturaMotoreCambio, and item 139 maps that key to the reducer slot in the extended
    // layout.
    add(It(138)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::GasChangeoverTemp)
            .sec("Accensione-Cambio")
            .key("TemperaturaMotoreCambio")
            .def("a25"));
    add(It(139)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ReducerChangeoverTemp)
            .sec("Accensione-Cambio")
            .key("TemperaturaMotoreCambio")
            .def("b0")
            .fileOnly());
    add(It(140)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::FreqHoldingCurrent)
            .sec("Arricchimento")
            .key("FreqHoldingCurrent")
            .def("50"));
    add(It(141)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::ValPercHoldingCurrent)
            .sec("Arricchimento")
            .key("ValPercHoldingCurrent")
            .def("45"));
    add(It(142)
            .g(XFER_GROUP_FUEL)
            .p(S::PressureSensorCalibration)
            .sec("Generale")
            .keys(kPressCal)
            .defFn(defaultPressureCalibration));
    add(It(143).g(XFER_GROUP_GENERAL).older().p(S::SafetyTime).sec("Arricchimento").key("SafetyTime").def("20"));
    add(It(144)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::KFactor)
            .sec("MappaCoefficientiK")
            .key("KFactor")
            .def("128")
            .fileOnly());
    add(It(145)
            .g(XFER_GROUP_FUEL)
            .p(S::RifPressDiff)
            .sec("PressioneDifferenziale")
            .key("RifPressDiff")
            .def("500,550,590,630,670,710,750,790,830,870,910,950,1000,1050,1100"));
    // CoeffPressDiff is moved by a custom handler. The host also holds a format flag for these
    // corrections (coeffPressDiffByte).
    add(It(146).g(XFER_GROUP_FUEL).p(S::CoeffPressDiff).custom(itemPressureCorrections));
    add(It(147)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoMortoIniettoreBenzina)
            .sec("Iniezione")
            .key("TempoMortoIniettoreBenzina")
            .def("t0.3"));
    add(It(148)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoMortoIniettoreGas)
            .sec("Iniezione")
            .key("TempoMortoIniettoreGas")
            .def("t1.1"));
    add(It(149)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoFuoriStabilizzato)
            .sec("Iniezione")
            .key("TempoFuoriStabilizzato")
            .def("t0.6"));
    add(It(150).g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).p(S::KFiltro).sec("Iniezione").keys(kKFiltro).def("128"));
    add(It(151)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::RiferimentiSondaLambda)
            .sec("Emulazione")
            .key("RiferimentiSondaLambda")
            .def("26"));
    add(It(152)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::RitardoEmulazioneRicca)
            .sec("Emulazione")
            .key("RitardoEmulazioneRicca")
            .def("0"));
    add(It(153)
            .g(XFER_GROUP_FUEL)
            .older()
            .p(S::EmissionTimePoints)
            .sec("Emulazione")
            .key("Prt0004")
            .def("t5,t10+1,t15+1,t20+1"));
    add(It(154).g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).p(S::Opzione1).sec("Emulazione").keys(kOpzione).def("0"));
    add(It(155)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::RitardoGiriEmulazione)
            .sec("Emulazione")
            .key("RitardoGiriEmulazione")
            .def("150"));
    add(It(156)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::SmagrimentoRientroCutoff)
            .sec("Emulazione")
            .key("SmagrimentoRientroCutoff")
            .def("100"));
    add(It(157)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::NumeroIniettateSmagrimento)
            .sec("Emulazione")
            .key("NumeroIniettateSmagrimento")
            .def("0"));
    add(It(158)
            .g(XFER_GROUP_INSTALLATION | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ParamMapEsterno)
            .sec("RiferimentiMAP")
            .key("ParamMapEsterno")
            .def("50,158,95,0")
            .fileOnly());
    add(It(159)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoEmulazioneMagra)
            .sec("Emulazione")
            .key("TempoEmulazioneMagra0")
            .def("8000"));
    add(It(160)
            .g(XFER_GROUP_GENERAL)
            .p(S::SafeDelay)
            .sec("Arricchimento")
            .key("SafeDelay")
            .def("t2")
            .onLoad(hookSafeDelay));
    // Appears in the petrol-times group as well. Its rows item 162 follows.
    add(It(161)
            .g(XFER_GROUP_PETROL_TIMES | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .byRows()
            .p(S::TInjDefault)
            .sec("TInjDefault")
            .key("TInjDefault")
            .def("t2.5,t2.5,t2.6,t2.6,t2.7,t2.7,t2.8,t2.8,t2.9,t2.9,t3.0,t3.0,t3.1,t3.1,t3.2,t3.2"));
    add(It(162).skipOf(161));
    add(It(163)
            .g(XFER_GROUP_FUEL)
            .p(S::TemperaturaAutotaratura)
            .sec("Accensione-Cambio")
            .key("TemperaturaAutotaratura")
            .def("b60"));
    add(It(164)
            .g(XFER_GROUP_FUEL)
            .p(S::ScartoMinimoTaratura)
            .sec("AutoTaratura")
            .key("ScartoMinimoTaratura")
            .def("t0.2,0"));
    add(It(165)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TInjBenzMaxCambio)
            .sec("Accensione-Cambio")
            .key("TInjBenzMaxCambio")
            .def("t12"));
    add(It(166).g(XFER_GROUP_FUEL).p(S::SpostamentoTaratura).sec("AutoTaratura").key("SpostamentoTaratura").def("0"));
    // The software injector type is handled entirely by itemInjectorType.
    add(It(167).g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).p(S::TipoIniettoreSoftware).custom(itemInjectorType));
    add(It(168)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .byRows()
            .p(S::MappaCorrAutotaratura)
            .sec("AutoTaratura")
            .key("MappaCorrAutotaratura")
            .def("0"));
    add(It(169).skipOf(168));
    add(It(170).g(XFER_GROUP_FUEL).p(S::GiriAutotaratura).sec("AutoTaratura").key("GiriAutotaratura").def("2800"));
    add(It(171)
            .g(XFER_GROUP_FUEL)
            .p(S::ParametriAutotaratura)
            .sec("AutoTaratura")
            .key("ParametriAutotaratura")
            .def("1,5,2"));
    add(It(172)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::TInjFiltro)
            .sec("TInjFiltro")
            .key("TInjFiltro")
            .def("1000,t2.5,t8,t20,t3,t12,t23,t20"));
    add(It(173)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::PressBassaRetropas)
            .sec("PressioneDifferenziale")
            .key("PressBassaRetropas")
            .def("400")
            .fileOnly());
    add(It(174).g(XFER_GROUP_GENERAL).p(S::EcuTable153).noKey().def("0"));
    add(It(175).g(XFER_GROUP_GENERAL).p(S::EcuTimes154).noKey().def("0"));
    add(It(176)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempiExtraIniettate)
            .sec("Iniezione")
            .key("TempiExtraIniettate")
            .def("0")
            .nsOk());
    add(It(177)
            .g(XFER_GROUP_PETROL_TIMES | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TempoMaxExtraInjBenz)
            .sec("Iniezione")
            .key("TempoMaxExtraInjBenz")
            .def("t2"));
    add(It(178)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::TInjBenzMaxCambioExt)
            .sec("Iniezione")
            .key("TInjBenzMaxCambio")
            .def("t21")
            .fileOnly());
    add(It(179)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::CorrSecondaBancata)
            .sec("Iniezione")
            .key("CorrSecondaBancata")
            .def("0"));
    add(It(180)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::TemperaturaAccensione)
            .sec("Accensione-Cambio")
            .key("TemperaturaAccensione")
            .def("0,b70,b60,b50,b40,b30,b20,b10,255")
            .fileOnly()
            .nsOk());
    add(It(181)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::RitardoPassaggioGas)
            .sec("Accensione-Cambio")
            .key("RitardoPassaggioGas")
            .def("15,20,25,30,40,45,50,50")
            .fileOnly());
    add(It(182)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::PetrolStrategyTimes)
            .sec("Sez0004")
            .key("Prt0001")
            .def("t30,0,0,t30"));
    // Extended-layout handler for InjectionSequence. Its companion 184 is the only skip item
    // marked always().
    add(It(183).g(XFER_GROUP_GENERAL).ext().p(S::InjectionSequence).fileOnly().custom(itemInjectionSequenceExt));
    add(It(184).skipOf(183).always());
    add(It(185)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::PetrolStrategyRpm)
            .sec("Sez0004")
            .key("Prt0000")
            .def("0,8500"));
    add(It(186)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::TempoInjContinua)
            .sec("Iniezione")
            .key("TempoInjContinua")
            .def("255")
            .fileOnly());
    add(It(187)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::Sez4Pair163)
            .sec("Sez0004")
            .key("Prt0002")
            .def("20,5"));

    // ---- 188 to 263 ----
    add(It(188)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::RifMapAnticipo)
            .sec("Anticipo")
            .key("RifMapAnticipo")
            .def("v0.5,v1.5,v2.5,v3.5,v4.5")
            .fileOnly());
    add(It(189)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::RifGiriAnticipo)
            .sec("Anticipo")
            .key("RifGiriAnticipo")
            .def("500,1000,1500,2000,2500,3000,3500,4000")
            .fileOnly());
    add(It(190)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .byRows()
            .p(S::MapAnticipo)
            .sec("Anticipo")
            .key("MapAnticipo")
            .def("0")
            .fileOnly());
    add(It(191).skipOf(190));
    add(It(192)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::EmulazionePosteriore)
            .sec("Emulazione")
            .key("EmulazionePosteriore")
            .def("5,36"));
    add(It(193)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::TipiLambda)
            .sec("Emulazione")
            .key("TipiLambda")
            .def("0")
            .valid(V::TipiLambda, OnLoad::SetTrue)
            .onRead(hookTipiLambdaLevel)
            .afterWrite(hookTipiLambdaLevel));
    add(It(194)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ExtGasTempTable171)
            .sec("Iniezione")
            .key("Text0003")
            .def("a0,a5,a10,a15,a20,a25,a30,a35,a40,a45,a50,a55,a60,a65,a70,a75")
            .fileOnly());
    // Items 195 and 205 share GasExclusionMask, one per layout; neither has a key.
    add(It(195).g(XFER_GROUP_GENERAL).older().p(S::GasExclusionMask).noKey().def("0"));
    add(It(196)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ExtTable172)
            .sec("Iniezione")
            .key("Text0004")
            .def("t0")
            .fileOnly()
            .writeBy(writeProbeExtTable172));
    // Item 196 replaces the normal ECU write with writeProbeExtTable172, and keeps normal file
    // handling.
    add(It(197)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ExtWord173)
            .sec("Emulazione")
            .key("Text0001")
            .def("8000")
            .fileOnly());
    add(It(198)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .ext()
            .p(S::ExtByte174)
            .sec("Emulazione")
            .key("Text0002")
            .def("128")
            .fileOnly());
    add(It(199)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::PetrolStrategyTimes)
            .sec("Sez0004")
            .key("Prt0001")
            .def("t30,0,0,t30")
            .fileOnly());
    add(It(200).g(XFER_GROUP_GENERAL).older().p(S::LambdaOffset).sec("Emulazione").key("LambdaOffset").def("0"));
    add(It(201)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::PetrolStrategyRpm)
            .sec("Sez0004")
            .key("Prt0000")
            .def("0,8500")
            .fileOnly());
    add(It(202).g(XFER_GROUP_GENERAL).older().p(S::DifMaxLevel).sec("Emulazione").key("DifMaxLevel").def("23"));
    // The extended-layout twin of item 104, with a different default. Like item 119, it also sets
    // its validity after every write.
    add(It(203)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::PetrolRangeUpperRpm)
            .sec("Sez0004")
            .key("Prt0003")
            .def("10000")
            .fileOnly()
            .valid(V::PetrolRangeUpperRpm, OnLoad::SetTrue)
            .validAlways());
    add(It(204)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::RitardoMinimoCambioHigh)
            .sec("Accensione-Cambio")
            .key("RitardoMinimoCambioHigh")
            .def("0"));
    add(It(205).g(XFER_GROUP_GENERAL).ext().p(S::GasExclusionMask).noKey().def("0").fileOnly());
    add(It(206)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::EmulationPair179)
            .sec("Emulazione")
            .keys(kEmul179)
            .def("0"));
    add(It(207)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::SmagrimentoMin)
            .sec("Emulazione")
            .key("SmagrimentoMin")
            .def("0"));
    add(It(208).g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).older().p(S::Counter181).leave().zeroRead());
    add(It(209).g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR).older().p(S::Counter182).leave().zeroRead());
    add(It(210).g(XFER_GROUP_FUEL).older().p(S::AdaptationOptions).sec("Emulazione").keys(kAdaptOpt).def("0,100"));
    add(It(211)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .byRows()
            .p(S::AdaptationTable)
            .sec("Sez0005")
            .key("Prt0003")
            .def("0")
            .valid(V::AdaptationTable, OnLoad::Untouched));
    add(It(212).skipOf(211));
    add(It(213).g(XFER_GROUP_GENERAL).older().p(S::ObdType).sec("Sez0005").key("Prt0001").def("0").fileOnly());
    // Older-layout KFactor goes through hookKFactorLimit both after load and before write. Item
    // 144, its extended twin, has no hooks.
    add(It(214)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::KFactor)
            .sec("Sez0005")
            .key("Prt0002")
            .def("128")
            .fileOnly()
            .onLoad(hookKFactorLimit)
            .onWrite(hookKFactorLimit));
    add(It(215)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::ChangeoverTable189)
            .sec("Accensione-Cambio")
            .key("Prt0019")
            .defFn(defaultChangeoverTable)
            .fileOnly());
    add(It(216)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::AdaptationOptions)
            .sec("Emulazione")
            .keys(kAdaptOpt)
            .def("0,100")
            .fileOnly());
    add(It(217)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::EmulationByte191)
            .sec("Emulazione")
            .key("Prt0020")
            .def("0")
            .fileOnly());
    add(It(218)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::TemperaturaGasCaldo)
            .sec("Accensione-Cambio")
            .key("TemperaturaGasCaldo")
            .def("b60"));
    add(It(219)
            .g(XFER_GROUP_FUEL)
            .p(S::SplitFuelLoads)
            .sec("Sez0004")
            .key("Prt0004")
            .def("22,24,26,28,30,32,34,36,38,40")
            .valid(V::SplitFuelLoads, OnLoad::SetTrue));
    add(It(220).g(XFER_GROUP_FUEL).p(S::SplitFuelValues).sec("Sez0004").key("Prt0005").def("0"));
    add(It(221)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .older()
            .p(S::KFactorParam)
            .sec("MappaCoefficientiK")
            .key("KFactorParam")
            .def("t2.0,58,t3.5,85"));
    add(It(222)
            .g(XFER_GROUP_GENERAL)
            .p(S::RpmForSplitFuel)
            .sec("Emulazione")
            .key("Prt0021")
            .def("500")
            .fileOnly()
            .valid(V::RpmForSplitFuel, OnLoad::SetTrue));
    add(It(223)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::OverPressure)
            .sec("Diagnosi")
            .key("OverPressure")
            .def("2500")
            .fileOnly());
    // On load its validity is set true and the hook runs, and the same hook runs again after a
    // read.
    add(It(224)
            .g(XFER_GROUP_GENERAL)
            .p(S::InstantChangeoverValues)
            .sec("Accensione-Cambio")
            .key("Prt0025")
            .def("0")
            .valid(V::InstantChangeoverValues, OnLoad::SetTrue)
            .onLoad(hookInstantChangeover)
            .onRead(hookInstantChangeover));
    // Left unchanged on load, zeroed before read. The validity flag is not touched by a file load.
    add(It(225).g(XFER_GROUP_GENERAL).p(S::ServiceBlock).leave().zeroRead().valid(V::ServiceBlock, OnLoad::Untouched));
    // Items 226, 227 and 233 are moved only by custom handlers, with gaps filled by nothing()
    // items.
    add(It(226).g(XFER_GROUP_GENERAL).p(S::AutocalPetrolTimes).custom(itemPetrolMapLoads));
    add(It(227).g(XFER_GROUP_GENERAL).p(S::PetrolMap).custom(itemPetrolMap));
    for (int n = 228; n <= 232; ++n)
        add(It(n).nothing());
    add(It(233).g(XFER_GROUP_GENERAL).p(S::PetrolMapCounts).custom(itemPetrolMapCounts));
    for (int n = 234; n <= 236; ++n)
        add(It(n).nothing());
    add(It(237).g(XFER_GROUP_GENERAL).p(S::EcuTable206).leave().readOnly());
    add(It(238)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::InjectorActivationDelay)
            .sec("Accensione-Cambio")
            .key("Prt0023")
            .def("0")
            .fileOnly()
            .valid(V::InjectorActivationDelay, OnLoad::SetTrue));
    // Five row maps, each followed by its step-skipping companion. They are not tied to a layout,
    // so they resolve to the row of the default layout in the dictionary.
    add(It(239).g(XFER_GROUP_GENERAL).byRows().p(S::Sez4Map208).sec("Sez0004").key("Prt0006").def("0"));
    add(It(240).skipOf(239));
    add(It(241).g(XFER_GROUP_GENERAL).byRows().p(S::Sez4Map209).sec("Sez0004").key("Prt0007").def("0"));
    add(It(242).skipOf(241));
    add(It(243).g(XFER_GROUP_GENERAL).byRows().p(S::Sez4Map210).sec("Sez0004").key("Prt0008").def("0"));
    add(It(244).skipOf(243));
    add(It(245).g(XFER_GROUP_GENERAL).byRows().p(S::Sez4Map211).sec("Sez0004").key("Prt0009").def("0"));
    add(It(246).skipOf(245));
    add(It(247).g(XFER_GROUP_GENERAL).byRows().p(S::Sez4Map212).sec("Sez0004").key("Prt0010").def("0"));
    add(It(248).skipOf(247));
    add(It(249)
            .g(XFER_GROUP_GENERAL)
            .older()
            .p(S::StartsLimit)
            .sec("Accensione-Cambio")
            .key("Prt0024")
            .def("255")
            .fileOnly());
    add(It(250)
            .g(XFER_GROUP_GENERAL)
            .ext()
            .p(S::SogliaLetturaGiri)
            .sec("Accensione-Cambio")
            .key("SogliaLetturaGiri")
            .def("75"));
    add(It(251)
            .g(XFER_GROUP_GENERAL)
            .byRows()
            .p(S::Sez4Map215)
            .sec("Sez0004")
            .key("Prt0011")
            .def("1000,2000,3000,4000,5000,6000,320,450,550,650,750,910,t2,t5,t8,t11,t14,t17"));
    add(It(252).skipOf(251));
    // A custom handler that belongs to both the general and K-map groups.
    add(It(253).g(XFER_GROUP_GENERAL | XFER_GROUP_KMAP).p(S::MappaDifferenzeK).custom(itemKDiffMap));
    add(It(254).nothing());
    // The items from here to the end apart from 257 to 260 have no key. A file load resets them to
    // their default texts.
    add(It(255).g(XFER_GROUP_GENERAL).p(S::AutocalStatus).noKey().def("0,10,0,0,20,50,20,0,0,13"));
    add(It(256).g(XFER_GROUP_GENERAL).p(S::AutocalThresholds).noKey().def("120,2250,475,0"));
    add(It(257)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::InjectorHeating)
            .sec("Iniezione")
            .key("Prt0007")
            .defFn(defaultInjectorHeating));
    add(It(258).g(XFER_GROUP_GENERAL).older().p(S::Sez5Byte230).sec("Sez0005").key("Prt0004").def("3"));
    add(It(259)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::InjectorHeatingTemps)
            .sec("Iniezione")
            .key("Prt0008")
            .def("b-20,b-40")
            .valid(V::InjectorHeatingTemps, OnLoad::SetTrue));
    add(It(260)
            .g(XFER_GROUP_FUEL | XFER_GROUP_INJECTOR)
            .p(S::InjectionPair232)
            .sec("Iniezione")
            .key("Prt0009")
            .def("0"));
    add(It(261).g(XFER_GROUP_GENERAL).p(S::AutocalAreaCounts).noKey().def("8,5,5,3,3,2,0"));
    add(It(262).g(XFER_GROUP_GENERAL).p(S::AutocalRowFlags).noKey().def("0"));
    add(It(263).g(XFER_GROUP_GENERAL).p(S::ServiceCounters).noKey().def("0,0,255"));

    // Copies only the finished TransferItem from each builder, in the same order, so index i holds
    // item i.
    std::vector<TransferItem> out;
    out.reserve(t.size());
    for (const It &i : t)
        out.push_back(i.d);
    return out;
}

} // namespace

// Returns the first item of a table of kItemCount entries, indexed by item number. The table is
// built on the first call and kept for the rest of the program, so the pointer stays valid.
const TransferItem *transferItems()
{
    // A function-local static is initialised once. If build() throws, the exception reaches this
    // caller and the next call tries again.
    static const std::vector<TransferItem> items = [] {
        std::vector<TransferItem> v = build();
        // Q_ASSERT only checks in debug builds. A missing, extra or out-of-order add() makes one
        // of these two checks fail.
        Q_ASSERT(int(v.size()) == kItemCount);
        for (int i = 0; i < int(v.size()); ++i)
            Q_ASSERT(v[size_t(i)].number == i);
        return v;
    }();
    return items.data();
}

// A second item numbered 7, kept outside the table, so code that walks transferItems() never meets
// it. It exchanges as many values as the K map has rows (time breakpoints), and its default lists
// 12 values, one for each possible breakpoint.
const TransferItem &kMapTimeBreakpoints()
{
    // Built with the same It helper and the same checks; .d takes the finished item out of the
    // temporary builder.
    static const TransferItem item = It(7)
                                         .g(XFER_GROUP_KMAP | XFER_GROUP_PETROL_TIMES | XFER_GROUP_FUEL)
                                         .p(S::RifTempiK)
                                         .ecuRows()
                                         .defCount(Count::KRows)
                                         .sec("RiferimentiTempiK")
                                         .key("RifTempiK")
                                         .def("t2.0,t2.5,t3.0,t3.5,t4.5,t6.0,t8.0,t10.0,t12.0,t14.0,t16.0,t18.0")
                                         .d;
    // Returns a reference to a static, valid for the program's life and the same object on every
    // call.
    return item;
}

} // namespace transfer
