// The MAPPA page and the map grids of the editor: the K map (painting, edits through the
// cell-change dialog, undo, clipboard, selection commands, breakpoints), the adaptivity view,
// the lambda-target grid, the two temperature-correction grids and the arrow keys that leave a
// map grid.
#include "config/dialogs/CentriCelle.h"
#include "config/dialogs/CentriCelleK.h"
#include "config/dialogs/MapDialogs.h"
#include "config/dialogs/ModMappa.h"
#include "config/editor/ConfigS.h"
#include "config/maps/KMapEditing.h"
#include "config/maps/MapPainters.h"

#include "data/AppServices.h"
#include "data/UnitRules.h"
#include "data/iodata.h"
#include "kit/controls/DrawGrid.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace config {

namespace {
// The hourglass and the stopped tick around a series of ECU writes; the tick restarts only
// when it ran before and the editor was not closed meanwhile.
class BusyWrites {
public:
    // Captures whether TimerDati was running before the body stops it, because stop() would make
    // isActive() false. A missing timer counts as not running, so the destructor never touches it.
    // The wait cursor is pushed here and popped in the destructor, and update() repaints the form
    // in that state.
    BusyWrites(TFormConfig &form) : m_form(form), m_timerWasActive(form.TimerDati && form.TimerDati->isActive())
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (form.TimerDati)
            form.TimerDati->stop();
        form.update();
    }
    // Restarts the tick only when it ran at construction and the editor was not marked Closed
    // during the writes. The cursor pop balances the constructor's single push.
    ~BusyWrites()
    {
        if (m_timerWasActive && !m_form.Closed)
            m_form.TimerDati->start();
        QGuiApplication::restoreOverrideCursor();
    }
    // With copying deleted, each object pushes and pops the override cursor exactly once.
    BusyWrites(const BusyWrites &) = delete;
    BusyWrites &operator=(const BusyWrites &) = delete;

private:
    TFormConfig &m_form;
    bool m_timerWasActive;
};

// The value of a dialog mode applied to cur (mode 2 not truncated).
long double modeResult(long double cur, int mode, long double v)
{
    // ModeAbsolute replaces the value, ModeLinear adds to it, and any other mode is a percentage
    // change: cur 80 with v 25 gives 80 * 1.25 = 100. The result stays long double; callers round
    // or convert it.
    switch (mode) {
    case ModeAbsolute: return v;
    case ModeLinear: return cur + v;
    default: return cur * (1.0L + v / 100.0L);
    }
}

// The 16 map grids that share the arrow-key rule.
const char *const MapGridNames[] = {"DrawGridDelay",     "DrawGridAnticipo", "DrawGridDifMaxLevel", "DrawGridEmissioni",
                                    "DrawGridVariatore", "DrawGridTemp",     "DrawGridK",           "DrawGridAdatta",
                                    "DrawGridTempRid",   "DrawGridTempGas",  "DrawGridPressColl",   "DrawGridPressDiff",
                                    "DrawGridSplitFuel", "DrawGridSgancio",  "DrawGridFiltro",      "DrawGridTest"};
} // namespace

// Yields an empty QImage when no TImage with that name exists.
QImage TFormConfig::pictureOf(const char *name) const
{
    const TImage *image = ctl<TImage>(name);
    return image ? image->picture().image() : QImage();
}

// The twelve TImage pointers are looked up once and cached in m_gridImages. The images are taken
// from the cached controls on every call.
GridPictures TFormConfig::gridPictures() const
{
    static constexpr const char *names[] = {"ImageFixedCell",   "ImageFixedCell12", "ImageCell",      "ImageCell12",
                                            "ImageCellSel",     "ImageCellSel12",   "ImageSelected",  "ImageFixedTemp",
                                            "ImageCellTemp",    "ImageSelTemp",     "ImageGreenBallEmi",
                                            "ImageRedBallEmi"};
    // Keeps the name list and the cache the same length. A new picture needs an entry in both and
    // a matching field assignment below.
    static_assert(std::size(names) == std::tuple_size_v<decltype(m_gridImages)>);
    if (!m_gridImagesFound) {
        for (std::size_t i = 0; i < std::size(names); ++i)
            m_gridImages[i] = ctl<TImage>(names[i]);
        // Before the controls exist every lookup gives null and the flag stays false, so a later
        // call looks them up again instead of keeping the nulls.
        m_gridImagesFound = !m_controls.isEmpty(); // the controls are all made by the constructor
    }
    // A control that was not found gives an empty QImage for its field.
    const auto image = [this](std::size_t i) { return m_gridImages[i] ? m_gridImages[i]->picture().image() : QImage(); };
    GridPictures p;
    // The indices follow the order of names above, so reordering one needs the other reordered
    // too.
    p.fixedCell = image(0);
    p.fixedCell12 = image(1);
    p.cell = image(2);
    p.cell12 = image(3);
    p.cellSel = image(4);
    p.cellSel12 = image(5);
    p.selected = image(6);
    p.fixedTemp = image(7);
    p.cellTemp = image(8);
    p.selTemp = image(9);
    p.greenBall = image(10);
    p.redBall = image(11);
    return p;
}

