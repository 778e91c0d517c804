/*
 * Implements the grid's geometry, selection state, painting and input handling. The vectors of
 * column widths and row heights are the only layout data: their sizes are the counts, and every
 * pixel position is computed on demand by walking the header columns (rows) first and then the
 * scrolled ones from LeftCol (TopRow). colLeft, rowTop, mouseToCell, the visibility scans and
 * paintEvent all use that same order. The count, header, default-size, scroll and selection
 * setters end in clampState, which pulls the current cell, anchor and scroll origin back into the
 * non-header range. Every cell move from keys, mouse or Col/Row goes through moveCurrent, which
 * asks OnSelectCell and then scrolls the current cell into view.
 */
#include "kit/controls/DrawGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace kit {

namespace {
// Size of the initial grid in both directions: 5 columns and 5 rows.
constexpr int DefaultCount = 5;
// Lines after header cells take FixedLineColour; the lines after all other cells take LineColour.
const QColor FixedLineColour(Qt::darkGray);
const QColor LineColour(192, 192, 192);
} // namespace

// A new grid has 5 columns 64 wide and 5 rows 24 high, matching the default-size fields. The
// headers take the application palette's button colour, and with one header row and column the
// current cell starts at (1, 1).
TDrawGrid::TDrawGrid(QWidget *parent)
    : QFrame(parent), m_colWidths(DefaultCount, 64), m_rowHeights(DefaultCount, 24),
      m_fixedColor(QApplication::palette().color(QPalette::Button))
{
    setFocusPolicy(Qt::StrongFocus);
    // The frame and the cell area together cover every pixel: nothing behind needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetBorderStyle(true);
}

TDrawGrid::~TDrawGrid() = default;

void TDrawGrid::SetRowCount(int rows)
{
    // Negative counts become zero. Existing rows keep their heights, and only added rows take
    // DefaultRowHeight.
    m_rowHeights.resize(static_cast<size_t>(std::max(0, rows)), m_defaultRowHeight);
    clampState();
}

void TDrawGrid::SetColCount(int cols)
{
    m_colWidths.resize(static_cast<size_t>(std::max(0, cols)), m_defaultColWidth);
    clampState();
}

void TDrawGrid::SetFixedRows(int rows)
{
    m_fixedRows = std::max(0, rows);
    m_topRow = m_fixedRows; // the first scrollable row shows again under the new headers
    clampState();
}

void TDrawGrid::SetFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    m_leftCol = m_fixedCols;
    clampState();
}

void TDrawGrid::SetDefaultColWidth(int w)
{
    m_defaultColWidth = std::max(0, w);
    // Overwrites widths set earlier by setColWidth as well.
    std::fill(m_colWidths.begin(), m_colWidths.end(), m_defaultColWidth);
    clampState();
}

void TDrawGrid::SetDefaultRowHeight(int h)
{
    m_defaultRowHeight = std::max(0, h);
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), m_defaultRowHeight);
    clampState();
}

int TDrawGrid::colWidth(int col) const
{
    return col >= 0 && col < ColCount() ? m_colWidths[static_cast<size_t>(col)] : 0;
}

void TDrawGrid::setColWidth(int col, int w)
{
    // Out-of-range indexes are ignored. No clampState or scroll follows, so the current cell can
    // end up out of view until the next move.
    if (col < 0 || col >= ColCount())
        return;
    m_colWidths[static_cast<size_t>(col)] = std::max(0, w);
    update();
}

int TDrawGrid::rowHeight(int row) const
{
    return row >= 0 && row < RowCount() ? m_rowHeights[static_cast<size_t>(row)] : 0;
}

void TDrawGrid::setRowHeight(int row, int h)
{
    if (row < 0 || row >= RowCount())
        return;
    m_rowHeights[static_cast<size_t>(row)] = std::max(0, h);
    update();
}

void TDrawGrid::SetGridLineWidth(int w)
{
    m_lineWidth = std::max(0, w);
    update();
}

