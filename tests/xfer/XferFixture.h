#pragma once
// Set-up of the whole-configuration tests: platform doubles in virtual time, a test edition,
// a data module wired to the simulated ECU of the stand-in protocol library (through a tap
// that lets a test act just before chosen exchanges), and the transfer service.
#include "SimHooks.h"
#include "TestEdition.h"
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
#include "transfer/IniFile.h"
#include "transfer/TransferDataHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <memory>

// Forwards every call to the simulated ECU; `before` runs first (op name, parameter number).
class TapProtocol final : public ProtocolObject {
public:
    explicit TapProtocol(ProtocolObject *inner) : in(inner) {}
    ~TapProtocol() override = default;
    ProtocolObject *in;
    std::function<void(const char *op, int number, int index)> before;
    // Runs after a row read, with the reply (a library that fills what the descriptor names).
    std::function<void(ParameterDescriptor d, std::int32_t *v, int index)> afterRow;
    void tap(const char *op, std::int32_t d, int index = -1)
    {
        if (before)
            before(op, d & 0xFF, index);
    }
    int GetComPort() override { return in->GetComPort(); }
    void SetComPort(int p) override { in->SetComPort(p); }
    void SetLinkOption1(int v) override { in->SetLinkOption1(v); }
    void SetLinkOption2(int v) override { in->SetLinkOption2(v); }
    void SetLinkOption3(int v) override { in->SetLinkOption3(v); }
    void Shutdown() override { in->Shutdown(); }
    void SetCaption(const char16_t *t) override { in->SetCaption(t); }
    void SetMessageText(const char16_t *t, int id) override { in->SetMessageText(t, id); }
    void SetNotifyWindow(void *w) override { in->SetNotifyWindow(w); }
    void BeginReconnect() override { in->BeginReconnect(); }
    void EndReconnect() override { in->EndReconnect(); }
    void InitLink() override { in->InitLink(); }
    void SetTimeout(int ms) override { in->SetTimeout(ms); }
    bool ReadEcuInfo(EcuInfoRecord *i) override { return in->ReadEcuInfo(i); }
    bool Connect() override { return in->Connect(); }
    void Disconnect() override { in->Disconnect(); }
    bool Command(int code, std::uint8_t *data, int *count, int length) override
    {
        tap("Command", code);
        return in->Command(code, data, count, length);
    }
    bool ReadParameter(ParameterDescriptor p, std::int32_t *v) override
    {
        tap("Read", p);
        return in->ReadParameter(p, v);
    }
    bool ReadParameterRow(ParameterDescriptor p, std::int32_t *v, int i) override
    {
        tap("Read", p, i);
        const bool ok = in->ReadParameterRow(p, v, i);
        if (afterRow)
            afterRow(p, v, i);
        return ok;
    }
    bool ReadParameterCell(ParameterDescriptor p, std::int32_t *v, int r, int c) override
    {
        tap("Read", p, r);
        return in->ReadParameterCell(p, v, r, c);
    }
    bool ReadPacket(int n, std::uint8_t *d, int *l) override { return in->ReadPacket(n, d, l); }
    bool ReadAtAddress(ParameterDescriptor p, int a, std::int32_t *v) override { return in->ReadAtAddress(p, a, v); }
    bool WriteParameter(ParameterDescriptor p, const std::int32_t *v) override
    {
        tap("Write", p);
        return in->WriteParameter(p, v);
    }
    bool WriteValue(ParameterDescriptor p, std::int32_t v) override
    {
        tap("Write", p);
        return in->WriteValue(p, v);
    }
    bool WriteElement(ParameterDescriptor p, int i, std::int32_t v) override
    {
        tap("Write", p, i);
        return in->WriteElement(p, i, v);
    }
    bool WriteCell(ParameterDescriptor p, int r, int c, std::int32_t v) override
    {
        tap("Write", p, r);
        return in->WriteCell(p, r, c, v);
    }
    bool WriteRow(ParameterDescriptor p, const std::int32_t *v, int r) override
    {
        tap("Write", p, r);
        return in->WriteRow(p, v, r);
    }
    bool WriteAtAddress(ParameterDescriptor p, int a, std::int32_t v) override { return in->WriteAtAddress(p, a, v); }
    std::int8_t GetElementSize(ParameterDescriptor p, int i) override { return in->GetElementSize(p, i); }
    bool OpenAndIdentify(EcuIdRecord *id) override { return in->OpenAndIdentify(id); }
    bool CheckApplication() override { return in->CheckApplication(); }
    bool IsConnected() override { return in->IsConnected(); }
    int GetLastStatus() override { return in->GetLastStatus(); }
    bool IsDevicePresent() override { return in->IsDevicePresent(); }
    void DeviceAction() override { in->DeviceAction(); }
    int ProgramFromFile(const char *n, int p, int a, int b) override { return in->ProgramFromFile(n, p, a, b); }
    int ProgramFromMemory(const std::uint8_t *b, int p, int a3, int a4) override
    {
        return in->ProgramFromMemory(b, p, a3, a4);
    }
};

// Collects the numbered messages that reach it.
class XferForm : public QObject {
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
    QList<int> progress() const
    {
        QList<int> p;
        for (const Msg &m : messages)
            if (m.msg == platform::WM_DATI_PROGRESS)
                p.append(int(m.w));
        return p;
    }
    QList<int> eventKinds()
    {
        QCoreApplication::sendPostedEvents(this);
        QList<int> k;
        for (const Msg &m : messages)
            if (m.msg == platform::WM_DATI_EVENT)
                k.append(int(m.l));
        return k;
    }
};

