#include "transfer/TransferTypes.h"

namespace transfer {

namespace {
#define GW_XFER_SLOT_SIZE(name, n) n,
constexpr int kSizes[] = {GW_XFER_SLOTS(GW_XFER_SLOT_SIZE) 0};
#undef GW_XFER_SLOT_SIZE
#define GW_XFER_SLOT_NAME(name, n) #name,
constexpr const char *kNames[] = {GW_XFER_SLOTS(GW_XFER_SLOT_NAME) ""};
#undef GW_XFER_SLOT_NAME
} // namespace

int slotSize(Slot s)
{
    const int i = int(s);
    return i >= 0 && i <= kSlotCount ? kSizes[i] : 0;
}

const char *slotName(Slot s)
{
    const int i = int(s);
    return i >= 0 && i <= kSlotCount ? kNames[i] : "";
}

} // namespace transfer
