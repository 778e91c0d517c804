#pragma once
// Luminance contrast of two colours, as a text's readability on what is behind it is judged:
// the relative luminance of sRGB colours and their ratio (1 none to 21 black on white). A text
// reads from 3:1 on.
#include <QColor>

#include <algorithm>
#include <cmath>

namespace kit::contrast {

inline constexpr double kReadable = 3.0;

// Relative luminance, 0 black to 1 white.
inline double luminance(const QColor &c)
{
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

inline double ratio(double luminanceA, double luminanceB)
{
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

inline double ratio(const QColor &a, const QColor &b) { return ratio(luminance(a), luminance(b)); }

// The text colour for `background`: white where white reads on it (coloured fills and
// pictures take white text), else black.
inline QColor textOn(const QColor &background)
{
    return ratio(background, Qt::white) >= kReadable ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace kit::contrast
