/*
 * Paints one cell of the option pages' one-row, injection-sequence and split-fuel grids from the
 * values the caller passes in, never reading the grids' data. Each painter chooses a header,
 * selected or plain look from the column, row and draw state, stretches that picture over the
 * cell, then centres the text on a box of matching colour.
 */
#include "config/maps/OptionGridPainters.h"

#include "config/maps/CellTint.h"
#include "kit/controls/NumberText.h"

#include <QPainter>

namespace config {

namespace {
const QColor White(255, 255, 255);
} // namespace

void drawOneRowCell(QPainter &p, const kit::TDrawGrid &, int col, int, const QRect &rect,
                    kit::TDrawGrid::DrawState state, const OneRowPaint &o)
{
    const GridPictures &pic = *o.pictures;
    if (col == 0) {
        drawPicture(p, rect, pic.fixedCell12);
        drawCentred(p, rect, o.header, o.interfaceColour, Qt::white);
        return;
    }
    const QString text = o.text(col - 1);
    // A selection shows only while the grid is the form's active control; the text box takes
    // centrePixel of the selection picture so that it blends into it.
    if (selectedOrFocused(state) && o.active) {
        drawPicture(p, rect, pic.selected);
        drawCentred(p, rect, text, centrePixel(pic.selected), Qt::black);
    } else {
        p.fillRect(rect, White);
        drawPicture(p, rect, cellTintCache().tinted(pic.cell12, White));
        drawCentred(p, rect, text, White, Qt::black);
    }
}

void drawSequenceCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                      const SequencePaint &s)
{
    if (col == 0 && row == 0)
        return;
    const SequencePictures &pic = *s.pictures;
    setFontSize(p, grid.font().pointSize());
    if (row == 0) {
        drawPicture(p, rect, pic.fixed);
        drawCentred(p, rect, QString::number(col), s.interfaceColour, Qt::white);
        return;
    }
    if (col == 0) {
        drawPicture(p, rect, pic.fixedLarge);
        drawCentred(p, rect, row == 1 ? s.petrolTitle : s.gasTitle, s.interfaceColour, Qt::white);
        return;
    }
    const int a = s.entry(0, col - 1);
    if (a < 0 || a > 7) {
        const QColor grey(192, 192, 192);
        p.fillRect(rect, grey);
        drawPicture(p, rect, pic.gray);
        return;
    }
    p.fillRect(rect, White);
    drawPicture(p, rect, pic.cell);
    // Row 2 looks the gas mask up by the column's cylinder, not by the column: column 3 with a = 5
    // shows "F" in row 1 and maskText(entry(1, 5)) in row 2.
    const QString text = row == 1 ? QString(QChar(u'A' + a)) : s.maskText(s.entry(1, a));
    drawCentred(p, rect, text, White, Qt::black);
}

void drawSplitFuelCell(QPainter &p, const kit::TDrawGrid &, int col, int row, const QRect &rect,
                       kit::TDrawGrid::DrawState state, const SplitFuelPaint &s)
{
    const GridPictures &pic = *s.pictures;
    if (row == 0) {
        // With no header column, col indexes the loads directly; the live column takes the
        // value-cell look so that the current pressure stands out.
        const QString text = kit::numbertext::fixedText(s.load(col), 15, 2, QLocale());
        if (col == s.liveColumn) {
            drawPicture(p, rect, pic.cellTemp);
            drawCentred(p, rect, text, White, Qt::black);
        } else {
            drawPicture(p, rect, pic.fixedTemp);
            drawCentred(p, rect, text, s.interfaceColour, Qt::white);
        }
        return;
    }
    const QString text = QString::number(s.value(col));
    if (selectedOrFocused(state) && s.active) {
        drawPicture(p, rect, pic.selTemp);
        drawCentred(p, rect, text, centrePixel(pic.selTemp), Qt::black);
    } else {
        drawPicture(p, rect, pic.cellTemp);
        drawCentred(p, rect, text, White, Qt::black);
    }
}

} // namespace config
