// The option pages' grids: the EMISSIONI page's two one-row grids (enrichment per rpm column and
// the level's maximum difference) with their cell editors, and the BENZINA page's injection
// sequence and split-fuel grids (painters, the sequence cell choice and the split-fuel editor).
#include "config/dialogs/ModMappa.h"
#include "config/editor/ConfigS.h"
#include "config/maps/OptionGridPainters.h"
#include "config/rules/OptionGridRules.h"

#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumberText.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace config {

namespace {
// Hourglass and the stopped tick around an edit's writes; the tick runs again afterwards
// when it ran before.
class EditWrites {
public:
    // Reads the timer's state before stopping it; a missing timer counts as not running.
    explicit EditWrites(TFormConfig &form) : m_form(form), m_ticking(form.TimerDati && form.TimerDati->isActive())
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (form.TimerDati)
            form.TimerDati->stop();
    }
    ~EditWrites()
    {
        // Restarts through restartTimerDati only when the tick was running at construction. The
        // cursor pop balances the single push.
        if (m_ticking)
            m_form.restartTimerDati();
        QGuiApplication::restoreOverrideCursor();
    }
    EditWrites(const EditWrites &) = delete;
    EditWrites &operator=(const EditWrites &) = delete;

private:
    TFormConfig &m_form;
    bool m_ticking;
};

// Runs `edit` on Enter in the grid and on a double click on a value cell (a column above 0
// when the grid has a header column).
void onEdit(TFormConfig &form, kit::TDrawGrid *grid, void (TFormConfig::*edit)())
{
    if (!grid)
        return;
    // The form is the connections' context object, so the connections end with the form. Character
    // 13 is Enter's carriage return.
    QObject::connect(grid, &kit::TDrawGrid::keyPressed, &form, [&form, edit](QChar key) {
        if (key == QChar(13))
            (form.*edit)();
    });
    // Clicks on the header column are ignored; on a grid without a header column every click
    // edits.
    QObject::connect(grid, &kit::TDrawGrid::doubleClicked, &form, [&form, grid, edit](int col, int) {
        if (col >= grid->FixedCols())
            (form.*edit)();
    });
}
} // namespace

// ---------------------------------------------------------------- EMISSIONI one-row grids

void TFormConfig::drawOneRowGrid(QPainter &p, const char *name, const QString &header, std::function<QString(int)> text,
                                 int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state)
{
    // Builds the one-row painter from the header caption and a text function taking the value
    // index.
    auto *grid = ctl<kit::TDrawGrid>(name);
    const GridPictures pictures = gridPictures();
    OneRowPaint o;
    initGridPaint(o, pictures, grid);
    o.header = header;
    o.text = std::move(text);
    drawOneRowCell(p, *grid, col, row, rect, state, o);
}

void TFormConfig::DrawGridAnticipoDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                           kit::TDrawGrid::DrawState state)
{
    // The advance is shown as an unsigned number.
    drawOneRowGrid(
        p, "DrawGridAnticipo", QStringLiteral("Enrich."),
        [this](int i) { return QString::number(unsigned(m_data.GetAdvancePoint(i))); }, col, row, rect, state);
}

void TFormConfig::DrawGridDifMaxLevelDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                              kit::TDrawGrid::DrawState state)
{
    drawOneRowGrid(
        p, "DrawGridDifMaxLevel", QStringLiteral("D.M.L."),
        [this](int i) { return kit::numbertext::fixedText(m_data.GetLevelMaxDiff(i), 15, 2, QLocale()); }, col, row,
        rect, state);
}

namespace {
// The cell-change dialog on a one-row grid's focused value, then `write(i, value, mode)` for
// each element i of the selected value columns (1-12).
template <class T, class Write>
void editOneRow(TFormConfig &form, kit::TDrawGrid *grid, T (TStreamDati::*read)(int) const, Write write)
{
    // T is the read member's return type, so GetAdvancePoint is edited through the int dialog and
    // GetLevelMaxDiff through the double one. Column 0 is the header, so the focused column must
    // be 1 or more.
    if (!grid || !form.FormModificaMappa || grid->Col() < 1)
        return;
    T value = (form.data().*read)(grid->Col() - 1);
    int mode = ModeAbsolute;
    if (!form.FormModificaMappa->AskValue(&value, &mode))
        return;
    EditWrites busy(form);
    grid->update();
    const QRect sel = grid->Selection();
    // Columns are limited to 1..12, the value columns of a 13-column grid. write gets the element
    // index, so selected columns 0..5 write elements 0..4.
    for (int c = std::max(1, sel.left()); c <= std::min(12, sel.right()); ++c)
        write(c - 1, value, mode);
    grid->update();
}
} // namespace

