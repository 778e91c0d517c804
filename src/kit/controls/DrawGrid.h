#pragma once
// TDrawGrid: the owner-drawn grid of the editor's maps and tables.
//
// RowCount x ColCount cells; the first FixedRows rows and FixedCols columns are headers that stay
// in place and cannot be selected. Each cell is painted by the OnDrawCell callback with its
// rectangle and state (Selected: inside the selection; Focused: the current cell while the grid
// has the focus; Fixed: a header). With DefaultDrawing the grid first fills the cell (FixedColor
// for headers, the highlight colour for selected cells other than the current one while the grid
// has the focus, Color otherwise) and afterwards draws the focus frame around the focused cell.
// The painter is not clipped to the cell, so a callback may draw over cells already painted (a
// working-point marker); the painter's state is restored after each call. A paint event paints
// only the cells that meet its region (with the lines after them), in the same order.
//
// Column widths and row heights start from DefaultColWidth and DefaultRowHeight; changing a
// default resets every column (row) to it. GridLineWidth pixels of line follow every cell. There
// are no scroll bars: the grid scrolls by itself (TopRow, LeftCol) to keep the current cell in
// view.
//
// Keyboard: OnKeyDown sees every key first and may consume it (set the key to 0); then the arrows
// move the current cell, Home and End go to the first and last column (with Ctrl: the first and
// last cell), Page Up and Page Down by a page of rows; with Shift and RangeSelect the selection
// grows from its anchor. Characters (Enter as KeyEnter) then go to keyPressed(). The mouse
// selects a cell (dragging or Shift selects a range with RangeSelect); a double click reports the
// cell under the pointer. OnSelectCell may refuse a cell as current, for every move, also from
// code. Cell coordinates are (column, row), 0-based, headers included. GUI thread only.

#include "kit/controls/Keys.h"

#include <QColor>
#include <QFrame>
#include <QRect>

#include <functional>
#include <vector>

namespace kit {

class TDrawGrid : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(bool RangeSelect READ RangeSelect WRITE SetRangeSelect)
    Q_PROPERTY(bool DefaultDrawing READ DefaultDrawing WRITE SetDefaultDrawing)
    Q_PROPERTY(bool BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor FixedColor READ FixedColor WRITE SetFixedColor)
    Q_PROPERTY(int Col READ Col WRITE SetCol)
    Q_PROPERTY(int Row READ Row WRITE SetRow)
    Q_PROPERTY(int TopRow READ TopRow WRITE SetTopRow)
    Q_PROPERTY(int LeftCol READ LeftCol WRITE SetLeftCol)
    Q_PROPERTY(QRect Selection READ Selection WRITE SetSelection)
public:
    enum DrawStateFlag { Selected = 0x1, Focused = 0x2, Fixed = 0x4 };
    Q_DECLARE_FLAGS(DrawState, DrawStateFlag)

    using DrawCellHandler =
        std::function<void(QPainter &painter, int col, int row, const QRect &rect, DrawState state)>;
    using SelectCellHandler = std::function<bool(int col, int row)>;
    using KeyDownHandler = std::function<void(int &key, Qt::KeyboardModifiers modifiers)>;

    explicit TDrawGrid(QWidget *parent = nullptr);
    ~TDrawGrid() override;

    void setOnDrawCell(DrawCellHandler handler)
    {
        m_onDrawCell = std::move(handler);
        update();
    }
    void setOnSelectCell(SelectCellHandler handler) { m_onSelectCell = std::move(handler); }
    void setOnKeyDown(KeyDownHandler handler) { m_onKeyDown = std::move(handler); }

    int RowCount() const { return static_cast<int>(m_rowHeights.size()); }
    void SetRowCount(int rows);
    int ColCount() const { return static_cast<int>(m_colWidths.size()); }
    void SetColCount(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int cols);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int h);
    int colWidth(int col) const;
    void setColWidth(int col, int w);
    int rowHeight(int row) const;
    void setRowHeight(int row, int h);
    int GridLineWidth() const { return m_lineWidth; }
    void SetGridLineWidth(int w);
    bool RangeSelect() const { return m_rangeSelect; }
    void SetRangeSelect(bool on);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on)
    {
        m_defaultDrawing = on;
        update();
    }
    // true: a single-line frame around the cells; false: none.
    bool BorderStyle() const { return frameShape() != QFrame::NoFrame; }
    void SetBorderStyle(bool framed);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c)
    {
        m_color = c;
        update();
    }
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor &c)
    {
        m_fixedColor = c;
        update();
    }

    // The current cell; setting it collapses the selection onto it (when OnSelectCell allows).
    int Col() const { return m_col; }
    void SetCol(int col) { moveCurrent(col, m_row, false); }
    int Row() const { return m_row; }
    void SetRow(int row) { moveCurrent(m_col, row, false); }
    bool setCurrent(int col, int row) { return moveCurrent(col, row, false); }
    // First scrollable row and column shown.
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    // Selection as a cell rectangle: left() and right() are columns, top() and bottom() rows,
    // all inclusive. Setting it clamps it to the non-fixed cells, anchors it at its top-left
    // cell and makes its bottom-right cell current (OnSelectCell is not asked).
    QRect Selection() const;
    void SetSelection(const QRect &cells);
    bool isSelected(int col, int row) const { return Selection().contains(col, row); }

    // The cell's rectangle in widget coordinates; empty when the cell is out of view.
    QRect cellRect(int col, int row) const;
    // The cell at a widget position, or (-1, -1).
    QPoint mouseToCell(const QPoint &pos) const;
    void invalidateCell(int col, int row);

    int clientWidth() const { return contentsRect().width(); }
    int clientHeight() const { return contentsRect().height(); }
    void setClientSize(int w, int h);

signals:
    void keyPressed(QChar key);
    void doubleClicked(int col, int row);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bool moveCurrent(int col, int row, bool keepAnchor);
    void clampState();
    void scrollIntoView();
    int visibleRows() const;
    int lastFullyVisibleRow() const;
    int lastFullyVisibleCol() const;
    int colLeft(int col) const; // -1 when not in view
    int rowTop(int row) const;  // -1 when not in view

    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_lineWidth = 1;
    bool m_rangeSelect = false;
    bool m_defaultDrawing = true;
    QColor m_color = Qt::white;
    QColor m_fixedColor;
    int m_col = 1;
    int m_row = 1;
    int m_anchorCol = 1;
    int m_anchorRow = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    DrawCellHandler m_onDrawCell;
    SelectCellHandler m_onSelectCell;
    KeyDownHandler m_onKeyDown;
};

} // namespace kit

Q_DECLARE_OPERATORS_FOR_FLAGS(kit::TDrawGrid::DrawState)
