/*
 * Derives the tint of map grid cells and keeps tinted picture copies. tintLevel maps a value to
 * 128..255, tintColour turns that level into a colour, and CellTintCache swaps the key colour for
 * it once per picture and colour, in one static cache.
 */
#include "config/maps/CellTint.h"

#include <algorithm>

namespace config {

int tintLevel(unsigned v, unsigned min, unsigned max)
{
    if (max <= min)
        return 255;
    v = std::clamp(v, min, max);
    // With min 10, max 110 and v 60: 50 x 127 / 100 = 63, plus 128 gives 191. The clamp keeps max
    // - v from wrapping below zero.
    return int((max - v) * 127u / (max - min) + 128u);
}

QColor tintColour(int b, const QColor &interfaceColour, bool coloured)
{
    if (!coloured)
        return QColor(255, 255, 255);
    const int r = interfaceColour.red();
    const int g = interfaceColour.green();
    const int bl = interfaceColour.blue();
    const unsigned ub = unsigned(std::clamp(b, 128, 255));
    if (g > r && g > bl)
        return QColor(int(ub), 255, int(ub));
    if (bl > r && bl > g)
        return QColor(int((ub - 128u) * 191u / 127u + 64u), int(ub), 255);
    return QColor(255, int(ub), int(ub));
}

QColor centrePixel(const QImage &picture)
{
    if (picture.isNull())
        return QColor(255, 255, 255);
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

const QImage &CellTintCache::tinted(const QImage &picture, const QColor &tint)
{
    // QImage::cacheKey changes when the image data changes, so an edited picture gets a new entry.
    const auto key = qMakePair(picture.cacheKey(), tint.rgb());
    auto it = m_copies.find(key);
    if (it != m_copies.end())
        return *it;
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb with = tint.rgb();
    for (int y = 0; y < copy.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
        // Only RGB is compared, so a key-coloured pixel of any alpha is replaced, alpha included.
        for (int x = 0; x < copy.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (CellKeyColour & 0xFFFFFF))
                line[x] = with;
    }
    return *m_copies.insert(key, std::move(copy));
}

CellTintCache &cellTintCache()
{
    static CellTintCache cache;
    return cache;
}

} // namespace config
