#include "platform/Forms.h"

#include "platform/WinMessage.h"

#include <QVariant>

namespace platform::forms {

namespace {
QList<QPointer<QObject>> &list() { static QList<QPointer<QObject>> l; return l; }
QPointer<QObject> &mainRef() { static QPointer<QObject> m; return m; }
} // namespace

void add(QObject *form)
{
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

void sendToAll(unsigned msg, std::uintptr_t w, std::intptr_t l)
{
    for (QObject *f : all())
        sendMessage(f, msg, w, l);
}

void disableAll()
{
    for (QObject *f : all())
        f->setProperty("enabled", false);
}

void enableAll()
{
    for (QObject *f : all())
        f->setProperty("enabled", true);
}

} // namespace platform::forms