void TDrawGrid::SetRangeSelect(bool on)
{
    m_rangeSelect = on;
    // Turning range selection off collapses the selection onto the current cell. Turning it on
    // keeps it, so the next extending move grows from the current cell.
    if (!on) {
        m_anchorCol = m_col;
        m_anchorRow = m_row;
    }
    update();
}

void TDrawGrid::SetBorderStyle(bool framed)
{
    if (framed) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    update();
}

void TDrawGrid::clampState()
{
    // Neither OnSelectCell nor scrollIntoView is involved here. Values are only forced into range.
    const auto clampTo = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    // The upper bound is never below the header count, so the range is never empty. With 5 columns
    // and 1 header, columns clamp to 1..4. With no scrollable column, every value pins at
    // m_fixedCols.
    const int lastCol = std::max(m_fixedCols, ColCount() - 1);
    const int lastRow = std::max(m_fixedRows, RowCount() - 1);
    m_col = clampTo(m_col, m_fixedCols, lastCol);
    m_row = clampTo(m_row, m_fixedRows, lastRow);
    m_anchorCol = clampTo(m_anchorCol, m_fixedCols, lastCol);
    m_anchorRow = clampTo(m_anchorRow, m_fixedRows, lastRow);
    m_leftCol = clampTo(m_leftCol, m_fixedCols, lastCol);
    m_topRow = clampTo(m_topRow, m_fixedRows, lastRow);
    update();
}

void TDrawGrid::SetTopRow(int row)
{
    // Only the scroll origin changes. The current cell stays put, even if it leaves the view.
    m_topRow = row;
    clampState();
}

void TDrawGrid::SetLeftCol(int col)
{
    m_leftCol = col;
    clampState();
}

QRect TDrawGrid::Selection() const
{
    // A rectangle built from two corners is inclusive. Anchor (3,2) with current (1,4) gives left
    // 1, top 2, right 3, bottom 4, and a single cell is 1×1.
    return QRect(QPoint(std::min(m_anchorCol, m_col), std::min(m_anchorRow, m_row)),
                 QPoint(std::max(m_anchorCol, m_col), std::max(m_anchorRow, m_row)));
}

void TDrawGrid::SetSelection(const QRect &cells)
{
    const QRect n = cells.normalized();
    m_anchorCol = n.left();
    m_anchorRow = n.top();
    m_col = n.right();
    m_row = n.bottom();
    if (!m_rangeSelect) {
        m_anchorCol = m_col;
        m_anchorRow = m_row;
    }
    clampState();
}

// Returns false when there is no scrollable cell or OnSelectCell refuses. A refusal leaves the
// current cell, anchor and scrolling untouched.
bool TDrawGrid::moveCurrent(int col, int row, bool keepAnchor)
{
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    if (lastCol < m_fixedCols || lastRow < m_fixedRows)
        return false; // nothing can be selected
    // Targets are clamped first: Up from row 1 with one header row asks for row 0 and stays at row
    // 1.
    col = std::max(m_fixedCols, std::min(col, lastCol));
    row = std::max(m_fixedRows, std::min(row, lastRow));
    const bool extend = keepAnchor && m_rangeSelect;
    // OnSelectCell is asked only when the clamped target differs. A move that goes nowhere still
    // collapses the anchor when not extending.
    if (col != m_col || row != m_row) {
        if (m_onSelectCell && !m_onSelectCell(col, row))
            return false;
        m_col = col;
        m_row = row;
    }
    if (!extend) {
        m_anchorCol = m_col;
        m_anchorRow = m_row;
    }
    scrollIntoView();
    update();
    return true;
}

int TDrawGrid::lastFullyVisibleRow() const
{
    const int height = contentsRect().height();
    int y = 0;
    for (int r = 0; r < std::min(m_fixedRows, RowCount()); ++r)
        y += rowHeight(r) + m_lineWidth;
    for (int r = m_topRow; r < RowCount(); ++r) {
        if (y + rowHeight(r) > height)
            return r - 1;
        y += rowHeight(r) + m_lineWidth;
    }
    return RowCount() - 1;
}

