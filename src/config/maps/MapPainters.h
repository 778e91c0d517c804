#pragma once
// The cell painters of the editor's map grids (K map, adaptivity, lambda targets, temperature
// corrections), apart from the editor: each takes the grid, the cell and what it shows as plain
// values, so a painter can be tested and measured on its own. GUI thread only.
#include "kit/controls/DrawGrid.h"

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPoint>

#include <functional>

namespace config {

// The pictures of the grids (the editor's images).
struct GridPictures {
    QImage fixedCell, fixedCell12;       // header cells
    QImage cell, cell12;                 // value cells, key colour where the tint goes
    QImage cellSel, cellSel12;           // focused selection of the K map and adaptivity grids
    QImage selected;                     // focused selection of the lambda-target grid
    QImage fixedTemp, cellTemp, selTemp; // temperature grids
    QImage greenBall, redBall;           // working point
};

// The pieces every cell painter of the editor draws with.
// The text centred in r, its box filled with the brush colour first; nothing for an empty text.
void drawCentred(QPainter &p, const QRect &r, const QString &text, const QColor &brush, const QColor &font);
// The picture stretched into r; nothing for a null picture.
void drawPicture(QPainter &p, const QRect &r, const QImage &picture);
// The cell is selected or has the focus.
bool selectedOrFocused(kit::TDrawGrid::DrawState s);
// The painter's font at the given point size (the grid's, for the text of its cells).
void setFontSize(QPainter &p, int pointSize);

// The working point as the grids draw it.
struct WorkingPoint {
    QPoint cursor;      // pixels inside the grid
    bool onGas = false; // bit 4 of the live status word
};
// The ball with its top-left corner at cursor - (8, 8), unless that lies over the header corner
// (x - 8 within column 0 and y - 8 within row 0): the part of it inside `cell`. Each cell draws
// it over its picture and under its text, so that the ball never hides a cell's number.
void drawWorkingPoint(QPainter &p, const kit::TDrawGrid &grid, const WorkingPoint &point, const GridPictures &pictures,
                      const QRect &cell);

// What every grid painter of the editor takes: the pictures, the interface colour and whether
// the grid is the form's active control.
struct GridPaint {
    const GridPictures *pictures = nullptr;
    QColor interfaceColour;
    bool active = false;
};

// The K map.
struct KMapPaint : GridPaint {
    unsigned min = 255, max = 0; // colour range
    bool coloured = true;        // "Celle colorate"
    WorkingPoint point;
    std::function<int(int row, int col)> cell;
    std::function<int(int i)> rpmPoint;
    std::function<double(int i)> timePoint;
};
void drawKMapCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                  kit::TDrawGrid::DrawState state, const KMapPaint &k);
// A header cell as the K map draws it: rpm point c - 1 (to 10 rpm) over column c, axis value
// r - 1 (two decimals) beside row r, nothing in the corner.
// With a working point, its ball is drawn between the picture and the text.
void drawKMapHeaderCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                        const GridPictures &pictures, const QColor &interfaceColour,
                        const std::function<int(int i)> &rpmPoint, const std::function<double(int i)> &axis,
                        const WorkingPoint *point = nullptr);

// The adaptivity grid: column c (from 1) covers the K-map rpm breakpoints 2c - 2 and 2c - 1.
struct AdaptPaint : GridPaint {
    WorkingPoint point;
    QFont font; // the K map's font
    std::function<int(int row, int col)> cell;
    std::function<int(int i)> rpmPoint;
    std::function<double(int i)> timePoint;
};
void drawAdaptCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                   kit::TDrawGrid::DrawState state, const AdaptPaint &a);

// The lambda-target grid: row 1 the one-row table, rows 2-4 rows 0-2 of the table by pressure.
struct EmissionPaint : GridPaint {
    bool signedType = false;
    WorkingPoint point;
    std::function<double(int row, int col)> value; // grid row and column, both from 1
    std::function<int(int i)> rpmPoint;
    std::function<double(int i)> mapPoint;
};
void drawEmissionCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                      kit::TDrawGrid::DrawState state, const EmissionPaint &e);

// A temperature-correction grid: column c shows index 8 - c; row 0 the breakpoints ("Oltre" in
// column 8), row 1 the corrections as raw - 100.
struct TempPaint : GridPaint {
    int liveColumn = -1;
    QString beyondText; // text 314
    std::function<int(int i)> point;
    std::function<int(int i)> correction;
};
void drawTempCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                  kit::TDrawGrid::DrawState state, const TempPaint &t);

} // namespace config