QColor TFormConfig::interfaceColour() const
{
    return QColor(InterfaceColourRed, InterfaceColourGreen, InterfaceColourBlue);
}

// False for a null widget; true only when w is the widget that has focus within this form.
bool TFormConfig::isActiveControl(const QWidget *w) const { return w && focusWidget() == w; }

// paint keeps a pointer to pictures, so the caller's GridPictures must outlive every use of paint.
// The painters here keep it as a local beside the paint struct for the whole draw call.
void TFormConfig::initGridPaint(GridPaint &paint, const GridPictures &pictures, const QWidget *grid) const
{
    paint.pictures = &pictures;
    paint.interfaceColour = interfaceColour();
    paint.active = isActiveControl(grid);
}

// The position comes from CursorX and CursorY and the flag from mask 16 of LiveStatusWord, both
// read fresh on each paint.
WorkingPoint TFormConfig::workingPoint() const { return {QPoint(CursorX, CursorY), (LiveStatusWord & 16) != 0}; }

// Uses the same flag as workingPoint, but the position is what kMapCursorOn gives for the grid
// being painted. This way the K map and adaptivity grids each get their own cursor cell.
WorkingPoint TFormConfig::kMapWorkingPoint(const kit::TDrawGrid *g) const
{
    return {kMapCursorOn(g), (LiveStatusWord & 16) != 0};
}

// ---------------------------------------------------------------- K map

void TFormConfig::ComputeKMapRange()
{
    // Stores the map's smallest and largest values in KMapMin and KMapMax, which DrawGridKDrawCell
    // hands to the painter. It runs on showing the page and after edits and pastes.
    const KMapAccess map = kmapOf(m_data);
    kmapRange(map, &KMapMin, &KMapMax);
}

// When PersCodeMatches accepts PersStoredCode4() editing is always allowed. Otherwise it is
// refused only while a protocol exists, its link is connected and ShownAutocalPhase is neither 0
// nor 7. So a disconnected link allows editing, a connected link in phase 7 allows it, and a
// connected link in phase 3 refuses it.
bool TFormConfig::CanEditKMap() const
{
    if (PersCodeMatches(PersStoredCode4()))
        return true;
    const bool linkOpen = m_data.HasProtocol() && m_data.Proto().IsConnected();
    return !(linkOpen && ShownAutocalPhase != 0 && ShownAutocalPhase != 7);
}

// Returns true after showing the warning with text(903), so callers return at once and leave the
// map untouched.
bool TFormConfig::refuseKMapEdit()
{
    if (CanEditKMap())
        return false;
    platform::messageBoxes().show(this, text(903), QStringLiteral("Edit not allowed"), platform::mb::IconWarning);
    return true;
}

// Runs for every cell of every repaint. It gathers the pictures, the value range, the colour
// switch and the working point, then gives drawKMapCell the cell values and the rpm and time axes
// through lambdas that read m_data at paint time.
void TFormConfig::DrawGridKDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridK");
    const GridPictures pictures = gridPictures();
    KMapPaint k;
    initGridPaint(k, pictures, grid);
    k.min = KMapMin;
    k.max = KMapMax;
    auto *check = ctl<QCheckBox>("CheckColor");
    // Without a CheckColor control the map is drawn coloured.
    k.coloured = !check || check->isChecked();
    k.point = kMapWorkingPoint(grid);
    k.cell = [this](int r, int c) { return m_data.GetKMapCell(r, c); };
    k.rpmPoint = [this](int i) { return m_data.GetKMapRpmPoint(i); };
    k.timePoint = [this](int i) { return m_data.GetKMapTimePoint(i); };
    drawKMapCell(p, *grid, col, row, rect, state, k);
}

// The dialog starts from the top-left selected cell in linear mode, and after acceptance
// kmapApplyEdit changes the whole selection. Refusal is checked before the dialog opens, and a
// cancelled dialog pushes nothing to undo.
void TFormConfig::EditKMapSelection()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridK");
    if (!grid || !FormModificaMappa)
        return;
    const QRect sel = grid->Selection();
    // Grid row 0 and column 0 are the axis headers, so grid cell (1,1) reads map cell (0,0).
    int value = m_data.GetKMapCell(sel.top() - 1, sel.left() - 1);
    int mode = ModeLinear;
    grid->update();
    if (refuseKMapEdit())
        return;
    if (!FormModificaMappa->AskValue(&value, &mode))
        return;
    // The snapshot is taken before any write so that UndoKMap brings back the values the edit
    // started from.
    PushKMapUndo();
    MarkScopeOnMapEdit();
    {
        // The block limits BusyWrites to the writes, the range recomputation and the repaint
        // request. Its destructor then restarts the tick and restores the cursor.
        BusyWrites busy(*this);
        KMapAccess map = kmapOf(m_data);
        kmapApplyEdit(map, sel, mode, value);
        // Recomputed so the colour scale follows the new values.
        ComputeKMapRange();
        grid->update();
    }
}

