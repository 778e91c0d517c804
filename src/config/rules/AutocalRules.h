#pragma once
// The auto-calibration page's geometry and colours as pure functions.
//
// The sample-count grid has a header row and a header column around 18 load rows x 12 rpm
// columns (grid indices count from the header, so data cell (r - 1, c - 1) is grid cell (r, c)).
// One rpm threshold and two load thresholds cut it into six areas: area = 2 x band + side, side
// 0 left of the rpm threshold's column, band 0 above the low load threshold's row, band 2 from
// the high one down. Area k is complete when the count the ECU asks for it (parameter 233
// element k) is not above its live value and the link is open.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace config::autocal {

// The load of the high threshold, thousandths of a bar.
inline constexpr int HighMapThreshold = 790;

// The cell colours of the page (red, green, blue).
inline const QColor SampledColour{132, 255, 132};     // enough samples; a row of 234 done
inline const QColor HalfSampledColour{245, 245, 62};  // half the samples; a map loaded from a file
inline const QColor IncompleteOverlay{204, 204, 204}; // an overlay's inner panel, area incomplete

// The grid indices of the three thresholds.
struct Thresholds {
    int rpmColumn = 0;  // the first column of rpm side 1
    int mapRow = 0;     // the first row of band 1
    int highMapRow = 0; // the first row of band 2 (never above mapRow)
};

// The first grid column i from 1 to columns - 1 whose rpm breakpoint i - 1 reaches threshold;
// columns when none does.
int thresholdColumn(int threshold, int columns, const std::function<int(int i)> &rpmPoint);
// The first grid row j from `from` (at least 1) to rows - 1 with threshold <= load(j - 1) x 1000
// (load in bar, compared in floating point); rows when none.
int thresholdRow(int threshold, int from, int rows, const std::function<double(int i)> &load);
// The three thresholds (rpm; low load in thousandths of a bar) on a grid of columns x rows.
Thresholds thresholds(int rpmThreshold, int mapThreshold, int columns, int rows,
                      const std::function<int(int i)> &rpmPoint, const std::function<double(int i)> &load);

// The area (0-5) of grid cell (row, col).
int areaOf(int row, int col, const Thresholds &t);
// Whether an area is complete: the stored count is not above the live one, with the link open.
bool areaComplete(int storedCount, int liveCount, bool connected);

// An arrow's position: the edge before cell `index` (cell size `cell`, grid client origin
// `origin`) less half the arrow's width, so the arrow's middle points at the edge.
inline int arrowPosition(int cell, int index, int origin, int arrowWidth)
{
    return cell * index + origin - arrowWidth / 2;
}

// The overlay of area k (0-5) and its inner panel (inside the overlay) on a grid of
// columns x rows whose cells are `cell` in size, the grid's client area starting at `origin`.
// Each overlay covers exactly the data cells of its area; an empty area gives an empty one.
struct OverlayGeometry {
    QRect outer;
    QRect inner;
};
OverlayGeometry overlayGeometry(int k, QSize cell, int columns, int rows, const Thresholds &t, QPoint origin);

// The colour of a sample-count cell: n at least t light green, at least t / 2 yellow, else
// white; white with the link closed.
QColor sampleColour(int n, int t, bool connected);

} // namespace config::autocal
