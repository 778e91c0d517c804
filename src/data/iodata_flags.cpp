// TStreamDati: configuration flags (parameter 3) and option bits (192 / 193).
#include "data/iodata.h"

#include "data/AppServices.h"

namespace {
// A word of -1 means the flag has no bit in this layout.
struct Bit {
    int word; // -1: no bit in this layout
    int bit;
};

// Word and bit of configuration flag n in a layout.
Bit configBit(int n, bool extended)
{
    // Flags 0 to 27 sit in the same place in both layouts. Flags 28 to 35 come from the layout's
    // own table. For example, flag 33 is word 1 bit 7 in the older layout and word 1 bit 9 in the
    // extended one. Any other number has no bit.
    static const Bit common[28] = {{0, 8}, {0, 1}, {0, 9},  {0, 10}, {0, 11}, {0, 12}, {0, 14}, {0, 15}, {1, 0}, {1, 1},
                                   {1, 2}, {1, 3}, {0, 3},  {0, 13}, {0, 4},  {1, 4},  {1, 5},  {1, 10}, {0, 6}, {0, 7},
                                   {1, 7}, {1, 8}, {1, 12}, {1, 13}, {1, 14}, {1, 15}, {1, 11}, {0, 5}};
    static const Bit older[8] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {1, 7}, {1, 8}, {-1, 0}};
    static const Bit ext[8] = {{0, 15}, {1, 3}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {1, 11}};
    if (n < 0 || n > 35)
        return {-1, 0};
    if (n < 28)
        return common[n];
    return extended ? ext[n - 28] : older[n - 28];
}
} // namespace

int TStreamDati::GetConfigFlag(int n) const
{
    const Bit b = configBit(n, UseExtendedLayout);
    // A flag with no bit in this layout reads as 0.
    if (b.word < 0)
        return 0;
    return (Slot("ConfigFlags")[b.word] >> b.bit) & 1;
}

// The bit is set on a copy of both words, and the whole two-word parameter is written. The image
// changes only after the write succeeds.
bool TStreamDati::WriteSlotBit(const char *slot, int word, int bit, bool value)
{
    std::int32_t *words = Slot(slot);
    std::int32_t copy[2] = {words[0], words[1]};
    if (value)
        copy[word] |= (1 << bit);
    else
        copy[word] &= ~(1 << bit);
    if (!Proto().WriteParameter(WholeSlotDesc(slot), copy))
        return false;
    MarkChanged();
    words[0] = copy[0];
    words[1] = copy[1];
    return true;
}

bool TStreamDati::SetConfigFlag(int n, bool value)
{
    const Bit b = configBit(n, UseExtendedLayout);
    if (b.word < 0)
        return false;
    // The fuel event carries flag 1's value from before the change. It is posted before the write,
    // so it is sent even if the write then fails.
    if (n == 1)
        PostDatiEvent(DATI_EVENT_FUEL, std::uintptr_t(GetConfigFlag(1)));
    return WriteSlotBit("ConfigFlags", b.word, b.bit, value);
}

int TStreamDati::GetFeatureFlag(int n) const
{
    if (n < 0 || n > 21)
        return 0;
    // Word n / 16, bit n % 16. Flag 20 is word 1 bit 4.
    return (Slot("FeatureFlags")[n / 16] >> (n % 16)) & 1;
}

void TStreamDati::SetFeatureFlag(int n, bool value)
{
    if (n < 0 || n > 21)
        return;
    WriteSlotBit("FeatureFlags", n / 16, n % 16, value);
}