int TDrawGrid::lastFullyVisibleCol() const
{
    const int width = contentsRect().width();
    int x = 0;
    for (int c = 0; c < std::min(m_fixedCols, ColCount()); ++c)
        x += colWidth(c) + m_lineWidth;
    for (int c = m_leftCol; c < ColCount(); ++c) {
        if (x + colWidth(c) > width)
            return c - 1;
        x += colWidth(c) + m_lineWidth;
    }
    return ColCount() - 1;
}

// At least one, so Page Up and Page Down always move even when no row fully fits.
int TDrawGrid::visibleRows() const { return std::max(1, lastFullyVisibleRow() - m_topRow + 1); }

// A current cell above (left of) the view becomes the first one shown. Otherwise the origin
// advances one step at a time until the cell fits, stopping at the cell itself so that an
// oversized cell shows from its start.
void TDrawGrid::scrollIntoView()
{
    if (m_row < m_topRow)
        m_topRow = m_row;
    while (m_topRow < m_row && m_row > lastFullyVisibleRow())
        ++m_topRow;
    if (m_col < m_leftCol)
        m_leftCol = m_col;
    while (m_leftCol < m_col && m_col > lastFullyVisibleCol())
        ++m_leftCol;
}

int TDrawGrid::colLeft(int col) const
{
    if (col < 0 || col >= ColCount() || (col >= m_fixedCols && col < m_leftCol))
        return -1;
    const QRect area = contentsRect();
    int x = area.left();
    for (int c = 0; c < std::min(col, m_fixedCols); ++c)
        x += colWidth(c) + m_lineWidth;
    for (int c = m_leftCol; c < col; ++c)
        x += colWidth(c) + m_lineWidth;
    return x <= area.right() ? x : -1;
}

int TDrawGrid::rowTop(int row) const
{
    if (row < 0 || row >= RowCount() || (row >= m_fixedRows && row < m_topRow))
        return -1;
    const QRect area = contentsRect();
    int y = area.top();
    for (int r = 0; r < std::min(row, m_fixedRows); ++r)
        y += rowHeight(r) + m_lineWidth;
    for (int r = m_topRow; r < row; ++r)
        y += rowHeight(r) + m_lineWidth;
    return y <= area.bottom() ? y : -1;
}

// A zero width or height still gives an empty rectangle for a cell in view, and invalidateCell
// then skips it.
QRect TDrawGrid::cellRect(int col, int row) const
{
    const int x = colLeft(col);
    const int y = rowTop(row);
    if (x < 0 || y < 0)
        return {};
    return QRect(x, y, colWidth(col), rowHeight(row));
}

QPoint TDrawGrid::mouseToCell(const QPoint &pos) const
{
    const QRect area = contentsRect();
    if (!area.contains(pos))
        return {-1, -1};
    // Walks the indexes in display order, skipping scrolled-off ones. Each extent includes the
    // line after the cell, so a point on a grid line belongs to the cell left of or above it.
    const auto find = [this](int at, int start, int fixed, int first, int count, auto size) {
        int p = start;
        for (int i = 0; i < count; ++i) {
            if (i >= fixed && i < first)
                continue;
            const int extent = size(i) + m_lineWidth;
            if (at >= p && at < p + extent)
                return i;
            p += extent;
        }
        return -1;
    };
    const int col =
        find(pos.x(), area.left(), m_fixedCols, m_leftCol, ColCount(), [this](int c) { return colWidth(c); });
    const int row =
        find(pos.y(), area.top(), m_fixedRows, m_topRow, RowCount(), [this](int r) { return rowHeight(r); });
    // Both axes must hit: a point in the blank area past the last row or column gives (-1, -1).
    if (col < 0 || row < 0)
        return {-1, -1};
    return {col, row};
}

void TDrawGrid::invalidateCell(int col, int row)
{
    const QRect r = cellRect(col, row);
    if (!r.isEmpty())
        update(r);
}