void TFormConfig::PushKMapUndo()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridK");
    if (!grid)
        return;
    const KMapAccess map = kmapOf(m_data);
    // The snapshot covers mapArea of the current selection and stores the selection with it.
    KMapUndoList.push(kmapSnapshot(map, mapArea(grid->Selection(), map), grid->Selection()));
    if (MenuUndoMappa)
        MenuUndoMappa->setEnabled(true);
}

void TFormConfig::UndoKMap()
{
    // A disabled Undo item means there is nothing to undo, so the shortcut does nothing either. A
    // refused edit keeps the newest snapshot on the list.
    if (!MenuUndoMappa || !MenuUndoMappa->isEnabled() || refuseKMapEdit())
        return;
    // takeNewest removes the snapshot from the list. A null result restores nothing, but the menu
    // state below is still refreshed.
    auto snapshot = KMapUndoList.takeNewest();
    if (snapshot) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        KMapAccess map = kmapOf(m_data);
        kmapRestore(map, *snapshot);
        if (auto *grid = ctl<kit::TDrawGrid>("DrawGridK"))
            grid->update();
        QGuiApplication::restoreOverrideCursor();
    }
    // Undo stays enabled while older snapshots remain: after three edits it is greyed only by the
    // third undo.
    MenuUndoMappa->setEnabled(!KMapUndoList.empty());
}

// Drops every snapshot and greys Undo. It is connected to kMapReplaced in connectMapHandlers.
void TFormConfig::ClearKMapUndo()
{
    KMapUndoList.clear();
    if (MenuUndoMappa)
        MenuUndoMappa->setEnabled(false);
}

// Called just before the context menu pops up, so Paste is offered only when the clipboard holds
// text.
void TFormConfig::PopupMenuGridPopup()
{
    if (MenuIncolla)
        MenuIncolla->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
}

// Puts kmapCopyText's text for the selected cells on the clipboard. Copying is not subject to
// refuseKMapEdit.
void TFormConfig::MenuCopiaTaraturaClick()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridK");
    if (!grid)
        return;
    QGuiApplication::clipboard()->setText(kmapCopyText(kmapOf(m_data), grid->Selection()));
}

// The order matters. An empty block or a refused edit stops before any prompt. A paste that needs
// confirmation asks with No as the default. Only then is the undo snapshot taken and the block
// written.
void TFormConfig::MenuIncollaTaraturaClick()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridK");
    if (!grid)
        return;
    const PasteBlock block = parsePasteText(QGuiApplication::clipboard()->text());
    if (block.empty() || refuseKMapEdit())
        return;
    const QRect sel = grid->Selection();
    if (pasteNeedsQuestion(sel, block)) {
        const int answer =
            platform::messageBoxes().show(this, text(221) + QStringLiteral("\n\n") + text(222), windowTitle(),
                                          platform::mb::YesNo | platform::mb::IconWarning | platform::mb::DefButton2);
        // Any answer but Yes leaves both the map and the undo list unchanged.
        if (answer != platform::IdYes)
            return;
    }
    KMapAccess map = kmapOf(m_data);
    // The snapshot covers pasteArea, the cells the block will reach, which can be larger than the
    // selection.
    KMapUndoList.push(kmapSnapshot(map, pasteArea(sel, block, map), sel));
    if (MenuUndoMappa)
        MenuUndoMappa->setEnabled(true);
    // kmapPaste gets the grid's row and column counts and returns the rectangle it wrote, which
    // becomes the new selection.
    const QRect pasted = kmapPaste(map, sel, block, grid->RowCount(), grid->ColCount());
    ComputeKMapRange();
    grid->SetSelection(pasted);
    grid->update();
}

void TFormConfig::MenuEstendiRadialmenteSelezioneMappaClick()
{
    if (auto *grid = ctl<kit::TDrawGrid>("DrawGridK")) {
        // extendSelectionAround gets the grid's size so the grown selection stays inside it; the
        // whole form is repainted afterwards.
        grid->SetSelection(extendSelectionAround(grid->Selection(), grid->RowCount(), grid->ColCount()));
        update();
    }
}

void TFormConfig::MenuEstendiRigaSelezioneMappaClick()
{
    if (auto *grid = ctl<kit::TDrawGrid>("DrawGridK")) {
        // The row extension is given only the column count, and the column extension below only
        // the row count.
        grid->SetSelection(extendSelectionToRows(grid->Selection(), grid->ColCount()));
        grid->update();
    }
}

void TFormConfig::MenuEstendiColonnaSelezioneMappaClick()
{
    if (auto *grid = ctl<kit::TDrawGrid>("DrawGridK")) {
        grid->SetSelection(extendSelectionToColumns(grid->Selection(), grid->RowCount()));
        grid->update();
    }
}

