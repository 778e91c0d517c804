#pragma once
// The cell painter of the auto-calibration page's four grids (sample counts, petrol map, the K
// map being built, the K differences), apart from the editor: the header cells as the K map
// draws them, each data cell as a picture tinted with its colour and an optional text, then the
// working point. GUI thread only.
#include "config/maps/MapPainters.h"

#include <functional>
#include <optional>

namespace config {

// What one data cell shows.
struct AutocalCell {
    QImage picture;
    QColor colour = Qt::white; // replaces the picture's key colour; the text's background
    bool tinted = true;        // false: the picture as it is, its centre pixel behind the text
    QString text;
};

struct AutocalPaint {
    const GridPictures *pictures = nullptr;
    QColor interfaceColour;
    std::function<int(int i)> rpmPoint; // header row: column c shows point c - 1
    std::function<double(int i)> axis;  // header column: row r shows axis r - 1
    std::function<AutocalCell(int row, int col, kit::TDrawGrid::DrawState state)> cell; // from 1
    std::optional<WorkingPoint> point;                                                  // none: no marker
};

void drawAutocalCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                     kit::TDrawGrid::DrawState state, const AutocalPaint &a);

} // namespace config
