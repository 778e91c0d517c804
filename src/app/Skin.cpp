#include "app/Skin.h"

#include "app/Edition.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"

#include <QPainter>

namespace app::skin {

using kit::TPanelImage;

namespace {
// skin::FrameIds order -> the panel's places.
constexpr TPanelImage::Place kFrameOrder[8] = {
    TPanelImage::BottomLeft,  TPanelImage::BottomCenter, TPanelImage::BottomRight, TPanelImage::CenterLeft,
    TPanelImage::CenterRight, TPanelImage::TopLeft,      TPanelImage::TopCenter,   TPanelImage::TopRight};
} // namespace

void loadFrame(TPanelImage *panel, const FrameIds &ids)
{
    if (!panel)
        return;
    for (int i = 0; i < 8; ++i) {
        const QImage img = edition::picture(ids[size_t(i)]);
        if (!img.isNull())
            panel->setPicture(kFrameOrder[i], kit::Picture(img));
    }
}

void copyFrame(const TPanelImage *from, TPanelImage *to)
{
    if (!from || !to)
        return;
    for (TPanelImage::Place p : kFrameOrder)
        to->setPicture(p, from->picture(p));
}

void loadButton(kit::TButtonImage *button, int notSelected, int selected)
{
    if (!button)
        return;
    const QImage a = edition::picture(notSelected);
    const QImage b = edition::picture(selected);
    if (!a.isNull()) {
        button->SetPictureNotSelected(kit::Picture(a));
        // White captions on the button pictures; a disabled button's caption is greyed. A
        // button the edition has no picture for keeps the plain look's captions, readable on
        // its bevel.
        QPalette pal = button->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::ButtonText, Qt::white);
            pal.setColor(g, QPalette::WindowText, Qt::white);
        }
        pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x98, 0xA4, 0xB4));
        pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x98, 0xA4, 0xB4));
        button->setPalette(pal);
    }
    if (!b.isNull()) {
        button->SetPictureSelected(kit::Picture(b));
        button->SetPictureFocused(kit::Picture(b));
    }
}

namespace {
// A transparent square picture of `size` pixels, drawn antialiased by draw(painter, size, ink).
template <class Draw>
QPixmap drawnPicture(int size, Draw draw)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, qreal(size), QColor(0x30, 0x30, 0x30));
    return pm;
}
} // namespace

QPixmap formPicture(FormPicture which, int size)
{
    return drawnPicture(size, [which](QPainter &p, qreal s, const QColor &ink) {
        if (which == FormPicture::Device) {
            // A small box with an aerial and a lamp.
            p.setPen(QPen(ink, s / 24));
            p.setBrush(QColor(0xF4, 0xF4, 0xF4));
            p.drawRoundedRect(QRectF(s * 0.15, s * 0.35, s * 0.7, s * 0.45), s / 10, s / 10);
            p.drawLine(QPointF(s * 0.7, s * 0.35), QPointF(s * 0.7, s * 0.12));
            p.setBrush(QColor(0x30, 0xA0, 0x40));
            p.drawEllipse(QRectF(s * 0.25, s * 0.5, s * 0.14, s * 0.14));
            return;
        }
        // The service states: a spanner on a disc, grey when the function is off, green while
        // hours are left, red when the service is due; a padlock when a PIN protects the data.
        QColor disc(0x90, 0x90, 0x90);
        if (which == FormPicture::ServiceOn || which == FormPicture::ServiceOnPin)
            disc = QColor(0x30, 0xA0, 0x40);
        else if (which == FormPicture::ServiceOnAlert || which == FormPicture::ServiceOnPinAlert)
            disc = QColor(0xD0, 0x30, 0x30);
        p.setPen(QPen(disc.darker(150), s / 24));
        p.setBrush(disc);
        p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setPen(QPen(Qt::white, s / 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.3, s * 0.7), QPointF(s * 0.6, s * 0.4));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(s * 0.52, s * 0.2, s * 0.28, s * 0.28), 200 * 16, 260 * 16);
        if (which == FormPicture::ServiceOnPin || which == FormPicture::ServiceOnPinAlert) {
            p.setPen(QPen(ink, s / 32));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(s * 0.6, s * 0.5, s * 0.2, s * 0.2), 0, 180 * 16);
            p.setBrush(QColor(0xF0, 0xB0, 0x30));
            p.drawRect(QRectF(s * 0.56, s * 0.6, s * 0.28, s * 0.24));
        }
    });
}

QPixmap filePicture(FilePicture which, int size)
{
    return drawnPicture(size, [which](QPainter &p, qreal s, const QColor &ink) {
        // A sheet with a folded corner and a few lines of text.
        const qreal left = which == FilePicture::ConfigFile ? s * 0.18 : s * 0.08;
        const qreal right = left + s * 0.62, top = s * 0.06, bottom = s * 0.94, fold = s * 0.2;
        p.setPen(QPen(ink, qMax<qreal>(1, s / 24)));
        p.setBrush(Qt::white);
        const QPointF sheet[] = {
            {left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}};
        p.drawPolygon(sheet, 5);
        p.drawPolyline(QPolygonF({{right - fold, top}, {right - fold, top + fold}, {right, top + fold}}));
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), qMax<qreal>(1, s / 24)));
        for (qreal y = top + fold + s * 0.12; y < bottom - s * 0.08; y += s * 0.14)
            p.drawLine(QPointF(left + s * 0.1, y), QPointF(right - s * 0.1, y));
        if (which == FilePicture::ConfigFile)
            return;
        // An arrow: into the sheet when saving, out of it when loading.
        const bool save = which == FilePicture::Save;
        p.setPen(QPen(save ? QColor(0x30, 0x70, 0xC0) : QColor(0x30, 0xA0, 0x40), s / 9, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        const qreal x0 = s * 0.6, x1 = s * 0.94, y = s * 0.62, head = s * 0.13;
        const qreal tip = save ? x0 : x1;
        const qreal back = save ? tip + head : tip - head;
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
        p.drawLine(QPointF(tip, y), QPointF(back, y - head));
        p.drawLine(QPointF(tip, y), QPointF(back, y + head));
    });
}

QColor fromColorRef(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor interfaceColour()
{
    const int c = edition::interColor();
    return fromColorRef(c != 0 ? unsigned(c) : 0x261FE1u);
}

} // namespace app::skin