void TDrawGrid::setClientSize(int w, int h)
{
    // Adds the frame's thickness on each axis. With a 1-pixel box frame, setClientSize(100, 50)
    // resizes the widget to 102×52.
    resize(w + width() - contentsRect().width(), h + height() - contentsRect().height());
}

void TDrawGrid::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect area = contentsRect();
    const QRegion &dirty = e->region();
    p.setClipRect(area);
    // The opaque-paint attribute means nothing is erased beforehand. This fill covers the blank
    // area past the last cell and anything the cells below do not repaint.
    p.fillRect(area & dirty.boundingRect(), m_color);

    // The columns and rows in view with their left and top edges, in painting order.
    struct Span {
        int index;
        int start;
    };
    // Yields header indexes, then scrolled ones, each with its start position. The first index
    // that starts past the limit is dropped, and since the position only grows, so is every later
    // one. Cells cut by the edge are kept and clipped.
    const auto inView = [](int first, int fixed, int scrolled, int count, int limit, int line, auto size) {
        std::vector<Span> spans;
        int at = first;
        const auto add = [&](int i) {
            if (at <= limit)
                spans.push_back({i, at});
            at += size(i) + line;
        };
        for (int i = 0; i < std::min(fixed, count); ++i)
            add(i);
        for (int i = scrolled; i < count; ++i)
            add(i);
        return spans;
    };
    const std::vector<Span> cols = inView(area.left(), m_fixedCols, m_leftCol, ColCount(), area.right(), m_lineWidth,
                                          [this](int c) { return colWidth(c); });
    const std::vector<Span> rows = inView(area.top(), m_fixedRows, m_topRow, RowCount(), area.bottom(), m_lineWidth,
                                          [this](int r) { return rowHeight(r); });

    // Only the cells whose rectangle (with the lines after it) meets the region being painted:
    // what the others would draw lies outside it and would be clipped away.
    struct Cell {
        int col, row;
        QRect rect;
    };
    std::vector<Cell> cells;
    cells.reserve(rows.size() * cols.size());
    for (const Span &r : rows) {
        const int h = rowHeight(r.index);
        // Whole row bands, including their lower line, are tested first, which saves a test per
        // cell in rows outside the region.
        if (!dirty.intersects(QRect(area.left(), r.start, area.width(), h + m_lineWidth)))
            continue;
        for (const Span &c : cols) {
            const QRect cell(c.start, r.start, colWidth(c.index), h);
            if (dirty.intersects(cell.adjusted(0, 0, m_lineWidth, m_lineWidth)))
                cells.push_back({c.index, r.index, cell});
        }
    }

    // Lines first, so that what the cells draw lies over them.
    if (m_lineWidth > 0) {
        for (const Cell &k : cells) {
            const QRect &cell = k.rect;
            const QColor line = (k.col < m_fixedCols || k.row < m_fixedRows) ? FixedLineColour : LineColour;
            p.fillRect(QRect(cell.right() + 1, cell.top(), m_lineWidth, cell.height() + m_lineWidth), line);
            p.fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width(), m_lineWidth), line);
        }
    }

    const bool focused = hasFocus();
    const QRect selection = Selection();
    for (const Cell &k : cells) {
        const int c = k.col, r = k.row;
        const QRect &cell = k.rect;
        DrawState state;
        // A header cell is never Selected or Focused. The current cell is also Selected, because
        // the selection always contains it.
        const bool fixed = c < m_fixedCols || r < m_fixedRows;
        const bool current = c == m_col && r == m_row;
        if (fixed)
            state |= Fixed;
        else if (selection.contains(c, r))
            state |= Selected;
        if (!fixed && current && focused)
            state |= Focused;
        if (m_defaultDrawing) {
            QColor fill = m_color;
            if (fixed)
                fill = m_fixedColor;
            else if ((state & Selected) && !current && focused)
                fill = palette().color(QPalette::Highlight);
            p.fillRect(cell, fill);
        }
        if (m_onDrawCell) {
            // Save and restore keep painter changes made by the callback out of the next cell and
            // the focus frame.
            p.save();
            m_onDrawCell(p, c, r, cell, state);
            p.restore();
        }
        // Drawn after the callback, so the frame lies over whatever the callback painted.
        if (m_defaultDrawing && (state & Focused)) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = cell;
            option.backgroundColor = m_color;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
        }
    }
}

