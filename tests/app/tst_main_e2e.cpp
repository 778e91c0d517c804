// The whole program against the stand-in libraries and the simulated ECU, driven through the
// main window as an installer would: the first idle connect, a configuration saved through
// the configuration file dialog, changed, loaded back into the image and the ECU; the save
// asked first by a load; the service dialog opened from its picture; a link lost and an ECU
// swapped under the poll; an ECU waiting for its configuration; an ECU without application
// reprogrammed from a sample programming file; closing with unsaved changes.
#include "ProgramFixture.h"
#include "SimHost.h"
#include "app/FormAttesa.h"
#include "app/FormFile.h"
#include "app/FormMain.h"
#include "app/FormService.h"
#include "app/MainLogic.h"
#include "app/Startup.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"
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

namespace {
// Records the WM_DATI_EVENT kinds that reach the main window, and the wait window's label at
// each progress message it is sent.
class EventLog : public QObject {
public:
    QList<qintptr> kinds;
    QStringList waitLabels;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == platform::winMessageEventType()) {
            const auto *m = static_cast<platform::WinMessageEvent *>(e);
            if (m->message == platform::WM_DATI_EVENT && qobject_cast<TFormMain *>(watched))
                kinds << m->lParam;
            if (m->message == platform::WM_DATI_PROGRESS)
                if (auto *wait = qobject_cast<TFormAttesa *>(watched))
                    waitLabels << wait->Label->text();
        }
        return false;
    }
};
} // namespace

class TstMainE2e : public ProgramFixture {
    Q_OBJECT

