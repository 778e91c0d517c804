#pragma once
// Shared pieces of the component-library tests: the stand-in protocol library loaded through
// the program's loader, its bench, a listener that records the numbered messages it gets.
#include "databind/SerialData.h"
#include "kit/VydConnection.h"
#include "platform/Library.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include "SimHooks.h"

#include <QList>
#include <QObject>
#include <QString>

#include <vector>

// Records (message, wParam, lParam) of every numbered message it receives.
class MessageSink : public QObject {
public:
    struct Msg {
        unsigned message;
        std::uintptr_t w;
        std::intptr_t l;
    };
    QList<Msg> got;
    std::function<void(const Msg &)> onMessage;
    int count(unsigned message) const
    {
        int n = 0;
        for (const Msg &m : got)
            n += m.message == message ? 1 : 0;
        return n;
    }
    bool event(QEvent *e) override
    {
        if (e->type() != platform::winMessageEventType())
            return QObject::event(e);
        const auto *m = static_cast<platform::WinMessageEvent *>(e);
        got.append({m->message, m->wParam, m->lParam});
        if (onMessage)
            onMessage(got.last());
        return true;
    }
};

// The virtual clock, scripted boxes and the simulated ECU on a connection of the program.
struct SimLink : platform::CoreTestServices {
    TVydConnection conn;
    sim::SimControl *c = nullptr;

    static QString bin() { return qEnvironmentVariable("GW_TEST_BIN"); }

    // Loads the stand-in as the program does. False when it cannot be loaded.
    bool load()
    {
        platform::Library::setLibraryFolder(bin());
        conn.SetDllName(QStringLiteral("ZadovUvi.dll"));
        if (!conn.LoadLibrary())
            return false;
        c = sim::controlOf(qPrintable(bin() + QStringLiteral("/libZadovUvi.so")));
        return c != nullptr;
    }
    ~SimLink()
    {
        conn.Unload();
        platform::Library::setLibraryFolder(QString());
    }
    // A factory-fresh ECU with the link open, strict checks on, an empty journal.
    void fresh(bool strict = true)
    {
        c->reset();
        c->setStrict(strict);
        EcuIdRecord id{};
        conn.Protocol->OpenAndIdentify(&id);
        c->clearJournal();
    }
    // The journal without the status and link-state queries.
    std::vector<sim::Call> exchanges() const
    {
        std::vector<sim::Call> out;
        for (const sim::Call &call : c->journal())
            if (call.op != sim::Op::GetLastStatus && call.op != sim::Op::IsConnected)
                out.push_back(call);
        return out;
    }
    // "Op(descriptor hex, a, b)" per exchange, joined by "; ".
    QString trace() const
    {
        QStringList parts;
        for (const sim::Call &call : exchanges())
            parts << QStringLiteral("%1(%2,%3,%4)")
                         .arg(QString::fromLatin1(c->opName(call.op)))
                         .arg(call.descriptor, 0, 16)
                         .arg(call.a)
                         .arg(call.b);
        return parts.join(QStringLiteral("; "));
    }
};
