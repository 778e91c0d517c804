#pragma once
// The layout check of a shown window, as an installer looks at it. layout::faults(window) walks
// the window's visible widgets and returns one line per fault, "<objectName>: <reason>":
//   - clipped:  a control lies partly outside its parent's visible area;
//   - covered:  an input, read-out, label or button is overlapped by a visible sibling stacked
//               above it (pictures stacked below, as backgrounds are, do not count);
//   - text:     a label's, button's or panel's caption is wider or taller than its room;
//   - centre:   a picture button's caption does not stand in the middle of its height;
//   - scrolls:  a page or window laid into a scroll area does not fit and shows scroll bars;
//   - screen:   the window's frame (title bar and borders included, as the window system gives
//               it) or the window itself (whatever frame Qt was told of) lies partly outside
//               its screen's available geometry;
//   - title:    a dialog is narrower than its title with the frame's icon and buttons, so that
//               the window system cuts the title;
//   - contrast: a text (a label's, a picture button's or a panel's caption, an input's or
//               read-out's digits) differs too little from what is behind it, measured on the
//               window's own rendering under the text's box: the pixel that stands out most
//               (the text's ink) against the median there (what is behind; the text's strokes
//               are few of those pixels) has a luminance contrast ratio below 3:1
//               (disabled controls, greyed out on purpose, are not measured).
// Controls whose parent scrolls (the contents of a scroll area) are measured against that
// contents widget, not against the scroll area's visible part. The inside of composite
// controls (spin boxes, lists, item views, text editors) is the control's own business.
// Exceptions, where a window is meant to overlap, are named in kExceptions with the reason.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "kit/controls/Contrast.h"
#include "kit/controls/WindowTitle.h"

#include <algorithm>
#include <vector>

namespace layout {

// A widget (by object name) and the rule it is let off, with the reason.
struct Exception {
    const char *name;
    const char *rule; // "clipped", "covered", "text", "centre", "scrolls", "title" or "contrast"
    const char *reason;
};

inline const Exception kExceptions[] = {
    // The K map's adaptivity view is laid exactly over the K map; only one of them is shown.
    {"DrawGridAdatta", "covered", "laid over the K map on purpose, shown in its place"},
};

inline bool excepted(const QWidget *w, const char *rule)
{
    for (const Exception &e : kExceptions)
        if (w->objectName() == QLatin1String(e.name) && qstrcmp(e.rule, rule) == 0)
            return true;
    return false;
}

// A name that finds the widget: its object name, else its class under its nearest named
// ancestor.
inline QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *sa = qobject_cast<const QScrollArea *>(w); sa && sa->widget() && !sa->widget()->objectName().isEmpty())
        return sa->widget()->objectName() + QStringLiteral("'s scroll area");
    QString path = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return p->objectName() + QLatin1Char('/') + path;
    return path;
}

// The text a widget shows of its own (a label's, a button's, a panel's Caption); empty when it
// shows none.
inline QString captionOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        const QVariant c = w->property("Caption"); // a picture button draws its own Caption
        return c.isValid() ? c.toString() : b->text();
    }
    return w->property("Caption").toString();
}

// Controls whose inside is not walked: what they draw is theirs.
inline bool composite(const QWidget *w)
{
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSlider *>(w);
}

// What an installer reads or works: inputs, read-outs, labels and buttons.
inline bool readable(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return !l->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w);
}

inline QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString stripMnemonic(QString t)
{
    t.replace(QLatin1String("&&"), QLatin1String("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The size of a text in a font, its lines one under the other (word wrap into `wrapWidth` when
// that is above 0).
inline QSize textSize(const QFont &font, const QString &text, int wrapWidth = 0)
{
    const QFontMetrics fm(font);
    if (wrapWidth > 0)
        return fm.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap, text).size();
    const QStringList lines = text.split(QLatin1Char('\n'));
    int w = 0;
    for (const QString &line : lines)
        w = qMax(w, fm.horizontalAdvance(line));
    return {w, fm.height() + (int(lines.size()) - 1) * fm.lineSpacing()};
}

inline void checkText(const QWidget *w, QStringList &out)
{
    const QString text = captionOf(w);
    if (text.trimmed().isEmpty() || excepted(w, "text"))
        return;
    auto tooSmall = [&](const QSize &need, const QSize &room) {
        if (need.width() > room.width() || need.height() > room.height())
            out << QStringLiteral("%1: text \"%2\" needs %3x%4, has %5x%6")
                       .arg(nameOf(w), text)
                       .arg(need.width())
                       .arg(need.height())
                       .arg(room.width())
                       .arg(room.height());
    };
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (Qt::mightBeRichText(text) && l->textFormat() != Qt::PlainText) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (l->wordWrap())
                doc.setTextWidth(l->contentsRect().width());
            tooSmall(doc.size().toSize(), l->contentsRect().size());
            return;
        }
        const int m = l->margin();
        const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        tooSmall(textSize(l->font(), text, l->wordWrap() ? room.width() : 0), room.size());
        return;
    }
    if (w->property("CaptionTop").isValid()) { // a picture button: its Caption from (CaptionLeft, CaptionTop)
        const int left = w->property("CaptionLeft").toInt(), top = w->property("CaptionTop").toInt();
        const QSize need = textSize(w->font(), text, w->property("WordWrap").toBool() ? w->width() - left : 0);
        tooSmall(need, QSize(w->width() - qMax(0, left), w->height() - qMax(0, top)));
        const int middle = top + need.height() / 2;
        if (!excepted(w, "centre") && qAbs(middle - w->height() / 2) > qMax(2, w->height() / 10))
            out << QStringLiteral("%1: caption \"%2\" not in the middle (its centre at y %3 of %4)")
                       .arg(nameOf(w), text)
                       .arg(middle)
                       .arg(w->height());
        return;
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        QStyle::SubElement room = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(b))
            room = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(b))
            room = QStyle::SE_RadioButtonContents;
        const QRect r = b->style()->subElementRect(room, &o, b);
        QSize need = textSize(b->font(), stripMnemonic(text));
        if (!b->icon().isNull())
            need.rwidth() += b->iconSize().width() + 4;
        tooSmall(need, r.size());
        return;
    }
    // A panel's caption, drawn in the middle of the panel.
    tooSmall(textSize(w->font(), text), w->size());
}

