// The pictures of the personalisation library, drawn here with QPainter: a frame set, button
// pairs (not selected / selected), indicator lights, grid cells, the rpm dial, the icon and
// the about and splash pictures. One palette for all of them: slate blue with an amber flame.
#include "Pictures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

const QColor kDeep(0x1E, 0x3A, 0x5F);
const QColor kMid(0x3F, 0x6E, 0x9E);
const QColor kLight(0xDC, 0xE6, 0xF0);
const QColor kAmber(0xF0, 0xA0, 0x30);
// A selected button's face: deep enough that its white caption reads on it.
const QColor kAmberDeep(0xC0, 0x60, 0x10);
const QColor kFlameCore(0xFF, 0xE0, 0x80);

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QByteArray encode(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

void flame(QPainter &p, const QRectF &r)
{
    QPainterPath outer;
    outer.moveTo(r.center().x(), r.top());
    outer.cubicTo(r.right(), r.top() + r.height() * 0.45, r.right(), r.bottom(), r.center().x(), r.bottom());
    outer.cubicTo(r.left(), r.bottom(), r.left(), r.top() + r.height() * 0.45, r.center().x(), r.top());
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawPath(outer);
    const QRectF inner = r.adjusted(r.width() * 0.28, r.height() * 0.42, -r.width() * 0.28, -r.height() * 0.06);
    QPainterPath core;
    core.moveTo(inner.center().x(), inner.top());
    core.cubicTo(inner.right(), inner.top() + inner.height() * 0.5, inner.right(), inner.bottom(), inner.center().x(),
                 inner.bottom());
    core.cubicTo(inner.left(), inner.bottom(), inner.left(), inner.top() + inner.height() * 0.5, inner.center().x(),
                 inner.top());
    p.setBrush(kFlameCore);
    p.drawPath(core);
}

QImage icon()
{
    QImage img = blank(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, kMid);
    g.setColorAt(1, kDeep);
    p.setBrush(g);
    p.setPen(QPen(kLight, 2));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    flame(p, QRectF(18, 8, 28, 46));
    return img;
}

QImage banner(int w, int h, const QString &title, const QString &subtitle, bool roundCorners)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, kMid);
    g.setColorAt(1, kDeep);
    p.setBrush(g);
    p.setPen(QPen(kLight, 3));
    if (roundCorners)
        p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 24, 24);
    else
        p.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
    flame(p, QRectF(w * 0.07, h * 0.18, h * 0.4, h * 0.64));
    QFont f;
    f.setPixelSize(h / 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(w * 0.07 + h * 0.5, h * 0.25, w, h * 0.25), Qt::AlignLeft | Qt::AlignVCenter, title);
    f.setPixelSize(h / 14);
    f.setBold(false);
    p.setFont(f);
    p.setPen(kLight);
    p.drawText(QRectF(w * 0.07 + h * 0.5, h * 0.52, w, h * 0.2), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return img;
}

// Frame piece: which = 0 BL, 1 BC, 2 BR, 3 CL, 4 CR, 5 TL, 6 TC, 7 TR; a light outer line and
// a dark inner line on the edges the piece lies on, rounded where it is a corner.
QImage framePiece(int which, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(kDeep);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool top = which >= 5, bottom = which <= 2;
    const bool left = which == 0 || which == 3 || which == 5, right = which == 2 || which == 4 || which == 7;
    const bool corner = (top || bottom) && (left || right);
    p.setPen(QPen(kLight, 2));
    if (corner) {
        img.fill(Qt::transparent);
        QRectF r(1, 1, 2 * size - 2, 2 * size - 2);
        if (right)
            r.moveLeft(-size + 1);
        if (bottom)
            r.moveTop(-size + 1);
        p.setBrush(kDeep);
        p.drawRoundedRect(r, size * 0.8, size * 0.8);
    } else {
        if (top)
            p.drawLine(QPointF(0, 1), QPointF(size, 1));
        if (bottom)
            p.drawLine(QPointF(0, size - 1), QPointF(size, size - 1));
        if (left)
            p.drawLine(QPointF(1, 0), QPointF(1, size));
        if (right)
            p.drawLine(QPointF(size - 1, 0), QPointF(size - 1, size));
    }
    return img;
}

QImage button(int w, int h, bool selected)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, selected ? kAmberDeep.lighter(115) : kMid.lighter(130));
    g.setColorAt(1, selected ? kAmberDeep.darker(120) : kDeep);
    p.setBrush(g);
    p.setPen(QPen(selected ? Qt::white : kLight, selected ? 2.5 : 1.5));
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), h / 4.0, h / 4.0);
    return img;
}

