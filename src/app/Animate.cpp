/*
 * Draws a wait strip of two boxes with dots moving between them. A 60 ms timer moves a frame
 * counter that wraps at 64 and asks for a repaint. Stopping the timer sets the frame back to
 * StopFrame.
 */
#include "app/Animate.h"

#include <QPainter>

namespace app {

TAnimate::TAnimate(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(40);
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % 64;
        update();
    });
}

void TAnimate::setResourceId(int id)
{
    m_resource = id;
    update();
}

void TAnimate::setActive(bool on)
{
    if (on) {
        m_timer.start();
    } else {
        m_timer.stop();
        m_frame = StopFrame;
        update();
    }
}

void TAnimate::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Transfer: pages moving from left to right; connect: a pulse between two boxes.
    const int w = width(), h = height();
    const QColor ink(0x30, 0x60, 0xA0);
    p.setPen(ink);
    p.drawRect(4, h / 4, 24, h / 2);
    p.drawRect(w - 28, h / 4, 24, h / 2);
    const int span = w - 64;
    // When the width is 64 or less, the boxes are still drawn but no dots are, which also avoids
    // taking a modulo by zero below.
    if (span <= 0)
        return;
    p.setBrush(ink);
    const int n = m_resource == kClipConnect ? 1 : 3;
    for (int i = 0; i < n; ++i) {
        // Dots start evenly spaced over the span and move 4 px per frame, wrapping within the
        // span; for example, at width 200 the span is 136, so at frame 0 three dots sit at 32, 77
        // and 122.
        const int x = 32 + ((m_frame * 4 + i * span / n) % span);
        p.drawEllipse(QPoint(x, h / 2), 5, 5);
    }
}

} // namespace app
