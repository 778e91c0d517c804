// TStreamDati: the K map and its companion maps, and the auto-calibration commands.
#include "data/iodata.h"
#include "data/iodata_parts.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/UnitRules.h"
#include "platform/Clock.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>

using iodata::inRange;

namespace {
// Every row of the K-family maps and the petrol maps takes 12 image elements, whatever its column
// count, so cell (r, c) sits at r*12+c.
constexpr int kStride = 12;

// Whether an element of descriptor d (8 or 16 bits, signed or not) holds v as it is.
bool elementHolds(std::int32_t d, std::int64_t v)
{
    // The accepted range follows from width and sign. Signed 8-bit holds -128..127, unsigned 8-bit
    // 0..255, signed 16-bit -32768..32767, unsigned 16-bit 0..65535.
    const int bits = descr::isWide(d) ? 16 : 8;
    const std::int64_t low = descr::isSigned(d) ? -(std::int64_t(1) << (bits - 1)) : 0;
    const std::int64_t high = descr::isSigned(d) ? (std::int64_t(1) << (bits - 1)) - 1 : (std::int64_t(1) << bits) - 1;
    return v >= low && v <= high;
}
} // namespace

// SetNameFlag is called only when the flag is actually set.
void TStreamDati::ClearNameFlagIfSet()
{
    if (GetNameFlag())
        SetNameFlag(false);
}

// Shared by the editing setters: marks the data modified, then clears the name flag.
void TStreamDati::MarkChanged()
{
    SetModified();
    ClearNameFlagIfSet();
}

// ---- auto-calibration ----

bool TStreamDati::AutocalCommand(int subCommand)
{
    if (!Proto().IsConnected())
        return false;
    // The sub-command's low byte is the only data byte sent with command 0x24.
    std::uint8_t data[8] = {std::uint8_t(subCommand & 0xFF)};
    int count = 1;
    // A failed exchange is never an acceptance, whatever the library left in count and data.
    if (!Proto().Command(0x24, data, &count, 1))
        return false;
    // The reply means acceptance only when it carried at least one byte and that byte is 1.
    return count != 0 && data[0] == 1;
}

// Waits 500 ms, then reads the petrol map row by row as parameter 203 with wide elements, then the
// difference map. Both comparison flags are cleared because the maps just read are not being
// compared with anything.
void TStreamDati::ReadAutocalibration()
{
    platform::clock().sleep(500);
    std::int32_t *petrol = Slot("PetrolMap");
    for (int r = 0; r < 12; ++r)
        Proto().ReadParameterRow(Desc(203, descr::Wide), petrol + r * kStride, r);
    m_petrolMapDiffers = false;
    std::int32_t *diff = Slot("MappaDifferenzeK");
    for (int r = 0; r < 12; ++r)
        Proto().ReadParameterRow(SlotDesc("MappaDifferenzeK"), diff + r * kStride, r);
    m_kDiffMapDiffers = false;
    ReadPetrolMaps();
    ReadAutocalRow234();
    Proto().ReadParameter(WholeSlotDesc("AutocalStatus"), Slot("AutocalStatus"));
    Proto().ReadParameter(WholeSlotDesc("AutocalThresholds"), Slot("AutocalThresholds"));
    // Unlike the two reads above it, the area counts go from the image to the ECU.
    Proto().WriteParameter(WholeSlotDesc("AutocalAreaCounts"), Slot("AutocalAreaCounts"));
}

// Each row has a single flag, so row r lands in element r.
void TStreamDati::ReadAutocalRow234()
{
    std::int32_t *flags = Slot("AutocalRowFlags");
    for (int r = 0; r < 12; ++r)
        Proto().ReadParameterRow(SlotDesc("AutocalRowFlags"), flags + r, r);
}

void TStreamDati::ReadKMapRow(int row)
{
    if (row < 0 || row > GetKMapRows())
        return;
    // Only up to 12 columns are read into the row, because that is a row's room in the image.
    const int cols = std::clamp(GetKMapCols(), 0, 12);
    Proto().ReadParameterRow(SlotDesc("MappaK") | descr::arrayOf(cols), Slot("MappaK") + row * kStride, row);
    emit kMapReplaced();
}