    void expectNoUnexpectedBoxes() { QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report())); }
    // The save question of a connect, answered No when the image asks it.
    void answerSaveQuestionNo()
    {
        if (data()->IsModified())
            boxes.answer(platform::IdNo, QStringLiteral("Salvare i dati in memoria in un file?"));
    }
    // The configuration name the simulated ECU holds (parameter 53 from element 2).
    QByteArray ecuConfigName() const
    {
        QByteArray name;
        for (int i = 2; i < bench->elementCount(53) && bench->peek(53, i) != 0; ++i)
            name += char(bench->peek(53, i));
        return name;
    }
    int journalCount(sim::Op op) const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal())
            n += c.op == op;
        return n;
    }
    // The main window as kinds 0 and 1 leave it.
    void expectLinkShown(bool open)
    {
        TFormMain *w = main();
        QCOMPARE(data()->Proto().IsConnected(), open);
        QCOMPARE(TFormMain::panelText(w->PanelEcu),
                 open ? QStringLiteral("Centralina connessa") : QStringLiteral("Centralina non connessa"));
        QCOMPARE(w->ActionConnetti->isEnabled(), !open);
        QCOMPARE(w->ActionDisconnetti->isEnabled(), open);
        QCOMPARE(w->ActionResetCentralina->isEnabled(), open);
        QVERIFY(w->isEnabled());
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init() { startProgram(fakeUpperWindows()); }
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
        QVERIFY(data()->TransferConfiguration({.flags = transfer::XFER_FROM_ECU, .notify = false}));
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
        QVERIFY(data()->TransferConfiguration({.flags = transfer::XFER_FROM_ECU, .notify = false}));
        QCOMPARE(data()->GetConfigName(), QByteArray("Bench test"));
        expectNoUnexpectedBoxes();
    }

    // A file loaded into an ECU changed since the file was saved, whose kept petrol map is
    // refused at one cell (the link stays open): after 1220 the main window connects again,
    // so the image, the status bar and a later save hold what the ECU holds, not the file.
    void partWrittenLoadShowsTheEcu()
    {
        TFormFile *save = openedFileDialog(main()->ButtonSalva);
        QVERIFY(save);
        save->EditName->setText(QStringLiteral("Saved car"));
        save->ButtonOkClick();
        QVERIFY(QFile::exists(save->fuelFolder() + QStringLiteral("Saved car.") + save->configExt()));

        // The ECU changes behind the file: a K-map cell and the configuration name.
        constexpr int kCell = 1 * 12 + 1;
        const std::int32_t fileK = data()->Slot("MappaK")[kCell];
        const std::int32_t ecuK = fileK == 77 ? 78 : 77;
        bench->poke(84, kCell, ecuK);
        const QByteArray ecuName("On the bench");
        for (int i = 2; i < bench->elementCount(53); ++i)
            bench->poke(53, i, i - 2 < ecuName.size() ? ecuName[i - 2] : 0);
        QCOMPARE(ecuConfigName(), ecuName);
        data()->ClearModified();

        // One cell of the kept petrol map refused; the link stays open.
        bench->addFault({sim::Op::WriteCell, 204, -1, 5, 1, false, sim::status::Refused});
        TFormFile *load = openedFileDialog(main()->ButtonCarica);
        QVERIFY(load);
        load->EditName->setText(QStringLiteral("Saved car"));
        boxes.answer(platform::IdOk, data()->Translator->GetText(1220));
        load->ButtonOkClick();
        QCOMPARE(load->result(), int(QDialog::Rejected));
        answerSaveQuestionNo();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        expectLinkShown(true);
        QCOMPARE(int(data()->Slot("MappaK")[kCell]), int(bench->peek(84, kCell)));
        QCOMPARE(int(data()->Slot("MappaK")[kCell]), ecuK);
        QCOMPARE(data()->GetConfigName(), ecuName);
        QCOMPARE(TFormMain::panelText(main()->PanelConfig),
                 main()->TextConfig + QStringLiteral(": ") + QString::fromLatin1(ecuName));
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
        const QString copy =
            QDir(main()->DataFolder).filePath(QStringLiteral("ConfigLPG/Unsaved copy.") + load->configExt());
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
        QCOMPARE(TFormMain::panelText(main()->PanelConfig), main()->TextConfig + QStringLiteral(": Caff\u00E8 \u20AC"));
        expectNoUnexpectedBoxes();
    }

    // The poll finds the ECU silent: it reconnects for up to 4000 ms in 500 ms steps. An ECU
    // that answers again in time is polled on as before; one that stays silent gives the
    // error message and kind 10, and the main window shows the link closed, ready to connect
    // again.
    void linkLostWhileConnected_data()
    {
        QTest::addColumn<int>("silentMs"); // -1: for good
        QTest::newRow("answers again after 1500 ms") << 1500;
        QTest::newRow("silent for good") << -1;
    }
    void linkLostWhileConnected()
    {
        QFETCH(int, silentMs);
        const bool restored = silentMs >= 0;
        EventLog log;
        qApp->installEventFilter(&log);
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        log.kinds.clear();
        bench->clearJournal();
        bench->loseLink(silentMs);
        if (!restored)
            boxes.answer(platform::IdOk, QStringLiteral(" 2."));
        const quint32 start = clock.tickCount();
        data()->TimerIOTimer();
        QCoreApplication::processEvents();

        QCOMPARE(journalCount(sim::Op::BeginReconnect), 1);
        QCOMPARE(journalCount(sim::Op::EndReconnect), 1);
        QList<sim::Call> connects;
        for (const sim::Call &c : bench->journal())
            if (c.op == sim::Op::Connect)
                connects << c;
        QVERIFY(!connects.isEmpty());
        const quint32 span = connects.last().timeMs - connects.first().timeMs;
        QCOMPARE(connects.last().result, restored);
        if (restored) {
            // Silent at the first attempt, answering again at a later one.
            QVERIFY(connects.first().timeMs - start < quint32(silentMs));
            QVERIFY(connects.size() >= 2);
            QVERIFY2(span < 4000, qPrintable(QString::number(span)));
            QCOMPARE(boxes.count(), 0);
            QVERIFY(!log.kinds.contains(DATI_EVENT_LINK_LOST));
            QVERIFY(log.kinds.contains(DATI_EVENT_EXCLUDED_INJECTORS));
            expectLinkShown(true);
            return;
        }
        // At once, then every 500 ms for 4000 ms.
        QCOMPARE(connects.size(), 9);
        QCOMPARE(span, 4000u);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(!data()->MessDllErrReply.isEmpty());
        QCOMPARE(boxes.last().text, data()->MessDllErrReply + QStringLiteral(" 2."));
        QCOMPARE(boxes.last().caption, QString::fromLatin1(persAppName()));
        QCOMPARE(boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
        QCOMPARE(log.kinds.count(DATI_EVENT_LINK_LOST), 1);
        QVERIFY(!log.kinds.contains(DATI_EVENT_EXCLUDED_INJECTORS));
        expectLinkShown(false);
        // The next tick finds the link closed: nothing is shown or reported.
        log.kinds.clear();
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        QCOMPARE(boxes.count(), 1);
        QVERIFY(log.kinds.isEmpty());

        // The ECU answers again: a connect from the menu takes it up, and the poll goes on
        // without reporting a change.
        bench->loseLink(0, 0);
        answerSaveQuestionNo();
        main()->MenuConnetti->trigger();
        QCoreApplication::processEvents();
        expectLinkShown(true);
        data()->TimerIOTimer();
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        expectLinkShown(true);
        QVERIFY(!log.kinds.contains(DATI_EVENT_LINK_LOST));
        expectNoUnexpectedBoxes();
    }

    // Another ECU on the link between two identity polls: the link is closed with the
    // information message and kind 10; the next connect reads the new ECU.
    void ecuSwappedWhileConnected()
    {
        EventLog log;
        qApp->installEventFilter(&log);
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        QCOMPARE(boxes.count(), 0);
        log.kinds.clear();
        QVERIFY(bench->selectProfile("type50"));
        boxes.answer(platform::IdOk, QStringLiteral(" 2."));
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, data()->MessDllErrReply + QStringLiteral(" 2."));
        QCOMPARE(boxes.last().flags & platform::mb::IconMask, platform::mb::IconInformation);
        QCOMPARE(log.kinds.count(DATI_EVENT_LINK_LOST), 1);
        QCOMPARE(bench->linkState(), sim::LinkState::Closed);
        expectLinkShown(false);

        answerSaveQuestionNo();
        main()->MenuConnetti->trigger();
        QCoreApplication::processEvents();
        expectLinkShown(true);
        QCOMPARE(int(data()->EcuInfo.ecuType), 50);
        QCOMPARE(data()->GetConfigName(), ecuConfigName());
        log.kinds.clear();
        data()->TimerIOTimer();
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        QVERIFY(!log.kinds.contains(DATI_EVENT_LINK_LOST));
        expectNoUnexpectedBoxes();
        int reports = 0;
        for (const auto &b : boxes.boxes())
            reports += b.text.endsWith(QStringLiteral(" 2."));
        QCOMPARE(reports, 1);
    }

    // An ECU that waits for its configuration gets the edition's defaults on connect, with
    // the waiting mark cleared and its own values replaced.
    void ecuWaitingForConfigurationGetsTheDefaults()
    {
        main()->MenuDisconnetti->trigger();
        QCoreApplication::processEvents();
        bench->poke(1, 0, 1);  // waiting for a configuration
        bench->poke(52, 0, 5); // 6 cylinders, which the preset for this type replaces by 4
        EventLog log;
        qApp->installEventFilter(&log);
        bench->clearJournal();
        answerSaveQuestionNo();
        main()->MenuConnetti->trigger();
        QCoreApplication::processEvents();
        expectLinkShown(true);
        QCOMPARE(bench->peek(1), 0);
        QCOMPARE(bench->peek(52), 3);
        QCOMPARE(data()->GetValue(52), 4.0);
        QVERIFY(ecuConfigName() != QByteArray("FACTORY"));
        QCOMPARE(ecuConfigName(), data()->GetConfigName());
        QCOMPARE(TFormMain::panelText(main()->PanelConfig),
                 main()->TextConfig + QStringLiteral(": ") + QString::fromLatin1(data()->GetConfigName()));
        QVERIFY(!log.waitLabels.isEmpty());
        QVERIFY2(log.waitLabels.first().startsWith(QLatin1Char('!')), qPrintable(log.waitLabels.first()));
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFormAttesa *>(top));
        expectNoUnexpectedBoxes();
    }

    // An ECU that runs its boot loader only: the connect ends with C05 and goes on to the
    // reprogramming; the sample programming file is flashed, the link is opened again and
    // the image in memory (the offline defaults) is written into the new application.
    void ecuWithoutApplicationIsReprogrammedFromTheSampleFile()
    {
        const QString sample = QDir(qEnvironmentVariable("GW_TEST_BIN")).filePath(QStringLiteral("samples/type55.s55"));
        QVERIFY2(QFile::exists(sample), qPrintable(sample));
        const unsigned char customer = data()->EcuInfo.customerCode;
        const int minor = data()->EcuInfo.firmwareMinor;
        main()->MenuDisconnetti->trigger();
        QCoreApplication::processEvents();
        bench->setHasApplication(false);
        bench->clearJournal();
        answerSaveQuestionNo();
        const int boxesExpected = boxes.pending() + 1;
        boxes.answer(platform::IdOk, QStringLiteral("(ERR.CODE: C05)"));
        dialogs.answer(sample);
        main()->MenuConnetti->trigger();
        QCoreApplication::processEvents();

        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(journalCount(sim::Op::ProgramFromMemory), 1);
        expectLinkShown(true);
        QCOMPARE(int(data()->EcuInfo.firmwareMinor), minor + 1);
        QCOMPARE(TFormMain::panelText(main()->PanelFirmware),
                 main()->TextFirmware + QStringLiteral(": ")
                     + firmwareNumber(data()->EcuInfo.firmwareMajor, data()->EcuInfo.firmwareMinor));
        QCOMPARE(bench->notifyWindow(), platform::handleOf(main()));
        QCOMPARE(bench->timeoutMs(), 1200);
        QVERIFY(data()->IsPolling());
        // The new application holds the edition's customer code and the image in memory.
        QCOMPARE(bench->peek(64), int(customer));
        QCOMPARE(ecuConfigName(), data()->GetConfigName());
        QVERIFY(ecuConfigName() != QByteArray("FACTORY"));
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFormAttesa *>(top));
        // The poll takes the new application for the same ECU.
        data()->TimerIOTimer();
        data()->TimerIOTimer();
        QCoreApplication::processEvents();
        expectLinkShown(true);
        expectNoUnexpectedBoxes();
        QCOMPARE(boxes.count(), boxesExpected);
    }

    // Closing the main window while connected with unsaved changes asks to save: Cancel keeps
    // the window and the link; No, and Yes with the file written, disconnect and close; Yes
    // with the save dialog cancelled keeps both.
    void closingWithUnsavedChangesAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveDone");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Cancel") << int(platform::IdCancel) << false << false;
        QTest::newRow("No") << int(platform::IdNo) << false << true;
        QTest::newRow("Yes, saved") << int(platform::IdYes) << true << true;
        QTest::newRow("Yes, save dialog cancelled") << int(platform::IdYes) << false << false;
    }
    void closingWithUnsavedChangesAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveDone);
        QFETCH(bool, closes);
        const QString file = QDir(main()->DataFolder).filePath(QStringLiteral("ConfigLPG/On close.cfg"));
        QFile::remove(file);
        data()->SetModified();
        boxes.answer(answer, QStringLiteral("Salvare i dati in memoria in un file?"));
        if (answer == platform::IdYes)
            dialogs.answer(saveDone ? file : QString());
        QCOMPARE(main()->close(), closes);
        QCoreApplication::processEvents();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(main()->isVisible(), !closes);
        QCOMPARE(QFile::exists(file), saveDone);
        QCOMPARE(bench->linkState() == sim::LinkState::Open, !closes);
        QCOMPARE(bench->notifyWindow(), closes ? nullptr : platform::handleOf(main()));
        if (!closes)
            expectLinkShown(true);
        expectNoUnexpectedBoxes();
    }
};

QTEST_MAIN(TstMainE2e)
#include "tst_main_e2e.moc"