void TFormConfig::EditAdvanceMap()
{
    // editionIs({1, 2, 3}) sets the limit that advanceResult receives.
    const bool limited = editionIs({1, 2, 3});
    editOneRow(*this, ctl<kit::TDrawGrid>("DrawGridAnticipo"), &TStreamDati::GetAdvancePoint,
               [this, limited](int i, int value, int mode) {
                   // Each new value is computed from that element's own current value.
                   m_data.SetAdvancePoint(i,
                                          optiongrids::advanceResult(m_data.GetAdvancePoint(i), value, mode, limited));
               });
}

void TFormConfig::EditDifMaxLevel()
{
    editOneRow(*this, ctl<kit::TDrawGrid>("DrawGridDifMaxLevel"), &TStreamDati::GetLevelMaxDiff,
               [this](int i, double value, int mode) {
                   m_data.SetLevelMaxDiff(i, optiongrids::levelDiffResult(m_data.GetLevelMaxDiff(i), value, mode));
               });
}

void TFormConfig::layoutOneRowGrids()
{
    auto *model = ctl<kit::TDrawGrid>("DrawGridEmissioni");
    if (!model)
        return;
    for (const char *name : {"DrawGridAnticipo", "DrawGridDifMaxLevel"}) {
        auto *g = ctl<kit::TDrawGrid>(name);
        if (!g)
            continue;
        g->SetGridLineWidth(model->GridLineWidth());
        g->SetDefaultColWidth(model->DefaultColWidth());
        g->SetDefaultRowHeight(model->DefaultRowHeight());
        const int line = g->GridLineWidth();
        const QSize frame = g->size() - g->contentsRect().size();
        const QSize size(frame.width() + (g->DefaultColWidth() + line) * g->ColCount(),
                         frame.height() + (g->DefaultRowHeight() + line) * g->RowCount());
        // Inside a layout, the fixed size keeps the layout from stretching the grid; otherwise a
        // plain resize is enough.
        if (g->parentWidget() && g->parentWidget()->layout())
            g->setFixedSize(size);
        else
            g->resize(size);
    }
}

// ---------------------------------------------------------------- BENZINA grids

void TFormConfig::GridSequenzaDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState)
{
    // The draw state is not used. The sequence pictures are looked up by name on each call, and
    // s.pictures points at the local, which lives until drawSequenceCell returns.
    auto *grid = ctl<kit::TDrawGrid>("GridSequenza");
    SequencePictures pictures;
    pictures.fixed = pictureOf("ImageFixedSeq");
    pictures.fixedLarge = pictureOf("ImageFixedLargeSeq");
    pictures.cell = pictureOf("ImageCellSeq");
    pictures.gray = pictureOf("ImageGraySeq");
    SequencePaint s;
    s.pictures = &pictures;
    s.interfaceColour = interfaceColour();
    s.petrolTitle = text(808);
    s.gasTitle = text(809);
    s.entry = [this](int r, int i) { return m_data.GetInjectionSequence(r, i); };
    s.maskText = &TFormConfig::FormatSequenceMask;
    drawSequenceCell(p, *grid, col, row, rect, s);
}

// Acts only once the list has been reparented to the grid in connectOptionGrids, and does nothing
// for an empty cell rectangle. Otherwise the list is centred on the cell, shifted one pixel right
// and down, and raised above the grid.
void TFormConfig::placeSequenceCombo(int column, int row)
{
    auto *grid = ctl<kit::TDrawGrid>("GridSequenza");
    QWidget *combo = control("ComboSequenza");
    if (!grid || !combo || combo->parentWidget() != grid)
        return;
    const QRect cell = grid->cellRect(column, row);
    if (cell.isEmpty())
        return;
    const QPoint centre = cell.center();
    combo->move(centre.x() - combo->width() / 2 + 1, centre.y() - combo->height() / 2 + 1);
    combo->raise();
}

void TFormConfig::DrawGridSplitFuelDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                            kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridSplitFuel");
    const GridPictures pictures = gridPictures();
    SplitFuelPaint s;
    initGridPaint(s, pictures, grid);
    s.liveColumn = SplitFuelColumn;
    s.load = [this](int i) { return m_data.GetSplitFuelLoad(i); };
    s.value = [this](int i) { return m_data.GetSplitFuelValue(i); };
    drawSplitFuelCell(p, *grid, col, row, rect, state, s);
}

