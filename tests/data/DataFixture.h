#pragma once
// Shared set-up of the data module's tests: test doubles of every platform service, a test
// personalisation library, a recording main form, and a data module wired to a FakeEcu.
#include "FakeEcu.h"
#include "RecordingForm.h"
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

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// The data tests' edition: the one test edition with the names and numbers the data module
// shows (code 26: language files, 14: offline type 50, 5: the high-load limit).
// A test may set the edition's bits, sub code and K-map rows before it makes the fixture.
inline void installDataEdition()
{
    TestEdition::appName = "Gas Test";
    TestEdition::regKey = "GwTest";
    TestEdition::pass = "secret";
    if (!TestEdition::kMapRows)
        TestEdition::kMapRows = 12;
    TestEdition::kMapCols = 12;
    TestEdition::customerCode = 42;
    TestEdition::install();
}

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
        installDataEdition();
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
        TestEdition::reset();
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
