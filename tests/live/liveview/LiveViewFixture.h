#pragma once
// The live view's set-up: the whole-configuration fixture (platform doubles in virtual time,
// data module on the simulated ECU, transfer service) with the language library's texts, a
// test edition whose feature codes a test turns on, a main window over the data module, and a
// protocol layer that can replace the live frame and packet 8 with scripted bytes.
#include "FakeUpperWindows.h"
#include "XferFixture.h"
#include "app/FormMain.h"
#include "app/StreamDatiShell.h"
#include "data/AppServices.h"
#include "kit/Translator.h"
#include "live/liveview/visualizza.h"
#include "platform/Library.h"
#include "transfer/TransferTypes.h"

#include <QSet>
#include <QTimer>
#include <cstring>
#include <optional>
#include <vector>

namespace liveviewpers {
// Library bits of the codes the live view asks for.
constexpr int kPersCode7 = 7;   // no oscilloscope
constexpr int kPersCode15 = 15; // no nozzle-size indicator
constexpr int kPersCode17 = 17; // injection-time note
constexpr int kPersCode20 = 20; // no recording menu
} // namespace liveviewpers

// Forwards every call to the simulated ECU; packets 1 and 8 can be scripted.
class ScriptProtocol final : public ProtocolObject {
public:
    explicit ScriptProtocol(ProtocolObject *inner) : in(inner) {}
    ProtocolObject *in;
    std::optional<std::vector<std::uint8_t>> frame;   // packet 1, its length the count delivered
    std::optional<std::vector<std::uint8_t>> packet8; // packet 8
    QList<int> packet8Rooms;                          // the room offered to each packet-8 read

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
        return in->Command(code, data, count, length);
    }
    bool ReadParameter(ParameterDescriptor p, std::int32_t *v) override { return in->ReadParameter(p, v); }
    bool ReadParameterRow(ParameterDescriptor p, std::int32_t *v, int i) override
    {
        return in->ReadParameterRow(p, v, i);
    }
    bool ReadParameterCell(ParameterDescriptor p, std::int32_t *v, int r, int c) override
    {
        return in->ReadParameterCell(p, v, r, c);
    }
    bool ReadPacket(int n, std::uint8_t *d, int *l) override
    {
        if (n == 8)
            packet8Rooms.append(l ? *l : -1);
        const std::optional<std::vector<std::uint8_t>> &script = n == 1 ? frame : n == 8 ? packet8 : std::nullopt;
        if (!script || !in->IsConnected())
            return in->ReadPacket(n, d, l);
        const int size = std::min<int>(int(script->size()), *l);
        std::memcpy(d, script->data(), size_t(size));
        *l = size;
        return true;
    }
    bool ReadAtAddress(ParameterDescriptor p, int a, std::int32_t *v) override { return in->ReadAtAddress(p, a, v); }
    bool WriteParameter(ParameterDescriptor p, const std::int32_t *v) override { return in->WriteParameter(p, v); }
    bool WriteValue(ParameterDescriptor p, std::int32_t v) override { return in->WriteValue(p, v); }
    bool WriteElement(ParameterDescriptor p, int i, std::int32_t v) override { return in->WriteElement(p, i, v); }
    bool WriteCell(ParameterDescriptor p, int r, int c, std::int32_t v) override { return in->WriteCell(p, r, c, v); }
    bool WriteRow(ParameterDescriptor p, const std::int32_t *v, int r) override { return in->WriteRow(p, v, r); }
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

struct LiveViewFixture : XferFixture {
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingMailer mailer;
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Mailer> useMailer{&mailer};
    std::unique_ptr<ScriptProtocol> script;
    std::unique_ptr<app::StreamDatiShell> shell;
    std::unique_ptr<app::TFormMain> main;

    explicit LiveViewFixture(const char *profile = "type55", QSet<int> features = {}) : XferFixture(profile)
    {
        for (int b : features)
            TestEdition::bits |= 1u << b;
        // The texts of the language library (Italian is its first language).
        platform::Library::setLibraryFolder(qEnvironmentVariable("GW_TEST_BIN"));
        dm->Translator->LoadLanguageDll();
        dm->Translator->SetLanguage(0);
        platform::Library::setLibraryFolder(folder.path());
        dm->TransferHandler = [this](const transfer::TransferRequest &r) { return service->TransferConfiguration(r); };
        script = std::make_unique<ScriptProtocol>(tap.get());
        dm->VydConnection->Protocol = script.get();
        shell = std::make_unique<app::StreamDatiShell>(*dm);
        main = std::make_unique<app::TFormMain>(*shell);
        main->DataFolder = folder.path() + QLatin1Char('/');
        boxes.clear();
    }
    ~LiveViewFixture()
    {
        main.reset();
        shell.reset();
        if (dm)
            dm->TransferHandler = nullptr;
        if (dm)
            dm->VydConnection->Protocol = tap.get();
    }
    // Link open, the whole image read; the live view built (not shown, its timer driven by hand).
    live::TFormVisualizza *open(int mode = 0, live::LiveViewHooks hooks = {})
    {
        if (!connectAndRead())
            return nullptr;
        return build(mode, std::move(hooks));
    }
    bool connectAndRead() { return connect() && run(transfer::XFER_FROM_ECU); }
    live::TFormVisualizza *build(int mode = 0, live::LiveViewHooks hooks = {})
    {
        auto *w = new live::TFormVisualizza(*main, *dm, mode, std::move(hooks));
        main->LiveViewForm = w;
        main->LiveViewOpen = true;
        main->setEnabled(false);
        w->setEnabled(true); // a window of its own, as the main window opens it
        w->FormShow();
        // The tests run the ticks themselves.
        w->Timer->setInterval(24 * 3600 * 1000);
        w->Timer->stop();
        return w;
    }
    // n ticks, 50 ms of virtual time apart.
    void ticks(live::TFormVisualizza *w, int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advance(50);
            w->TimerTimer();
        }
    }
    // A live frame with the given bytes set (the rest 0), of `size` bytes.
    static std::vector<std::uint8_t> frameOf(std::initializer_list<std::pair<int, int>> bytes, int size = 50)
    {
        std::vector<std::uint8_t> f(size_t(size), 0);
        for (auto [at, v] : bytes)
            if (at < size)
                f[size_t(at)] = std::uint8_t(v);
        return f;
    }
    int commands(int code) const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal())
            n += c.op == sim::Op::Command && c.number == code;
        return n;
    }
    QString text(int n) const { return dm->Translator->GetText(n); }
};
