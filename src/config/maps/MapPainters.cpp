/*
 * Paints the cells of the editor's map grids: K map, adaptivity, emission and temperature views. A
 * data cell gets its picture, at times tinted through the shared CellTintCache. Then comes the
 * working-point ball, clipped to the cell, and then the value on a box filled with a background
 * colour. Header texts come from the rpm and axis callbacks of each paint struct. Text widths come
 * from a per-font cache of advances held in static storage, which ties all painting to one thread.
 */
#include "config/maps/MapPainters.h"

#include "config/maps/CellTint.h"
#include "kit/controls/NumberText.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace config {

using kit::numbertext::fixedText;

namespace {
// The metrics of a font the grids draw their cells in, with the advance of every text drawn in
// it so far: a cell's text is then laid out once per paint, to be drawn.
struct TextMetrics {
    QFont font;
    QFontMetrics metrics;
    QHash<QString, int> advances;

    int advance(const QString &text)
    {
        // A text already measured in this font returns its stored advance without laying it out
        // again.
        if (const auto it = advances.constFind(text); it != advances.cend())
            return *it;
        // Clearing everything at 4096 entries bounds the memory. Later texts are measured again.
        if (advances.size() >= 4096) // the grids show a few hundred different texts
            advances.clear();
        const int a = metrics.horizontalAdvance(text);
        advances.insert(text, a);
        return a;
    }
};

// The metrics of the font, kept for the few fonts the grids use (GUI thread only).
TextMetrics &metricsOf(const QFont &font)
{
    // Each font gets one TextMetrics. The ninth font erases the first one added and destroys it,
    // so a reference must not be held across a call that may add a font.
    static std::vector<std::unique_ptr<TextMetrics>> fonts;
    for (const auto &m : fonts)
        if (m->font == font)
            return *m;
    if (fonts.size() >= 8)
        fonts.erase(fonts.begin());
    // unique_ptr keeps each TextMetrics at a fixed address while the vector grows, so references
    // stay valid until that entry is erased.
    fonts.push_back(std::make_unique<TextMetrics>(TextMetrics{font, QFontMetrics(font), {}}));
    return *fonts.back();
}

// The text in its box with the brush colour behind it (as a cell's text is drawn).
void drawTextBox(QPainter &p, const QRect &box, const QString &text, const QColor &brush, const QColor &font)
{
    p.fillRect(box, brush);
    p.setPen(font);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// "12" pictures serve grids of more than 7 columns.
bool wide(const kit::TDrawGrid &grid) { return grid.ColCount() > 7; }
} // namespace

void drawCentred(QPainter &p, const QRect &r, const QString &text, const QColor &brush, const QColor &font)
{
    if (text.isEmpty())
        return;
    TextMetrics &m = metricsOf(p.font());
    const int w = m.advance(text);
    const int h = m.metrics.height();
    // The box is exactly the size of the text and centred in the cell: a 12-pixel text in a
    // 40-pixel-wide cell starts at left + 14.
    drawTextBox(p, QRect(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h), text, brush, font);
}

void drawPicture(QPainter &p, const QRect &r, const QImage &picture)
{
    if (!picture.isNull())
        p.drawImage(r, picture);
}

bool selectedOrFocused(kit::TDrawGrid::DrawState s)
{
    return s.testFlag(kit::TDrawGrid::Selected) || s.testFlag(kit::TDrawGrid::Focused);
}

void setFontSize(QPainter &p, int pointSize)
{
    // Returning early on an equal size avoids building and setting a new font for every cell.
    if (p.font().pointSize() == pointSize)
        return;
    QFont font = p.font();
    font.setPointSize(pointSize);
    p.setFont(font);
}

void drawWorkingPoint(QPainter &p, const kit::TDrawGrid &grid, const WorkingPoint &point, const GridPictures &pictures,
                      const QRect &cell)
{
    // The ball's top-left corner lies 8 pixels above and left of the cursor position.
    const int x = point.cursor.x() - 8;
    const int y = point.cursor.y() - 8;
    // A ball whose top-left falls within the corner header cell's width and height is drawn in no
    // cell.
    if (x <= grid.colWidth(0) && y <= grid.rowHeight(0))
        return;
    const QImage &ball = point.onGas ? pictures.greenBall : pictures.redBall;
    // Cells the ball does not touch skip the save, clip and restore.
    if (ball.isNull() || !cell.intersects(QRect(QPoint(x, y), ball.size())))
        return;
    // save/restore limits the clip to this call, so later drawing with the same painter is not
    // clipped to this cell.
    p.save();
    p.setClipRect(cell, Qt::IntersectClip);
    p.drawImage(QPoint(x, y), ball);
    p.restore();
}

void drawKMapHeaderCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                        const GridPictures &pictures, const QColor &interfaceColour,
                        const std::function<int(int i)> &rpmPoint, const std::function<double(int i)> &axis,
                        const WorkingPoint *point)
{
    // The wide header picture is used only for columns other than column 0.
    drawPicture(p, rect, wide(grid) && col != 0 ? pictures.fixedCell12 : pictures.fixedCell);
    if (point)
        drawWorkingPoint(p, grid, *point, pictures, rect);
    // The rpm header is rounded down to tens by integer division: 1234 shows 1230.
    QString text;
    if (row == 0 && col > 0)
        text = QString::number(rpmPoint(col - 1) / 10 * 10);
    else if (col == 0 && row > 0)
        text = fixedText(axis(row - 1), 3, 2, QLocale());
    drawCentred(p, rect, text, interfaceColour, Qt::white);
}

void drawKMapCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                  kit::TDrawGrid::DrawState state, const KMapPaint &k)
{
    const GridPictures &pic = *k.pictures;
    setFontSize(p, grid.font().pointSize());
    // The Fixed draw state, not the position, decides which cells are headers here.
    if (state.testFlag(kit::TDrawGrid::Fixed)) {
        drawKMapHeaderCell(p, grid, col, row, rect, pic, k.interfaceColour, k.rpmPoint, k.timePoint, &k.point);
    } else {
        // The cell callback takes map coordinates, so the grid's row and column drop by one.
        const unsigned v = unsigned(k.cell(row - 1, col - 1));
        // The selection picture is shown only while the grid is active. An inactive grid shows
        // every cell tinted.
        if (selectedOrFocused(state) && k.active) {
            const QImage &sel = wide(grid) ? pic.cellSel12 : pic.cellSel;
            drawPicture(p, rect, sel);
            drawWorkingPoint(p, grid, k.point, pic, rect);
            drawCentred(p, rect, QString::number(v), centrePixel(sel), Qt::black);
        } else {
            // With min 0 and max 255, a value of 255 gives level 128, the deepest tint, and 0
            // gives 255.
            const QColor tint = tintColour(tintLevel(v, k.min, k.max), k.interfaceColour, k.coloured);
            drawPicture(p, rect, cellTintCache().tinted(wide(grid) ? pic.cell12 : pic.cell, tint));
            drawWorkingPoint(p, grid, k.point, pic, rect);
            drawCentred(p, rect, QString::number(v), tint, Qt::black);
        }
    }
}

void drawAdaptCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                   kit::TDrawGrid::DrawState state, const AdaptPaint &a)
{
    const GridPictures &pic = *a.pictures;
    // A positive point size in a.font overrides the grid's font size.
    setFontSize(p, a.font.pointSize() > 0 ? a.font.pointSize() : grid.font().pointSize());
    if (row == 0 || col == 0) {
        drawPicture(p, rect, wide(grid) && col != 0 ? pic.fixedCell12 : pic.fixedCell);
        drawWorkingPoint(p, grid, a.point, pic, rect);
        // Each adaptivity column averages two rpm points: column 1 averages points 0 and 1, so
        // 1000 and 1500 show 1250.
        QString text;
        if (col == 0 && row > 0)
            text = fixedText(a.timePoint(row - 1), 3, 2, QLocale());
        else if (row == 0 && col > 0)
            text = QString::number((a.rpmPoint(2 * col - 2) + a.rpmPoint(2 * col - 1)) >> 1);
        drawCentred(p, rect, text, a.interfaceColour, Qt::white);
    } else {
        const QString text = QString::number(a.cell(row - 1, col - 1));
        if (selectedOrFocused(state) && a.active) {
            const QImage &sel = wide(grid) ? pic.cellSel12 : pic.cellSel;
            drawPicture(p, rect, sel);
            drawWorkingPoint(p, grid, a.point, pic, rect);
            drawCentred(p, rect, text, centrePixel(sel), Qt::black);
        } else {
            const QColor white(255, 255, 255);
            // The white fill shows through any transparent pixels of the tinted picture.
            p.fillRect(rect, white);
            drawPicture(p, rect, cellTintCache().tinted(wide(grid) ? pic.cell12 : pic.cell, white));
            drawWorkingPoint(p, grid, a.point, pic, rect);
            drawCentred(p, rect, text, white, Qt::black);
        }
    }
}

void drawEmissionCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                      kit::TDrawGrid::DrawState state, const EmissionPaint &e)
{
    const GridPictures &pic = *e.pictures;
    // No font size is set in this painter, so the painter's current font is used, and headers
    // always take the wide picture.
    if (state.testFlag(kit::TDrawGrid::Fixed)) {
        drawPicture(p, rect, pic.fixedCell12);
        drawWorkingPoint(p, grid, e.point, pic, rect);
        QString text;
        if (row == 0 && col > 0)
            text = QString::number(unsigned(e.rpmPoint(col - 1)));
        else if (col == 0 && row > 0)
            text = fixedText(e.mapPoint(row - 1), 4, 3, QLocale());
        drawCentred(p, rect, text, e.interfaceColour, Qt::white);
    } else {
        // value takes grid coordinates, unlike the other painters' cell callbacks.
        const double v = e.value(row, col);
        // Signed types drop the fraction toward zero: 12.7 shows "12" and -3.9 shows "-3".
        const QString text = e.signedType ? QString::number(std::trunc(v), 'f', 0) : fixedText(v, 3, 2, QLocale());
        if (selectedOrFocused(state) && e.active) {
            drawPicture(p, rect, pic.selected);
            drawWorkingPoint(p, grid, e.point, pic, rect);
            drawCentred(p, rect, text, centrePixel(pic.selected), Qt::black);
        } else {
            drawPicture(p, rect, pic.cell12);
            drawWorkingPoint(p, grid, e.point, pic, rect);
            drawCentred(p, rect, text, Qt::white, Qt::black);
        }
    }
}

void drawTempCell(QPainter &p, const kit::TDrawGrid &, int col, int row, const QRect &rect,
                  kit::TDrawGrid::DrawState state, const TempPaint &t)
{
    const GridPictures &pic = *t.pictures;
    // Grid columns run opposite to the table index: column 8 is index 0 and column 1 is index 7.
    const int index = 8 - col;
    if (row == 1) {
        // The correction is shown less 100: a stored 103 reads 3 and 95 reads -5.
        const QString text = QString::number(t.correction(index) - 100);
        if (selectedOrFocused(state) && t.active) {
            drawPicture(p, rect, pic.selTemp);
            drawCentred(p, rect, text, centrePixel(pic.selTemp), Qt::black);
        } else {
            drawPicture(p, rect, pic.cellTemp);
            drawCentred(p, rect, text, Qt::white, Qt::black);
        }
        return;
    }
    // The live column takes the data-cell picture and a white text box, and the other columns use
    // the header colours.
    const bool live = col == t.liveColumn;
    drawPicture(p, rect, live ? pic.cellTemp : pic.fixedTemp);
    // Column 8 shows beyondText in place of point 0.
    const QString text = col == 8 ? t.beyondText : QString::number(t.point(index));
    TextMetrics &m = metricsOf(p.font());
    const int w = m.advance(text);
    const int h = m.metrics.height();
    // The text is right-aligned 10 pixels in from the cell's right edge. In a cell spanning 0..49,
    // a 20-pixel text spans 20..39.
    drawTextBox(p, QRect(rect.right() + 1 - 10 - w, rect.top() + (rect.height() - h) / 2, w, h), text,
                live ? QColor(Qt::white) : t.interfaceColour, live ? Qt::black : Qt::white);
}

} // namespace config
