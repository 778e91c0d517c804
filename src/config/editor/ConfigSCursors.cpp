// The map grids' cell bounds and the live cursors placed on them.
#include "config/editor/ConfigS.h"

#include "data/iodata.h"
#include "kit/controls/Contrast.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/InputCompanions.h"
#include "kit/controls/NumericEdit.h"

#include <cmath>

namespace config {

namespace {
// The nine breakpoints of a temperature-correction grid.
std::vector<int> tempBreakpoints(const TStreamDati &data, int (TStreamDati::*point)(int) const)
{
    std::vector<int> bp;
    // The count is fixed at nine whatever the data holds; the getter is called for indices 0 to 8
    // in order.
    for (int i = 0; i < 9; ++i)
        bp.push_back((data.*point)(i));
    return bp;
}

// Moves a grid's live column to `now`, repainting the header cells it leaves and enters.
void moveLiveColumn(const TFormConfig &e, const char *grid, int &column, int now)
{
    // The old column is kept so that both the header cell left and the one entered are
    // invalidated. The new column is stored even when the grid is not found, and nothing repaints
    // when the column is unchanged.
    const int old = column;
    column = now;
    if (column != old)
        if (auto *g = e.ctl<kit::TDrawGrid>(grid)) {
            // Row 0 is the header row, so only the header cells of the two columns are repainted.
            g->invalidateCell(old, 0);
            g->invalidateCell(column, 0);
        }
}
} // namespace

// Rebuilds the K map's bounds from its current rpm and time breakpoints; the K-map cursor and the
// zone marker do nothing while either list has fewer than two entries.
void TFormConfig::ComputeKMapCellBounds()
{
    std::vector<int> rpm;
    // Column and row counts come from the data, so the bounds follow the map's current size.
    for (int i = 0; i < m_data.GetKMapCols(); ++i)
        rpm.push_back(m_data.GetKMapRpmPoint(i));
    std::vector<double> time;
    for (int i = 0; i < m_data.GetKMapRows(); ++i)
        time.push_back(m_data.GetKMapTimePoint(i));
    Cells.kMapRpm = cells::kMapRpmBounds(rpm);
    Cells.kMapTime = cells::kMapTimeBounds(time);
}

// Uses fixed sizes of twelve rpm breakpoints and four map and time breakpoints;
// UpdateEmissionMapCursor draws only once these give at least 13 rpm and 5 map and time bounds.
void TFormConfig::ComputeEmissionMapCellBounds()
{
    std::vector<int> rpm;
    for (int i = 0; i < 12; ++i)
        rpm.push_back(m_data.GetEmissionRpmPoint(i));
    std::vector<double> map, time;
    for (int i = 0; i < 4; ++i) {
        map.push_back(m_data.GetEmissionMapPoint(i));
        time.push_back(m_data.GetEmissionTimePoint(i));
    }
    Cells.emissionRpm = cells::emissionRpmBounds(rpm);
    Cells.emissionMap = cells::emissionMapBounds(map);
    Cells.emissionTime = cells::emissionTimeBounds(time);
}

// Ten load breakpoints give the midpoints that UpdateSplitFuelCursor uses to pick its live column.
void TFormConfig::ComputeSplitFuelAxis()
{
    std::vector<double> loads;
    for (int i = 0; i < 10; ++i)
        loads.push_back(m_data.GetSplitFuelLoad(i));
    Cells.splitFuelMidpoints = cells::splitFuelMidpoints(loads);
}

void TFormConfig::repaintCursorBox(kit::TDrawGrid *g, int x, int y)
{
    if (!g)
        return;
    // A 17 by 17 pixel box centred on (x, y), from x - 8 to x + 8.
    const QRect box(x - 8, y - 8, 17, 17);
    // A box whose top-left corner lies inside both the header column and the header row is
    // skipped. This also covers the (0, 0) that kMapCursorOn returns when it cannot place the
    // cursor.
    if (box.left() <= g->colWidth(0) && box.top() <= g->rowHeight(0))
        return;
    g->update(box);
}

QPoint TFormConfig::kMapCursorOn(const kit::TDrawGrid *g) const
{
    // A null grid, or fewer than two bounds on either axis, yields (0, 0), which repaintCursorBox
    // ignores.
    if (!g || Cells.kMapRpm.size() < 2 || Cells.kMapTime.size() < 2)
        return {};
    const std::span<const double> timeBounds(Cells.kMapTime);
    // The row always uses the K map's own time bounds, whichever grid is asked.
    const int row = cells::cellOf(KMapPointTime, timeBounds);
    // The adaptivity grid's column c covers the K-map columns 2c and 2c + 1: its bounds are every
    // other one of the K map's, and its breakpoint the pair's mean, which its header shows.
    const bool pairs = g == ctl<kit::TDrawGrid>("DrawGridAdatta");
    const std::vector<int> paired =
        pairs ? cells::pairedBounds(Cells.kMapRpm, std::max(1, g->ColCount() - 1)) : std::vector<int>();
    const std::span<const int> rpmBounds = pairs ? std::span<const int>(paired) : std::span<const int>(Cells.kMapRpm);
    if (rpmBounds.size() < 2)
        return {};
    const int column = cells::cellOf(KMapPointRpm, rpmBounds);
    // Example: breakpoints 1000 and 1400 at K-map columns 2 and 3 put 1200 on paired column 1. The
    // right shift halves the sum.
    const int rpmPoint = pairs ? (m_data.GetKMapRpmPoint(2 * column) + m_data.GetKMapRpmPoint(2 * column + 1)) >> 1
                               : m_data.GetKMapRpmPoint(column);
    // The breakpoints at the cells' centres, the bounds at their edges (header row and column first).
    const QRect cell = g->cellRect(column + 1, row + 1);
    // cursorOnAxis gets the value, the cell's bounds, its index and breakpoint, and the cell's
    // pixel span, with right + 1 and bottom + 1 as the exclusive ends.
    return {cells::cursorOnAxis(KMapPointRpm, rpmBounds, column, rpmPoint, cell.left(), cell.right() + 1),
            cells::cursorOnAxis(KMapPointTime, timeBounds, row, m_data.GetKMapTimePoint(row), cell.top(),
                                cell.bottom() + 1)};
}

void TFormConfig::UpdateKMapCursor()
{
    if (Cells.kMapRpm.size() < 2 || Cells.kMapTime.size() < 2)
        return;
    // 1. Change test: an unchanged operating point is drawn again every 51st call.
    if (LiveRpm == LastCursorRpm && LivePetrolTime == LastKMapCursorTime) {
        // Post-increment: 50 unchanged calls return, and the 51st falls through and resets the
        // count.
        if (CursorUnchangedTicks++ < 50)
            return;
    }
    LastCursorRpm = LiveRpm;
    LastKMapCursorTime = LivePetrolTime;
    CursorUnchangedTicks = 0;

    auto *gridK = ctl<kit::TDrawGrid>("DrawGridK");
    kit::TDrawGrid *const grids[] = {gridK, ctl<kit::TDrawGrid>("DrawGridKAutocal"),
                                     ctl<kit::TDrawGrid>("DrawGridAdatta")};
    // 2. The old point, where each grid drew it.
    for (kit::TDrawGrid *g : grids) {
        // KMapPointRpm and KMapPointTime still hold the previous point here, so this pass repaints
        // where the cursor was drawn.
        const QPoint at = kMapCursorOn(g);
        repaintCursorBox(g, at.x(), at.y());
    }
    // These are updated only after the erase pass, because kMapCursorOn reads them.
    KMapPointRpm = LiveRpm;
    KMapPointTime = LivePetrolTime;

    // 3. The K map's cell.
    CursorColumn = cells::cellOf(LiveRpm, std::span<const int>(Cells.kMapRpm));
    CursorRow = cells::cellOf(LivePetrolTime, std::span<const double>(Cells.kMapTime));
    // 4-5. Its pixels on the K map; each grid places the point on its own cells when it paints.
    const QPoint onK = kMapCursorOn(gridK);
    // Only the K map's position is kept in CursorX and CursorY, which UpdateEmissionMapCursor also
    // writes. The other two grids get theirs again through kMapCursorOn.
    CursorX = onK.x();
    CursorY = onK.y();
    // 6. The new point.
    for (kit::TDrawGrid *g : grids) {
        const QPoint at = kMapCursorOn(g);
        repaintCursorBox(g, at.x(), at.y());
    }
}

namespace {
// Inputs indexed by zone 0 to 3; the second name of each pair is used when the off-idle flag is
// set.
constexpr const char *kZoneInputs[4][2] = {{"EditCorrCarbMinimoM", "EditCorrCarbMinimoFM"},
                                           {"EditCorrCarbBassoM", "EditCorrCarbBassoFM"},
                                           {"EditCorrCarbMedioM", "EditCorrCarbMedioFM"},
                                           {"EditCorrCarbMassimoM", "EditCorrCarbMassimoFM"}};
} // namespace

void TFormConfig::UpdateCorrectionZoneMarker()
{
    if (Cells.kMapRpm.size() < 2 || Cells.kMapTime.size() < 2)
        return;
    // The same throttle as the K-map cursor, with its own last time but the shared rpm and tick
    // counter.
    if (LiveRpm == LastCursorRpm && LivePetrolTime == LastZoneCursorTime) {
        if (CursorUnchangedTicks++ < 50)
            return;
    }
    LastCursorRpm = LiveRpm;
    LastZoneCursorTime = LivePetrolTime;
    CursorUnchangedTicks = 0;

    auto mark = [this](int zone, int offIdle, bool on) {
        // qBound keeps an out-of-range zone on the inputs of zones 0 to 3.
        auto *e = ctl<kit::TNumericEdit>(kZoneInputs[qBound(0, zone, 3)][offIdle ? 1 : 0]);
        if (!e)
            return;
        // The digits of the marked input in black or white, whichever reads on the fill; the
        // input's own colour back once unmarked.
        const QColor fill(0xE1, 0x1F, 0x26);
        QPalette p = e->palette();
        // The input's text colour is saved on its first mark or unmark and restored from that
        // property on unmarking. The base colour comes back from the form's palette instead.
        if (!e->property("zoneText").isValid())
            e->setProperty("zoneText", p.color(QPalette::Text));
        p.setColor(QPalette::Base, on ? fill : palette().color(QPalette::Base));
        p.setColor(QPalette::Text, on ? kit::contrast::textOn(fill) : e->property("zoneText").value<QColor>());
        e->setPalette(p);
        // The back image is swapped to the selected or plain picture only when both the source
        // image and the input's back image exist.
        if (auto *source = ctl<TImage>(on ? "ImageMappaSel" : "ImageMappa"); source && e->BackImage())
            e->BackImage()->setPicture(source->picture());
        e->setProperty("zoneMarked", on);
    };
    // The previous zone is unmarked before the zone members are overwritten.
    mark(CorrectionZone, CorrectionZoneOffIdle, false);

    // Index of the last time bound.
    const int r = int(Cells.kMapTime.size()) - 1;
    const int column = cells::cellOf(LiveRpm, std::span<const int>(Cells.kMapRpm));
    const int row = cells::cellOf(LivePetrolTime, std::span<const double>(Cells.kMapTime));
    int a = 0, b = 0;
    // The data gives the live cell's zone and its off-idle flag.
    m_data.GetKMapCellZone(row, column, &a, &b);
    CorrectionZone = a;
    CorrectionZoneOffIdle = b;
    mark(CorrectionZone, CorrectionZoneOffIdle, true);

    QWidget *pallino = control("ImagePallino");
    // At or below the last time bound, the offset is computed within the live row. Above it, the
    // marker goes to the bottom edge of ImagePallino.
    if (LivePetrolTime <= Cells.kMapTime[std::size_t(r)])
        ZoneMarkerY =
            cells::zoneMarkerOffset(LivePetrolTime, Cells.kMapTime[std::size_t(row)], m_data.GetKMapTimePoint(row),
                                    Cells.kMapTime[std::size_t(row) + 1], row, ZoneMarkerStep);
    else
        ZoneMarkerY = pallino->height();
    QWidget *green = control("ImageGreenBall");
    QWidget *red = control("ImageRedBall");
    // Both balls are placed 15 pixels above the marker offset, measured from the top of
    // ImagePallino.
    green->move(green->x(), pallino->y() + ZoneMarkerY - 15);
    red->move(red->x(), pallino->y() + ZoneMarkerY - 15);
    // Bit 4 (0x10) of the status word shows the green ball when set and the red ball when clear.
    const bool gas = (LiveStatusWord & 0x10) != 0;
    green->setVisible(gas);
    red->setVisible(!gas);
}

void TFormConfig::UpdateEmissionMapCursor()
{
    // Requires 13 rpm bounds and 5 map and time bounds, the spans read below.
    if (Cells.emissionRpm.size() < 13 || Cells.emissionMap.size() < 5 || Cells.emissionTime.size() < 5)
        return;
    // There is no tick throttle here: an unchanged rpm, manifold pressure and time skip the update
    // entirely.
    if (LiveRpm == LastCursorRpm && LiveManifoldPressure == LastCursorMap && LivePetrolTime == LastEmissionCursorTime)
        return;
    auto *grid = ctl<kit::TDrawGrid>("DrawGridEmissioni");
    auto *advance = ctl<kit::TDrawGrid>("DrawGridAnticipo");
    // The previous box at CursorX and CursorY, and the advance grid's header cell of the previous
    // column, are repainted before the new position is computed.
    repaintCursorBox(grid, CursorX, CursorY);
    if (advance)
        advance->invalidateCell(EmissionCursorColumn + 1, 0);
    LastCursorRpm = LiveRpm;
    LastCursorMap = LiveManifoldPressure;
    LastEmissionCursorTime = LivePetrolTime;

    // Manifold pressure is compared with the map bounds after scaling by 0.01, so 10150 becomes
    // 101.5.
    const double m = LiveManifoldPressure * 0.01;
    EmissionCursorColumn = cells::cellOf(LiveRpm, std::span<const int>(Cells.emissionRpm));
    EmissionCursorRow = cells::cellOf(m, std::span<const double>(Cells.emissionMap));
    // The time row is stored but gives no pixel here.
    EmissionCursorTimeRow = cells::cellOf(LivePetrolTime, std::span<const double>(Cells.emissionTime));

    const QRect cell = grid->cellRect(EmissionCursorColumn + 1, EmissionCursorRow + 1);
    // first(13) and first(5) pass exactly the leading bounds, even when the vectors are longer.
    CursorX = cells::cursorOnAxis(LiveRpm, std::span<const int>(Cells.emissionRpm).first(13), EmissionCursorColumn,
                                  m_data.GetEmissionRpmPoint(EmissionCursorColumn), cell.left(), cell.right() + 1);
    CursorY = cells::cursorOnAxis(m, std::span<const double>(Cells.emissionMap).first(5), EmissionCursorRow,
                                  m_data.GetEmissionMapPoint(EmissionCursorRow), cell.top(), cell.bottom() + 1);
    // The new box and header cell are invalidated so the grids paint the cursor at its new place.
    repaintCursorBox(grid, CursorX, CursorY);
    if (advance)
        advance->invalidateCell(EmissionCursorColumn + 1, 0);
}

void TFormConfig::UpdateGasTempCursor()
{
    // Runs only when the raw reading changes.
    if (LiveGasTempRaw == LastGasTempRaw)
        return;
    LastGasTempRaw = LiveGasTempRaw;
    // The converted temperature is truncated toward zero: 25.9 becomes 25 and -3.7 becomes -3.
    const int t = int(std::trunc(m_data.GasTempFromRaw(LiveGasTempRaw)));
    moveLiveColumn(*this, "DrawGridTempGas", GasTempColumn,
                   cells::tempCorrectionColumn(t, tempBreakpoints(m_data, &TStreamDati::GetGasTempCorrPoint)));
}

void TFormConfig::UpdateReducerTempCursor()
{
    if (LiveReducerTempRaw == LastReducerTempRaw)
        return;
    LastReducerTempRaw = LiveReducerTempRaw;
    // Same path as the gas temperature, with the reducer's conversion, breakpoints and grid.
    const int t = int(std::trunc(m_data.ReducerTempFromRaw(LiveReducerTempRaw)));
    moveLiveColumn(*this, "DrawGridTempRid", ReducerTempColumn,
                   cells::tempCorrectionColumn(t, tempBreakpoints(m_data, &TStreamDati::GetReducerTempCorrPoint)));
}

void TFormConfig::UpdateSplitFuelCursor()
{
    // LastCursorMap is shared with UpdateEmissionMapCursor, so either routine storing the manifold
    // pressure can make the other see no change.
    if (LiveDiffPressure == LastSplitDiffPressure && LiveManifoldPressure == LastCursorMap)
        return;
    LastSplitDiffPressure = LiveDiffPressure;
    LastCursorMap = LiveManifoldPressure;
    // The column follows the sum of differential and manifold pressure scaled by 0.01; for
    // example, 5000 and 10000 give 150.
    const double p = (LiveDiffPressure + LiveManifoldPressure) * 0.01;
    moveLiveColumn(*this, "DrawGridSplitFuel", SplitFuelColumn, cells::splitFuelColumn(p, Cells.splitFuelMidpoints));
}

} // namespace config
