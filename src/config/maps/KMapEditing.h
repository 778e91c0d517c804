#pragma once
// The K-map editing rules of the editor, apart from the grid widget: the three edit modes, the
// eight-step undo stack, the clipboard text, and the selection commands.
//
// Coordinates: a grid selection is a cell rectangle of the grid (left()/right() columns,
// top()/bottom() rows, inclusive) whose row 0 and column 0 are the headers, so grid cell (c, r)
// is map cell (row r - 1, column c - 1). The map has `rows` visible rows and `cols` columns; the
// ECU also keeps one more row, map row `rows`, that the grid never shows and that follows the
// last visible row after every change made here.
//
// Values written to a cell are always within 0..255: a result below 0 is written as 0 and one
// above 255 as 255 (the cell writer would store a negative value as 255, the largest
// coefficient). GUI thread only; pure apart from the callbacks of KMapAccess.
#include <QRect>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TStreamDati;

namespace config {

// The edit modes of the cell-change dialog.
enum MapEditMode : int { ModeAbsolute = 0, ModeLinear = 1, ModePercent = 2 };

// The map as the rules see it.
struct KMapAccess {
    int rows = 12; // visible rows (time breakpoints)
    int cols = 12; // columns (rpm breakpoints)
    std::function<int(int row, int col)> get;
    std::function<void(int row, int col, int value)> set;
};
// The data module's K map (GetKMapCell / SetKMapCell, GetKMapRows / GetKMapCols at the call).
KMapAccess kmapOf(TStreamDati &data);

// The new value of a cell: mode 0 |v|, mode 1 cell + v, mode 2 cell x (1 + v / 100); the
// result is limited to 0..255 before it becomes an integer (truncated, an exact decimal result
// giving itself: 50 at +16 % is 58).
int kmapEditResult(int cell, int mode, int v);
// The new value of a cell of the adaptivity view (signed): mode 0 v, mode 1 cell + v, mode 2
// cell x (1 + v / 100), truncated toward zero by the rule of kmapEditResult (an exact decimal
// result giving itself: 50 at +6 % is 53, -50 at -46 % is -27).
int adaptivityEditResult(int cell, int mode, int v);

// One undo step: the selection at the time of the change and the previous values of its cells
// (map column, map row, value), row-major.
struct KMapUndoEntry {
    int col = 0;
    int row = 0;
    double value = 0.0;
};
struct KMapUndoSnapshot {
    QRect selection;
    std::vector<KMapUndoEntry> entries;
};

// At most Depth snapshots, newest last; pushing a ninth drops the oldest.
class KMapUndoStack {
public:
    static constexpr int Depth = 8;
    void push(KMapUndoSnapshot snapshot);
    bool empty() const { return m_steps.empty(); }
    int size() const { return int(m_steps.size()); }
    // Removes and returns the newest snapshot; nothing when empty.
    std::optional<KMapUndoSnapshot> takeNewest();
    void clear() { m_steps.clear(); }

private:
    std::deque<KMapUndoSnapshot> m_steps;
};

// The part of a grid selection that lies on the visible map, in map coordinates
// (x: column, y: row); empty when none.
QRect mapArea(const QRect &gridSelection, const KMapAccess &map);
// A snapshot of the map cells of `area` (map coordinates), row-major, with `selection` kept.
KMapUndoSnapshot kmapSnapshot(const KMapAccess &map, const QRect &area, const QRect &selection);

// Writes every cell of the selection with kmapEditResult, row-major; the hidden row follows.
void kmapApplyEdit(KMapAccess &map, const QRect &gridSelection, int mode, int v);
// Writes a snapshot back, last entry first; the hidden row follows.
void kmapRestore(KMapAccess &map, const KMapUndoSnapshot &snapshot);
// The smallest and largest value of the visible map (255 and 0 for an empty map).
void kmapRange(const KMapAccess &map, unsigned *min, unsigned *max);

// Copy: the selection's values, TAB between values, CR LF between rows, nothing after the last.
QString kmapCopyText(const KMapAccess &map, const QRect &gridSelection);

// Paste: the clipboard text as a block of lines. Each cell holds the integer its text holds, or
// nothing. Column count = 1 + the TABs of the first line; a line with fewer TABs keeps its last
// text for the columns that follow.
struct PasteBlock {
    int lines = 0;
    int columns = 0;
    std::vector<std::vector<std::optional<int>>> cells; // [line][column]
    bool empty() const { return lines == 0; }
};
PasteBlock parsePasteText(const QString &text);
// Whether the paste must ask first: a selection of more than one cell whose size differs.
bool pasteNeedsQuestion(const QRect &gridSelection, const PasteBlock &block);
// The map area a paste at the selection's top-left cell writes (clipped to the visible map).
QRect pasteArea(const QRect &gridSelection, const PasteBlock &block, const KMapAccess &map);
// Writes the block from the selection's top-left cell (values limited to 0..255, cells outside
// the visible map skipped); the hidden row follows. Returns the new grid selection, clipped to
// the grid (rowCount x colCount cells, headers included).
QRect kmapPaste(KMapAccess &map, const QRect &gridSelection, const PasteBlock &block, int rowCount, int colCount);

// The selection commands, within a grid of rowCount x colCount cells whose row 0 and column 0
// are headers.
QRect extendSelectionAround(const QRect &sel, int rowCount, int colCount);
QRect extendSelectionToRows(const QRect &sel, int colCount);
QRect extendSelectionToColumns(const QRect &sel, int rowCount);

} // namespace config
