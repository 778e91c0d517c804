/*
 * Paints a push button from one of three pictures chosen by its state, plus its own caption. Each
 * setter stores its value and schedules a repaint. event() keeps the mouse-inside flag and
 * swallows hover events. paintEvent fills the background unless Transparent is on, then draws the
 * chosen picture or a flat style bevel, then the caption. currentPicture makes the choice for both
 * painting and the Leave handling.
 */
#include "kit/controls/ButtonImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace kit {

namespace {

// A copy of a bitmap in which its transparent colour (the bottom-left pixel) is see-through.
QImage withTransparentColour(const QImage &image)
{
    // The alpha channel lets key pixels become fully see-through; a null image is returned as it
    // is, before its bottom-left pixel is read.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    const QRgb key = out.pixel(0, out.height() - 1);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Only RGB is compared, so a pixel that differs from the key only in alpha also
            // matches; matching pixels become 0, fully transparent.
            if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF))
                line[x] = 0;
        }
    }
    return out;
}

} // namespace

TButtonImage::TButtonImage(QWidget *parent)
    : QPushButton(parent), m_backColor(QApplication::palette().color(QPalette::Button))
{
    Picture::registerConversions();
    // With hover off, hovering does not repaint the button; the mouse is followed through Enter
    // and Leave only.
    setAttribute(Qt::WA_Hover, false);
}

TButtonImage::~TButtonImage() = default;

void TButtonImage::SetPictureSelected(const Picture &p)
{
    m_selectedPicture = p;
    update();
}

void TButtonImage::SetPictureNotSelected(const Picture &p)
{
    m_notSelectedPicture = p;
    update();
}

void TButtonImage::SetPictureFocused(const Picture &p)
{
    m_focusedPicture = p;
    update();
}

void TButtonImage::SetSelected(bool on)
{
    m_selected = on;
    update();
}

void TButtonImage::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TButtonImage::SetCaptionLeft(int x)
{
    m_captionLeft = x;
    update();
}

void TButtonImage::SetCaptionTop(int y)
{
    m_captionTop = y;
    update();
}

void TButtonImage::SetCaptionCenter(bool on)
{
    m_captionCenter = on;
    update();
}

void TButtonImage::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TButtonImage::SetBackColor(const QColor &c)
{
    m_backColor = c;
    update();
}

void TButtonImage::SetAlphaBlend(bool on)
{
    m_alphaBlend = on;
    update();
}

void TButtonImage::SetAlphaBlendValue(int v)
{
    m_alphaBlendValue = v;
    update();
}

void TButtonImage::SetFocusWithKey(bool on)
{
    m_focusWithKey = on;
    update();
}

void TButtonImage::SetWordWrap(bool on)
{
    m_wordWrap = on;
    update();
}

const Picture &TButtonImage::currentPicture() const
{
    // Disabled outranks Selected, and Selected outranks the mouse and the focus.
    const Picture *chosen = &m_notSelectedPicture;
    if (!isEnabled())
        chosen = &m_notSelectedPicture;
    else if (m_selected)
        chosen = &m_selectedPicture;
    else if (m_mouseInside || (hasFocus() && m_focusWithKey))
        chosen = &m_focusedPicture;
    if (chosen->isEmpty())
        chosen = &m_notSelectedPicture;
    return *chosen;
}

bool TButtonImage::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Enter:
        // Noted for the next painting; entering does not repaint by itself.
        m_mouseInside = true;
        return QWidget::event(e);
    case QEvent::Leave: {
        // Leaving takes the mouse's highlight away at once: a button left alone would keep it
        // until something else repainted it, looking as if it had the focus.
        const bool highlighted = &currentPicture() == &m_focusedPicture;
        m_mouseInside = false;
        if (highlighted && &currentPicture() != &m_focusedPicture)
            update();
        return QWidget::event(e);
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    // Hover events are consumed so QPushButton's own hover handling never runs.
    case QEvent::HoverMove: return true;
    default: return QPushButton::event(e);
    }
}

void TButtonImage::keyPressEvent(QKeyEvent *e)
{
    // The repaint after the key lets the pressed or focused state show at once.
    QPushButton::keyPressEvent(e);
    update();
}

void TButtonImage::keyReleaseEvent(QKeyEvent *e)
{
    QPushButton::keyReleaseEvent(e);
    update();
}

void TButtonImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    if (!m_transparent)
        p.fillRect(r, m_backColor);

    const Picture &picture = currentPicture();
    if (picture.isEmpty()) {
        // With no picture, Sunken, On and HasFocus are cleared, so the frame looks the same when
        // pressed, checked or focused.
        QStyleOptionButton option;
        option.initFrom(this);
        option.features = QStyleOptionButton::Flat;
        option.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_HasFocus);
        option.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
        style()->drawPrimitive(QStyle::PE_FrameButtonBevel, &option, &p, this);
    } else {
        const QImage image =
            (m_transparent && picture.isBitmap()) ? withTransparentColour(picture.image()) : picture.image();
        if (picture.isBitmap() && m_alphaBlend) {
            // Only the low 8 bits count, e.g. 300 & 0xFF = 44 gives an opacity of 44/255 ≈ 0.17;
            // opacity returns to 1 so the caption is drawn opaque.
            p.setOpacity((m_alphaBlendValue & 0xFF) / 255.0);
            p.drawImage(r, image);
            p.setOpacity(1.0);
        } else {
            p.drawImage(r, image);
        }
    }

    const QColor text = isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText)
                                    : palette().color(QPalette::Disabled, QPalette::WindowText);
    p.setPen(text);
    p.setFont(font());
    // The caption box runs from (CaptionLeft, CaptionTop) to the bottom-right corner; TextDontClip
    // lets text spill past it.
    const QRect captionRect(QPoint(m_captionLeft, m_captionTop), QPoint(r.right(), r.bottom()));
    int flags = Qt::AlignTop | Qt::TextDontClip;
    flags |= m_captionCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    p.drawText(captionRect, flags, m_caption);
}

} // namespace kit
