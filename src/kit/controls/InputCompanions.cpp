/*
 * Places and keeps in step the helper widgets around an input widget: an optional unit label to
 * its right, and either a rounded shape or a picture behind it. The companions are created as
 * siblings of the input under its parent and are deleted here. The rule methods derive their
 * geometry from the input's geometry and record it in m_known. geometryChanged, changeScale,
 * parentChanged and visibilityChanged move, scale, re-parent and show or hide them after the input
 * changes. nextFocusable and prevFocusable follow the m_next and m_prev links across inputs that
 * carry companions.
 */
#include "kit/controls/InputCompanions.h"

#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kit {

// ---------------------------------------------------------------------------------------------
TBackShape::TBackShape(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("BackShape")); }

void TBackShape::setBrushColor(const QColor &c)
{
    m_brush = c;
    update();
}

void TBackShape::setPenColor(const QColor &c)
{
    m_pen = c;
    update();
}

void TBackShape::setPenWidth(int w)
{
    m_penWidth = std::max(0, w);
    update();
}

void TBackShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal pw = m_penWidth;
    if (m_penWidth > 0)
        p.setPen(QPen(m_pen, pw));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(m_brush);
    // Inset by half the pen width so the stroke stays inside the widget. For 80×24 with pen 2 the
    // rectangle is (1,1,78,22), and the radius is 24/8 = 3.
    const QRectF r = QRectF(rect()).adjusted(pw / 2, pw / 2, -pw / 2, -pw / 2);
    const qreal radius = std::min(width(), height()) / 8.0;
    p.drawRoundedRect(r, radius, radius);
}

// ---------------------------------------------------------------------------------------------
TBackImage::TBackImage(QWidget *parent) : TPictureBox(parent) { setObjectName(QStringLiteral("BackImage")); }

// ---------------------------------------------------------------------------------------------
TUnitLabel::TUnitLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("UnitLabel"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Unit labels start with white text.
    setFontColor(Qt::white);
}

void TUnitLabel::setFontColor(const QColor &c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

void TUnitLabel::setCaption(const QString &caption)
{
    setText(caption);
    // With auto size on, each new caption resizes the label to fit it.
    if (m_autoSize)
        resize(sizeHint());
}

void TUnitLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on)
        resize(sizeHint());
}

// ---------------------------------------------------------------------------------------------
InputCompanions::InputCompanions(QWidget *input) : m_input(input) {}

InputCompanions::~InputCompanions()
{
    // The companions are children of the input's parent, not of the input, so they are deleted
    // explicitly.
    delete m_label.data();
    delete m_shape.data();
    delete m_image.data();
}

// Only these two input types carry companions. Any other widget gives nullptr, which ends a focus
// walk.
const InputCompanions *InputCompanions::of(const QWidget *w)
{
    if (auto *e = qobject_cast<const TNumericEdit *>(w))
        return &e->companions();
    if (auto *c = qobject_cast<const TKeyComboBox *>(w))
        return &c->companions();
    return nullptr;
}

// Returns the first linked widget that is visible, enabled and takes focus. A skipped widget is
// passed through only if it carries companions itself. The set of passed widgets, seeded with the
// start, stops the walk on a loop.
QWidget *InputCompanions::walk(bool forward) const
{
    QSet<const QWidget *> passed{m_input};
    const InputCompanions *at = this;
    for (;;) {
        QWidget *c = forward ? at->m_next.data() : at->m_prev.data();
        if (!c)
            return nullptr;
        if (c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus)
            return c;
        at = of(c);
        if (!at || passed.contains(c))
            return nullptr;
        passed.insert(c);
    }
}

QWidget *InputCompanions::nextFocusable() const { return walk(true); }
QWidget *InputCompanions::prevFocusable() const { return walk(false); }

bool InputCompanions::inputVisibleFlag() const
{
    // True unless hide() was called on the input explicitly, so a hidden parent does not count
    // here.
    return !(m_input->testAttribute(Qt::WA_WState_ExplicitShowHide) && m_input->testAttribute(Qt::WA_WState_Hidden));
}

void InputCompanions::syncVisibility(QWidget *companion) const
{
    if (!companion)
        return;
    // A companion without a parent would become a window of its own: it stays hidden then.
    companion->setVisible(companion->parentWidget() != nullptr && inputVisibleFlag());
}

void InputCompanions::adopt(QWidget *companion, bool below)
{
    if (!companion)
        return;
    // Keeps the companion a sibling of the input. Shape and image are stacked under the input so
    // they appear behind it, and the label is raised over both.
    if (companion->parentWidget() != m_input->parentWidget())
        companion->setParent(m_input->parentWidget());
    if (companion->parentWidget()) {
        if (below)
            companion->stackUnder(m_input);
        else
            companion->raise();
    }
    syncVisibility(companion);
}

void InputCompanions::applyLabelRule()
{
    if (!m_label)
        return;
    const QRect g = m_input->geometry();
    // 10 pixels right of the input, centred vertically. Input (20,30,80,24) with a label 16 high
    // places it at (110, 34).
    m_label->move(g.left() + g.width() + 10, g.top() + (g.height() - m_label->height()) / 2);
}