// The focused cell must lie inside the 10 by 2 grid. Row 1 holds values edited as whole numbers,
// and row 0 holds loads edited as doubles. ApplySplitFuelEdit then changes the focused row across
// the selected columns.
void TFormConfig::EditSplitFuel()
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridSplitFuel");
    if (!grid || !FormModificaMappa)
        return;
    const int c = grid->Col();
    const int r = grid->Row();
    if (c < 0 || c > 9 || r < 0 || r > 1)
        return;
    int mode = ModeAbsolute;
    double value = 0;
    bool accepted;
    if (r == 1) {
        int v = m_data.GetSplitFuelValue(c);
        accepted = FormModificaMappa->AskValue(&v, &mode);
        value = v;
    } else {
        value = m_data.GetSplitFuelLoad(c);
        accepted = FormModificaMappa->AskValue(&value, &mode);
    }
    if (!accepted)
        return;
    const QRect sel = grid->Selection();
    grid->update();
    ApplySplitFuelEdit(r, sel.left(), sel.right(), value, mode);
    // The loads are the live cursor's axis.
    if (r == 0) {
        // After a load edit the axis is rebuilt, LastSplitDiffPressure is set to -1, and only then
        // is the cursor updated.
        ComputeSplitFuelAxis();
        LastSplitDiffPressure = -1;
        UpdateSplitFuelCursor();
    }
}

void TFormConfig::DrawGridSplitFuelDblClick(int, int) { EditSplitFuel(); }

void TFormConfig::DrawGridSplitFuelKeyPress(QChar key)
{
    if (key == QChar(13))
        EditSplitFuel();
}

// ---------------------------------------------------------------- wiring

void TFormConfig::connectOptionGrids()
{
    using S = kit::TDrawGrid::DrawState;
    for (const char *name : {"DrawGridAnticipo", "DrawGridDifMaxLevel"})
        if (auto *g = ctl<kit::TDrawGrid>(name)) {
            // Thirteen columns: the header column plus the twelve value columns that editOneRow
            // writes.
            g->SetColCount(13);
            g->SetRowCount(1);
            g->SetFixedRows(0);
            g->SetFixedCols(1);
            g->SetRangeSelect(true);
        }
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridAnticipo")) {
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridAnticipoDrawCell(p, c, r, rc, s); });
        onEdit(*this, g, &TFormConfig::EditAdvanceMap);
    }
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridDifMaxLevel")) {
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridDifMaxLevelDrawCell(p, c, r, rc, s); });
        onEdit(*this, g, &TFormConfig::EditDifMaxLevel);
    }
    if (auto *g = ctl<kit::TDrawGrid>("GridSequenza")) {
        g->SetColCount(9);
        g->SetRowCount(3);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { GridSequenzaDrawCell(p, c, r, rc, s); });
        // The grid asks GridSequenzaSelectCell before each selection. canSelect starts false, so a
        // cell is refused unless that method sets it.
        g->setOnSelectCell([this](int c, int r) {
            bool canSelect = false;
            GridSequenzaSelectCell(c, r, canSelect);
            return canSelect;
        });
        // The list floats over the grid's cells, outside the page's layout; it shows while the
        // sequence is advanced.
        if (QWidget *combo = control("ComboSequenza")) {
            // Reparenting takes the list out of the page's layout, and placeSequenceCombo checks
            // for this parent.
            combo->setParent(g);
            combo->setVisible(false);
        }
    }
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridSplitFuel")) {
        g->SetColCount(10);
        g->SetRowCount(2);
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        g->SetRangeSelect(true);
        // The design size the layout fits the cells into: ten cells of the temperature pictures.
        const QSize cell = pictureOf("ImageCellTemp").size();
        if (!cell.isEmpty()) {
            const QSize frame = g->size() - g->contentsRect().size();
            // Each of the ten columns and two rows gets the px-scaled picture size plus one pixel,
            // added to the frame.
            g->setFixedSize(frame.width() + 10 * (px(cell.width()) + 1), frame.height() + 2 * (px(cell.height()) + 1));
        }
        g->setOnDrawCell(
            [this](QPainter &p, int c, int r, const QRect &rc, S s) { DrawGridSplitFuelDrawCell(p, c, r, rc, s); });
        // Enter and double clicks both go to EditSplitFuel. A double click on any cell edits,
        // since the grid has no headers.
        connect(g, &kit::TDrawGrid::keyPressed, this, &TFormConfig::DrawGridSplitFuelKeyPress);
        connect(g, &kit::TDrawGrid::doubleClicked, this, &TFormConfig::DrawGridSplitFuelDblClick);
    }
}

} // namespace config
