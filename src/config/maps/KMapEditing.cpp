/*
 * Applies the K-map editing rules to a KMapAccess, a pair of get/set callbacks. A grid selection
 * becomes a map area through mapArea. The area is snapshotted with kmapSnapshot, changed by
 * kmapApplyEdit or kmapPaste, and written back by kmapRestore. Every write to the last visible row
 * is copied into the hidden row below it. Copy text uses TAB between columns and CR LF between
 * rows, and paste accepts CR LF, CR or LF line ends.
 */
#include "config/maps/KMapEditing.h"

#include "data/UnitRules.h"
#include "data/iodata.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace config {

KMapAccess kmapOf(TStreamDati &data)
{
    KMapAccess m;
    m.rows = data.GetKMapRows();
    m.cols = data.GetKMapCols();
    // The lambdas capture data by reference, so the KMapAccess must not outlive it. rows and cols
    // are read once here and do not follow later changes.
    m.get = [&data](int row, int col) { return data.GetKMapCell(row, col); };
    m.set = [&data](int row, int col, int value) { data.SetKMapCell(row, col, unsigned(value)); };
    return m;
}

int kmapEditResult(int cell, int mode, int v)
{
    long double r;
    switch (mode) {
    case ModeAbsolute: r = std::abs(static_cast<long double>(v)); break;
    case ModeLinear: r = static_cast<long double>(cell) + v; break;
    default: r = static_cast<long double>(cell) * (1.0L + static_cast<long double>(v) / 100.0L); break;
    }
    // Clamping before truncation keeps the conversion in range. Cell 200 at +50 % gives 300,
    // written as 255, and mode 1 with cell 3 and v -10 gives 0.
    r = std::clamp(r, 0.0L, 255.0L);
    return std::clamp(units::truncExact(r), 0, 255);
}

int adaptivityEditResult(int cell, int mode, int v)
{
    const long double c = cell, d = v;
    switch (mode) {
    // Unlike kmapEditResult nothing is clamped here, so negative and large results pass through.
    case ModeAbsolute: return v;
    case ModeLinear: return units::truncExact(c + d);
    default: return units::truncExact(c * (1.0L + d / 100.0L));
    }
}

void KMapUndoStack::push(KMapUndoSnapshot snapshot)
{
    // The while keeps Depth an upper bound: with eight steps held, a push drops the oldest before
    // appending.
    while (int(m_steps.size()) >= Depth)
        m_steps.pop_front();
    m_steps.push_back(std::move(snapshot));
}

std::optional<KMapUndoSnapshot> KMapUndoStack::takeNewest()
{
    if (m_steps.empty())
        return std::nullopt;
    KMapUndoSnapshot s = std::move(m_steps.back());
    m_steps.pop_back();
    return s;
}

QRect mapArea(const QRect &gridSelection, const KMapAccess &map)
{
    // The shift by one skips the headers. Grid columns 1..3 of row 2 become map x 0..2, y 1, and
    // header cells land at -1, where the intersection cuts them away.
    const QRect area = gridSelection.normalized().translated(-1, -1);
    return area.intersected(QRect(0, 0, map.cols, map.rows));
}

KMapUndoSnapshot kmapSnapshot(const KMapAccess &map, const QRect &area, const QRect &selection)
{
    KMapUndoSnapshot s;
    s.selection = selection;
    // An empty area still keeps the selection, so undoing it restores only the selection.
    if (area.isEmpty())
        return s;
    for (int r = area.top(); r <= area.bottom(); ++r)
        for (int c = area.left(); c <= area.right(); ++c)
            s.entries.push_back({c, r, double(map.get(r, c))});
    return s;
}

namespace {
// The hidden row takes the value the last visible row holds now.
void followHiddenRow(KMapAccess &map, int col)
{
    // The guard keeps get from reading row -1 on a map with no visible rows.
    if (map.rows >= 1)
        map.set(map.rows, col, map.get(map.rows - 1, col));
}
} // namespace

void kmapApplyEdit(KMapAccess &map, const QRect &gridSelection, int mode, int v)
{
    const QRect area = mapArea(gridSelection, map);
    if (area.isEmpty())
        return;
    for (int r = area.top(); r <= area.bottom(); ++r)
        for (int c = area.left(); c <= area.right(); ++c) {
            map.set(r, c, kmapEditResult(map.get(r, c), mode, v));
            // Copying after each cell of the last row keeps the hidden row equal to it throughout
            // the loop.
            if (r == map.rows - 1)
                followHiddenRow(map, c);
        }
}

void kmapRestore(KMapAccess &map, const KMapUndoSnapshot &snapshot)
{
    // If a snapshot held one cell twice, the reverse order makes its first entry the value that
    // stays.
    for (auto it = snapshot.entries.rbegin(); it != snapshot.entries.rend(); ++it) {
        // The stored double is turned back into an int and limited to 0..255, like every other
        // write here.
        const int value = std::clamp(units::toInt32(it->value), 0, 255);
        map.set(it->row, it->col, value);
        if (it->row == map.rows - 1)
            followHiddenRow(map, it->col);
    }
}

