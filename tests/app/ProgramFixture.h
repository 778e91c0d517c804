#pragma once
// The whole program as an installer starts it, for the whole-program tests: the stand-in
// libraries from the build's program folder, the simulated ECU coupled to the test's virtual
// clock from its type-55 factory state, scripted boxes and file dialogs, settings in memory and
// a temporary documents folder. A test class derives from it, calls setUpProgramFolders() in
// initTestCase() and startProgram() with the windows it tests in init(); startProgram() ends
// once the first idle connect has opened the link without a box. The editor's own tests start
// the program with startProgramWithEditor(), open the editor from the main window with
// openEditor(), tick it with ticks() and end with endProgram() in cleanup().
#include "FakeUpperWindows.h"
#include "SimProgram.h"
#include "app/FormFile.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

class ProgramFixture : public QObject {
protected:
    platform::VirtualClock clock;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::MemoryRegistry registry;
    platform::ScopedService<platform::Clock> useClock{&clock};
    platform::ScopedService<platform::MessageBoxes> useBoxes{&boxes};
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Registry> useRegistry{&registry};
    QTemporaryDir docs;
    QString simLibrary;
    std::unique_ptr<app::Startup> program;
    sim::SimControl *bench = nullptr;

    app::TFormMain *main() const { return program->mainForm(); }
    TStreamDati *data() const { return program->data(); }

    void setUpProgramFolders()
    {
        const QString bin = qEnvironmentVariable("GW_TEST_BIN");
        QVERIFY2(!bin.isEmpty(), "GW_TEST_BIN is not set");
        platform::Library::setLibraryFolder(bin);
        simLibrary = sim::libraryIn(bin);
        platform::paths::setDocumentsFolder(docs.path());
        qputenv("GW_EDITION", "standard");
    }

    void startProgram(app::UpperWindowFactories windows)
    {
        boxes.clear();
        program = std::make_unique<app::Startup>();
        program->setUpperWindows(std::move(windows));
        // The simulated ECU follows the test's virtual clock and starts from its factory state.
        // A descriptor whose width, sign or count disagrees with the parameter table fails the
        // exchange, so the roads and the windows are held to the table too.
        const sim::ProgramStart started =
            sim::startProgram(*program, simLibrary, [](sim::SimControl &b) { b.setStrict(true); });
        bench = started.bench;
        QVERIFY2(bench, started.failure);
        // One round of events: the first idle connect opens the link at once, without a box.
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
        QVERIFY(data()->Proto().IsConnected());
    }

    // The program with the shell's stand-in windows but the given configuration editor (the
    // real one, in the editor's own tests).
    void startProgramWithEditor(std::function<app::ConfigEditor *(const app::UpperContext &)> editor)
    {
        app::UpperWindowFactories upper = app::fakeUpperWindows();
        upper.configEditor = std::move(editor);
        startProgram(std::move(upper));
    }

    // The configuration editor of the run, when it is an Editor.
    template <class Editor>
    Editor *editorAs() const
    {
        return dynamic_cast<Editor *>(main()->configForm());
    }

    // The editor opened from CONFIGURA VETTURA; null unless it is an Editor and shown.
    template <class Editor>
    Editor *openEditor()
    {
        main()->ButtonConfig->click();
        QCoreApplication::processEvents();
        Editor *e = editorAs<Editor>();
        return e && e->isVisible() ? e : nullptr;
    }

    // n ticks of an editor's live data, 50 ms of virtual time each.
    template <class Editor>
    void ticks(Editor *e, int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advance(50);
            e->TimerDatiTimer();
        }
    }

    // The restarts (command 0x12) in the simulated ECU's journal.
    int restarts() const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal())
            n += c.op == sim::Op::Command && c.number == 0x12;
        return n;
    }

    // Closes the editor when it is open, then ends the program (a test's cleanup()).
    void endProgram()
    {
        if (program && main()->configForm()) {
            QWidget *w = main()->configForm()->widget();
            if (w && w->isVisible())
                w->close();
        }
        program.reset();
    }

    // The file dialog that a main-window button opened, shown and activated.
    app::TFormFile *openedFileDialog(kit::TButtonImage *button)
    {
        button->click();
        QCoreApplication::processEvents();
        return main()->FileDialogForm;
    }
};
