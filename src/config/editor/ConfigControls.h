#pragma once
// The editor's own small controls: the plain panel TPanel (told apart from group boxes, scroll
// boxes and picture panels by its exact type), the shape TShape, the picture TImage and the
// range hint TBalloonHint. GUI thread only.
#include "kit/controls/PictureBox.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace config {

// A plain panel: a frame with an optional caption drawn in its centre.
class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TPanel(QWidget *parent = nullptr);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &c);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_caption;
};

// A filled rectangle (or a line when one side is under 3 pixels) with a brush and a pen.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(QColor PenColor READ PenColor WRITE SetPenColor)
public:
    explicit TShape(QWidget *parent = nullptr);
    QColor BrushColor() const { return m_brush; }
    void SetBrushColor(const QColor &c);
    QColor PenColor() const { return m_pen; }
    void SetPenColor(const QColor &c);
    // No brush: only the outline is drawn.
    void SetHollow(bool on);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
    bool m_hollow = false;
};

// A picture, drawn stretched to the control (or at its own size when Stretch is off).
class TImage : public kit::TPictureBox {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
};

// The range hint: a small window without focus that shows its title over an input while the
// input has the focus, and hides itself after HideAfter milliseconds.
class TBalloonHint : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
    explicit TBalloonHint(QWidget *parent = nullptr);
    QString Title() const { return text(); }
    void SetTitle(const QString &t) { setText(t); }
    // Shows the hint over the rectangle (screen coordinates).
    void ShowHint(const QRect &screenRect);
    void HideHint();
    bool Showing() const { return m_showing; }
    static constexpr int HideAfter = 2000;

private:
    bool m_showing = false;
    class QTimer *m_hideTimer = nullptr;
};

} // namespace config