bool TStreamDati::TransferConfiguration(const transfer::TransferRequest &request)
{
    // Without a handler the transfer reports false.
    const bool done = TransferHandler ? TransferHandler(request) : false;
    constexpr unsigned reads = transfer::XFER_FROM_FILE | transfer::XFER_FROM_ECU | transfer::XFER_FROM_PACKED_RESOURCE;
    // kMapReplaced is emitted for any read direction that touches a K-map group, whether or not
    // the handler succeeded.
    if ((request.flags & reads) && (request.groupMask & transfer::XFER_GROUPS_OF_KMAP_ITEM))
        emit kMapReplaced();
    return done;
}

// Offline, availability depends only on ECU type 79. Online, it reads the status, and only a "not
// supported" status answers false; other failures still count as available.
bool TStreamDati::IsAutocalAvailable()
{
    if (!Proto().IsConnected())
        return EcuType() == 79;
    Proto().ReadParameter(WholeSlotDesc("AutocalStatus"), Slot("AutocalStatus"));
    return !status::notSupported(Proto().GetLastStatus());
}

// which = 1 tests bit 0 of element 0. Values 2..5 test bits 0..3 of element 9. Any other value
// gives false.
bool TStreamDati::GetAutocalStatus(unsigned which) const
{
    const std::int32_t *s = Slot("AutocalStatus");
    switch (which) {
    case 1: return s[0] & 1;
    case 2: return s[9] & 1;
    case 3: return (s[9] >> 1) & 1;
    case 4: return (s[9] >> 2) & 1;
    case 5: return (s[9] >> 3) & 1;
    default: return false;
    }
}

bool TStreamDati::IsOscilloscopeEnabled()
{
    // m_editionCache is shared with AreStatusLedsEnabled. It is negative until first computed, and
    // both flags are then derived from the same single edition check.
    if (m_editionCache < 0)
        m_editionCache = edition::has(edition::Feature::OscilloscopeOff) ? 0 : 1;
    OscilloscopeEnabled = m_editionCache == 1;
    return OscilloscopeEnabled;
}

bool TStreamDati::AreStatusLedsEnabled()
{
    if (m_editionCache < 0)
        m_editionCache = edition::has(edition::Feature::OscilloscopeOff) ? 0 : 1;
    StatusLedsEnabled = m_editionCache == 1;
    return StatusLedsEnabled;
}

// ---- K map ----