// The window's own rendering, for the contrast rule.
struct Rendering {
    const QWidget *window = nullptr;
    QImage image;
};

// The text a widget draws, its colour and its box in the widget; false when it draws none
// that this rule measures.
inline bool drawnText(const QWidget *w, QString &text, QColor &colour, QRect &box)
{
    const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        text = l->text();
        if (text.trimmed().isEmpty() || (Qt::mightBeRichText(text) && l->textFormat() != Qt::PlainText))
            return false;
        colour = l->palette().color(group, l->foregroundRole());
        const int m = l->margin();
        const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        int flags = int(l->alignment());
        if (l->wordWrap())
            flags |= Qt::TextWordWrap;
        box = l->fontMetrics().boundingRect(room, flags, text) & l->rect();
        return true;
    }
    if (auto *e = qobject_cast<const QLineEdit *>(w)) {
        text = e->text();
        if (text.trimmed().isEmpty() || e->echoMode() != QLineEdit::Normal)
            return false;
        colour = e->palette().color(group, QPalette::Text);
        const QRect inside = e->rect().adjusted(3, 3, -3, -3); // the frame's border left out
        const int advance = std::min(inside.width(), e->fontMetrics().horizontalAdvance(text));
        const int h = std::min(inside.height(), e->fontMetrics().height());
        const Qt::Alignment a = e->alignment();
        const int x = (a & Qt::AlignRight) ? inside.right() + 1 - advance
            : (a & Qt::AlignHCenter)       ? inside.left() + (inside.width() - advance) / 2
                                           : inside.left();
        box = QRect(x, inside.top() + (inside.height() - h) / 2, advance, h);
        return true;
    }
    if (w->property("CaptionTop").isValid()) { // a picture button's caption
        text = w->property("Caption").toString();
        if (text.trimmed().isEmpty())
            return false;
        colour = w->isEnabled() ? w->palette().color(QPalette::Active, QPalette::ButtonText)
                                : w->palette().color(QPalette::Disabled, QPalette::WindowText);
        const int left = w->property("CaptionLeft").toInt(), top = w->property("CaptionTop").toInt();
        const bool wrap = w->property("WordWrap").toBool();
        const QSize need = textSize(w->font(), text, wrap ? w->width() - left : 0);
        const int x = w->property("CaptionCenter").toBool() ? left + (w->width() - left - need.width()) / 2 : left;
        box = QRect(QPoint(x, top), need) & w->rect();
        return true;
    }
    if (qobject_cast<const QAbstractButton *>(w))
        return false; // drawn by the style, on the style's own button
    const QVariant caption = w->property("Caption");
    if (w->inherits("kit::TPanelImage") && !caption.toString().trimmed().isEmpty()
        && !w->property("Transparent").toBool()
        && !w->property("AlphaBlend").toBool()) { // a panel's caption, in its middle
        text = caption.toString();
        colour = w->palette().color(group, QPalette::WindowText);
        const QSize need = textSize(w->font(), text);
        box = QRect(QPoint((w->width() - need.width()) / 2, (w->height() - need.height()) / 2), need) & w->rect();
        return true;
    }
    return false;
}