void kmapRange(const KMapAccess &map, unsigned *min, unsigned *max)
{
    // These starting values make an empty map report min 255 above max 0, which tintLevel treats
    // as max <= min.
    unsigned lo = 255, hi = 0;
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.cols; ++c) {
            const unsigned v = unsigned(map.get(r, c));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    *min = lo;
    *max = hi;
}

QString kmapCopyText(const KMapAccess &map, const QRect &gridSelection)
{
    const QRect area = mapArea(gridSelection, map);
    QStringList lines;
    if (area.isEmpty())
        return QString();
    for (int r = area.top(); r <= area.bottom(); ++r) {
        QStringList values;
        for (int c = area.left(); c <= area.right(); ++c)
            values << QString::number(unsigned(map.get(r, c)));
        lines << values.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

PasteBlock parsePasteText(const QString &text)
{
    PasteBlock b;
    QString t = text;
    // CR LF and lone CR both become LF, so text from any platform splits into the same lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.isEmpty())
        return b;
    QStringList lines = t.split(QLatin1Char('\n'));
    // A trailing line end leaves one empty last line. It is dropped unless it is the only line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    b.lines = int(lines.size());
    // Only the first line sets the column count. After "1\t2\t3", the line "4\t5" gives 4, 5, 5,
    // because an unsplit rest repeats. "6\t7\t8\t9" puts "8\t9" into the third cell, which then
    // fails to parse.
    b.columns = 1 + int(lines.first().count(QLatin1Char('\t')));
    for (const QString &line : lines) {
        std::vector<std::optional<int>> row;
        QString rest = line;
        for (int k = 0; k < b.columns; ++k) {
            QString cell = rest;
            if (k + 1 < b.columns) {
                const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
                if (tab >= 0) {
                    cell = rest.left(tab);
                    rest = rest.mid(tab + 1);
                }
            }
            bool ok = false;
            // Empty or non-numeric text leaves the cell without a value, and kmapPaste skips such
            // a cell.
            const int v = cell.trimmed().toInt(&ok);
            row.push_back(ok ? std::optional<int>(v) : std::nullopt);
        }
        b.cells.push_back(std::move(row));
    }
    return b;
}

bool pasteNeedsQuestion(const QRect &gridSelection, const PasteBlock &block)
{
    const QRect s = gridSelection.normalized();
    // A selection of one cell or none pastes from that cell without asking.
    if (s.width() * s.height() <= 1)
        return false;
    return s.height() != block.lines || s.width() != block.columns;
}

QRect pasteArea(const QRect &gridSelection, const PasteBlock &block, const KMapAccess &map)
{
    const QRect s = gridSelection.normalized();
    // The block is anchored at the map cell under the selection's top-left grid cell.
    return QRect(s.left() - 1, s.top() - 1, block.columns, block.lines).intersected(QRect(0, 0, map.cols, map.rows));
}

QRect kmapPaste(KMapAccess &map, const QRect &gridSelection, const PasteBlock &block, int rowCount, int colCount)
{
    const QRect s = gridSelection.normalized();
    const int top = s.top() - 1;
    const int left = s.left() - 1;
    for (int j = 0; j < block.lines; ++j)
        for (int k = 0; k < block.columns; ++k) {
            const int r = top + j;
            const int c = left + k;
            // Cells outside the map and cells without a value keep their old value.
            if (r < 0 || r >= map.rows || c < 0 || c >= map.cols || !block.cells[j][k])
                continue;
            map.set(r, c, std::clamp(*block.cells[j][k], 0, 255));
            if (r == map.rows - 1)
                followHiddenRow(map, c);
        }
    // The returned selection is in grid coordinates. From grid (1, 1), a 3 x 2 block gives columns
    // 1..3 and rows 1..2, each capped at the grid's last row and column.
    const int right = std::min(left + block.columns, colCount - 1);
    const int bottom = std::min(top + block.lines, rowCount - 1);
    return QRect(QPoint(left + 1, top + 1), QPoint(right, bottom));
}

QRect extendSelectionAround(const QRect &sel, int rowCount, int colCount)
{
    QRect s = sel.normalized();
    // Each edge grows by one only while it stays off the header row or column and inside the grid.
    if (s.top() > 1)
        s.setTop(s.top() - 1);
    if (s.left() > 1)
        s.setLeft(s.left() - 1);
    if (s.bottom() < rowCount - 1)
        s.setBottom(s.bottom() + 1);
    if (s.right() < colCount - 1)
        s.setRight(s.right() + 1);
    return s;
}

QRect extendSelectionToRows(const QRect &sel, int colCount)
{
    QRect s = sel.normalized();
    // Column 1 is the first data column, so the header column stays outside the selection.
    s.setLeft(1);
    s.setRight(colCount - 1);
    return s;
}

QRect extendSelectionToColumns(const QRect &sel, int rowCount)
{
    QRect s = sel.normalized();
    s.setTop(1);
    s.setBottom(rowCount - 1);
    return s;
}

} // namespace config
