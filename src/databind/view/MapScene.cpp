#include "databind/view/MapScene.h"

namespace map3d {

Rgb ValueColor(double height, int smallest, int largest)
{
    double d = 255;
    if (smallest < largest)
        d = std::trunc((double(largest) - height * 10) * 127 / (double(largest) - double(smallest)) + 128);
    const double g = d / 255.0;
    return {1.0, g, g};
}

namespace {
double heightAt(const SceneInput &in, int col, int row)
{
    return in.points[size_t((col - 1) * in.rows + (row - 1))].height;
}

void tri(Scene &s, const SceneInput &in, const Vec3 &a, const Vec3 &b, const Vec3 &c, double h)
{
    s.triangles.push_back({a, b, c, ValueColor(h, in.smallest, in.largest), TriangleNormal(a, b, c)});
}

// A flat-shaded quad a, b, c, d as two triangles coloured by height h.
void quad(Scene &s, const SceneInput &in, const Vec3 &a, const Vec3 &b, const Vec3 &c, const Vec3 &d, double h)
{
    tri(s, in, a, b, c, h);
    tri(s, in, a, c, d, h);
}

// Around the point p of a cell: whether the next row (N) and the next column (E) exist, and
// the heights of p, N, E and the diagonal D (a missing neighbour has p's height).
struct Neighbours {
    bool hasN, hasE;
    double h, hN, hE, hD;
};
Neighbours neighboursOf(const SceneInput &in, int col, int row, const Vec3 &p)
{
    const bool hasN = row < in.rows;
    const bool hasE = col < in.cols;
    const double h = p.y;
    const double hN = hasN ? heightAt(in, col, row + 1) : h;
    const double hE = hasE ? heightAt(in, col + 1, row) : h;
    return {hasN, hasE, h, hN, hE, hasN && hasE ? heightAt(in, col + 1, row + 1) : h};
}
} // namespace

void DrawCellSurface(Scene &s, const SceneInput &in, int col, int row, const Vec3 &p, double cs, double rs)
{
    const auto [hasN, hasE, h, hN, hE, hD] = neighboursOf(in, col, row, p);
    const double x = p.x, z = p.z;
    if (hasN && hasE) {
        const Vec3 E{x + cs, hE, z}, D{x + cs, hD, z + rs}, N{x, hN, z + rs};
        const Vec3 C{x + cs / 2, (h + hE + hD + hN) / 4, z + rs / 2};
        const Vec3 PE{x + cs / 2, (h + hE) / 2, z}, ED{x + cs, (hE + hD) / 2, z + rs / 2};
        const Vec3 DN{x + cs / 2, (hN + hD) / 2, z + rs}, NP{x, (h + hN) / 2, z + rs / 2};
        tri(s, in, p, C, PE, h);
        tri(s, in, PE, C, E, hE);
        tri(s, in, E, C, ED, hE);
        tri(s, in, ED, C, D, hD);
        tri(s, in, D, C, DN, hD);
        tri(s, in, DN, C, N, hN);
        tri(s, in, N, C, NP, hN);
        tri(s, in, NP, C, p, h);
    } else if (hasE) { // last row: the strip towards E, continued half a row beyond
        const double far = z + rs / 2;
        const double mid = (h + hE) / 2;
        quad(s, in, p, {x, h, far}, {x + cs / 2, mid, far}, {x + cs / 2, mid, z}, h);
        quad(s, in, {x + cs / 2, mid, z}, {x + cs / 2, mid, far}, {x + cs, hE, far}, {x + cs, hE, z}, hE);
    } else if (hasN) { // last column: the strip towards N, continued half a column beyond
        const double far = x + cs / 2;
        const double mid = (h + hN) / 2;
        quad(s, in, p, {x, mid, z + rs / 2}, {far, mid, z + rs / 2}, {far, h, z}, h);
        quad(s, in, {x, mid, z + rs / 2}, {x, hN, z + rs}, {far, hN, z + rs}, {far, mid, z + rs / 2}, hN);
    } else { // the last point keeps its height both ways
        quad(s, in, p, {x, h, z + rs / 2}, {x + cs / 2, h, z + rs / 2}, {x + cs / 2, h, z}, h);
    }
    // The first row and the first column get a flat strip half a spacing before them.
    const double reachX = hasE ? cs : cs / 2;
    const double reachZ = hasN ? rs : rs / 2;
    if (row == 1)
        quad(s, in, {x, h, z - rs / 2}, p, {x + reachX, hasE ? hE : h, z}, {x + reachX, hasE ? hE : h, z - rs / 2}, h);
    if (col == 1)
        quad(s, in, {x - cs / 2, h, z}, {x - cs / 2, hasN ? hN : h, z + reachZ}, {x, hasN ? hN : h, z + reachZ}, p, h);
    if (row == 1 && col == 1)
        quad(s, in, {x - cs / 2, h, z - rs / 2}, {x - cs / 2, h, z}, p, {x, h, z - rs / 2}, h);
}

void DrawCellLines(Scene &s, const SceneInput &in, int col, int row, const Vec3 &p, double cs, double rs)
{
    const auto [hasN, hasE, h, hN, hE, hD] = neighboursOf(in, col, row, p);
    const double x = p.x, z = p.z;
    if (hasN && hasE) {
        const Vec3 C{x + cs / 2, (h + hE + hD + hN) / 4, z + rs / 2};
        // Along the mid-lines, each ending at the centre and restarting there.
        s.lines.push_back({{x + cs / 2, (h + hE) / 2, z}, C});
        s.lines.push_back({C, {x + cs / 2, (hN + hD) / 2, z + rs}});
        s.lines.push_back({{x, (h + hN) / 2, z + rs / 2}, C});
        s.lines.push_back({C, {x + cs, (hE + hD) / 2, z + rs / 2}});
    }
    // The outer border, half a spacing beyond the first and last rows and columns.
    const double reachX = hasE ? cs : cs / 2;
    const double reachZ = hasN ? rs : rs / 2;
    const double endE = hasE ? hE : h;
    const double endN = hasN ? hN : h;
    if (row == 1)
        s.lines.push_back({{x - (col == 1 ? cs / 2 : 0), h, z - rs / 2}, {x + reachX, endE, z - rs / 2}});
    if (!hasN)
        s.lines.push_back({{x - (col == 1 ? cs / 2 : 0), h, z + rs / 2}, {x + reachX, endE, z + rs / 2}});
    if (col == 1)
        s.lines.push_back({{x - cs / 2, h, z - (row == 1 ? rs / 2 : 0)}, {x - cs / 2, endN, z + reachZ}});
    if (!hasE)
        s.lines.push_back({{x + cs / 2, h, z - (row == 1 ? rs / 2 : 0)}, {x + cs / 2, endN, z + reachZ}});
}

Scene BuildScene(const SceneInput &in)
{
    Scene s;
    s.lift = double((128 - in.largest / 2) / 10);
    if (in.points.empty() || in.cols <= 0 || in.rows <= 0 || int(in.points.size()) < in.cols * in.rows
        || int(in.colSpacing.size()) < in.cols || int(in.rowSpacing.size()) < in.rows)
        return s;
    double x = -in.cols * in.colSpacing[0] / 2;
    const double z0 = -in.rows * 2.0 / 2;
    for (int j = 1; j <= in.cols; ++j) {
        const double cs = in.colSpacing[size_t(j - 1)];
        double z = z0;
        for (int m = 1; m <= in.rows; ++m) {
            const double rs = in.rowSpacing[size_t(m - 1)];
            const MapPoint &pt = in.points[size_t((j - 1) * in.rows + (m - 1))];
            const Vec3 p{x, pt.height, z};
            s.points.push_back({p, pt.selected, pt.height});
            if (in.lines)
                DrawCellLines(s, in, j, m, p, cs, rs);
            if (in.surface)
                DrawCellSurface(s, in, j, m, p, cs, rs);
            z += rs;
        }
        x += cs;
    }
    return s;
}

} // namespace map3d
