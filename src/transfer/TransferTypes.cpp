/*
 * Gives each transfer slot its name and element count. The slot-list macro builds a name table in
 * enum order. On first use, the counts are looked up by matching each name against the parameter
 * table's slot groups.
 */
#include "transfer/TransferTypes.h"

#include "data/dict/ParamDictionary.h"

#include <array>
#include <cstring>
#include <string>

namespace transfer {

namespace {
#define GW_XFER_SLOT_NAME(name) #name,
// The trailing "" adds one entry past the last slot, so index kSlotCount (Slot::None) reads an
// empty name.
constexpr const char *kNames[] = {GW_XFER_SLOTS(GW_XFER_SLOT_NAME) ""};
#undef GW_XFER_SLOT_NAME

// Element counts of the slots, from the parameter table's slot groups.
const std::array<int, kSlotCount + 1> &sizes()
{
    static const std::array<int, kSlotCount + 1> table = [] {
        std::array<int, kSlotCount + 1> t{};
        for (int i = 0; i < kSlotCount; ++i) {
            for (const paramdict::SlotGroup &g : paramdict::slotGroups())
                if (std::strcmp(g.slot, kNames[i]) == 0)
                    t[size_t(i)] = g.capacity;
            // A slot with no matching group, or whose group has capacity 0, makes the first lookup
            // throw instead of yielding a zero size.
            if (t[size_t(i)] == 0)
                throw std::logic_error(std::string("transfer slot not in the parameter table: ") + kNames[i]);
        }
        return t;
    }();
    return table;
}
} // namespace

int slotSize(Slot s)
{
    const int i = int(s);
    // Slot::None (index kSlotCount) reads the extra zero entry, which gives 0.
    return i >= 0 && i <= kSlotCount ? sizes()[size_t(i)] : 0;
}

const char *slotName(Slot s)
{
    const int i = int(s);
    return i >= 0 && i <= kSlotCount ? kNames[i] : "";
}

} // namespace transfer