// The dialog lives in its own block so it is destroyed before the cell bounds are recomputed. The
// bounds are recomputed and the grid repainted however the dialog was closed.
void TFormConfig::ButtonModificaRifTarClick()
{
    if (refuseKMapEdit())
        return;
    {
        TFormCentriCelleK dialog(this, m_data);
        mapDialogRunner().exec(dialog);
    }
    ComputeKMapCellBounds();
    if (auto *grid = ctl<kit::TDrawGrid>("DrawGridK"))
        grid->update();
}

// Installed on all sixteen map grids. With Shift held, or for any other key or row, nothing
// happens here. Up on the first non-fixed row, or Down on the last row, moves focus along the
// focus chain to the next widget that is visible, enabled, takes Tab focus and shares the grid's
// parent.
void TFormConfig::DrawGridKKeyDown(kit::TDrawGrid *grid, int &key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ShiftModifier))
        return;
    // With one fixed row, Up leaves the grid only from row 1, and Down leaves only from row
    // RowCount() - 1.
    const bool up = key == Qt::Key_Up && grid->Row() == grid->FixedRows();
    const bool down = key == Qt::Key_Down && grid->Row() == grid->RowCount() - 1;
    if (!up && !down)
        return;
    QWidget *w = grid;
    // The walk is capped at 1000 steps, and it also ends at a null widget or on coming back to the
    // grid.
    for (int guard = 0; guard < 1000; ++guard) {
        w = down ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == grid)
            break;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && w->parentWidget() == grid->parentWidget()) {
            // The focus reason matches the direction, as Tab or Shift+Tab would.
            w->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
}

// ---------------------------------------------------------------- MAPPA page

void TFormConfig::TabKCoefficientiShow()
{
    // The range and the cursor are updated before the grid is resized and repainted. The extra row
    // and column hold the axis headers.
    ComputeKMapRange();
    UpdateKMapCursor();
    auto *grid = ctl<kit::TDrawGrid>("DrawGridK");
    QWidget *panel = control("PanelImageMappa");
    QWidget *label = control("PanelLabelMappa");
    if (grid && panel) {
        const int rows = m_data.GetKMapRows() + 1;
        const int cols = m_data.GetKMapCols() + 1;
        grid->SetRowCount(rows);
        grid->SetColCount(cols);
        // Uses integer percent: a 500-pixel panel gives a 460-pixel grid.
        grid->resize(panel->width() * 92 / 100, grid->height());
        // The header column ends where the label ends, mapped into panel coordinates. Without the
        // label, labelRight is grid->x() and the header gets the minimum width of 1.
        const int labelRight = label ? label->mapTo(panel, QPoint(label->width(), 0)).x() : grid->x();
        const int col0 = std::max(1, labelRight - grid->x());
        grid->setColWidth(0, col0);
        // The value columns share the remaining width evenly and the rows share the height. For
        // example, client width 450, col0 50 and 17 columns give (450 - 50) / 16 = 25.
        grid->SetDefaultColWidth(std::max(1, (grid->clientWidth() - col0) / std::max(1, cols - 1)));
        grid->SetDefaultRowHeight(std::max(1, grid->clientHeight() / std::max(1, rows)));
        grid->setColWidth(0, col0);
        // Sets the client area to the exact sum so the division remainders leave no gap: 50 + 16 *
        // 25 = 450 wide, and with client height 200 and 9 rows, 9 * 22 = 198 high.
        grid->setClientSize(col0 + (cols - 1) * grid->DefaultColWidth(), rows * grid->DefaultRowHeight());
        // Called after the K map has its final size, because the adaptivity grid copies it.
        fitAdaptivityGrid();
        grid->update();
    }
    // PanelCorrettori is hidden only when ecuType() is 93.
    if (QWidget *p = control("PanelCorrettori"))
        p->setVisible(ecuType() != 93);
    QWidget *sw = control("PanelSwitchMappa");
    // Without the AdaptationTable parameter, the K map view is forced and the switch between the
    // two views is hidden.
    if (!m_data.IsParamValid("AdaptationTable")) {
        RadioMappaCalClick();
        if (sw)
            sw->setVisible(false);
    } else if (sw) {
        sw->setVisible(true);
    }
}

// Copies the K map's geometry, row count, row height and header width, with half as many value
// columns, each twice as wide. With 16 K map columns that gives 16 / 2 + 1 = 9 columns, each (450
// - 50) / 8 = 50 pixels wide.
void TFormConfig::fitAdaptivityGrid()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridK");
    auto *adapt = ctl<kit::TDrawGrid>("DrawGridAdatta");
    if (!grid || !adapt)
        return;
    const int col0 = grid->colWidth(0);
    const int adaptCols = m_data.GetKMapCols() / 2 + 1;
    adapt->SetRowCount(grid->RowCount());
    adapt->SetColCount(adaptCols);
    adapt->setGeometry(grid->geometry());
    adapt->SetDefaultRowHeight(grid->DefaultRowHeight());
    adapt->SetDefaultColWidth(std::max(1, (grid->clientWidth() - col0) / std::max(1, adaptCols - 1)));
    adapt->setColWidth(0, col0);
    adapt->update();
}

