#pragma once
// Set-up of the whole-configuration tests: platform doubles in virtual time, a test edition,
// a data module wired to the simulated ECU of the stand-in protocol library (through a
// forwarding double that lets a test act just before chosen exchanges), and the transfer service.
#include "ForwardingProtocol.h"
#include "RecordingForm.h"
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
    RecordingForm mainForm;
    sim::SimControl *bench = sim::control();
    ProtocolObject *simObject = nullptr;
    std::unique_ptr<ForwardingProtocol> tap; // between the data module and the simulated ECU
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
        tap = std::make_unique<ForwardingProtocol>(simObject);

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