QImage light(int size, const QColor &colour)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(size * 0.4, size * 0.35, size * 0.6);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour.darker(140));
    p.setBrush(g);
    p.setPen(QPen(kDeep, 1));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return img;
}

// A grid cell: the fill with a one-pixel border (a darker shade of the fill; grey around a
// white or key-coloured fill, so that the fill colour stays only inside).
QImage cell(int w, int h, const QColor &fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    QPainter p(&img);
    p.setPen(fill.lightness() > 240 ? QColor(0xB0, 0xB8, 0xC0) : fill.darker(150));
    p.drawRect(0, 0, w - 1, h - 1);
    return img;
}

// A warning sign: an amber triangle with an exclamation mark.
QImage warning(int size)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle({QPointF(size / 2.0, 2), QPointF(size - 2, size - 3), QPointF(2, size - 3)});
    p.setPen(QPen(kDeep, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kAmber);
    p.drawPolygon(triangle);
    p.setPen(QPen(kDeep, size / 10.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size / 2.0, size * 0.35), QPointF(size / 2.0, size * 0.65));
    p.drawPoint(QPointF(size / 2.0, size * 0.8));
    return img;
}

QImage injector(int w, int h)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDeep, 2));
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(w * 0.2, 2, w * 0.6, h * 0.6), 4, 4);
    p.setBrush(kMid);
    p.drawRect(QRectF(w * 0.4, h * 0.6, w * 0.2, h * 0.3));
    p.setBrush(kAmber);
    p.drawEllipse(QRectF(w * 0.42, h * 0.88, w * 0.16, h * 0.1));
    return img;
}

QImage device(int size)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDeep, 2));
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(size * 0.15, size * 0.3, size * 0.7, size * 0.5), 5, 5);
    p.drawLine(QPointF(size * 0.5, size * 0.3), QPointF(size * 0.5, size * 0.1));
    p.setBrush(kAmber);
    p.drawEllipse(QRectF(size * 0.25, size * 0.45, size * 0.15, size * 0.15));
    return img;
}

// The file dialog's mode pictures: a sheet with an arrow going into it (save) or out of it
// (load).
QImage fileMode(int size, bool save)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(kDeep, 2));
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8), 3, 3);
    p.setPen(QPen(save ? kAmber : kMid, s / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal x = s * 0.5, top = s * 0.25, bottom = s * 0.72;
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    const qreal tip = save ? bottom : top, back = save ? bottom - s * 0.15 : top + s * 0.15;
    p.drawLine(QPointF(x - s * 0.15, back), QPointF(x, tip));
    p.drawLine(QPointF(x + s * 0.15, back), QPointF(x, tip));
    return img;
}

// A service-state badge: a spanner on a coloured disc.
QImage serviceState(int size, const QColor &disc, bool padlock)
{
    QImage img = light(size, disc);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size * 0.3, size * 0.7), QPointF(size * 0.65, size * 0.35));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(size * 0.55, size * 0.2, size * 0.25, size * 0.25), 200 * 16, 260 * 16);
    if (padlock) {
        p.setPen(QPen(kDeep, 1.5));
        p.setBrush(kAmber);
        p.drawRect(QRectF(size * 0.55, size * 0.6, size * 0.3, size * 0.25));
    }
    return img;
}

// The live view's rpm dial (a BMP). The live view draws its needle around the point
// (157, 159), at most 91 pixels long, and wipes it in white; so everything within 100 pixels
// of that point is plain white. The scale runs like the needle: 0 to 7000 rpm, angle 0 straight
// down and growing clockwise, 0 rpm at 24 degrees and 7000 rpm at 336; numbers in hundreds of
// rpm every 1000, the last 1000 in red.
QImage dial()
{
    constexpr int kWidth = 314, kHeight = 318;
    const QPointF c(157, 159);
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(kLight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDeep, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 152.0, 152.0);
    const double theta0 = qDegreesToRadians(24.0);
    auto at = [&](double rpm, double r) {
        const double a = rpm / 7000.0 * (2 * M_PI - 2 * theta0) + theta0;
        return c + QPointF(-r * std::sin(a), r * std::cos(a));
    };
    QFont f;
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    for (int rpm = 0; rpm <= 7000; rpm += 250) {
        const bool major = rpm % 1000 == 0, half = rpm % 500 == 0;
        const QColor colour = rpm > 6000 ? QColor(0xC0, 0x20, 0x20) : kDeep;
        p.setPen(QPen(colour, major ? 4 : half ? 2.5 : 1.5));
        p.drawLine(at(rpm, major ? 108 : half ? 116 : 122), at(rpm, 132));
        if (major) {
            p.setPen(colour);
            p.drawText(QRectF(at(rpm, 142) - QPointF(14, 10), QSizeF(28, 20)), Qt::AlignCenter,
                       QString::number(rpm / 100));
        }
    }
    return img;
}

} // namespace