void TFormConfig::RadioMappaCalClick()
{
    // The radio is checked here because TabKCoefficientiShow calls this directly, not only through
    // a click.
    if (auto *r = ctl<QRadioButton>("RadioMappaCal"))
        r->setChecked(true);
    if (QWidget *g = control("DrawGridK"))
        g->setVisible(true);
    if (QWidget *c = control("CheckColor"))
        c->setVisible(true);
    if (QWidget *a = control("DrawGridAdatta"))
        a->setVisible(false);
}

void TFormConfig::RadioAdattaClick()
{
    if (QWidget *g = control("DrawGridK"))
        g->setVisible(false);
    if (QWidget *c = control("CheckColor"))
        c->setVisible(false);
    if (QWidget *a = control("DrawGridAdatta"))
        a->setVisible(true);
}

// Repaints so the painter reads the check box again.
void TFormConfig::CheckColorClick()
{
    if (QWidget *g = control("DrawGridK"))
        g->update();
}

// Borrows the K map's font and its rpm and time axes so the overlaid views show the same headers.
// The working point is computed for the adaptivity grid itself.
void TFormConfig::DrawGridAdattaDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                         kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridAdatta");
    const GridPictures pictures = gridPictures();
    AdaptPaint a;
    initGridPaint(a, pictures, grid);
    a.point = kMapWorkingPoint(grid);
    if (QWidget *k = control("DrawGridK"))
        a.font = k->font();
    a.cell = [this](int r, int c) { return m_data.GetAdaptCell(r, c); };
    a.rpmPoint = [this](int i) { return m_data.GetKMapRpmPoint(i); };
    a.timePoint = [this](int i) { return m_data.GetKMapTimePoint(i); };
    drawAdaptCell(p, *grid, col, row, rect, state, a);
}

// Opens in absolute mode from the top-left selected cell, then writes every selected cell, offset
// by the header row and column. When PersStoredCode1() matches, each result is clamped to -50..50,
// so 70 is stored as 50.
void TFormConfig::EditAdaptivityMap()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridAdatta");
    if (!grid || !FormModificaMappa)
        return;
    const QRect sel = grid->Selection();
    int value = m_data.GetAdaptCell(sel.top() - 1, sel.left() - 1);
    int mode = ModeAbsolute;
    if (!FormModificaMappa->AskValue(&value, &mode))
        return;
    const bool limited = PersCodeMatches(PersStoredCode1());
    BusyWrites busy(*this);
    for (int r = sel.top(); r <= sel.bottom(); ++r)
        for (int c = sel.left(); c <= sel.right(); ++c) {
            const int old = m_data.GetAdaptCell(r - 1, c - 1);
            int v = adaptivityEditResult(old, mode, value);
            if (limited)
                v = std::clamp(v, -50, 50);
            m_data.SetAdaptCell(r - 1, c - 1, v);
        }
    grid->update();
}

// ---------------------------------------------------------------- lambda targets

void TFormConfig::DrawGridEmissioniDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                            kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridEmissioni");
    const GridPictures pictures = gridPictures();
    EmissionPaint e;
    initGridPaint(e, pictures, grid);
    e.signedType = m_data.IsLambdaTypeSigned();
    e.point = workingPoint();
    e.value = [this](int r, int c) { return lambdaTargetOf(r, c); };
    e.rpmPoint = [this](int i) { return m_data.GetEmissionRpmPoint(i); };
    e.mapPoint = [this](int i) { return m_data.GetEmissionMapPoint(i); };
    drawEmissionCell(p, *grid, col, row, rect, state, e);
}

// Grid row 1 reads GetLambdaTarget, and rows 2 and below read GetLambdaTargetRow: cell (row 3, col
// 5) reads GetLambdaTargetRow(1, 4).
double TFormConfig::lambdaTargetOf(int row, int col) const
{
    return row == 1 ? m_data.GetLambdaTarget(col - 1) : m_data.GetLambdaTargetRow(row - 2, col - 1);
}

