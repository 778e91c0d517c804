/*
 * Keeps the registry of forms as guarded pointers, so a destroyed form reads as null and is
 * skipped. all() gives the live forms in the order they were added, and the broadcast helpers walk
 * a copy of the list.
 */
#include "platform/Forms.h"

#include "platform/WinMessage.h"

#include <QVariant>

namespace platform::forms {

namespace {
QList<QPointer<QObject>> &list()
{
    static QList<QPointer<QObject>> l;
    return l;
}
QPointer<QObject> &mainRef()
{
    static QPointer<QObject> m;
    return m;
}
} // namespace

void add(QObject *form)
{
    // The duplicate check goes through all(), so only live entries count. A null form is ignored.
    if (form && !all().contains(form))
        list().append(form);
}

void remove(QObject *form) { list().removeAll(form); }

QList<QObject *> all()
{
    QList<QObject *> out;
    for (const auto &p : list())
        if (p)
            out.append(p.data());
    return out;
}

void setMainForm(QObject *form) { mainRef() = form; }
QObject *mainForm() { return mainRef().data(); }

// A form's handler may free another form meanwhile: each form is checked again just before
// its turn.
template <class Action>
void forEachForm(Action action)
{
    // Walking a copy keeps the loop valid while a handler adds or removes forms.
    const QList<QPointer<QObject>> snapshot = list();
    for (const QPointer<QObject> &f : snapshot)
        if (f)
            action(f.data());
}

void sendToAll(unsigned msg, std::uintptr_t w, std::intptr_t l)
{
    forEachForm([&](QObject *f) { sendMessage(f, msg, w, l); });
}

void disableAll()
{
    forEachForm([](QObject *f) { f->setProperty("enabled", false); });
}

void enableAll()
{
    forEachForm([](QObject *f) { f->setProperty("enabled", true); });
}

} // namespace platform::forms