QList<Picture> drawPictures()
{
    QList<Picture> out;
    auto png = [&](int n, const QImage &img) { out << Picture{"PNG", n, encode(img, "PNG")}; };
    auto bmp = [&](int n, const QImage &img) { out << Picture{"BITMAP", n, encode(img, "BMP")}; };
    auto pair = [&](int n, int w, int h) {
        png(n, button(w, h, false));
        png(n + 1, button(w, h, true));
    };

    out << Picture{"ICON", 10, encode(icon(), "PNG")};
    png(11, banner(360, 200, QStringLiteral("Gas Workshop"), QStringLiteral("Sequential gas injection"), false));
    png(12, banner(480, 280, QStringLiteral("Gas Workshop"), QStringLiteral("Loading..."), true));

    for (int i = 0; i < 8; ++i) // window frame, thin enough to leave the panels' labels clear
        png(20 + i, framePiece(i, 6));
    png(28, framePiece(0, 16)); // wait-window corners: BL, BR, TL, TR
    png(29, framePiece(2, 16));
    png(30, framePiece(5, 16));
    png(31, framePiece(7, 16));
    png(32, framePiece(0, 8)); // editor label panels: BL, BR, TL, TR
    png(33, framePiece(2, 8));
    png(34, framePiece(5, 8));
    png(35, framePiece(7, 8));

    for (int n = 40; n <= 54; n += 2) // main-window buttons
        pair(n, 220, 44);
    // Editor: 60 and 61 the read-out pictures, 62-64 the page buttons (focused, not selected,
    // selected), 65 the attention sign, then three button pairs.
    png(60, light(24, kMid));
    png(61, light(24, kLight));
    png(62, button(150, 34, true));
    png(63, button(150, 34, false));
    png(64, button(150, 34, true));
    png(65, warning(40));
    for (int n = 66; n <= 70; n += 2)
        pair(n, 150, 34);

    // Grid cells of the editor. Header cells carry white text, so they are dark; the K-map's
    // ordinary cells (78, 79) are filled with the key colour red 255, green 254, blue 254 that
    // the editor replaces by a cell's tint; a selected cell's centre pixel gives the brush.
    const QColor header = kMid, plain = Qt::white, selected = kAmber.lighter(140);
    const QColor key(255, 254, 254);
    const struct {
        int id;
        QColor fill;
    } cellPictures[] = {{76, header},
                        {77, header},
                        {78, key},
                        {79, key},
                        {72, selected},
                        {73, selected},
                        {81, selected},
                        {83, header},
                        {82, header},
                        {85, plain},
                        {84, QColor(192, 192, 192)},
                        {86, header},
                        {87, plain},
                        {88, selected}};
    for (const auto &c : cellPictures)
        bmp(c.id, cell(64, 22, c.fill));

    png(100, device(32)); // diagnosis window
    png(101, light(24, kMid));
    png(102, light(24, kLight));
    pair(103, 130, 34);
    pair(105, 130, 34);
    png(107, light(24, QColor(0xD0, 0x30, 0x30))); // KO / OFF
    png(108, light(24, QColor(0x30, 0xB0, 0x40))); // OK / ON
    png(109, injector(40, 64));
    png(110, light(24, Qt::white));

    png(120, fileMode(40, true)); // file dialog: save and load pictures, then the button pairs
    png(121, fileMode(40, false));
    for (int n = 122; n <= 128; n += 2)
        pair(n, 130, 34);

    pair(140, 130, 34); // live view
    pair(142, 130, 34);
    pair(144, 130, 34);
    png(146, light(16, Qt::gray));
    png(147, light(16, QColor(0x30, 0xB0, 0x40)));
    png(148, light(16, QColor(0x90, 0x90, 0x90)));
    png(149, light(16, kAmber));
    png(150, light(16, QColor(0xD0, 0x30, 0x30)));
    bmp(151, dial());

    png(152, device(48)); // interface device, then the five service states
    png(153, serviceState(32, QColor(0x90, 0x90, 0x90), false));
    png(154, serviceState(32, QColor(0x30, 0xB0, 0x40), false));
    png(155, serviceState(32, QColor(0xD0, 0x30, 0x30), false));
    png(156, serviceState(32, QColor(0x30, 0xB0, 0x40), true));
    png(157, serviceState(32, QColor(0xD0, 0x30, 0x30), true));
    pair(158, 130, 34);                 // oscilloscope button
    for (int n = 160; n <= 166; n += 2) // auto-calibration buttons
        pair(n, 130, 34);
    return out;
}
