#pragma once
// The live view's set-up: the whole-configuration fixture (platform doubles in virtual time,
// data module on the simulated ECU, transfer service) with the language library's texts, a
// test edition whose feature codes a test turns on, a main window over the data module, and the
// calls to the simulated ECU recorded (a test may answer the live frame, packet 1, and packet 8
// with scripted bytes through tap->packets).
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
#include <string_view>
#include <vector>

namespace liveviewpers {
// Library bits of the codes the live view asks for.
constexpr int kPersCode7 = 7;   // no oscilloscope
constexpr int kPersCode15 = 15; // no nozzle-size indicator
constexpr int kPersCode17 = 17; // injection-time note
constexpr int kPersCode20 = 20; // no recording menu
} // namespace liveviewpers

struct LiveViewFixture : XferFixture {
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingMailer mailer;
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Mailer> useMailer{&mailer};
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
        tap->record = true;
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
    // The room offered to each read of packet n, in order.
    QList<int> packetRooms(int n) const
    {
        QList<int> rooms;
        for (const ProtocolCall &c : tap->journal)
            if (c.op == std::string_view("ReadPacket") && c.number == n)
                rooms.append(c.index);
        return rooms;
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
