#pragma once
// The tint of the map grids' cells: a level from the map's value range, a colour from the
// interface colour's dominant component, and the cell picture with its key colour replaced by
// the tint (kept per picture and colour, so a repaint converts each picture once per colour).
// GUI thread only.
#include <QColor>
#include <QHash>
#include <QImage>

namespace config {

// The key colour of the cell pictures that the tint replaces.
inline constexpr QRgb CellKeyColour = qRgb(255, 254, 254);

// The tint level 128..255 of value v in [min, max]: the largest value 128, the smallest 255,
// 255 when max <= min. A value outside the range counts as the nearest end.
int tintLevel(unsigned v, unsigned min, unsigned max);

// The tint colour of level b: white when not coloured; else by the dominant component of the
// interface colour: green (b, 255, b); blue ((b - 128) x 191 / 127 + 64, b, 255); otherwise
// (255, b, b). A component counts as dominant only when strictly greater than the other two.
QColor tintColour(int b, const QColor &interfaceColour, bool coloured);

// The colour of a picture's centre pixel (white for a null picture).
QColor centrePixel(const QImage &picture);

// Tinted copies of the cell pictures, per picture and colour.
class CellTintCache {
public:
    // `picture` with every pixel of CellKeyColour replaced by `tint`.
    const QImage &tinted(const QImage &picture, const QColor &tint);
    void clear() { m_copies.clear(); }
    int size() const { return int(m_copies.size()); }

private:
    QHash<QPair<qint64, QRgb>, QImage> m_copies;
};

// The one cache of the editor's grids.
CellTintCache &cellTintCache();

} // namespace config
