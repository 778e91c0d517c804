/*
 * Computes the bounds that split each map axis into cells, then maps live values onto cells and
 * pixel cursors. Each builder places the inner bounds midway between neighbouring breakpoints,
 * sets the first bound to 0 and extends the last by a fixed or repeated step. cellOf,
 * splitFuelColumn and tempCorrectionColumn search those bounds, and cursorOnAxis and
 * zoneMarkerOffset turn a value inside its cell into a pixel offset, scaling each half of the cell
 * separately around its breakpoint. None of the functions keeps any state.
 */
#include "config/editor/ConfigCells.h"

#include <algorithm>
#include <cmath>

namespace config::cells {

// Points {1000, 2000, 3000} give {0, 1500, 2500, 3500}; integer division truncates odd midpoints,
// and empty input gives {0}.
std::vector<int> kMapRpmBounds(std::span<const int> p)
{
    const int c = int(p.size());
    std::vector<int> b(std::size_t(c) + 1, 0);
    for (int k = 1; k < c; ++k)
        b[k] = (p[k - 1] + p[k]) / 2;
    if (c >= 1)
        b[c] = b[c - 1] + 1000;
    return b;
}

std::vector<double> kMapTimeBounds(std::span<const double> t)
{
    const int r = int(t.size());
    std::vector<double> b(std::size_t(r) + 1, 0.0);
    // Times {1, 3} give {0, 2, 4.5}.
    for (int k = 1; k < r; ++k)
        b[k] = (t[k - 1] + t[k]) * 0.5;
    if (r >= 1)
        b[r] = b[r - 1] + 2.5;
    return b;
}

std::vector<int> pairedBounds(std::span<const int> b, int pairs)
{
    std::vector<int> out;
    // Takes every second bound from index 0, at most pairs + 1 of them, stopping early when the
    // bounds run out; nine bounds with pairs 4 give b0, b2, b4, b6, b8, and a negative pairs gives
    // b0 alone.
    for (std::size_t k = 0; k <= std::size_t(std::max(0, pairs)) && 2 * k < b.size(); ++k)
        out.push_back(b[2 * k]);
    return out;
}

std::vector<int> emissionRpmBounds(std::span<const int> p) { return kMapRpmBounds(p); }

std::vector<double> emissionMapBounds(std::span<const double> m)
{
    const int n = int(m.size());
    std::vector<double> b(std::size_t(n) + 1, 0.0);
    for (int k = 1; k < n; ++k)
        b[k] = (m[k - 1] + m[k]) * 0.5;
    if (n >= 1)
        b[n] = b[n - 1] + 0.5;
    return b;
}

std::vector<double> emissionTimeBounds(std::span<const double> q)
{
    const int n = int(q.size());
    std::vector<double> b(std::size_t(n) + 1, 0.0);
    for (int k = 1; k < n; ++k)
        b[k] = (q[k - 1] + q[k]) * 0.5;
    // Points {1, 3} give {0, 2, 4}; with a single point the last bound stays 0, because the
    // repeated step needs two earlier bounds.
    if (n >= 2)
        b[n] = b[n - 1] + (b[n - 1] - b[n - 2]);
    return b;
}

std::vector<double> splitFuelMidpoints(std::span<const double> loads)
{
    std::vector<double> m;
    // At most nine midpoints, fewer when loads has under ten entries.
    for (std::size_t i = 0; i + 1 < loads.size() && i < 9; ++i)
        m.push_back((loads[i] + loads[i + 1]) * 0.5);
    return m;
}

template <class T>
static int cellOfT(T value, std::span<const T> b)
{
    // n + 1 bounds make n cells; fewer than two bounds always give cell 0.
    const int n = int(b.size()) - 1;
    if (n <= 0)
        return 0;
    // With bounds {0, 1500, 2500, 3500}: 1500 is cell 1, 4000 and 3500 are both cell 2, and a
    // value below 0 is cell 0.
    if (value > b[n])
        return n - 1;
    for (int i = 0; i < n; ++i)
        if (value < b[i + 1])
            return i;
    return n - 1;
}

int cellOf(double value, std::span<const double> bounds) { return cellOfT<double>(value, bounds); }
int cellOf(int value, std::span<const int> bounds) { return cellOfT<int>(value, bounds); }

int splitFuelColumn(double p, std::span<const double> mid)
{
    // Fewer than nine midpoints give column 9 for any p; a p equal to mid[8] also reaches 9,
    // through the loop.
    if (mid.size() < 9 || p > mid[8])
        return 9;
    for (int r = 0; r <= 8; ++r)
        if (p < mid[r])
            return r;
    return 9;
}

int tempCorrectionColumn(int t, std::span<const int> bp)
{
    // Scans from bp[8] back toward bp[0], so column r matches breakpoint 8 - r; fewer than nine
    // breakpoints give column 8.
    if (bp.size() < 9 || bp[1] < t)
        return 8;
    for (int r = 0; r <= 8; ++r)
        if (bp[8 - r] >= t)
            return r;
    return 8;
}

// A zero-width span yields 0, which puts the cursor at the span's start.
static double fraction(double num, double den) { return den == 0.0 ? 0.0 : num / den; }

int cursorInCell(double value, double lo, double p, double hi, int start, int half)
{
    double pos;
    // At or below the breakpoint the value maps into the first half, above it into the second;
    // with lo 0, p 1000, hi 1500, start 100 and half 20, value 500 gives 110 and value 1250 gives
    // 130.
    if (p >= value)
        pos = half * fraction(value - lo, p - lo) + start;
    else
        pos = half * fraction(value - p, hi - p) + start + half;
    return int(std::trunc(pos));
}

template <class T>
static int cursorAlong(T value, std::span<const T> bounds, int index, double p, int start, int end)
{
    // bounds must be non-empty and index + 1 must lie inside it; the half width is truncated, so a
    // 41-pixel cell uses 20.
    if (value > bounds.back())
        return end;
    const auto i = std::size_t(index);
    return cursorInCell(value, bounds[i], p, bounds[i + 1], start, (end - start) / 2);
}

int cursorOnAxis(double value, std::span<const double> bounds, int index, double p, int start, int end)
{
    return cursorAlong(value, bounds, index, p, start, end);
}

int cursorOnAxis(int value, std::span<const int> bounds, int index, double p, int start, int end)
{
    return cursorAlong(value, bounds, index, p, start, end);
}

int zoneMarkerOffset(double time, double lo, double p, double hi, int j, int s)
{
    // With s 30, j 2, lo 0, p 2, hi 4 and time 3: h is 15, giving 15 x 0.5 + 60 + 15 = 82.5,
    // truncated to 82.
    const int h = s / 2;
    double pos;
    if (time <= p)
        pos = h * fraction(time - lo, p - lo) + s * j;
    else
        pos = h * fraction(time - p, hi - p) + s * j + h;
    return int(std::trunc(pos));
}

} // namespace config::cells