inline void checkContrast(const QWidget *w, const Rendering &r, QStringList &out)
{
    // A disabled control is meant to read as greyed out.
    if (r.image.isNull() || !w->isEnabled() || excepted(w, "contrast"))
        return;
    QString text;
    QColor colour;
    QRect box;
    if (!drawnText(w, text, colour, box))
        return;
    // The part of the box the window shows (a widget in a scroll area may be partly out of view).
    box &= w->visibleRegion().boundingRect();
    if (box.isEmpty())
        return;
    const qreal dpr = r.image.devicePixelRatio();
    const QRect inWindow(w->mapTo(r.window, box.topLeft()), box.size());
    const QRect pixels =
        QRect((QPointF(inWindow.topLeft()) * dpr).toPoint(), (QSizeF(inWindow.size()) * dpr).toSize()) & r.image.rect();
    if (pixels.isEmpty())
        return;
    std::vector<double> lum;
    lum.reserve(size_t(pixels.width()) * size_t(pixels.height()));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            lum.push_back(kit::contrast::luminance(r.image.pixelColor(x, y)));
    auto mid = lum.begin() + std::ptrdiff_t(lum.size() / 2);
    std::nth_element(lum.begin(), mid, lum.end());
    const double background = *mid;
    // The text as drawn: the pixel that stands out most from the background (a glyph's core
    // has the text's full colour), whatever colour the widget was given.
    double ink = background;
    for (double l : lum)
        if (kit::contrast::ratio(l, background) > kit::contrast::ratio(ink, background))
            ink = l;
    const double ratio = kit::contrast::ratio(ink, background);
    if (ratio < kit::contrast::kReadable)
        out << QStringLiteral("%1: text \"%2\" (given %3) on a background of luminance %4: contrast %5:1")
                   .arg(nameOf(w), text, colour.name())
                   .arg(background, 0, 'f', 2)
                   .arg(ratio, 0, 'f', 1);
}

inline void walk(const QWidget *parent, QStringList &out, const Rendering &rendering)
{
    const QObjectList kids = parent->children();
    // The contents widget of a scroll area is as large as it needs; its visible part scrolls.
    const bool scrolled = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget())
        && parent == static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport();
    for (int i = 0; i < kids.size(); ++i) {
        auto *w = qobject_cast<const QWidget *>(kids.at(i));
        if (!w || w->isWindow() || w->isHidden() || w->size().isEmpty()) // an empty widget shows nothing
            continue;
        // The visible area: inside the parent's frame (a picture panel's frame pictures, a
        // frame's border, a group box's title).
        const QRect area = parent->contentsRect();
        if (!scrolled && !area.contains(w->geometry()) && !excepted(w, "clipped"))
            out << QStringLiteral("%1: clipped by %2 (%3 in %4)").arg(nameOf(w), nameOf(parent), rectText(w->geometry()),
                                                                    rectText(area));
        if (readable(w) && !excepted(w, "covered"))
            for (int j = i + 1; j < kids.size(); ++j) { // later siblings are drawn above
                auto *above = qobject_cast<const QWidget *>(kids.at(j));
                if (above && !above->isWindow() && !above->isHidden()
                    && above->geometry().intersects(w->geometry()) && !excepted(above, "covered"))
                    out << QStringLiteral("%1: covered by %2 (%3 under %4)")
                               .arg(nameOf(w), nameOf(above), rectText(w->geometry()), rectText(above->geometry()));
            }
        checkText(w, out);
        checkContrast(w, rendering, out);
        // A window or page laid into a scroll area that has to scroll does not fit its room.
        if (auto *sa = qobject_cast<const QScrollArea *>(w);
            sa && sa->widgetResizable() && !excepted(w, "scrolls")
            && (sa->horizontalScrollBar()->isVisible() || sa->verticalScrollBar()->isVisible()))
            out << QStringLiteral("%1: scrolls (%2 in %3)")
                       .arg(nameOf(w), rectText(QRect(QPoint(), sa->widget() ? sa->widget()->size() : QSize())),
                            rectText(sa->viewport()->rect()));
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(w)) {
            if (!qobject_cast<const QAbstractItemView *>(w) && !qobject_cast<const QTextEdit *>(w)
                && !qobject_cast<const QPlainTextEdit *>(w))
                walk(area->viewport(), out, rendering);
        } else if (!composite(w)) {
            walk(w, out, rendering);
        }
    }
}

// The room a top-level window takes on the screen: its frame as the window system gives it now
// (the native window's; the widget's own note of it may be an older one), and the window
// itself whatever frame was measured.
inline QRect screenRoom(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return (handle ? handle->frameGeometry() : window->frameGeometry()).united(window->geometry());
}

// The faults of a shown window (empty when it has none).
inline QStringList faults(const QWidget *window)
{
    QStringList out;
    if (!window || !window->isVisible())
        return {QStringLiteral("%1: not shown").arg(window ? nameOf(window) : QStringLiteral("window"))};
    if (const QScreen *s = window->screen()) {
        const QRect area = s->availableGeometry();
        const QRect whole = screenRoom(window);
        if (!area.contains(whole))
            out << QStringLiteral("%1: outside the screen (%2 on %3)").arg(nameOf(window), rectText(whole), rectText(area));
    }
    if (qobject_cast<const QDialog *>(window) && !excepted(window, "title")
        && window->width() < kit::titleBarWidth(window->windowTitle()))
        out << QStringLiteral("%1: title \"%2\" cut (needs %3 wide, the window is %4)")
                   .arg(nameOf(window), window->windowTitle())
                   .arg(kit::titleBarWidth(window->windowTitle()))
                   .arg(window->width());
    Rendering rendering{window, const_cast<QWidget *>(window)->grab().toImage()};
    walk(window, out, rendering);
    return out;
}

} // namespace layout