// The transfer tests' edition: the one test edition with the names and numbers the transfer
// shows (code 13: the K-factor limit, 26: the level sensor's other defaults); injector 7 is
// named "Seven", any other "Other".
inline void installXferEdition()
{
    TestEdition::appName = "Gas Test";
    TestEdition::regKey = "GwXferTest";
    TestEdition::pass = "secret";
    TestEdition::kMapRows = 12;
    TestEdition::kMapCols = 12;
    TestEdition::customerCode = 42;
    TestEdition::install();
    PersLib().GetInjName = [](int code) { return code == 7 ? "Seven" : "Other"; };
}

// The data module, the simulated ECU and the transfer service, in virtual time.
struct XferFixture : platform::CoreTestServices {
    QTemporaryDir folder;
    XferForm mainForm;
    sim::SimControl *bench = sim::control();
    ProtocolObject *simObject = nullptr;
    std::unique_ptr<TapProtocol> tap;
    std::unique_ptr<TStreamDati> dm;
    std::unique_ptr<transfer::TransferService> service;
    VydHost hostCallbacks{};

    explicit XferFixture(const char *profile = "type55")
    {
        installXferEdition();
        platform::paths::setProgramFolder(folder.path());
        platform::Library::setLibraryFolder(folder.path());
        platform::forms::setMainForm(&mainForm);
        platform::forms::add(&mainForm);

        // The bench runs on the test's virtual clock.
        hostCallbacks.size = sizeof(VydHost);
        hostCallbacks.tickMs = [](void *) { return std::uint32_t(platform::clock().tickCount()); };
        hostCallbacks.sleepMs = [](void *, int ms) { platform::clock().sleep(ms); };
        hostCallbacks.notify = [](void *, void *, unsigned, std::uintptr_t, std::intptr_t, bool) {};
        if (auto set = reinterpret_cast<SetHostCallbacksFn>(dlsym(RTLD_DEFAULT, "_SetHostCallbacks")))
            set(&hostCallbacks);
        bench->reset(profile);
        // A descriptor whose width or count disagrees with the parameter table fails the exchange.
        bench->setStrict(true);
        auto create = reinterpret_cast<CreateClassInstanceFn>(dlsym(RTLD_DEFAULT, kCreateClassInstanceExport));
        simObject = create();
        tap = std::make_unique<TapProtocol>(simObject);

        boxes.answer(platform::IdOk);
        boxes.answer(platform::IdOk);
        dm = std::make_unique<TStreamDati>();
        dm->StopPolling();
        boxes.clear();
        dm->VydConnection->Protocol = tap.get();
        dm->MessErrReadFile = QStringLiteral("Cannot read the file");
        dm->MessErrReadResource = QStringLiteral("Cannot read the resource");
        dm->MessErrInitLoadSave = QStringLiteral("Transfer failed");
        dm->MessErrEndLoadSave = QStringLiteral("End failed");
        dm->MessErrConn = QStringLiteral("No connection");
        dm->MessRetray = QStringLiteral("Retry?");
        dm->MessErrInjNotComp0 = QStringLiteral("Injector differs");
        dm->MessErrInjNotComp1 = QStringLiteral("ECU has");
        dm->MessContinue = QStringLiteral("Continue?");
        dm->MessDllErrReply = QStringLiteral("No reply");
        service = std::make_unique<transfer::TransferService>(*dm);
        boxes.setOnUnexpected(
            [](const platform::ScriptedMessageBoxes::Box &b) { qWarning("unexpected box: %s", qPrintable(b.text)); });
    }
    ~XferFixture()
    {
        service.reset();
        if (dm)
            dm->VydConnection->Protocol = nullptr;
        dm.reset();
        if (auto destroy = reinterpret_cast<DestroyClassInstanceFn>(dlsym(RTLD_DEFAULT, kDestroyClassInstanceExport)))
            destroy(simObject);
        if (auto set = reinterpret_cast<SetHostCallbacksFn>(dlsym(RTLD_DEFAULT, "_SetHostCallbacks")))
            set(nullptr);
        platform::forms::remove(&mainForm);
        platform::forms::setMainForm(nullptr);
        TestEdition::reset();
        platform::paths::setProgramFolder(QString());
        platform::Library::setLibraryFolder(QString());
    }

    // Opens the link and identifies the ECU (layout from its type).
    bool connect()
    {
        if (!tap->Connect())
            return false;
        dm->ReadEcuInfo();
        return tap->IsConnected();
    }
    bool run(unsigned flags, const QString &file = QString(), unsigned mask = transfer::XFER_ALL_GROUPS,
             int resource = 0)
    {
        return service->TransferConfiguration(
            {.flags = flags, .fileName = file.toLocal8Bit(), .resourceId = resource, .groupMask = mask});
    }
    QString path(const QString &name) const { return folder.filePath(name); }
    QByteArray bytes(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The plain text of a saved configuration file.
    QByteArray plain(const QString &name)
    {
        const QString out = path(name + QStringLiteral(".plain"));
        service->store().SetQntxPass(QByteArrayView("secret"));
        if (!service->store().DecodeQntxFile(path(name), out))
            return QByteArray();
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::vector<sim::Call> writes() const
    {
        std::vector<sim::Call> w;
        for (const sim::Call &c : bench->journal())
            if (c.op == sim::Op::WriteParameter || c.op == sim::Op::WriteValue || c.op == sim::Op::WriteElement
                || c.op == sim::Op::WriteCell || c.op == sim::Op::WriteRow)
                w.push_back(c);
        return w;
    }
};
