// The AUTOCALIBRAZIONE page's sub-commands of the advanced auto-calibration.
#include "config/editor/ConfigS.h"

#include "config/editor/ConfigCells.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/controls/DrawGrid.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAbstractButton>

namespace config {

// Maps sub-command 1, 2 or 3 to the data module's start, restart or end of the auto-calibration;
// any other value returns at once, with no message shown.
void TFormConfig::runAutocalCommand(int subCommand)
{
    bool accepted = false;
    switch (subCommand) {
    case 1:
        accepted = m_data.AutocalStart(); // "Reset": stop and discard the samples
        break;
    case 2: accepted = m_data.AutocalRestart(); break;
    case 3: accepted = m_data.AutocalEnd(); break;
    default: return;
    }
    // The auto-calibration state is read back only when the module accepted the command, so a
    // refused command leaves the page's values as they were.
    if (accepted)
        m_data.ReadAutocalibration();
    // Every handled sub-command ends with a message: text 960 when accepted, 959 when refused.
    platform::messageBoxes().show(this, text(accepted ? 960 : 959), edition::appName(),
                                  platform::mb::Ok | platform::mb::IconInformation);
}

// Builds 19 load bounds from the petrol map's load points: entry 0 stays 0, entries 1 to 17 are
// midpoints of neighbouring points, and entry 18 lies 0.5 above entry 17.
void TFormConfig::ComputePetrolMapBounds()
{
    PetrolLoadBounds.assign(19, 0.0);
    // Bound i sits halfway between load points i-1 and i; for example, points 10 and 20 give a
    // bound of 15.
    for (int i = 1; i <= 17; ++i)
        PetrolLoadBounds[std::size_t(i)] = (m_data.GetPetrolMapLoad(i) + m_data.GetPetrolMapLoad(i - 1)) * 0.5;
    // The last bound is only 0.5 above the previous one, which gives the top cell a width of 0.5.
    PetrolLoadBounds[18] = PetrolLoadBounds[17] + 0.5;
}

void TFormConfig::UpdatePetrolMapCursor()
{
    // The bounds are rebuilt whenever the vector does not hold exactly 19 entries, so the first
    // call fills it.
    if (PetrolLoadBounds.size() != 19)
        ComputePetrolMapBounds();
    // At least two rpm bounds are needed to form a cell; with fewer, no cursor is placed.
    if (Cells.kMapRpm.size() < 2)
        return;
    // The live pressure is scaled by 0.01 before it is compared with the load bounds; a reading of
    // 10000 becomes 100.
    const double p = LiveManifoldPressure * 0.01;
    QWidget *panel = control("PanelPetrolMap");
    // The cursor goes on the map grid while its panel is shown, and otherwise on the number grid.
    kit::TDrawGrid *g = ctl<kit::TDrawGrid>(panel && !panel->isHidden() ? "DrawGridPetrolMap" : "DrawGridPetrolNum");
    if (!g)
        return;
    // With unchanged readings, the first 50 calls return without a repaint; the next call gets
    // past the check and resets the counter to 0, so the cursor is refreshed about once every 51
    // calls.
    if (LiveRpm == LastCursorRpm && LiveManifoldPressure == LastCursorMap) {
        if (CursorUnchangedTicks++ < 50)
            return;
    }
    LastCursorRpm = LiveRpm;
    LastKMapCursorTime = p;
    CursorUnchangedTicks = 0;
    // Repainting the box at the old position before the coordinates change erases the previous
    // cursor, and the repaint at the end draws the new one.
    repaintCursorBox(g, CursorX, CursorY);

    // A value on the top boundary belongs to the last cell.
    const std::span<const int> rpmBounds(Cells.kMapRpm);
    const std::span<const double> loadBounds(PetrolLoadBounds);
    CursorColumn = cells::cellOf(LiveRpm, rpmBounds);
    CursorRow = cells::cellOf(p, loadBounds);
    // Column and row are shifted by one because the grid's first column and row come before the
    // cells that the bounds describe.
    const QRect cell = g->cellRect(CursorColumn + 1, CursorRow + 1);
    // The cursor is placed within the cell's pixel span, from the left edge up to one past the
    // right edge, in proportion to where the value falls between the cell's bounds.
    CursorX = cells::cursorOnAxis(LiveRpm, rpmBounds, CursorColumn, m_data.GetKMapRpmPoint(CursorColumn), cell.left(),
                                  cell.right() + 1);
    // An empty cell (equal bounds) puts the cursor at its starting edge.
    CursorY = cells::cursorOnAxis(p, loadBounds, CursorRow, m_data.GetPetrolMapLoad(CursorRow), cell.top(),
                                  cell.bottom() + 1);
    repaintCursorBox(g, CursorX, CursorY);
}

void TFormConfig::connectAutocalHandlers()
{
    // Connects a named button's click to a member handler; a button that is not found is skipped
    // silently.
    auto button = [this](const char *name, void (TFormConfig::*handler)()) {
        if (auto *b = ctl<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button("ButtonAdAutocalReset", &TFormConfig::ButtonAdAutocalResetClick);
    button("ButtonAdAutocalRestart", &TFormConfig::ButtonAdAutocalRestartClick);
    button("ButtonAdAutocalEnd", &TFormConfig::ButtonAdAutocalEndClick);
    // The page's own painters, overlay buttons and the threshold input are connected after the
    // three command buttons.
    connectAutocalPageHandlers();
}

} // namespace config
