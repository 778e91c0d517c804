/*
 * Stores eight border pictures and the painting options, and calls update() on every change.
 * paintEvent fills the colour and caption unless blending or Transparent is on, then draws each
 * non-empty picture into the rectangle placeOf derives from the current size and the neighbouring
 * pictures' sizes. With AlphaBlend and SingleImage together, only the top-centre picture is drawn,
 * stretched over the whole panel.
 */
#include "kit/controls/PanelImage.h"

#include <QPainter>

namespace kit {

TPanelImage::TPanelImage(QWidget *parent) : QWidget(parent)
{
    // The conversions are registered here so that setProperty can take a QImage or a QPixmap for
    // the picture properties.
    Picture::registerConversions();
    resize(80, 80);
}

TPanelImage::~TPanelImage() = default;

void TPanelImage::setPicture(Place place, const Picture &p)
{
    m_pictures[place] = p;
    update();
}

void TPanelImage::SetAlphaBlend(bool on)
{
    m_alphaBlend = on;
    update();
}

void TPanelImage::SetAlphaValue(int v)
{
    // Out-of-range values such as 300 or -1 become 255, which is fully opaque.
    m_alphaValue = (v < 0 || v > 255) ? 255 : v;
    update();
}

void TPanelImage::SetSingleImage(bool on)
{
    m_singleImage = on;
    update();
}

void TPanelImage::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TPanelImage::SetColor(const QColor &c)
{
    m_color = c;
    update();
}

void TPanelImage::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

QRect TPanelImage::placeOf(Place place) const
{
    const int W = width();
    const int H = height();
    // An empty picture has a null image, so its width and height count as 0.
    const auto w = [this](Place p) { return m_pictures[p].width(); };
    const auto h = [this](Place p) { return m_pictures[p].height(); };
    // (left, top, right, bottom) as the border layout gives them.
    const auto ltrb = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
    switch (place) {
    case TopLeft: return ltrb(0, 0, w(TopLeft), h(TopLeft));
    case TopRight: return ltrb(W - w(TopRight), 0, W, h(TopRight));
    // Edges span the gap between the corners: in a 100-wide panel with 10-wide corners, the top
    // centre runs from x 10 to 90, 80 wide, and is stretched to fit.
    case TopCenter: return ltrb(w(TopLeft), 0, W - w(TopRight), h(TopCenter));
    case BottomLeft: return ltrb(0, H - h(BottomLeft), w(BottomLeft), H);
    case BottomRight: return ltrb(W - w(BottomRight), H - h(BottomRight), W, H);
    case BottomCenter: return ltrb(w(BottomLeft), H - h(BottomCenter), W - w(BottomRight), H);
    case CenterLeft: return ltrb(0, h(TopLeft), w(CenterLeft), H - h(BottomLeft));
    case CenterRight: return ltrb(W - w(CenterRight), h(TopRight), W, H - h(BottomRight));
    }
    return {};
}

void TPanelImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Blending and Transparent let the parent show through; otherwise the panel's own colour
    // and caption come first.
    if (!m_transparent && !m_alphaBlend) {
        p.fillRect(rect(), m_color);
        if (!m_caption.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(rect(), Qt::AlignCenter, m_caption);
        }
    }

    static constexpr Place order[] = {TopLeft,     TopRight,     TopCenter,  BottomLeft,
                                      BottomRight, BottomCenter, CenterLeft, CenterRight};
    if (m_alphaBlend) {
        p.setOpacity(m_alphaValue / 255.0);
        if (m_singleImage) {
            if (!m_pictures[TopCenter].isEmpty())
                p.drawImage(rect(), m_pictures[TopCenter].image());
            return;
        }
    }
    for (Place place : order) {
        const Picture &picture = m_pictures[place];
        const QRect r = placeOf(place);
        // r.isValid() skips places with no area; for example, corners wider than the panel leave
        // the top centre with its right edge left of its left edge.
        if (!picture.isEmpty() && r.isValid())
            p.drawImage(r, picture.image());
    }
}

} // namespace kit