// The focused cell must be a value cell, and the dialog starts from it. Signed lambda types are
// edited as whole numbers converted with units::toInt32; other types are edited as a double.
void TFormConfig::EditEmissionMapSelection()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridEmissioni");
    if (!grid || !FormModificaMappa || grid->Row() < 1 || grid->Col() < 1)
        return;
    const bool signedType = m_data.IsLambdaTypeSigned();
    double value = lambdaTargetOf(grid->Row(), grid->Col());
    int mode = ModeAbsolute;
    bool accepted;
    if (signedType) {
        int v = units::toInt32(value);
        accepted = FormModificaMappa->AskValue(&v, &mode);
        value = v;
    } else {
        accepted = FormModificaMappa->AskValue(&value, &mode);
    }
    if (!accepted)
        return;
    BusyWrites busy(*this);
    const QRect sel = grid->Selection();
    // Rows are limited to 1..4, and both ranges start after the headers.
    for (int r = std::max(1, sel.top()); r <= std::min(4, sel.bottom()); ++r)
        for (int c = std::max(1, sel.left()); c <= sel.right(); ++c) {
            const double cur = lambdaTargetOf(r, c);
            // In absolute mode a signed type keeps the sign, while an unsigned one stores the
            // magnitude, so -0.9 becomes 0.9. Other modes go through modeResult: a current 1.00 in
            // linear mode with 0.05 gives 1.05.
            double v =
                mode == ModeAbsolute ? (signedType ? value : std::fabs(value)) : double(modeResult(cur, mode, value));
            if (r == 1)
                m_data.SetLambdaTarget(c - 1, v);
            else
                m_data.SetLambdaTargetRow(r - 2, c - 1, v);
        }
    grid->update();
}

// A double click on a value cell opens the cell editor, and one on the corner does nothing. One on
// any other header cell opens TFormCentriCelle, after which the emission cell bounds are
// recomputed and the grid repainted.
void TFormConfig::DrawGridEmissioniDblClick(int col, int row)
{
    if (col > 0 && row > 0) {
        EditEmissionMapSelection();
        return;
    }
    if (col == 0 && row == 0)
        return;
    {
        TFormCentriCelle dialog(this, m_data);
        mapDialogRunner().exec(dialog);
    }
    ComputeEmissionMapCellBounds();
    if (QWidget *g = control("DrawGridEmissioni"))
        g->update();
}

// ---------------------------------------------------------------- temperature corrections

namespace {
// Binds editTempCorrections to one table. Each getter and setter takes the table index, which is 8
// minus the grid column.
struct TempAccess {
    std::function<int(int)> point;
    std::function<void(int, int)> setPoint;
    std::function<int(int)> correction;
    std::function<void(int, unsigned)> setCorrection;
};

// Edits the focused row only, across the selected columns. Row 0 holds the temperature points and
// row 1 the corrections, which are stored with an offset of 100 and shown without it. Column c is
// table index 8 - c, so the leftmost column is index 8.
void editTempCorrections(TFormConfig &form, kit::TDrawGrid *grid, const TempAccess &t)
{
    TFormModificaMappa *dialog = form.FormModificaMappa;
    if (!grid || !dialog)
        return;
    const int row = grid->Row();
    const int col = grid->Col();
    if (row == 0 && col == 8)
        return; // "Oltre"
    // A stored correction of 120 is offered as 20.
    int value = row == 1 ? t.correction(8 - col) - 100 : t.point(8 - col);
    int mode = ModeAbsolute;
    if (!dialog->AskValue(&value, &mode))
        return;
    BusyWrites busy(form);
    const QRect sel = grid->Selection();
    // In row 0, column 8 is excluded, as at the guard above. In row 1 that column is index 0 and
    // can be edited.
    const int last = row == 0 ? std::min(sel.right(), 7) : std::min(sel.right(), 8);
    for (int i = std::max(0, sel.left()); i <= last; ++i) {
        const int b = 8 - i;
        if (row == 1) {
            const int raw = t.correction(b);
            // Absolute values get the offset back, so entering -20 stores 80. Other modes work on
            // the stored value: 120 with +10 percent gives 132, shown as 32.
            const long double v = mode == ModeAbsolute ? 100.0L + value : modeResult(raw, mode, value);
            // Kept within the table's 0..200 (a negative result would otherwise reach the ECU as
            // the largest correction).
            t.setCorrection(b, unsigned(std::clamp(units::toInt32(v), 0, 200)));
        } else {
            // A point is written only if it stays strictly between its neighbours, keeping the
            // points rising from left to right; a point that fails is skipped without notice. With
            // neighbours 20 and 60, a new value of 50 is written and 70 is skipped.
            const int v = units::toInt32(modeResult(t.point(b), mode, value));
            bool ordered;
            if (i == 0)
                ordered = v < t.point(7);
            else if (i == 7)
                ordered = v > t.point(2);
            else
                ordered = t.point(9 - i) < v && v < t.point(7 - i);
            if (ordered)
                t.setPoint(b, v);
        }
    }
    grid->update();
}
} // namespace

// Uses the same editor as the reducer table, but with the gas temperature table's accessors.
void TFormConfig::EditGasTempCorrections()
{
    editTempCorrections(*this, ctl<kit::TDrawGrid>("DrawGridTempGas"),
                        {[this](int i) { return m_data.GetGasTempCorrPoint(i); },
                         [this](int i, int v) { m_data.SetGasTempCorrPoint(i, v); },
                         [this](int i) { return m_data.GetGasTempCorrection(i); },
                         [this](int i, unsigned v) { m_data.SetGasTempCorrection(i, v); }});
}

