#pragma once
// Shared set-up of the data module's tests: test doubles of every platform service, a test
// personalisation library, a recording main form, and a data module wired to a FakeEcu.
#include "FakeEcu.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/VydConnection.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// Collects every numbered message that reaches it.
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
    QList<std::uintptr_t> wParamsOf(int kind)
    {
        kinds();
        QList<std::uintptr_t> w;
        for (const Msg &m : messages)
            if (m.msg == platform::WM_DATI_EVENT && m.l == kind)
                w.append(m.w);
        return w;
    }
};

namespace testpers {
inline bool g_languageEdition = false;
inline bool g_code14 = false;
inline bool g_splitFuelEdition = false; // the edition has the split-fuel code (C12 then C5)
inline int g_rows = 12;
inline unsigned short g_subCli = 0;
inline bool getPersData(const char *codes)
{
    const QByteArray c(codes);
    if (g_languageEdition && c == "C26")
        return true;
    if (g_code14 && c == "C14")
        return true;
    if (g_splitFuelEdition && c == "C12C5")
        return true;
    return false;
}
inline void getPersCode(char *out, int bit)
{
    const char *name = bit == 0x4000000 ? "C26"
        : bit == 0x4000                 ? "C14"
        : bit == 0x800000               ? "C23"
        : bit == 0x1000                 ? "C12"
        : bit == 0x20                   ? "C5"
                                        : "";
    qstrncpy(out, name, 12);
}
inline const char *regKey() { return "GwTest"; }
inline const char *appName() { return "Gas Test"; }
inline const char *pass() { return "secret"; }
inline signed char rows() { return static_cast<signed char>(g_rows); }
inline signed char cols() { return 12; }
inline unsigned char cliCode(const char *) { return 42; }
inline unsigned short subCli() { return g_subCli; }

inline void install()
{
    PersonalisationLib &l = PersLib();
    l = PersonalisationLib{};
    l.GetPersData = getPersData;
    l.GetPersCode = getPersCode;
    l.GetRegKey = regKey;
    l.GetAppName = appName;
    l.GetPass = pass;
    l.GetDefRowKMap = rows;
    l.GetDefColKMap = cols;
    l.GetCliCode = cliCode;
    l.GetSubCliCode = subCli;
    InitPersCodes();
}
} // namespace testpers

// The exchange an accessor makes: the operation, the parameter number of the layout and the
// descriptor with its width, sign, array and count bits.
struct DescriptorCase {
    const char *name;
    bool extended;
    const char *op;
    int number;
    std::int32_t descriptor;
    void (*call)(TStreamDati &);
};

// The platform doubles, a test library and a main form; the data module is made by make().
struct DataFixture : platform::CoreTestServices {
    QTemporaryDir folder;
    RecordingForm mainForm;
    FakeEcu ecu;
    std::unique_ptr<TStreamDati> dm;

    DataFixture()
    {
        testpers::install();
        platform::paths::setProgramFolder(folder.path());
        platform::Library::setLibraryFolder(folder.path());
        platform::forms::setMainForm(&mainForm);
    }
    ~DataFixture()
    {
        if (dm)
            dm->VydConnection->Protocol = nullptr;
        dm.reset();
        platform::forms::setMainForm(nullptr);
        platform::paths::setProgramFolder(QString());
        platform::Library::setLibraryFolder(QString());
    }
    // Builds the module (no protocol library in the folder: the two start-up boxes are
    // answered), then wires the fake ECU in and forgets the start-up boxes and messages.
    TStreamDati &make(bool extended = false)
    {
        boxes.answer(platform::IdOk);
        boxes.answer(platform::IdOk);
        dm = std::make_unique<TStreamDati>();
        dm->StopPolling();
        boxes.clear();
        ecu.shape(extended);
        dm->VydConnection->Protocol = &ecu;
        dm->UseExtendedLayout = extended;
        dm->MessDllErrReply = QStringLiteral("No reply");
        QCoreApplication::sendPostedEvents(&mainForm);
        mainForm.messages.clear();
        ecu.journal.clear();
        return *dm;
    }
};

// A setter whose write the ECU refuses, and what it then changes: Always marks the image and
// clears the name flag in every case, First marks the image before the write, AfterSuccess
// changes nothing.
enum Mark { Always, First, AfterSuccess };
struct MarkCase {
    const char *name;
    int number;
    Mark mark;
    void (*call)(TStreamDati &);
};

// Runs the case's setter on a fresh module with its write refused (at refusedIndex, -1 for any
// element): the marks follow the case, and every other slot of the image stays as it was.
inline void checkRefusedWrite(const MarkCase &t, int refusedIndex = -1)
{
    DataFixture f;
    TStreamDati &dm = f.make();
    QVERIFY(dm.GetNameFlag());
    f.ecu.refused.insert({t.number, refusedIndex});
    ParamImage before = dm.Image;
    t.call(dm);
    QVERIFY(f.ecu.lastWriteTo(t.number).op != std::string_view(""));
    QCOMPARE(dm.IsModified(), t.mark != AfterSuccess);
    QCOMPARE(dm.GetNameFlag(), t.mark != Always);
    before.slot("DescrizAuto")[0] = dm.Slot("DescrizAuto")[0];
    for (const paramdict::SlotGroup &g : paramdict::slotGroups())
        for (int i = 0; i < before.capacity(g.slot); ++i)
            QCOMPARE(dm.Image.slot(g.slot)[i], before.slot(g.slot)[i]);
}

// Runs the case's accessor on a fresh module and checks the first exchange it makes.
inline void checkDescriptorCase(const DescriptorCase &t)
{
    DataFixture f;
    TStreamDati &dm = f.make(t.extended);
    t.call(dm);
    const FakeEcu::Call *call = f.ecu.firstCall(t.op, t.number);
    QVERIFY(call);
    QCOMPARE(call->descriptor, t.descriptor);
}
