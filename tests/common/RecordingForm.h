#pragma once
// A main form for tests: see RecordingForm.
#include "platform/WinMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <cstdint>

// A main form or notification window that collects every numbered message reaching it.
class RecordingForm : public QObject {
public:
    struct Msg {
        unsigned msg;
        std::uintptr_t w;
        std::intptr_t l;
    };
    QList<Msg> messages;
    bool event(QEvent *e) override
    {
        if (e->type() == platform::winMessageEventType()) {
            auto *m = static_cast<platform::WinMessageEvent *>(e);
            messages.append({m->message, m->wParam, m->lParam});
            return true;
        }
        return QObject::event(e);
    }
    // WM_DATI_EVENT kinds, in order (pending posted events are delivered first).
    QList<int> kinds()
    {
        QCoreApplication::sendPostedEvents(this);
        QList<int> k;
        for (const Msg &m : messages)
            if (m.msg == platform::WM_DATI_EVENT)
                k.append(int(m.l));
        return k;
    }
    // The wParam of each WM_DATI_EVENT of a kind, in order.
    QList<std::uintptr_t> wParamsOf(int kind)
    {
        kinds();
        QList<std::uintptr_t> w;
        for (const Msg &m : messages)
            if (m.msg == platform::WM_DATI_EVENT && m.l == kind)
                w.append(m.w);
        return w;
    }
    // The progress of each WM_DATI_PROGRESS, in order.
    QList<int> progress() const
    {
        QList<int> p;
        for (const Msg &m : messages)
            if (m.msg == platform::WM_DATI_PROGRESS)
                p.append(int(m.w));
        return p;
    }
};
