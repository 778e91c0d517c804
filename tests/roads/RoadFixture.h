#pragma once
// Set-up of the connect and reprogram roads: the whole-configuration fixture (platform doubles
// in virtual time, data module on the simulated ECU, transfer service), the stand-in
// personalisation library of GW_TEST_BIN bound as start-up binds it (edition by name, extra
// feature bits on request), a main window stand-in, scripted file dialogs, and programming
// files made from S-record text the test generates.
#include "ContainerWriter.h"
#include "SampleFirmware.h"
#include "XferFixture.h"
#include "app/ConnectRoad.h"
#include "app/FormAttesa.h"
#include "app/PersLibrary.h"
#include "app/ReprogramFile.h"
#include "transfer/TransferTypes.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <cstring>

namespace roadpers {
// Feature bits switched on beside the edition's own, and the getters they wrap.
inline QSet<int> g_extraBits;
inline GetPersDataFn g_realPersData = nullptr;
inline GetResourceIdFn g_realResourceId = nullptr;
inline QList<QList<int>> g_resourceCalls;
inline bool persData(const char *codes)
{
    if (g_realPersData && g_realPersData(codes))
        return true;
    for (int b : g_extraBits) {
        char code[12] = {};
        PersLib().GetPersCode(code, 1 << b);
        if (code[0] && std::strstr(codes, code))
            return true;
    }
    return false;
}
inline int resourceId(int type, int fuel, int flag, int injector, int customer, int sub)
{
    g_resourceCalls.append({type, fuel, flag, injector, customer, sub});
    return g_realResourceId(type, fuel, flag, injector, customer, sub);
}
} // namespace roadpers

// The header fields of a programming file that fits the simulated type-55 ECU of the standard
// edition (customer 1, hardware variant 0, program 1.0 or later).
inline samplefw::ProgramHeader fittingHeader()
{
    samplefw::ProgramHeader h;
    h.hardwareMask = 0x01;
    return h;
}

// Programming text with `headers` S0 records (the second carries the fields) over a small image.
inline QByteArray programmingText(const samplefw::ProgramHeader &h = fittingHeader(), int headers = 3)
{
    samplefw::TextOptions o;
    o.headerRecords = headers;
    QByteArray image(256, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    return samplefw::programText(h, "GW-TEST", image, o);
}

struct RoadFixture : XferFixture {
    platform::ScriptedFileDialogs dialogs;
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    app::PersLibrary lib;
    QWidget owner;
    app::RoadContext ctx;
    int statusShown = 0, menusShown = 0, serviceIcons = 0, reprograms = 0, scopeStops = 0;
    bool resetFromPc = false, scopeRecording = false;
    QStringList waitLabels; // the wait window's label at each whole-configuration run
    QList<QPointer<app::TFormAttesa>> waits;

    explicit RoadFixture(const char *profile = "type55", const char *edition = "standard", QSet<int> extraBits = {})
        : XferFixture(profile)
    {
        qputenv("GW_EDITION", edition);
        platform::Library::setLibraryFolder(qEnvironmentVariable("GW_TEST_BIN"));
        const bool bound = lib.bind();
        platform::Library::setLibraryFolder(folder.path());
        if (!bound)
            qFatal("the personalisation stand-in is missing from GW_TEST_BIN");
        PersLib() = lib.getters();
        PersLib().InitPers();
        roadpers::g_extraBits = extraBits;
        roadpers::g_realPersData = PersLib().GetPersData;
        roadpers::g_realResourceId = PersLib().GetResourceId;
        roadpers::g_resourceCalls.clear();
        PersLib().GetPersData = roadpers::persData;
        PersLib().GetResourceId = roadpers::resourceId;
        InitPersCodes();
        dm->QntxPass = persPass();

        owner.setWindowTitle(QStringLiteral("Gas Workshop"));
        ctx.data = dm.get();
        ctx.owner = &owner;
        ctx.transfer = [this](const transfer::TransferRequest &request) {
            if (app::TFormAttesa *w = app::FormAttesa())
                waitLabels << w->Label->text();
            return service->TransferConfiguration(request);
        };
        ctx.showConfigStatus = [this] { ++statusShown; };
        ctx.showEcuMenus = [this] { ++menusShown; };
        ctx.updateServiceIcon = [this] { ++serviceIcons; };
        ctx.resetFromPcPending = [this] { return resetFromPc; };
        ctx.reprogram = [this] { ++reprograms; };
        ctx.stopScopeRecording = [this] {
            const bool was = scopeRecording;
            scopeStops += was ? 1 : 0;
            scopeRecording = false;
            return was;
        };
        ctx.firmwareFolder = folder.filePath(QStringLiteral("Firmware"));
        ctx.makeWaitWindow = [this](QWidget *o) {
            auto *w = new app::TFormAttesa(o);
            waits << w;
            return w;
        };
        dm->StopPolling();
    }
    ~RoadFixture()
    {
        PersLib() = PersonalisationLib{};
        roadpers::g_extraBits.clear();
    }

    // The text of a box as the roads compose it: text numbers joined by "\n", then the code.
    QString boxText(std::initializer_list<int> numbers, const QString &code) const
    {
        QStringList parts;
        for (int n : numbers)
            parts << app::roads::text(ctx, n);
        return parts.join(QLatin1Char('\n')) + (code.isEmpty() ? QString() : app::progfile::codeSuffix(code));
    }
    // Every wait window was freed.
    bool waitsFreed() const
    {
        for (const auto &w : waits)
            if (w)
                return false;
        return app::FormAttesa() == nullptr;
    }
    int calls(sim::Op op, int number = -1) const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal())
            n += (c.op == op && (number < 0 || c.number == number)) ? 1 : 0;
        return n;
    }
    // The same, before the first programming call.
    int callsBeforeProgramming(sim::Op op, int number) const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal()) {
            if (c.op == sim::Op::ProgramFromMemory)
                break;
            n += (c.op == op && c.number == number) ? 1 : 0;
        }
        return n;
    }
    bool linkOpen() const { return bench->linkState() == sim::LinkState::Open; }
    // A programming file (container) of the text, with the edition's extension of a type.
    QString programmingFile(const QByteArray &plain, int extType = 55, const QString &name = QStringLiteral("fw"))
    {
        const QString path =
            folder.filePath(name + QLatin1Char('.') + QString::fromLatin1(PersLib().GetProgExt(extType)));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(containertool::buildContainer(plain));
        return path;
    }
    QString report() const { return boxes.report(); }
    // The arguments of the last _GetResourceId call.
    QList<int> roadpersLastCall() const
    {
        return roadpers::g_resourceCalls.value(roadpers::g_resourceCalls.size() - 1);
    }
};
