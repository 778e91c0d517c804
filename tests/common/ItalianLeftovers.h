#pragma once
// The check that no caption stays Italian where the language in force has its own text: the
// texts a window shows or holds for showing (captionsOf) are looked up among the Italian texts
// of the numbers whose text in the other language differs (italianOnly); what is found is kept
// by control, text and number with the place it was first seen (ItalianLeftovers).
#include "DrawnTexts.h"
#include "kit/Translator.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace italian {

// The texts of a list's, table's or tree's items (the top level), in the display role.
inline QStringList itemTexts(const QAbstractItemModel *model)
{
    QStringList texts;
    if (!model)
        return texts;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->data(model->index(r, c)).toString();
    return texts;
}

// The section titles of a table's or tree's header.
inline QStringList headerTexts(const QHeaderView *header)
{
    QStringList texts;
    if (const QAbstractItemModel *model = header->model())
        for (int i = 0; i < header->count(); ++i)
            texts << model->headerData(i, header->orientation()).toString();
    return texts;
}

// Every text a window shows or holds for showing, hidden controls included, by the object
// name of what holds it: its title, the captions of labels, buttons, group boxes and panels,
// list items, the items and header titles of lists, tables and trees, tab titles, menu items,
// hints, and the texts its grids and charts draw.
inline QList<std::pair<QString, QString>> captionsOf(QWidget *window)
{
    QList<std::pair<QString, QString>> shown;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        QStringList texts{w->property("Caption").toString(), w->toolTip()};
        if (w->isWindow())
            texts << w->windowTitle();
        if (auto *l = qobject_cast<const QLabel *>(w))
            texts << l->text();
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            texts << b->text();
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            texts << g->title();
        else if (auto *c = qobject_cast<const QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        else if (auto *t = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        else if (w->inherits("kit::TDrawGrid") || w->inherits("live::Chart"))
            texts << drawn::drawnTexts(w);
        else if (auto *h = qobject_cast<const QHeaderView *>(w))
            texts << headerTexts(h);
        else if (auto *v = qobject_cast<const QAbstractItemView *>(w))
            texts << itemTexts(v->model());
        for (const QString &t : std::as_const(texts))
            shown.append({w->objectName(), t});
    }
    // Menu items that a menu shows (the form's hidden items never show).
    for (const QAction *a : window->findChildren<QAction *>()) {
        const QList<QObject *> holders = a->associatedObjects();
        const bool inMenu = std::any_of(holders.cbegin(), holders.cend(),
                                        [](const QObject *o) { return qobject_cast<const QMenu *>(o); });
        if (inMenu && a->isVisible())
            shown.append({a->objectName(), QString(a->text()).remove(QRegularExpression(QStringLiteral("&(?!&)")))});
    }
    return shown;
}

// The names of a file dialog's filter ("Name (*.a *.b);;Other (*.c)"), without their patterns.
inline QStringList filterNames(const QString &filter)
{
    static const QRegularExpression patterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList names;
    for (const QString &f : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        names << QString(f).remove(patterns);
    return names;
}

// The language library's number of a language by its name; -1 when it has none.
inline int languageNumber(TTranslator &tr, const char *name)
{
    for (int n = 0; n < 30; ++n)
        if (tr.GetLanguageName(n) == QLatin1String(name))
            return n;
    return -1;
}

// The Italian texts (language 0) of the numbers whose text in `language` is another one and
// appears as no text of that language, each with its number. Text 0, the language's name,
// stands in its own language in the language menus and is left out. The translator is left in
// the language it was in.
inline QHash<QString, int> italianOnly(TTranslator &tr, int language)
{
    const int before = tr.Language();
    QStringList it, other;
    for (int l : {0, language}) {
        tr.SetLanguage(l);
        QStringList &t = l == 0 ? it : other;
        for (int k = 0; k < tr.MaxStrings(); ++k)
            t << tr.GetText(k).trimmed();
    }
    tr.SetLanguage(before);
    const QSet<QString> otherTexts(other.cbegin(), other.cend());
    QHash<QString, int> only;
    for (int k = 1; k < it.size(); ++k)
        if (!it[k].isEmpty() && !other[k].isEmpty() && !otherTexts.contains(it[k]))
            only.insert(it[k], k);
    return only;
}

// The Italian texts found, "control: "text" (number)" -> where each was seen first.
class ItalianLeftovers {
public:
    explicit ItalianLeftovers(QHash<QString, int> italianOnly = {}) : m_only(std::move(italianOnly)) {}
    void setTexts(QHash<QString, int> italianOnly) { m_only = std::move(italianOnly); }
    const QHash<QString, int> &texts() const { return m_only; }

    // A text that `name` holds, seen on `where`.
    void see(const QString &name, const QString &text, const QString &where)
    {
        if (const auto n = m_only.constFind(text.trimmed()); n != m_only.constEnd()) {
            const QString key = QStringLiteral("%1: \"%2\" (%3)").arg(name, text).arg(n.value());
            if (!m_found.contains(key))
                m_found.insert(key, where);
        }
    }
    // Every caption of a window.
    void look(QWidget *window, const QString &where)
    {
        for (const auto &[name, s] : captionsOf(window))
            see(name, s, where);
    }
    // The title and the filter names of a file dialog asked for.
    void lookAtFileDialog(const QString &title, const QString &filter, const QString &where)
    {
        see(QStringLiteral("file dialog"), title, where);
        for (const QString &name : filterNames(filter))
            see(QStringLiteral("file dialog's filter"), name, where);
    }
    // "<found> on <where>", one a line; empty when nothing was found.
    QStringList faults() const
    {
        QStringList f;
        for (auto i = m_found.cbegin(); i != m_found.cend(); ++i)
            f << i.key() + QStringLiteral(" on ") + i.value();
        return f;
    }
    void clear() { m_found.clear(); }

private:
    QHash<QString, int> m_only;
    QMap<QString, QString> m_found;
};

} // namespace italian