// clang-format off
const std::uint8_t KMapZoneTable[13][12] = {
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
    {8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
    {8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
    {12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
    {12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
    {12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
    {12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
};
// clang-format on

int TStreamDati::KMapZone(int row, int col)
{
    // The zone table has 13 rows of 12 columns. Zone z encodes a pair (a, b) as 4a+b, which
    // ShiftIdleCorrection and GetKMapCellZone rely on. For example, row 4, column 0 is zone 4,
    // which is a = 1, b = 0. Outside the table the zone is 0.
    return (inRange(row, 0, 12) && inRange(col, 0, 11)) ? KMapZoneTable[row][col] : 0;
}

int TStreamDati::GetKMapCell(int row, int col) const
{
    // Rows run 0..KMapRows and no further than 12, matching the 13-row zone table. Columns run
    // 0..KMapCols-1 and no further than 11.
    if (!inRange(row, 0, KMapRows) || !inRange(col, 0, KMapCols - 1) || row > 12 || col > 11)
        return 0;
    return Slot("MappaK")[row * kStride + col];
}

void TStreamDati::SetKMapCell(int row, int col, unsigned raw)
{
    if (!inRange(row, 0, KMapRows) || !inRange(col, 0, KMapCols - 1) || row > 12 || col > 11)
        return;
    // Values above 255 are stored as 255; for example, 300 becomes 255. The image changes only
    // when the ECU accepted the write.
    const std::int32_t value = raw <= 255 ? std::int32_t(raw) : 255;
    if (Proto().WriteCell(SlotDesc("MappaK"), row, col, value))
        Slot("MappaK")[row * kStride + col] = value;
    MarkChanged();
}

int TStreamDati::GetKDiffCell(int row, int col) const
{
    // The difference and reference maps allow at most 12 rows and 12 columns.
    if (!inRange(row, 0, std::min(KMapRows, 12) - 1) || !inRange(col, 0, std::min(KMapCols, 12) - 1))
        return 0;
    return Slot("MappaDifferenzeK")[row * kStride + col];
}

void TStreamDati::SetKDiffCell(int row, int col, int raw)
{
    if (!inRange(row, 0, std::min(KMapRows, 12) - 1) || !inRange(col, 0, std::min(KMapCols, 12) - 1))
        return;
    Slot("MappaDifferenzeK")[row * kStride + col] = raw;
}

int TStreamDati::GetKRefCell(int row, int col) const
{
    if (!inRange(row, 0, std::min(KMapRows, 12) - 1) || !inRange(col, 0, std::min(KMapCols, 12) - 1))
        return 0;
    return KRefMap[size_t(row * kStride + col)];
}

void TStreamDati::SetKRefCell(int row, int col, int raw)
{
    if (!inRange(row, 0, std::min(KMapRows, 12) - 1) || !inRange(col, 0, std::min(KMapCols, 12) - 1))
        return;
    // KRefMap is local only; nothing is written to the ECU.
    KRefMap[size_t(row * kStride + col)] = raw;
}

// ---- comparison maps kept across a load ----

bool TStreamDati::LoadKeepingComparisonMaps(const std::function<bool()> &load)
{
    // Snapshots the difference map and the petrol map (as raw ticks and as ms) before load runs.
    // Afterwards, the loaded difference map becomes the reference map and the kept one is
    // restored. The loaded petrol map goes to the local copy and the kept ticks are written back
    // to the ECU. The flags record whether any cell differs.
    constexpr int kKRows = 12, kKCols = 12, kPetrolRows = 18, kPetrolCols = 12;
    std::array<int, 144> keptK{};
    for (int r = 0; r < kKRows; ++r)
        for (int c = 0; c < kKCols; ++c)
            keptK[size_t(r * kStride + c)] = GetKDiffCell(r, c);
    std::array<int, 216> keptTicks{}, keptMs{};
    for (int r = 0; r < kPetrolRows; ++r)
        for (int c = 0; c < kPetrolCols; ++c) {
            keptTicks[size_t(r * kStride + c)] = GetPetrolMapCellRaw(r, c);
            keptMs[size_t(r * kStride + c)] = int(GetPetrolMapCell(r, c));
        }

    const bool loaded = load();

    m_kDiffMapDiffers = false;
    for (int r = 0; r < kKRows; ++r)
        for (int c = 0; c < kKCols; ++c) {
            const int fromLoad = GetKDiffCell(r, c);
            const int kept = keptK[size_t(r * kStride + c)];
            // The reference map is set before the kept value replaces the loaded one in the
            // difference map.
            SetKRefCell(r, c, fromLoad);
            SetKDiffCell(r, c, kept);
            if (fromLoad != kept)
                m_kDiffMapDiffers = true;
        }
    m_petrolMapDiffers = false;
    m_petrolWriteBackFailed = false;
    for (int r = 0; r < kPetrolRows; ++r)
        for (int c = 0; c < kPetrolCols; ++c) {
            const int fromLoadMs = int(GetPetrolMapCell(r, c));
            const size_t i = size_t(r * kStride + c);
            SetPetrolMapCellLocal(r, c, fromLoadMs);
            // Once a write-back has failed while connected, the remaining cells skip the ECU write
            // and only restore the image.
            if (m_petrolWriteBackFailed || !SetPetrolMapCellRaw(r, c, keptTicks[i])) {
                // The ECU still holds the kept cell (the load wrote nothing into it).
                Slot("PetrolMap")[r * kStride + c] = std::clamp(keptTicks[i], 0, 0xFFFF);
                if (Proto().IsConnected())
                    m_petrolWriteBackFailed = true;
            }
            // The comparison uses ms truncated to int, so differences below 1 ms are not reported.
            if (fromLoadMs != keptMs[i])
                m_petrolMapDiffers = true;
        }
    return loaded;
}

void TStreamDati::ClearMapComparison()
{
    m_kDiffMapDiffers = false;
    m_petrolMapDiffers = false;
}

int TStreamDati::GetKMapRpmPoint(int i) const
{
    if (!inRange(i, 0, std::min(KMapCols, 12) - 1))
        return 0;
    return Slot("RifGiriK")[i];
}

// An index outside the map returns true with nothing written. A value the element cannot hold
// returns false before any write.
bool TStreamDati::SetKMapRpmPoint(int i, int rpm)
{
    if (!inRange(i, 0, std::min(KMapCols, 12) - 1))
        return true;
    // A value the element cannot hold would reach the ECU wrapped while the image kept it.
    if (!elementHolds(SlotDesc("RifGiriK"), rpm))
        return false;
    const bool written = Proto().WriteElement(SlotDesc("RifGiriK"), i, rpm);
    if (written)
        Slot("RifGiriK")[i] = rpm;
    MarkChanged();
    return written;
}

double TStreamDati::GetKMapTimePoint(int i) const
{
    if (!inRange(i, 0, std::min(KMapRows, 12) - 1))
        return 0.0;
    return units::timeFromRaw(std::uint32_t(Slot("RifTempiK")[i]), GetTickPeriod());
}

bool TStreamDati::SetKMapTimePoint(int i, double ms)
{
    if (!inRange(i, 0, std::min(KMapRows, 12) - 1))
        return true;
    // The ms value is converted to raw ticks with the current tick period, and the raw value is
    // what gets range-checked.
    const std::int32_t raw = units::timeToRaw(ms, GetTickPeriod());
    if (!elementHolds(SlotDesc("RifTempiK"), raw))
        return false;
    const bool written = Proto().WriteElement(SlotDesc("RifTempiK"), i, raw);
    if (written)
        Slot("RifTempiK")[i] = raw;
    MarkChanged();
    return written;
}

// Bounded by the group's capacity in the image. The image and the change mark are updated only
// after the ECU accepted the value.
bool TStreamDati::WriteBreakpointRaw(const char *group, int i, std::int32_t raw)
{
    if (!inRange(i, 0, Image.capacity(group) - 1) || !elementHolds(SlotDesc(group), raw))
        return false;
    if (!Proto().WriteElement(SlotDesc(group), i, raw))
        return false;
    Slot(group)[i] = raw;
    MarkChanged();
    return true;
}

double TStreamDati::GetPetrolMapCell(int row, int col) const
{
    // The petrol map has 18 rows of 12 columns.
    if (!inRange(row, 0, 17) || !inRange(col, 0, 11))
        return 0.0;
    return units::timeFromRaw(std::uint32_t(Slot("PetrolMap")[row * kStride + col]), GetTickPeriod());
}

void TStreamDati::SetPetrolMapCell(int row, int col, double ms)
{
    if (!inRange(row, 0, 17) || !inRange(col, 0, 11))
        return;
    // ms is clamped to 0..50 before conversion, so a negative input writes 0.
    const std::int32_t raw = units::timeToRaw(std::clamp(ms, 0.0, 50.0), GetTickPeriod());
    if (Proto().WriteCell(SlotDesc("PetrolMap"), row, col, raw))
        Slot("PetrolMap")[row * kStride + col] = raw;
    MarkChanged();
}

int TStreamDati::GetPetrolMapCellRaw(int row, int col) const
{
    if (!inRange(row, 0, 17) || !inRange(col, 0, 11))
        return 0;
    return Slot("PetrolMap")[row * kStride + col];
}

bool TStreamDati::SetPetrolMapCellRaw(int row, int col, int ticks)
{
    if (!inRange(row, 0, 17) || !inRange(col, 0, 11))
        return false;
    // Ticks are clamped to 0..65535.
    const std::int32_t raw = std::clamp(ticks, 0, 0xFFFF);
    const bool written = Proto().WriteCell(SlotDesc("PetrolMap"), row, col, raw);
    if (written)
        Slot("PetrolMap")[row * kStride + col] = raw;
    MarkChanged();
    return written;
}

void TStreamDati::SetPetrolMapCellLocal(int row, int col, double ms)
{
    if (!inRange(row, 0, 17) || !inRange(col, 0, 11))
        return;
    // This local copy is never sent to the ECU; it holds the petrol map as it came from the last
    // load.
    PetrolMapLocal[size_t(row * kStride + col)] = units::timeToRaw(std::clamp(ms, 0.0, 50.0), GetTickPeriod());
}

double TStreamDati::GetPetrolMapCellLocal(int row, int col) const
{
    if (!inRange(row, 0, 17) || !inRange(col, 0, 11))
        return 0.0;
    return units::timeFromRaw(std::uint32_t(PetrolMapLocal[size_t(row * kStride + col)]), GetTickPeriod());
}

int TStreamDati::GetPetrolMapCount(int row, int col) const
{
    if (!inRange(row, 0, 17) || !inRange(col, 0, 11))
        return 0;
    return Slot("PetrolMapCounts")[row * kStride + col];
}

void TStreamDati::ReadPetrolMaps()
{
    if (!Proto().IsConnected())
        return;
    // The descriptors name 18 elements per row while a row of the image holds 12: each row is
    // read into a buffer of its own room and its 12 columns copied.
    auto readRows = [this](const char *slot) {
        std::int32_t *target = Slot(slot);
        // Each buffer is prefilled from the image row, and only its first 12 elements are copied
        // back. Stopping at the first failed status keeps the rows already read.
        for (int r = 0; r < 18; ++r) {
            std::int32_t row[18];
            std::copy_n(target + r * kStride, kStride, row);
            Proto().ReadParameterRow(SlotDesc(slot) | descr::arrayOf(18), row, r);
            std::copy_n(row, kStride, target + r * kStride);
            if (status::failed(Proto().GetLastStatus()))
                return false;
        }
        return true;
    };
    // The counts are read only when the whole map was read without a failed status.
    if (readRows("PetrolMap"))
        readRows("PetrolMapCounts");
}

double TStreamDati::GetPetrolMapLoad(int i) const
{
    if (!inRange(i, 0, 17))
        return 0.0;
    // The element is scaled by 0.001; for example, 2500 gives 2.5.
    return Slot("AutocalPetrolTimes")[i] * 0.001;
}

int TStreamDati::GetIdleCorrection(int a, int b) const
{
    if (!inRange(a, 0, 3) || !inRange(b, 0, 3))
        return 0;
    // The idle-correction table is 4 by 4, with a row stride of 4.
    return Slot("MappaCorrAutotaratura")[a * 4 + b];
}

void TStreamDati::SetIdleCorrection(int a, int b, int raw)
{
    if (!inRange(a, 0, 3) || !inRange(b, 0, 3))
        return;
    // Values are clamped to -128..127.
    const std::int32_t value = std::clamp(raw, -128, 127);
    if (Proto().WriteCell(SlotDesc("MappaCorrAutotaratura"), a, b, value))
        Slot("MappaCorrAutotaratura")[a * 4 + b] = value;
    MarkChanged();
}

// Adds delta to every K cell in zone 4a+b, skipping any cell whose result would leave 0..255. It
// then shifts the correction itself, which SetIdleCorrection clamps. For example, a = 1, b = 1 is
// zone 5, which covers rows 3..5, columns 1..11.
void TStreamDati::ShiftIdleCorrection(int a, int b, int delta)
{
    if (!inRange(a, 0, 3) || !inRange(b, 0, 3))
        return;
    const int zone = 4 * a + b;
    // The row bound is inclusive, so the loop reaches the 13th table row.
    for (int r = 0; r <= std::min(KMapRows, 12); ++r)
        for (int c = 0; c < std::min(KMapCols, 12); ++c) {
            if (KMapZone(r, c) != zone)
                continue;
            const int v = GetKMapCell(r, c) + delta;
            if (v >= 0 && v <= 255)
                SetKMapCell(r, c, unsigned(v));
        }
    SetIdleCorrection(a, b, GetIdleCorrection(a, b) + delta);
}

void TStreamDati::GetKMapCellZone(int row, int col, int *a, int *b) const
{
    // A cell out of range gives (0, 0). Null output pointers are skipped.
    int za = 0, zb = 0;
    if (inRange(row, 0, std::min(KMapRows, 12)) && inRange(col, 0, std::min(KMapCols, 12) - 1)) {
        const int z = KMapZone(row, col);
        za = z / 4;
        zb = z % 4;
    }
    if (a)
        *a = za;
    if (b)
        *b = zb;
}

int TStreamDati::GetAdaptCell(int row, int col) const
{
    if (!inRange(row, 0, 11) || !inRange(col, 0, 5))
        return 0;
    // The adaptation table is 12 rows of 6 columns, with a row stride of 6.
    return Slot("AdaptationTable")[row * 6 + col];
}

void TStreamDati::SetAdaptCell(int row, int col, int raw)
{
    // Parameter 235 exists in the older layout only.
    if (UseExtendedLayout || !inRange(row, 0, 11) || !inRange(col, 0, 5))
        return;
    const std::int32_t value = std::clamp(raw, -128, 127);
    if (Proto().WriteCell(SlotDesc("AdaptationTable"), row, col, value))
        Slot("AdaptationTable")[row * 6 + col] = value;
    MarkChanged();
}
