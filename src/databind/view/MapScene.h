#pragma once
// The 3D map view's scene, computed apart from any OpenGL call: point positions, the cell
// surface as coloured triangles with flat normals, the grid lines. The view draws it as it
// stands; tests check it without a display.
//
// Coordinates: x across the columns, z across the rows, y up (a point's height is its cell's
// user value x 0.1). Columns and rows are counted from 1 in the point list.
#include <cmath>
#include <vector>

namespace map3d {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Vec3 operator-(const Vec3 &a, const Vec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator+(const Vec3 &a, const Vec3 &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Scale(const Vec3 &a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Length(const Vec3 &a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
inline Vec3 Cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Normalize(const Vec3 &a)
{
    const double l = Length(a);
    return l > 0 ? Scale(a, 1.0 / l) : a;
}
// The flat normal of a triangle drawn a, b, c: normalised (b - c) x (a - c).
inline Vec3 TriangleNormal(const Vec3 &a, const Vec3 &b, const Vec3 &c) { return Normalize(Cross(b - c, a - c)); }

// One point of the list (column by column: the point of column c, row r, from 0, is at c x rows + r).
struct MapPoint {
    double height = 0;
    bool selected = false;
    int row = 1;
    int col = 1;
};

struct Triangle {
    Vec3 a, b, c;
    Rgb colour;
    Vec3 normal;
};

struct PlacedPoint {
    Vec3 at;
    bool selected = false;
    double height = 0;
};

struct Scene {
    std::vector<PlacedPoint> points; // in list order
    std::vector<Triangle> triangles;
    std::vector<std::vector<Vec3>> lines; // grey line strips
    double lift = 0;                      // y shift by the largest value
};

// White for the smallest value, pink (1, 0.5, 0.5) for the largest; white when all are equal.
Rgb ValueColor(double height, int smallest, int largest);

// What the scene is built from. colSpacing[j - 1] is the spacing used after column j,
// rowSpacing[m - 1] the one after row m (see the view's ColumnSpacings / RowSpacings).
struct SceneInput {
    std::vector<MapPoint> points;
    int cols = 0;
    int rows = 0;
    int largest = 0;
    int smallest = 0;
    std::vector<double> colSpacing;
    std::vector<double> rowSpacing;
    bool surface = true;
    bool lines = true;
};

Scene BuildScene(const SceneInput &in);

// The surface of one point's cell (eight triangles around its centre for an inner point, the
// flat border strips otherwise) and its grid lines, appended to the scene.
void DrawCellSurface(Scene &s, const SceneInput &in, int col, int row, const Vec3 &p, double cs, double rs);
void DrawCellLines(Scene &s, const SceneInput &in, int col, int row, const Vec3 &p, double cs, double rs);

} // namespace map3d