void InputCompanions::applyShapeRule()
{
    if (!m_shape)
        return;
    const QRect g = m_input->geometry();
    const int s = spacing();
    const int p = m_penWidth;
    // With a label, the shape spans the input, the label and 24 pixels more. Without one, it ends
    // a pen width past the input. With spacing() 4, pen 2, input (20,30,80,24) and no label, the
    // result is (16,28,86,28).
    const int w = m_label ? s + g.width() + m_label->width() + 24 : s + g.width() + p;
    m_shape->setGeometry(g.left() - s, g.top() - p, w, g.height() + 2 * p);
    m_known = g;
}

void InputCompanions::applyImageRule()
{
    if (!m_image)
        return;
    const QRect g = m_input->geometry();
    const int w = m_label ? g.width() + m_label->width() + 24 : g.width() + 4;
    // A 2-pixel margin around the input, extended past the label by 24 pixels when there is one.
    m_image->setGeometry(g.left() - 2, g.top() - 2, w, g.height() + 4);
    m_known = g;
}

void InputCompanions::setSkinStyle(TSkinStyle style)
{
    // Shape and image exclude each other: selecting one deletes the other.
    switch (style) {
    case skin::asNone:
        delete m_shape.data();
        delete m_image.data();
        break;
    case skin::asShape:
        delete m_image.data();
        if (!m_shape) {
            m_shape = new TBackShape(m_input->parentWidget());
            adopt(m_shape, true);
        }
        m_shape->setPenWidth(m_penWidth);
        applyShapeRule();
        // A new shape or image may lie over the label, so the label is raised again.
        if (m_label)
            m_label->raise();
        m_shape->update();
        break;
    case skin::asImage:
        delete m_shape.data();
        if (!m_image) {
            m_image = new TBackImage(m_input->parentWidget());
            adopt(m_image, true);
        }
        applyImageRule();
        if (m_label)
            m_label->raise();
        m_image->update();
        break;
    }
    m_style = style;
}

void InputCompanions::setUseUnitLabel(bool use)
{
    if (use) {
        if (!m_label) {
            m_label = new TUnitLabel(m_input->parentWidget());
            m_label->setCaption(QStringLiteral("UnitLabel"));
            adopt(m_label, false);
            applyLabelRule();
        }
        // A fixed shape keeps the geometry it has; only a rule-placed shape is refitted to the new
        // label.
        if (m_shape && !m_fixedShape) {
            applyShapeRule();
            m_label->raise();
        }
    } else {
        delete m_label.data();
        // Refits the shape to the input alone now that the label is gone.
        applyShapeRule();
    }
    m_useLabel = use;
}

void InputCompanions::setShapeLeftSpacing(int spacing)
{
    m_leftSpacing = spacing;
    if (m_shape && !m_fixedShape)
        applyShapeRule();
}

void InputCompanions::setShapePenWidth(int width)
{
    m_penWidth = width;
    if (m_shape && !m_fixedShape) {
        m_shape->setPenWidth(width);
        applyShapeRule();
        if (m_label)
            m_label->raise();
    }
}

void InputCompanions::geometryChanged()
{
    // A hidden input gets its move and resize events only when it is shown, so the input may
    // have moved more than once since the companions were placed: positions are placed again
    // every time, widths change by what the input's width changed since they were last set.
    if (m_scaling)
        return;
    const QRect g = m_input->geometry();
    // Example: input last recorded 80 wide, now 100, so dw is 20 and the shape and image each grow
    // by 20. This keeps extra width given to them outside the rules.
    const int dw = g.width() - m_known.width();
    m_known = g;
    applyLabelRule();
    if (m_shape && !m_fixedShape) {
        const int s = spacing();
        const int p = m_penWidth;
        m_shape->setGeometry(g.left() - s, g.top() - p, m_shape->width() + dw, g.height() + 2 * p);
    }
    if (m_image)
        m_image->setGeometry(g.left() - 2, g.top() - 2, m_image->width() + dw, g.height() + 4);
}

void InputCompanions::changeScale(int m, int d)
{
    if (d == 0)
        return;
    // Rounds to nearest: 25 scaled by 3/2 is 37.5, which gives 38.
    const auto scale = [m, d](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * m / d)); };
    m_scaling = true;
    const QRect g = m_input->geometry();
    // Scales the input's own position and size; the companions follow from the new geometry.
    m_input->setGeometry(scale(g.left()), scale(g.top()), scale(g.width()), scale(g.height()));
    m_scaling = false;
    applyLabelRule();
    if (m_shape && !m_fixedShape) {
        applyShapeRule();
        if (m_label)
            m_label->raise();
    }
    if (m_image)
        m_image->resize(m_image->width() * m / d, m_image->height() * m / d);
    // The next geometryChanged measures width changes from the scaled geometry.
    m_known = m_input->geometry();
}

void InputCompanions::parentChanged()
{
    // After the input moves to another parent, each companion follows it and is restacked.
    adopt(m_shape, true);
    adopt(m_image, true);
    adopt(m_label, false);
}

void InputCompanions::visibilityChanged()
{
    // Each companion mirrors the input's explicit shown or hidden state.
    syncVisibility(m_shape);
    syncVisibility(m_image);
    syncVisibility(m_label);
}

} // namespace kit