void TFormConfig::EditReducerTempCorrections()
{
    editTempCorrections(*this, ctl<kit::TDrawGrid>("DrawGridTempRid"),
                        {[this](int i) { return m_data.GetReducerTempCorrPoint(i); },
                         [this](int i, int v) { m_data.SetReducerTempCorrPoint(i, v); },
                         [this](int i) { return m_data.GetReducerTempCorrection(i); },
                         [this](int i, unsigned v) { m_data.SetReducerTempCorrection(i, v); }});
}

// Builds the temperature painter's input from the named grid, its live column, text(314) as
// beyondText and the two getters.
void TFormConfig::drawTempGrid(QPainter &p, const char *name, int liveColumn, std::function<int(int)> point,
                               std::function<int(int)> correction, int col, int row, const QRect &rect,
                               kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>(name);
    const GridPictures pictures = gridPictures();
    TempPaint t;
    initGridPaint(t, pictures, grid);
    t.liveColumn = liveColumn;
    t.beyondText = text(314);
    t.point = std::move(point);
    t.correction = std::move(correction);
    drawTempCell(p, *grid, col, row, rect, state, t);
}

void TFormConfig::DrawGridTempGasDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                          kit::TDrawGrid::DrawState state)
{
    drawTempGrid(
        p, "DrawGridTempGas", GasTempColumn, [this](int i) { return m_data.GetGasTempCorrPoint(i); },
        [this](int i) { return m_data.GetGasTempCorrection(i); }, col, row, rect, state);
}

void TFormConfig::DrawGridTempRidDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                          kit::TDrawGrid::DrawState state)
{
    drawTempGrid(
        p, "DrawGridTempRid", ReducerTempColumn, [this](int i) { return m_data.GetReducerTempCorrPoint(i); },
        [this](int i) { return m_data.GetReducerTempCorrection(i); }, col, row, rect, state);
}

// ---------------------------------------------------------------- wiring

void TFormConfig::installGridPainters()
{
    using S = kit::TDrawGrid::DrawState;
    // The map grids select ranges; the temperature grids have no header row or column.
    for (const char *name : {"DrawGridK", "DrawGridAdatta", "DrawGridEmissioni", "DrawGridTempGas", "DrawGridTempRid"})
        if (auto *g = ctl<kit::TDrawGrid>(name))
            g->SetRangeSelect(true);
    // The adaptivity grid lies over the K map in its size: neither draws grid lines, and the K
    // map keeps its place in the panel while the adaptivity grid is shown.
    for (const char *name : {"DrawGridK", "DrawGridAdatta"})
        if (auto *g = ctl<kit::TDrawGrid>(name))
            g->SetGridLineWidth(0);
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridK")) {
        QSizePolicy keep = g->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        g->setSizePolicy(keep);
    }
    for (const char *name : {"DrawGridTempGas", "DrawGridTempRid"})
        if (auto *g = ctl<kit::TDrawGrid>(name)) {
            g->SetColCount(9);
            g->SetRowCount(2);
            g->SetFixedRows(0);
            g->SetFixedCols(0);
            // Without headers the grid starts at its first row and column.
            g->SetTopRow(0);
            g->SetLeftCol(0);
        }
    // Each painter is hooked up by the grid's name, and a grid that does not exist is skipped.
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridK"))
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridKDrawCell(p, c, r, rc, s); });
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridAdatta"))
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridAdattaDrawCell(p, c, r, rc, s); });
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridEmissioni"))
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridEmissioniDrawCell(p, c, r, rc, s); });
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridTempGas"))
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridTempGasDrawCell(p, c, r, rc, s); });
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridTempRid"))
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridTempRidDrawCell(p, c, r, rc, s); });
    // The grids whose painters do nothing show their own empty cells.
    for (const char *name : {"DrawGridPressDiff", "DrawGridTest", "DrawGridTemp"})
        if (auto *g = ctl<kit::TDrawGrid>(name))
            g->setOnDrawCell([](QPainter &, int, int, const QRect &, S) {});
}