void TDrawGrid::keyPressEvent(QKeyEvent *e)
{
    // The handler takes the key by reference. Zero consumes the event, and any other value it
    // leaves is what the switch below acts on.
    int key = e->key();
    if (m_onKeyDown) {
        m_onKeyDown(key, e->modifiers());
        if (key == 0) {
            e->accept();
            return;
        }
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Up: moveCurrent(m_col, m_row - 1, shift); break;
    case Qt::Key_Down: moveCurrent(m_col, m_row + 1, shift); break;
    case Qt::Key_Left: moveCurrent(m_col - 1, m_row, shift); break;
    case Qt::Key_Right: moveCurrent(m_col + 1, m_row, shift); break;
    // Goes to the first scrollable column; with Ctrl, to the first scrollable row as well.
    case Qt::Key_Home: moveCurrent(m_fixedCols, ctrl ? m_fixedRows : m_row, shift); break;
    case Qt::Key_End: moveCurrent(ColCount() - 1, ctrl ? RowCount() - 1 : m_row, shift); break;
    // Moves by a page from the current row. moveCurrent clamps the target, so near either end the
    // move stops at the first or last row.
    case Qt::Key_PageUp: moveCurrent(m_col, m_row - visibleRows(), shift); break;
    case Qt::Key_PageDown: moveCurrent(m_col, m_row + visibleRows(), shift); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit keyPressed(KeyEnter); break;
    case Qt::Key_Escape:
        emit keyPressed(KeyEscape);
        e->ignore(); // goes on: a dialog may close on it
        return;
    default: {
        const QString t = e->text();
        // Only a single printable character typed without Ctrl is reported. Everything else goes
        // to QFrame, which leaves it to the parent widgets.
        if (!ctrl && t.size() == 1 && t.at(0).isPrint()) {
            emit keyPressed(t.at(0));
            break;
        }
        QFrame::keyPressEvent(e);
        return;
    }
    }
    // Navigation keys are accepted even when moveCurrent refused the move.
    e->accept();
}

void TDrawGrid::mousePressEvent(QMouseEvent *e)
{
    QFrame::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint cell = mouseToCell(e->position().toPoint());
    // Header cells and misses give up here: (-1, -1) fails because header counts are never
    // negative.
    if (cell.x() < m_fixedCols || cell.y() < m_fixedRows)
        return;
    moveCurrent(cell.x(), cell.y(), e->modifiers() & Qt::ShiftModifier);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *e)
{
    QFrame::mouseMoveEvent(e);
    // Dragging extends from the anchor set by the press. Without RangeSelect, a drag does nothing.
    if (!(e->buttons() & Qt::LeftButton) || !m_rangeSelect)
        return;
    const QPoint cell = mouseToCell(e->position().toPoint());
    if (cell.x() < m_fixedCols || cell.y() < m_fixedRows)
        return;
    moveCurrent(cell.x(), cell.y(), true);
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    QFrame::mouseDoubleClickEvent(e);
    // Reported for any button, also for header cells and for (-1, -1).
    const QPoint cell = mouseToCell(e->position().toPoint());
    emit doubleClicked(cell.x(), cell.y());
}

void TDrawGrid::focusInEvent(QFocusEvent *e)
{
    QFrame::focusInEvent(e);
    // Focus decides the Focused state and the selection highlight, so the whole grid is repainted.
    update();
}

void TDrawGrid::focusOutEvent(QFocusEvent *e)
{
    QFrame::focusOutEvent(e);
    update();
}

void TDrawGrid::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // The cells in view change with the size. The scroll origin is not adjusted here.
    update();
}

} // namespace kit
