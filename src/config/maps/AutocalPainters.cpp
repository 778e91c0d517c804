/*
 * Paints one cell of an auto-calibration grid from the callbacks of an AutocalPaint. Row 0 and
 * column 0 go to the K map's header painter, and every other cell asks a.cell for its picture,
 * colour and text.
 */
#include "config/maps/AutocalPainters.h"

#include "config/maps/CellTint.h"

#include <QPainter>

namespace config {

void drawAutocalCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                     kit::TDrawGrid::DrawState state, const AutocalPaint &a)
{
    const GridPictures &pic = *a.pictures;
    setFontSize(p, grid.font().pointSize());
    // Header cells are found by position here, where drawKMapCell goes by the Fixed draw state.
    if (row == 0 || col == 0) {
        drawKMapHeaderCell(p, grid, col, row, rect, pic, a.interfaceColour, a.rpmPoint, a.axis,
                           a.point ? &*a.point : nullptr);
    } else {
        const AutocalCell c = a.cell(row, col, state);
        if (c.tinted) {
            drawPicture(p, rect, cellTintCache().tinted(c.picture, c.colour));
            // The marker is drawn between the picture and the text, so the text box stays on top
            // of it.
            if (a.point)
                drawWorkingPoint(p, grid, *a.point, pic, rect);
            drawCentred(p, rect, c.text, c.colour, Qt::black);
        } else {
            drawPicture(p, rect, c.picture);
            if (a.point)
                drawWorkingPoint(p, grid, *a.point, pic, rect);
            // An untinted cell takes its text background from the picture's centre pixel, so the
            // box matches the picture.
            drawCentred(p, rect, c.text, centrePixel(c.picture), Qt::black);
        }
    }
}

} // namespace config