void TFormConfig::connectMapHandlers()
{
    // Each of the sixteen map grids gets the arrow-key rule with its own pointer captured.
    for (const char *name : MapGridNames)
        if (auto *g = ctl<kit::TDrawGrid>(name))
            g->setOnKeyDown([this, g](int &key, Qt::KeyboardModifiers m) { DrawGridKKeyDown(g, key, m); });

    if (auto *g = ctl<kit::TDrawGrid>("DrawGridK")) {
        // Character 13 is the carriage return that Enter produces.
        connect(g, &kit::TDrawGrid::keyPressed, this, [this](QChar key) {
            if (key == QChar(13))
                EditKMapSelection();
        });
        // Double clicks on header cells are ignored.
        connect(g, &kit::TDrawGrid::doubleClicked, this, [this](int col, int row) {
            if (col > 0 && row > 0)
                EditKMapSelection();
        });
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // The Paste state is refreshed before the menu pops up at the click point, converted to
        // screen coordinates.
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint &pos) {
            PopupMenuGridPopup();
            if (PopupMenuGrid)
                PopupMenuGrid->popup(g->mapToGlobal(pos));
        });
        const struct {
            QAction *action;
            QKeySequence keys;
            void (TFormConfig::*handler)();
        } items[] = {{MenuCopia, QKeySequence(Qt::CTRL | Qt::Key_C), &TFormConfig::MenuCopiaTaraturaClick},
                     {MenuIncolla, QKeySequence(Qt::CTRL | Qt::Key_V), &TFormConfig::MenuIncollaTaraturaClick},
                     {MenuEstendiRadialmenteSelezioneMappa, QKeySequence(Qt::CTRL | Qt::Key_E),
                      &TFormConfig::MenuEstendiRadialmenteSelezioneMappaClick},
                     {MenuEstendiRigaSelezioneMappa, QKeySequence(Qt::CTRL | Qt::Key_R),
                      &TFormConfig::MenuEstendiRigaSelezioneMappaClick},
                     {MenuEstendiColonnaSelezioneMappa, QKeySequence(Qt::CTRL | Qt::Key_K),
                      &TFormConfig::MenuEstendiColonnaSelezioneMappaClick},
                     {MenuUndoMappa, QKeySequence(Qt::CTRL | Qt::Key_Z), &TFormConfig::UndoKMap}};
        for (const auto &item : items) {
            if (!item.action)
                continue;
            // An action that already has a shortcut keeps it; only empty ones get the default.
            if (item.action->shortcut().isEmpty())
                item.action->setShortcut(item.keys);
            // With this context, and the action added to the grid, the shortcuts fire only while
            // focus is inside the K map grid.
            item.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            g->addAction(item.action);
            // handler is a member pointer from the table, which lets the six actions share one
            // loop.
            connect(item.action, &QAction::triggered, this, item.handler);
        }
        // The Undo item starts from the list's current state.
        if (MenuUndoMappa)
            MenuUndoMappa->setEnabled(!KMapUndoList.empty());
        // Incolla is greyed while the menu shows an empty clipboard; its shortcut looks at the
        // clipboard when pressed.
        if (PopupMenuGrid && MenuIncolla)
            connect(PopupMenuGrid, &QMenu::aboutToHide, this, [this] { MenuIncolla->setEnabled(true); });
    }
    // An undo step belongs to the map it was taken from.
    connect(&m_data, &TStreamDati::kMapReplaced, this, &TFormConfig::ClearKMapUndo);
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridAdatta")) {
        connect(g, &kit::TDrawGrid::keyPressed, this, [this](QChar key) {
            if (key == QChar(13))
                EditAdaptivityMap();
        });
        connect(g, &kit::TDrawGrid::doubleClicked, this, [this](int col, int row) {
            if (col > 0 && row > 0)
                EditAdaptivityMap();
        });
    }
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridEmissioni")) {
        connect(g, &kit::TDrawGrid::keyPressed, this, [this](QChar key) {
            if (key == QChar(13))
                EditEmissionMapSelection();
        });
        connect(g, &kit::TDrawGrid::doubleClicked, this, &TFormConfig::DrawGridEmissioniDblClick);
    }
    const auto tempGrid = [this](const char *name, void (TFormConfig::*edit)()) {
        auto *g = ctl<kit::TDrawGrid>(name);
        if (!g)
            return;
        connect(g, &kit::TDrawGrid::keyPressed, this, [this, edit](QChar key) {
            if (key == QChar(13))
                (this->*edit)();
        });
        // The clicked cell becomes current first, because editTempCorrections reads Row() and
        // Col(). These grids have no headers, so every cell is accepted.
        connect(g, &kit::TDrawGrid::doubleClicked, this, [this, g, edit](int col, int row) {
            g->setCurrent(col, row);
            (this->*edit)();
        });
    };
    tempGrid("DrawGridTempGas", &TFormConfig::EditGasTempCorrections);
    tempGrid("DrawGridTempRid", &TFormConfig::EditReducerTempCorrections);

    if (auto *b = control("ButtonModificaRifTar"))
        connect(qobject_cast<QAbstractButton *>(b), &QAbstractButton::clicked, this,
                &TFormConfig::ButtonModificaRifTarClick);
    if (auto *r = ctl<QRadioButton>("RadioMappaCal"))
        connect(r, &QRadioButton::clicked, this, &TFormConfig::RadioMappaCalClick);
    if (auto *r = ctl<QRadioButton>("RadioAdatta"))
        connect(r, &QRadioButton::clicked, this, &TFormConfig::RadioAdattaClick);
    if (auto *c = ctl<QCheckBox>("CheckColor"))
        connect(c, &QCheckBox::clicked, this, &TFormConfig::CheckColorClick);
    connectPageHandlers();
}

} // namespace config
