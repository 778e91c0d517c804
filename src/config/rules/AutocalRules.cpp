/*
 * Finds where the rpm and load thresholds fall on the sample-count grid, sorts each cell into its
 * area, and places each area's overlay. areaOf and overlayGeometry only read the indices that
 * thresholds returns, so the thresholds must be computed first.
 */
#include "config/rules/AutocalRules.h"

#include <algorithm>

namespace config::autocal {

int thresholdColumn(int threshold, int columns, const std::function<int(int i)> &rpmPoint)
{
    // With breakpoints 800, 1200 and 1600 and a threshold of 1000, the result is column 2, because
    // breakpoint 1 is the first to reach it.
    for (int i = 1; i < columns; ++i)
        if (rpmPoint(i - 1) >= threshold)
            return i;
    return columns;
}

int thresholdRow(int threshold, int from, int rows, const std::function<double(int i)> &load)
{
    for (int j = std::max(1, from); j < rows; ++j)
        if (double(threshold) <= load(j - 1) * 1000.0)
            return j;
    return rows;
}

Thresholds thresholds(int rpmThreshold, int mapThreshold, int columns, int rows,
                      const std::function<int(int i)> &rpmPoint, const std::function<double(int i)> &load)
{
    Thresholds t;
    t.rpmColumn = thresholdColumn(rpmThreshold, columns, rpmPoint);
    t.mapRow = thresholdRow(mapThreshold, 1, rows, load);
    t.highMapRow = thresholdRow(HighMapThreshold, t.mapRow, rows, load);
    return t;
}

int areaOf(int row, int col, const Thresholds &t)
{
    const int side = col < t.rpmColumn ? 0 : 1;
    // Header row 0 and every row before mapRow fall in band 0; a band-1 cell right of the rpm
    // column is area 3.
    const int band = row >= t.highMapRow ? 2 : row < t.mapRow ? 0 : 1;
    return 2 * band + side;
}

bool areaComplete(int storedCount, int liveCount, bool connected) { return connected && storedCount <= liveCount; }

OverlayGeometry overlayGeometry(int k, QSize cell, int columns, int rows, const Thresholds &t, QPoint origin)
{
    const int w = cell.width();
    const int h = cell.height();
    const int c = t.rpmColumn;
    const int m = t.mapRow;
    const int M = t.highMapRow;
    const bool even = k % 2 == 0;
    OverlayGeometry g;
    int left, width;
    if (even) {
        // Even areas span data columns 1 to c - 1, one cell in from the header: with w = 40 and c
        // = 5 this gives left = origin + 40 and width 160.
        width = w * (c - 1);
        left = origin.x() + w;
    } else {
        width = w * (columns - c);
        left = origin.x() + w * c;
    }
    int top, height;
    if (k < 2) {
        height = h * (m - 1);
        top = origin.y() + h;
    } else if (k < 4) {
        height = h * (M - m);
        top = origin.y() + h * m;
    } else {
        height = h * (rows - M);
        top = origin.y() + h * M;
    }
    width = std::max(0, width);
    height = std::max(0, height);
    g.outer = QRect(left, top, width, height);
    // The inner panel starts 4 px in and reaches the outer's right edge on even areas and its
    // bottom in bands 0-1; otherwise it stops 4 px short.
    g.inner = QRect(4, 4, std::max(0, width - (even ? 4 : 8)), std::max(0, height - (k < 4 ? 4 : 8)));
    return g;
}

QColor sampleColour(int n, int t, bool connected)
{
    if (!connected)
        return Qt::white;
    // With t = 5, t / 2 is 2, so n = 2 is already yellow; with t = 0, every non-negative n is
    // green.
    if (n >= t)
        return SampledColour;
    if (n >= t / 2)
        return HalfSampledColour;
    return Qt::white;
}

} // namespace config::autocal
