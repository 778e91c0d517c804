#pragma once
// The layout check of a shown window, as an installer looks at it. layout::faults(window) walks
// the window's visible widgets and returns one line per fault, "<objectName>: <reason>":
//   - clipped:  a control lies partly outside its parent's visible area;
//   - covered:  an input, read-out, label or button is overlapped by a visible sibling stacked
//               above it (pictures stacked below, as backgrounds are, do not count);
//   - text:     a label's, button's or panel's caption is wider or taller than its room;
//   - centre:   a picture button's caption does not stand in the middle of its height;
//   - scrolls:  a page or window laid into a scroll area does not fit and shows scroll bars;
//   - screen:   the window (or a dialog) lies partly outside its screen's available geometry.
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

namespace layout {

// A widget (by object name) and the rule it is let off, with the reason.
struct Exception {
    const char *name;
    const char *rule; // "clipped", "covered", "text", "centre" or "scrolls"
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

inline void walk(const QWidget *parent, QStringList &out)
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
                walk(area->viewport(), out);
        } else if (!composite(w)) {
            walk(w, out);
        }
    }
}

// The faults of a shown window (empty when it has none).
inline QStringList faults(const QWidget *window)
{
    QStringList out;
    if (!window || !window->isVisible())
        return {QStringLiteral("%1: not shown").arg(window ? nameOf(window) : QStringLiteral("window"))};
    if (const QScreen *s = window->screen()) {
        const QRect area = s->availableGeometry();
        if (!area.contains(window->frameGeometry()))
            out << QStringLiteral("%1: outside the screen (%2 on %3)")
                       .arg(nameOf(window), rectText(window->frameGeometry()), rectText(area));
    }
    walk(window, out);
    return out;
}

} // namespace layout
