// The whole program against the stand-in libraries and the simulated ECU, driven through the
// main window as an installer would: the first idle connect, a configuration saved through
// the configuration file dialog, changed, loaded back into the image and the ECU; the save
// asked first by a load; the service dialog opened from its picture.
#include "app/FormFile.h"
#include "app/FormMain.h"
#include "app/FormService.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"
#include "SimHost.h"
#include "transfer/TransferTypes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace app;

class TstMainE2e : public QObject {
    Q_OBJECT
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
    std::unique_ptr<Startup> program;
    sim::SimControl *bench = nullptr;

    TFormMain *main() const { return program->mainForm(); }
    TStreamDati *data() const { return program->data(); }
    void expectNoUnexpectedBoxes() { QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report())); }

    // The file dialog that a main-window button opened, shown and activated.
    TFormFile *openedFileDialog(kit::TButtonImage *button)
    {
        button->click();
        QCoreApplication::processEvents();
        return main()->FileDialogForm;
    }

private slots:
    void initTestCase()
    {
        const QString bin = qEnvironmentVariable("GW_TEST_BIN");
        QVERIFY2(!bin.isEmpty(), "GW_TEST_BIN is not set");
        platform::Library::setLibraryFolder(bin);
        simLibrary = QDir(bin).filePath(QStringLiteral("libZadovUvi.so"));
        platform::paths::setDocumentsFolder(docs.path());
        qputenv("GW_EDITION", "standard");
    }
    void init()
    {
        boxes.clear();
        program = std::make_unique<Startup>();
        QVERIFY(program->start());
        // The simulated ECU follows the test's virtual clock and starts from its factory state.
        bench = sim::coupleToProgram(QFile::encodeName(simLibrary).constData());
        QVERIFY(bench);
        bench->reset("type55");
        // The reset forgets the notification window that the main window's construction gave.
        data()->Proto().SetNotifyWindow(platform::handleOf(main()));
        main()->show();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
        QVERIFY(data()->Proto().IsConnected());
    }
    void cleanup() { program.reset(); }
    void cleanupTestCase() { platform::Library::setLibraryFolder(QString()); }

    // The connection menu follows the link through the protocol library's own events: after
    // the first connect, a disconnect, a connect from the menu and a connect without an ECU.
    void connectionMenuFollowsTheLink()
    {
        TFormMain *w = main();
        auto expectLink = [&](bool open) {
            QCOMPARE(data()->Proto().IsConnected(), open);
            QCOMPARE(w->MenuConnetti->isEnabled(), !open);
            QCOMPARE(w->ActionConnetti->isEnabled(), !open);
            QCOMPARE(w->MenuDisconnetti->isEnabled(), open);
            QCOMPARE(w->ActionDisconnetti->isEnabled(), open);
            QCOMPARE(w->ActionResetCentralina->isEnabled(), open);
            QCOMPARE(TFormMain::panelText(w->PanelEcu),
                     open ? QStringLiteral("Centralina connessa") : QStringLiteral("Centralina non connessa"));
            QCOMPARE(TFormMain::panelText(w->PanelFirmware).endsWith(QStringLiteral(": 0.00")), !open);
        };
        QCoreApplication::processEvents();
        expectLink(true);
        w->MenuDisconnetti->trigger();
        QCoreApplication::processEvents();
        expectLink(false);
        // The image read from the ECU counts as not saved: the connect asks first.
        boxes.answer(platform::IdNo, QStringLiteral("Salvare i dati in memoria in un file?"));
        w->MenuConnetti->trigger();
        QCoreApplication::processEvents();
        expectLink(true);
        // No ECU answers: the program goes on with the offline image, ready to connect again.
        w->MenuDisconnetti->trigger();
        QCoreApplication::processEvents();
        bench->setAttached(false);
        boxes.answer(platform::IdNo, QStringLiteral("Salvare i dati in memoria in un file?"));
        boxes.answer(platform::IdOk, QStringLiteral("(ERR.CODE: C01)"));
        w->MenuConnetti->trigger();
        QCoreApplication::processEvents();
        expectLink(false);
        QVERIFY(w->isEnabled());
        expectNoUnexpectedBoxes();
        QVERIFY2(boxes.count() == 3, qPrintable(boxes.report()));
    }

    void saveThroughTheFileDialogAndLoadItBack()
    {
        // Save the image under a name of the installer's.
        TFormFile *save = openedFileDialog(main()->ButtonSalva);
        QVERIFY(save);
        QCOMPARE(save->mode(), int(TFormFile::ModeSave));
        QVERIFY(!main()->isEnabled());
        QVERIFY(save->isEnabled());
        save->EditName->setText(QStringLiteral("Bench test"));
        save->ButtonOkClick();
        QVERIFY(main()->isEnabled());
        QVERIFY(!save->isVisible());
        const QString file = save->fuelFolder() + QStringLiteral("Bench test.") + save->configExt();
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(TFormMain::panelText(main()->PanelConfig), main()->TextConfig + QStringLiteral(": Bench test"));

        // Change the name (the setter writes the ECU too), then load the file back: the image
        // and the ECU take it again.
        data()->SetConfigName("Changed");
        QVERIFY(data()->TransferConfiguration(transfer::XFER_FROM_ECU, QByteArray(), 0, transfer::XFER_ALL_GROUPS,
                                              false));
        QCOMPARE(data()->GetConfigName(), QByteArray("Changed"));
        data()->ClearModified();
        QPointer<TFormFile> first = save;
        TFormFile *load = openedFileDialog(main()->ButtonCarica);
        QVERIFY(load);
        QVERIFY(!first); // the previous dialog was freed
        QCOMPARE(load->mode(), int(TFormFile::ModeLoad));
        QCOMPARE(load->ListFile->topLevelItemCount(), 1);
        QCOMPARE(load->EditName->text(), QStringLiteral("Bench test"));
        load->ButtonOkClick();
        QVERIFY(main()->isEnabled());
        QCOMPARE(data()->GetConfigName(), QByteArray("Bench test"));
        QCOMPARE(TFormMain::panelText(main()->PanelConfig), main()->TextConfig + QStringLiteral(": Bench test"));

        // What the ECU holds now is the loaded configuration.
        QVERIFY(data()->TransferConfiguration(transfer::XFER_FROM_ECU, QByteArray(), 0, transfer::XFER_ALL_GROUPS,
                                              false));
        QCOMPARE(data()->GetConfigName(), QByteArray("Bench test"));
        expectNoUnexpectedBoxes();
    }

    // Yes saves through the main window's save dialog; a save given up there keeps the
    // changes: the file is not loaded and the dialog stays open.
    void loadAsksToSaveFirstThroughTheMainWindow_data()
    {
        QTest::addColumn<bool>("saveChosen");
        QTest::newRow("saved, then loaded") << true;
        QTest::newRow("save dialog cancelled, nothing loaded") << false;
    }
    void loadAsksToSaveFirstThroughTheMainWindow()
    {
        QFETCH(bool, saveChosen);
        TFormFile *save = openedFileDialog(main()->ButtonSalva);
        QFile::remove(save->fuelFolder() + QStringLiteral("First.") + save->configExt()); // from an earlier row
        save->EditName->setText(QStringLiteral("First"));
        save->ButtonOkClick();

        data()->SetConfigName("Unsaved");
        data()->SetModified();
        TFormFile *load = openedFileDialog(main()->ButtonCarica);
        QVERIFY(load);
        const QString copy = QDir(main()->DataFolder).filePath(QStringLiteral("ConfigLPG/Unsaved copy.") + load->configExt());
        QFile::remove(copy);
        const auto dialogsBefore = dialogs.dialogs().size();
        boxes.answer(platform::IdYes); // save first: through the main window's save dialog
        dialogs.answer(saveChosen ? copy : QString());
        load->EditName->setText(QStringLiteral("First"));
        load->ButtonOkClick();
        QCOMPARE(QFile::exists(copy), saveChosen);
        QCOMPARE(dialogs.dialogs().size() - dialogsBefore, 1);
        QCOMPARE(data()->GetConfigName(), saveChosen ? QByteArray("First") : QByteArray("Unsaved"));
        QCOMPARE(data()->IsModified(), !saveChosen);
        QCOMPARE(load->isVisible(), !saveChosen);
        QCOMPARE(main()->isEnabled(), saveChosen);
        expectNoUnexpectedBoxes();
    }

    void serviceDialogOpensFromItsPicture()
    {
        // The connected ECU's service function is off: its picture stands and reprogramming is open.
        QVERIFY(main()->ImageServiceOff->isVisible());
        QVERIFY(main()->ButtonRiprogramma->isEnabled());
        bool opened = false;
        QTimer::singleShot(0, this, [&opened] {
            if (auto *dialog = qobject_cast<TFormService *>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->ButtonExitClick();
            }
        });
        main()->ImageServiceClick();
        QVERIFY(opened);
        QVERIFY(main()->isEnabled());
        expectNoUnexpectedBoxes();
    }

    // The configuration name is held in the code page of the configuration files (the file
    // dialog writes it so); the status bar and the window captions read it the same way.
    void configurationNameShownInItsCodePage()
    {
        data()->SetConfigName(QByteArray("Caff\xE8 \x80"));
        main()->WMStatus(0, DATI_EVENT_CONFIG_NAME);
        QCOMPARE(TFormMain::panelText(main()->PanelConfig),
                 main()->TextConfig + QStringLiteral(": Caff\u00E8 \u20AC"));
        expectNoUnexpectedBoxes();
    }
};

QTEST_MAIN(TstMainE2e)
#include "tst_main_e2e.moc"
