/*
 * Paints the built-in pictures used when no skin supplies its own: the rpm dial's face, the small
 * state pictures and the title bars. Each function paints with antialiasing onto a fresh image or
 * pixmap and returns it by value, so nothing is shared between calls. The dial's marks are placed
 * with needleAngle and kDialCentre, which the needle also uses, so marks and needle line up.
 */
#include "live/liveview/visualizza_pictures.h"

#include "live/liveview/visualizza_rules.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace live::visualizza {

namespace {
const QColor kInk(0x30, 0x30, 0x30);
const QColor kFrame(0x50, 0x60, 0x70);
const QColor kLight(0xE8, 0xEC, 0xF0);

// The point at `radius` from the dial's centre along the needle's angle: angle 0 gives (0,
// +radius), straight below the centre since y grows downwards, and a positive angle moves the
// point to the left.
QPointF onDial(int rpm, double radius)
{
    const double a = needleAngle(rpm);
    return QPointF(kDialCentre) + QPointF(-radius * std::sin(a), radius * std::cos(a));
}

// A round lamp: the highlight sits a sixth of the size up and left of the centre, the rim is the
// colour darkened, and the one-pixel inset keeps the outline inside the rectangle.
void light(QPainter &p, const QRectF &r, const QColor &c)
{
    QRadialGradient g(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() / 2);
    g.setColorAt(0, c.lighter(160));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
}
} // namespace

QImage plainDial()
{
    // The fixed size is the dial's own pixel space; LiveDial's needle geometry is in these pixels
    // too, so changing it moves the needle off the marks.
    QImage img(314, 318, QImage::Format_RGB32);
    img.fill(kLight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kFrame, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(kDialCentre), 152.0, 152.0);
    QFont f;
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    // A mark every 250 rpm up to kNeedleMaxRpm: thousands start at radius 108, five hundreds at
    // 116 and the rest at 122, all ending at 132. Marks above 6000 are red, and thousands get
    // rpm/100 at radius 142, so 3000 reads "30".
    for (int rpm = 0; rpm <= kNeedleMaxRpm; rpm += 250) {
        const bool major = rpm % 1000 == 0, half = rpm % 500 == 0;
        const QColor colour = rpm > 6000 ? QColor(0xC0, 0x20, 0x20) : kInk;
        p.setPen(QPen(colour, major ? 4 : half ? 2.5 : 1.5));
        p.drawLine(onDial(rpm, major ? 108 : half ? 116 : 122), onDial(rpm, 132));
        if (major) {
            p.setPen(colour);
            p.drawText(QRectF(onDial(rpm, 142) - QPointF(14, 10), QSizeF(28, 20)), Qt::AlignCenter,
                       QString::number(rpm / 100));
        }
    }
    return img;
}

QPixmap plainPicture(Picture which, QSize size)
{
    QPixmap pm(size);
    // Transparent, so the corners of rounded shapes show what lies behind; a value with no case
    // below returns an empty transparent pixmap.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    switch (which) {
    case Picture::VerticalBar:
    case Picture::HorizontalBar: {
        QLinearGradient g(r.topLeft(), which == Picture::VerticalBar ? r.topRight() : r.bottomLeft());
        g.setColorAt(0, QColor(0xD8, 0xDC, 0xE0));
        g.setColorAt(0.5, Qt::white);
        g.setColorAt(1, QColor(0xC8, 0xCC, 0xD0));
        p.setPen(QPen(kFrame, 1));
        p.setBrush(g);
        // The half-pixel inset puts the one-pixel outline on whole pixels, so it stays sharp and
        // inside the pixmap.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        break;
    }
    case Picture::Readout:
        p.setPen(QPen(kFrame, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        break;
    case Picture::GasFuel:
    case Picture::PetrolFuel: {
        const bool gas = which == Picture::GasFuel;
        const QColor c = gas ? QColor(0x20, 0x80, 0xD0) : QColor(0x30, 0xA0, 0x40);
        p.setPen(QPen(c.darker(140), 2));
        p.setBrush(c);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
        QFont f;
        // Text sizes follow the picture's height but never go below 8 pixels.
        f.setPixelSize(std::max(8, size.height() / 4));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, gas ? QStringLiteral("GAS") : QStringLiteral("BENZ"));
        break;
    }
    case Picture::LevelQuarter:
        p.setPen(QPen(QColor(0x20, 0x70, 0x20), 1));
        p.setBrush(QColor(0x40, 0xC0, 0x40));
        p.drawRect(r.adjusted(1, 1, -1, -1));
        break;
    case Picture::Reserve: {
        p.setPen(QPen(QColor(0x90, 0x20, 0x20), 1));
        p.setBrush(QColor(0xE0, 0x40, 0x30));
        p.drawRect(r.adjusted(1, 1, -1, -1));
        QFont f;
        f.setPixelSize(std::max(8, size.height() - 4));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("R"));
        break;
    }
    case Picture::Error: {
        QPainterPath tri;
        tri.moveTo(r.width() / 2, 2);
        tri.lineTo(r.width() - 2, r.height() - 2);
        tri.lineTo(2, r.height() - 2);
        tri.closeSubpath();
        p.setPen(QPen(QColor(0x90, 0x20, 0x20), 2));
        p.setBrush(QColor(0xF0, 0xC0, 0x20));
        p.drawPath(tri);
        QFont f;
        f.setPixelSize(std::max(8, size.height() / 2));
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(r.adjusted(0, r.height() / 5, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case Picture::ObdOk: light(p, r, QColor(0x30, 0xB0, 0x40)); break;
    case Picture::ObdKo: light(p, r, QColor(0xD0, 0x30, 0x30)); break;
    case Picture::ObdInfo: light(p, r, QColor(0x30, 0x70, 0xD0)); break;
    case Picture::ObdError: light(p, r, QColor(0xF0, 0x90, 0x20)); break;
    case Picture::Recording:
        p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
        p.setBrush(QColor(0xE0, 0x20, 0x20));
        p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        break;
    }
    return pm;
}

QPixmap titlePicture(const QImage &background, QSize size, const QString &words)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    // A null background gets a dark vertical gradient; otherwise the image is stretched to the
    // full size without keeping its proportions.
    if (background.isNull()) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x60, 0x70, 0x80));
        g.setColorAt(1, QColor(0x30, 0x38, 0x40));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 5, 5);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, background);
    }
    // Example: height 40 gives a margin of 8, a starting size of 20 pixels and a room 16 narrower
    // than the width; the size then drops a pixel at a time until the words fit, stopping at 8
    // even when they still do not.
    const int margin = std::max(4, size.height() / 5);
    const QRectF room = r.adjusted(margin, 2, -margin, -2);
    QFont f;
    f.setBold(true);
    int pixels = std::max(8, size.height() / 2);
    for (; pixels > 8; --pixels) {
        f.setPixelSize(pixels);
        if (QFontMetrics(f).horizontalAdvance(words) <= room.width())
            break;
    }
    f.setPixelSize(pixels);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(room, Qt::AlignCenter, words);
    return pm;
}

} // namespace live::visualizza
