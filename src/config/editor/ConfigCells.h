#pragma once
// Cell bounds and live-cursor arithmetic of the editor's map grids, as pure functions.
//
// A value finds its cell among bounds b(0) < b(1) < ... < b(n): above b(n) the last cell;
// otherwise the first cell i with value < b(i+1); a value equal to b(n) (no cell matched)
// also takes the last cell. Inside a cell the breakpoint sits at the cell's centre and the
// bounds at its edges; a span of zero width (a breakpoint on its bound, an engine at rest)
// puts the cursor at the span's start instead of dividing by zero.
#include <span>
#include <vector>

namespace config::cells {

struct Bounds {
    std::vector<int> kMapRpm;               // entries 0..C
    std::vector<double> kMapTime;           // entries 0..R (ms)
    std::vector<int> emissionRpm;           // 13 entries
    std::vector<double> emissionMap;        // 5 entries (bar)
    std::vector<double> emissionTime;       // 5 entries (ms)
    std::vector<double> splitFuelMidpoints; // 9 entries (bar)
};

// K map: B(0) = 0, B(k) = (p(k-1) + p(k)) / 2 (integer), B(C) = B(C-1) + 1000.
std::vector<int> kMapRpmBounds(std::span<const int> rpmPoints);
// K map: T(0) = 0, T(k) = (t(k-1) + t(k)) x 0.5, T(R) = T(R-1) + 2.5 ms.
std::vector<double> kMapTimeBounds(std::span<const double> timePoints);
// The bounds of a grid whose column c covers the K-map columns 2c and 2c + 1: K-map bounds
// 0, 2, ..., 2 x pairs (as many as there are).
std::vector<int> pairedBounds(std::span<const int> kMapBounds, int pairs);
// Emission map: rpm as the K map's (12 points), pressure with a last step of 0.5 bar (4 points),
// time with a last step equal to the one before (4 points).
std::vector<int> emissionRpmBounds(std::span<const int> rpmPoints);
std::vector<double> emissionMapBounds(std::span<const double> mapPoints);
std::vector<double> emissionTimeBounds(std::span<const double> timePoints);
// Split fuel: midpoint i = (load i + load i+1) x 0.5 for i = 0..8.
std::vector<double> splitFuelMidpoints(std::span<const double> loads);

// The cell of value among bounds (size n + 1, n cells).
int cellOf(double value, std::span<const double> bounds);
int cellOf(int value, std::span<const int> bounds);
// The split-fuel column: the first r with p < mid[r] while p <= mid[8], else 9.
int splitFuelColumn(double p, std::span<const double> midpoints);
// The temperature-correction column: 8 when breakpoint 1 < t, else the first r with
// breakpoint (8 - r) >= t.
int tempCorrectionColumn(int t, std::span<const int> breakpoints);

// The cursor position inside a cell that starts at `start` with half width `half`: lo and hi
// are the cell's bounds and p its breakpoint. Truncated toward zero.
int cursorInCell(double value, double lo, double p, double hi, int start, int half);
// The cursor along one axis of a grid: value in cell `index` of bounds (size n + 1, n cells),
// p that cell's breakpoint, the cell's pixels from start to end (exclusive); a value beyond the
// last bound puts the cursor at end.
int cursorOnAxis(double value, std::span<const double> bounds, int index, double p, int start, int end);
int cursorOnAxis(int value, std::span<const int> bounds, int index, double p, int start, int end);
// The zone marker's offset for time in row j (s = the step between the zone inputs).
int zoneMarkerOffset(double time, double lo, double p, double hi, int j, int s);

} // namespace config::cells
