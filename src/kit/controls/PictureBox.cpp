/*
 * Keeps one picture and a stretch flag and repaints on every change. Nothing is painted while the
 * picture is empty, and an unstretched picture larger than the widget is clipped at its edges.
 */
#include "kit/controls/PictureBox.h"

#include <QPainter>

namespace kit {

TPictureBox::TPictureBox(QWidget *parent, bool stretch) : QWidget(parent), m_stretch(stretch)
{
    Picture::registerConversions();
}

void TPictureBox::setPicture(const kit::Picture &p)
{
    m_picture = p;
    update();
}

void TPictureBox::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void TPictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isEmpty())
        return;
    QPainter p(this);
    if (m_stretch)
        p.drawImage(rect(), m_picture.image());
    else
        p.drawImage(QPoint(0, 0), m_picture.image());
}

} // namespace kit
