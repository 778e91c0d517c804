/*
 * Implements the editor's small widgets. TPanel and TShape keep their look in members and call
 * update() when a setter changes it. TImage turns left presses, mouse entry and mouse leave into
 * signals before the base picture box handles them. TBalloonHint is a frameless tool-tip window
 * that appears above a screen rectangle and hides itself through a single-shot timer.
 */
#include "config/editor/ConfigControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace config {

TPanel::TPanel(QWidget *parent) : QFrame(parent) { setFrameShape(QFrame::StyledPanel); }

void TPanel::SetCaption(const QString &c)
{
    m_caption = c;
    update();
}

void TPanel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    // The caption takes the Disabled palette group while the panel is disabled.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, m_caption);
}

TShape::TShape(QWidget *parent) : QWidget(parent) {}

void TShape::SetBrushColor(const QColor &c)
{
    // An unchanged brush returns without repainting; the pen and hollow setters repaint every
    // time.
    if (c == m_brush)
        return;
    m_brush = c;
    update();
}

void TShape::SetPenColor(const QColor &c)
{
    m_pen = c;
    update();
}

void TShape::SetHollow(bool on)
{
    m_hollow = on;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A one-pixel pen drawn around a rectangle reaches one pixel beyond its right and bottom
    // edges, so shrinking by one keeps the outline inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // Below 3 pixels there is no inside to fill, so the whole area takes the pen colour and shows
    // as a line.
    if (width() < 3 || height() < 3) {
        p.fillRect(rect(), m_pen);
        return;
    }
    p.setPen(m_pen);
    if (m_hollow)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(m_brush);
    p.drawRect(r);
}

TImage::TImage(QWidget *parent) : kit::TPictureBox(parent, true) {}

void TImage::mousePressEvent(QMouseEvent *e)
{
    // The signal fires before the base class handles the press; every button still reaches the
    // base.
    if (e->button() == Qt::LeftButton)
        emit clicked();
    kit::TPictureBox::mousePressEvent(e);
}

void TImage::enterEvent(QEnterEvent *e)
{
    emit mouseEntered();
    kit::TPictureBox::enterEvent(e);
}

void TImage::leaveEvent(QEvent *e)
{
    emit mouseLeft();
    kit::TPictureBox::leaveEvent(e);
}

TBalloonHint::TBalloonHint(QWidget *parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMargin(4);
    setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; border: 1px solid #767676; }"));
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(HideAfter);
    // Going through HideHint clears m_showing as well as hiding the window.
    connect(m_hideTimer, &QTimer::timeout, this, [this] { HideHint(); });
}

void TBalloonHint::ShowHint(const QRect &screenRect)
{
    // adjustSize comes first so that height() reflects the current title when the hint is placed 2
    // pixels above the rectangle.
    adjustSize();
    move(screenRect.left(), screenRect.top() - height() - 2);
    m_showing = true;
    show();
    // Each show restarts the countdown, so the hint stays up HideAfter ms after the latest call.
    m_hideTimer->start();
}

void TBalloonHint::HideHint()
{
    m_hideTimer->stop();
    m_showing = false;
    hide();
}

} // namespace config
