#include "live/scope/ScopePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace live {

namespace {

QColor base(ScopeLook look)
{
    return look == ScopeLook::Blue ? QColor(46, 104, 179)
        : look == ScopeLook::Green ? QColor(7, 131, 73)
                                   : QColor(120, 120, 120);
}

// The frame's width in pixels: the parameter panel's inputs stand inside it.
constexpr int kFrameWidth = 8;

// A frame piece's colour at the relative distance d from the panel's inner edge (0) to its
// outer edge (1): a light outer line, a dark inner line and a shade between them.
QColor frameShade(const QColor &c, double d)
{
    if (d * kFrameWidth >= kFrameWidth - 1.2)
        return c.lighter(175);
    if (d * kFrameWidth < 1)
        return c.darker(140);
    const QColor outer = c.lighter(135);
    const auto mix = [d](int inner, int out) { return int(inner + (out - inner) * d); };
    return QColor(mix(c.red(), outer.red()), mix(c.green(), outer.green()), mix(c.blue(), outer.blue()));
}

// List entry `entry` of the panel list (see the header). Each pixel's colour depends only on its
// distance from the panel's inner edge (from the inner corner in a corner piece), so the corners
// meet the stretched edges without a seam, and no piece is see-through.
QPixmap framePiece(ScopeLook look, int entry)
{
    // Entries 0-7 BL, BC, BR, CL, CR, TL, TC, TR; 8-11 PanelChart's BC, BR, TC, TR.
    static constexpr int kPlace[12] = {0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 6, 7};
    const int place = kPlace[entry];
    const bool top = place >= 5, bottom = place <= 2;
    const bool left = place == 0 || place == 3 || place == 5, right = place == 2 || place == 4 || place == 7;
    const QColor c = base(look);
    constexpr double w = kFrameWidth;
    QImage img(kFrameWidth, kFrameWidth, QImage::Format_RGB32);
    for (int y = 0; y < kFrameWidth; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const double dx = left ? w - (x + 0.5) : right ? x + 0.5 : 0;
            const double dy = top ? w - (y + 0.5) : bottom ? y + 0.5 : 0;
            img.setPixel(x, y, frameShade(c, std::min(std::hypot(dx, dy), w) / w).rgb());
        }
    return QPixmap::fromImage(img);
}

// Function glyphs: 0 load, 1 exit, 2 next, 3 previous, 4 remove cursor, 5 run, 6 save,
// 7 print, 8 zoom in, 9 zoom out, 10 export, 11 stop, 12 logo.
void glyph(QPainter &p, int which, const QRectF &r)
{
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    const double s = r.height() * 0.3;
    switch (which) {
    case 2:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({c + QPointF(-s / 2, -s), c + QPointF(s, 0), c + QPointF(-s / 2, s)}));
        break;
    case 3:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({c + QPointF(s / 2, -s), c + QPointF(-s, 0), c + QPointF(s / 2, s)}));
        break;
    case 4:
        p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
        break;
    case 8:
    case 9:
        p.drawEllipse(c + QPointF(-s * 0.3, -s * 0.3), s * 0.8, s * 0.8);
        p.drawLine(c + QPointF(s * 0.3, s * 0.3), c + QPointF(s * 1.1, s * 1.1));
        p.drawLine(c + QPointF(-s * 0.7, -s * 0.3), c + QPointF(s * 0.1, -s * 0.3));
        if (which == 8)
            p.drawLine(c + QPointF(-s * 0.3, -s * 0.7), c + QPointF(-s * 0.3, s * 0.1));
        break;
    case 12:
        p.setPen(QPen(Qt::white, 2));
        p.drawPolyline(QPolygonF({r.topLeft() + QPointF(r.width() * 0.15, r.height() * 0.6),
                                  r.topLeft() + QPointF(r.width() * 0.35, r.height() * 0.3),
                                  r.topLeft() + QPointF(r.width() * 0.55, r.height() * 0.7),
                                  r.topLeft() + QPointF(r.width() * 0.85, r.height() * 0.25)}));
        break;
    default: break; // the caption says it
    }
}

QPixmap buttonPicture(ScopeLook look, int which, bool pressed)
{
    const bool small = which == 2 || which == 3 || which == 4 || which == 8 || which == 9;
    const bool logo = which == 12;
    const QSize size = logo ? QSize(64, 48) : small ? QSize(36, 30) : QSize(96, 30);
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = which == 11 ? QColor(190, 40, 30) : base(look);
    if (pressed)
        c = c.darker(125);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, c.lighter(pressed ? 110 : 160));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    glyph(p, which, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

} // namespace

QColor scopeLookColour(ScopeLook look) { return base(look); }

void fillPanelList(TPngImageList &list, ScopeLook look)
{
    list.Items.clear();
    for (int i = 0; i < 12; ++i)
        list.Items.append(framePiece(look, i));
}

void fillButtonList(TPngImageList &list, ScopeLook look)
{
    list.Items.clear();
    for (int i = 0; i <= 10; ++i)
        list.Items.append(buttonPicture(look, i, true));
    for (int i = 0; i <= 7; ++i) // 11-18
        list.Items.append(buttonPicture(look, i, false));
    list.Items.append(buttonPicture(look, 11, false)); // 19: run while recording
    for (int i = 8; i <= 10; ++i)                      // 20-22
        list.Items.append(buttonPicture(look, i, false));
    list.Items.append(buttonPicture(look, 12, false)); // 23: logo
}

} // namespace live
