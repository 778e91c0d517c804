#pragma once
// The cell painters of the option pages' grids: the two one-row grids of the EMISSIONI page
// (enrichment per rpm column and the level's maximum difference), the injection-sequence grid
// and the split-fuel grid of the BENZINA page. Like MapPainters.h, each takes the grid, the
// cell and what it shows as plain values, so a painter can be tested on its own. GUI thread only.
#include "config/maps/MapPainters.h"

#include <functional>

namespace config {

// A one-row grid: column 0 is the header with its text, column c >= 1 shows element c - 1.
struct OneRowPaint : GridPaint { // pictures: fixedCell12, cell12, selected
    QString header;              // column 0
    std::function<QString(int i)> text;
};
void drawOneRowCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                    kit::TDrawGrid::DrawState state, const OneRowPaint &o);

// The injection-sequence grid (9 x 3): row 0 the column numbers 1-8, column 0 the row titles,
// row 1 the petrol cylinder ("A" + a, a = row 0 entry of the column), row 2 the gas injectors
// of that cylinder (the mask text). A column without a cylinder (182, or anything outside
// 0..7) is grey and shows no text.
struct SequencePictures {
    QImage fixed, fixedLarge, cell, gray;
};
struct SequencePaint {
    const SequencePictures *pictures = nullptr;
    QColor interfaceColour;
    QString petrolTitle, gasTitle;                // row 1 and row 2 of column 0
    std::function<int(int row, int index)> entry; // the sequence, rows 0 and 1
    std::function<QString(int mask)> maskText;
};
void drawSequenceCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                      const SequencePaint &s);

// The split-fuel grid (10 x 2, no headers): row 0 the loads (bar, 2 decimals) on the header
// look except the live column, row 1 the values (percent).
struct SplitFuelPaint : GridPaint { // pictures: fixedTemp, cellTemp, selTemp
    int liveColumn = -1;            // the column of the live gas pressure
    std::function<double(int i)> load;
    std::function<int(int i)> value;
};
void drawSplitFuelCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                       kit::TDrawGrid::DrawState state, const SplitFuelPaint &s);

} // namespace config
