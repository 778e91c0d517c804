// The main window's actions on the offscreen platform, with a fake data module, the test
// edition, scripted message boxes and file dialogs, a recording shell and the virtual clock:
// the save question (close, connect, updater), saving through the save dialog, the reset
// from the PC, the refreshes, the service picture, the child windows and the updater.
#include "FakeShellData.h"
#include "FakeUpperWindows.h"
#include "ShellEdition.h"
#include "app/FormMain.h"
#include "app/PersCodes.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"
#include "transfer/TransferTypes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace app;

namespace {
// Number of the save question's text in the fake data module. t(kAskSave) gives "L0:51", the text
// the scripted answers are given for that question.
constexpr int kAskSave = 51;
// The texts of the fake data module: "L<language>:<number>".
QString t(int n) { return QStringLiteral("L0:%1").arg(n); }
} // namespace

// Each ScopedService member takes the address of a double declared above it. Members are built in
// declaration order and destroyed in reverse, so every double exists before its ScopedService and
// outlives it. One object serves all test functions, so the doubles' records (dialogs, processes)
// carry over from test to test, and the tests count differences rather than totals.
class TstMainActions : public QObject {
    Q_OBJECT
    platform::VirtualClock clock;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingShell shell;
    platform::MemoryRegistry registry;
    platform::FixedVersionInfo version;
    platform::ScopedService<platform::Clock> useClock{&clock};
    platform::ScopedService<platform::MessageBoxes> useBoxes{&boxes};
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Shell> useShell{&shell};
    platform::ScopedService<platform::Registry> useRegistry{&registry};
    platform::ScopedService<platform::VersionInfo> useVersion{&version};
    // Set as the documents folder once, in initTestCase. The folder is removed when the fixture is
    // destroyed, so the files the save rows write there go with it.
    QTemporaryDir docs;

    // A main window built and shown (first showing and first idle done, boxes forgotten).
    std::unique_ptr<TFormMain> shownMain(FakeShellData &data)
    {
        auto w = shownMainWindow(data);
        // The start-up may show boxes of its own. Forgetting them makes each test's boxes.count()
        // and boxes.last() refer only to the boxes the test itself provoked.
        boxes.clear();
        return w;
    }
    static QList<QLabel *> servicePictures(TFormMain &w)
    {
        // The order is fixed: the picture column of serviceIcon_data indexes this list, from 0 for
        // ImageServiceOff to 4 for ImageServiceOnPswdAlrt.
        return {w.ImageServiceOff, w.ImageServiceOn, w.ImageServiceOnAlrt, w.ImageServiceOnPswd,
                w.ImageServiceOnPswdAlrt};
    }
    // On failure, the report of all boxes is printed. Being inside a helper, the QVERIFY2 returns
    // only from here; QtTest still marks the test failed.
    void expectNoUnexpectedBoxes() { QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report())); }
    // The program folder (a fresh one unless given) with a runnable updater in it: whether it
    // starts is the shell double's answer.
    QTemporaryDir updaterRoot;
    // Without a folder argument, the same updaterRoot file is reopened and truncated each time. It
    // returns false, leaving the program folder unchanged, if the file cannot be created or made
    // executable by its owner. Callers set the program folder back to empty, since the setting
    // stays for later tests.
    bool placeUpdater(QString folder = QString())
    {
        if (folder.isEmpty())
            folder = updaterRoot.path();
        // The file stays empty; only its presence and executable bit are prepared here, while the
        // shell double decides whether the start succeeds.
        QFile file(QDir(folder).filePath(QStringLiteral("LiveUpdate.exe")));
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(file.permissions() | QFileDevice::ExeOwner))
            return false;
        platform::paths::setProgramFolder(folder);
        return true;
    }

private slots:
    void initTestCase() { platform::paths::setDocumentsFolder(docs.path()); }
    void init()
    {
        boxes.clear();
        // Edition 0 is put back before every test, because eachOpeningFreesThePreviousWindow and
        // resetFromPcOffline install other editions.
        installEdition(0);
    }

    // ---- save question ----

    void saveQuestion_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");     // 0: no question expected
        QTest::addColumn<QString>("chosen"); // the save dialog's answer; "-" = no dialog expected
        QTest::addColumn<bool>("written");   // the transfer into the file completes
        QTest::addColumn<int>("result");
        // With no changes, the function returns IdNo without asking, so no box is scripted (answer
        // 0) and no dialog is expected ("-").
        QTest::newRow("no changes: no question") << false << 0 << "-" << true << int(platform::IdNo);
        QTest::newRow("No") << true << int(platform::IdNo) << "-" << true << int(platform::IdNo);
        QTest::newRow("Cancel") << true << int(platform::IdCancel) << "-" << true << int(platform::IdCancel);
        QTest::newRow("Yes, saved") << true << int(platform::IdYes) << "auto.cfg" << true << int(platform::IdYes);
        // Yes, then an empty dialog answer: the cancelled save turns the result into IdCancel and
        // nothing is transferred.
        QTest::newRow("Yes, dialog cancelled") << true << int(platform::IdYes) << "" << true << int(platform::IdCancel);
        // Yes and a chosen file, but the fake transfer reports failure through transferResult: the
        // result is still IdCancel, though one transfer was attempted.
        QTest::newRow("Yes, file not written")
            << true << int(platform::IdYes) << "auto.cfg" << false << int(platform::IdCancel);
    }
    void saveQuestion()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(bool, written);
        QFETCH(int, result);
        FakeShellData data;
        auto w = shownMain(data);
        data.modified = modified;
        data.transferResult = written;
        if (answer)
            boxes.answer(answer, t(kAskSave));
        // The dialog double is not cleared between tests, so only the dialogs opened by this call
        // are counted.
        const int dialogsBefore = int(dialogs.dialogs().size());
        if (chosen != QLatin1String("-"))
            dialogs.answer(chosen.isEmpty() ? QString() : QDir(docs.path()).filePath(chosen));
        QCOMPARE(w->AskSaveConfiguration(), result);
        QCOMPARE(boxes.count(), answer ? 1 : 0);
        if (answer) {
            QCOMPARE(boxes.last().flags, platform::mb::YesNoCancel | platform::mb::IconWarning);
            QCOMPARE(boxes.last().caption, w->windowTitle());
        }
        QCOMPARE(int(dialogs.dialogs().size()) - dialogsBefore, chosen == QLatin1String("-") ? 0 : 1);
        // A transfer is recorded whenever a real file name was chosen, including the row whose
        // transfer fails, since the failure comes only from data.transferResult.
        QCOMPARE(data.transfers.size(), chosen.isEmpty() || chosen == QLatin1String("-") ? 0 : 1);
        expectNoUnexpectedBoxes();
    }

    void closeAsksFirstAndCancelKeepsTheWindowConnected()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        QVERIFY(data.isConnected());
        data.modified = true;
        boxes.answer(platform::IdCancel, t(kAskSave));
        // Cancel refuses the close. The window stays shown, the link stays open (no
        // closeLinkCalls) and the data module still notifies this window.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(data.isConnected());
        QCOMPARE(data.closeLinkCalls, 0);
        QCOMPARE(data.notifyWindow, w.get());

        // The second close, answered No, closes the link exactly once and clears the notify
        // window.
        boxes.answer(platform::IdNo, t(kAskSave));
        QVERIFY(w->close());
        QCOMPARE(data.closeLinkCalls, 1);
        QCOMPARE(data.notifyWindow, nullptr);
        expectNoUnexpectedBoxes();
    }

    void connectAsksFirstAndCancelChangesNothing()
    {
        FakeShellData data;
        auto w = shownMain(data);
        // Counted after start-up, since the first idle connect already ran once. connectSucceeds
        // is set only after that, so the link is still closed here.
        const int opened = data.openLinkCalls;
        data.modified = true;
        data.connectSucceeds = true;
        boxes.answer(platform::IdCancel, t(kAskSave));
        w->ActionConnetti->trigger();
        QCOMPARE(data.openLinkCalls, opened);
        QVERIFY(!data.isConnected());
        expectNoUnexpectedBoxes();
    }

    // ---- saving through the save dialog ----

    void saveThroughTheDialog_data()
    {
        QTest::addColumn<bool>("cng");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("name");
        QTest::newRow("LPG") << false << "Panda 1.2.cfg"
                             << "Panda 1.2.cfg"
                             << "Panda 1.2";
        QTest::newRow("CNG") << true << "Punto.cfg"
                             << "Punto.cfg"
                             << "Punto";
        // Four characters are cut from the chosen name whatever its extension: "Ypsilon.cf" (10
        // characters) gives "Ypsilo" (6), while "Panda 1.2.cfg" gives "Panda 1.2".
        QTest::newRow("short extension loses a character of the name") << false << "Ypsilon.cf"
                                                                       << "Ypsilon.cf"
                                                                       << "Ypsilo";
        // A name without an extension gets ".cfg" in the file written, while the configuration
        // name keeps the name as typed.
        QTest::newRow("no extension: the default one is added") << false << "Musa"
                                                                << "Musa.cfg"
                                                                << "Musa";
    }
    void saveThroughTheDialog()
    {
        QFETCH(bool, cng);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, name);
        FakeShellData data;
        data.cng = cng;
        auto w = shownMain(data);
        // The dialog opens in the fuel's own subfolder of DataFolder, chosen by data.cng.
        const QString folder = w->DataFolder + (cng ? QStringLiteral("/ConfigCNG/") : QStringLiteral("/ConfigLPG/"));
        dialogs.answer(folder + chosen);
        w->ActionSalva->trigger();
        QCOMPARE(dialogs.dialogs().last().folder, folder);
        QVERIFY(dialogs.dialogs().last().save);
        QCOMPARE(dialogs.dialogs().last().filter, QStringLiteral("Configurazione %1 (*.cfg)").arg(t(406)));
        QCOMPARE(data.name, name);
        QCOMPARE(data.fileInfo1, name.toLatin1());
        QCOMPARE(data.qntxPass, QByteArray("pass-text"));
        QCOMPARE(data.transfers.size(), 1);
        const FakeShellData::Transfer &x = data.transfers.first();
        QCOMPARE(x.flags, transfer::XFER_TO_FILE);
        // The path reaches the transfer encoded with QFile::encodeName, joined from the dialog's
        // folder and the expected file name.
        QCOMPARE(x.file, QFile::encodeName(folder + written));
        QCOMPARE(x.resource, 0);
        QCOMPARE(x.mask, transfer::XFER_ALL_GROUPS);
        QVERIFY(x.progress);
        QCOMPARE(TFormMain::panelText(w->PanelConfig), t(27) + QStringLiteral(": ") + name);
        // After the save, SaveDialogFolder is back at DataFolder, not the fuel subfolder the
        // dialog opened in.
        QCOMPARE(w->SaveDialogFolder, w->DataFolder);
        QVERIFY(w->isEnabled());
        expectNoUnexpectedBoxes();
    }

    void saveEventAndCancelledDialogWriteNothing()
    {
        FakeShellData data;
        auto w = shownMain(data);
        const int before = int(dialogs.dialogs().size());
        dialogs.answer(QString());
        // Kind 4 of the data-module events saves through the save dialog.
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0, 4);
        QCOMPARE(int(dialogs.dialogs().size()), before + 1);
        QVERIFY(data.transfers.isEmpty());
        // The name keeps the fake data module's starting value, because a cancelled dialog leads
        // to no transfer and no rename.
        QCOMPARE(data.name, QStringLiteral("Standard"));
        QCOMPARE(w->SaveDialogFolder, w->DataFolder);
    }

    // ---- reset from the PC ----

    void resetFromPcOffline_data()
    {
        QTest::addColumn<bool>("cng");
        QTest::addColumn<unsigned short>("sub");
        QTest::newRow("LPG") << false << static_cast<unsigned short>(0);
        // The sub-customer number is installed with the edition and must reach the edition's
        // resource question unchanged.
        QTest::newRow("CNG, sub-customer 6") << true << static_cast<unsigned short>(6);
    }
    void resetFromPcOffline()
    {
        QFETCH(bool, cng);
        QFETCH(unsigned short, sub);
        // Installed again per row, overriding the init() edition, so that the sub-customer column
        // takes effect.
        installEdition(0, sub);
        FakeShellData data;
        data.cng = cng;
        auto w = shownMain(data);
        boxes.answer(platform::IdYes, t(71));
        w->ActionResetDaPc->trigger();
        QCOMPARE(boxes.last().flags, platform::mb::YesNo | platform::mb::IconQuestion);
        // Offline, the reset builds an image of type 55 in the data module rather than going
        // through the ECU.
        QCOMPARE(data.offlineType, 55);
        QCOMPARE(ShellEdition::resourceQuestions.size(), 1);
        // Exactly one question was asked of the edition. Its second value follows data.cng and its
        // last the sub-customer; the others are fixed in every row.
        QCOMPARE(ShellEdition::resourceQuestions.first(), (QList<int>{55, cng ? 1 : 0, 0, 7, 42, int(sub)}));
        QCOMPARE(data.transfers.size(), 1);
        QCOMPARE(data.transfers.first().flags, transfer::XFER_FROM_FILE);
        QVERIFY(data.transfers.first().file.isEmpty());
        // The transfer reads resource 9 with no file name and without a progress display.
        QCOMPARE(data.transfers.first().resource, 9);
        QCOMPARE(data.transfers.first().mask, transfer::XFER_ALL_GROUPS);
        QVERIFY(!data.transfers.first().progress);
        QCOMPARE(data.openLinkCalls, 1); // only the first idle's
        // The fuel panel reads t(298) for CNG and t(297) for LPG.
        QCOMPARE(TFormMain::panelText(w->PanelGplCng), cng ? t(298) : t(297));
        expectNoUnexpectedBoxes();
    }

    void resetFromPcAnsweredNoDoesNothing()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        boxes.answer(platform::IdNo, t(71));
        w->ActionResetDaPcExecute();
        // An offlineType of -1 means no offline image was built. With No, there is also no mark,
        // no transfer and no close of the open link.
        QCOMPARE(data.offlineType, -1);
        QVERIFY(!data.resetMarkWritten);
        QVERIFY(data.transfers.isEmpty());
        QCOMPARE(data.closeLinkCalls, 0);
    }

    void resetFromPcConnectedReconnects()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        data.modified = true;
        bool pendingDuringConnect = false;
        // onOpenLink runs inside the reconnect, so it samples ResetFromPcPending while the reset
        // is under way. The flag must be true then and cleared once the reset is over.
        data.onOpenLink = [&] { pendingDuringConnect = w->ResetFromPcPending; };
        boxes.answer(platform::IdYes, t(71));
        w->ActionResetDaPcExecute();
        QVERIFY(data.resetMarkWritten);
        QCOMPARE(data.closeLinkCalls, 1);
        // Two opens: the first idle's connect, plus the reconnect after the link was closed for
        // the reset.
        QCOMPARE(data.openLinkCalls, 2);
        QVERIFY(pendingDuringConnect);
        QVERIFY(!w->ResetFromPcPending);
        QVERIFY(!data.modified); // cleared, so the connect asked nothing
        QCOMPARE(boxes.count(), 1);
        // Connected, the reset goes through the ECU's mark and a reconnect, so no offline image is
        // built.
        QCOMPARE(data.offlineType, -1);
        expectNoUnexpectedBoxes();
    }

    void resetFromPcRefusedByTheEcu()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        data.resetMarkAccepted = false;
        auto w = shownMain(data);
        data.modified = true;
        boxes.answer(platform::IdYes, t(71));
        boxes.answer(platform::IdOk, t(72));
        w->ActionResetDaPcExecute();
        QCOMPARE(boxes.count(), 2);
        // The error box joins t(72) and t(33) with a newline, under the window title.
        QCOMPARE(boxes.last().text, t(72) + QStringLiteral("\n") + t(33));
        QCOMPARE(boxes.last().flags, platform::mb::Ok | platform::mb::IconError);
        QCOMPARE(boxes.last().caption, w->windowTitle());
        // A refused mark leaves everything as before: the link is open, the changes are still
        // marked and nothing is transferred.
        QVERIFY(data.isConnected());
        QCOMPARE(data.closeLinkCalls, 0);
        QVERIFY(data.modified);
        QVERIFY(data.transfers.isEmpty());
        expectNoUnexpectedBoxes();
    }

    // ---- refreshes ----

    void refreshesFillTheStatusBarAndEnableTheWindow()
    {
        FakeShellData data;
        auto w = shownMain(data);
        data.name = QStringLiteral("Loaded");
        data.cng = true;
        data.opening = 2.5;
        // Each of the five refreshes runs on a window disabled just before it. This way, one
        // refresh enabling the window cannot hide another that leaves it disabled.
        for (auto refresh : {&TFormMain::RefreshStatusAfterSave, &TFormMain::RefreshStatusAfterLoad,
                             &TFormMain::RefreshConfigurationStatus, &TFormMain::EnableAfterLiveView,
                             &TFormMain::EnableAfterDiagnosis}) {
            w->setEnabled(false);
            ((*w).*refresh)();
            QVERIFY(w->isEnabled());
        }
        // The panels are checked once, after all five refreshes, against the values set on the
        // data module before the loop.
        QCOMPARE(TFormMain::panelText(w->PanelConfig), t(27) + QStringLiteral(": Loaded"));
        QCOMPARE(TFormMain::panelText(w->PanelGplCng), t(298));
        QCOMPARE(w->MenuIniettore->text(), QStringLiteral("250-50-120"));
    }

    // ---- service picture ----

    void serviceIcon_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("block");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("pin");
        QTest::addColumn<int>("picture"); // index in servicePictures(), -1 none
        QTest::addColumn<bool>("reprogram");
        // Picture -1 means none of the five is shown. Reprogramming stays enabled in exactly the
        // rows showing no picture or picture 0.
        QTest::newRow("not connected") << false << true << 1 << 10 << 0 << -1 << true;
        QTest::newRow("no service block") << true << false << 1 << 10 << 0 << -1 << true;
        // With the service off, picture 0 shows even though a PIN (1234) is set.
        QTest::newRow("service off") << true << true << 0 << 10 << 1234 << 0 << true;
        QTest::newRow("on, hours left") << true << true << 1 << 10 << 0 << 1 << false;
        // Hours of 0 count as overdue (picture 2), as do -5 hours in the PIN row (picture 4). A
        // PIN of 0 picks the pictures without PIN.
        QTest::newRow("on, overdue") << true << true << 1 << 0 << 0 << 2 << false;
        QTest::newRow("on, hours left, PIN") << true << true << 1 << 10 << 0x1234 << 3 << false;
        QTest::newRow("on, overdue, PIN") << true << true << 1 << -5 << 0x1234 << 4 << false;
    }
    void serviceIcon()
    {
        QFETCH(bool, connected);
        QFETCH(bool, block);
        QFETCH(int, flags);
        QFETCH(int, hours);
        QFETCH(int, pin);
        QFETCH(int, picture);
        QFETCH(bool, reprogram);
        FakeShellData data;
        // The first idle's connect inside shownMain uses these values, so the pictures are already
        // set when the window is returned.
        data.connectSucceeds = connected;
        data.serviceBlock = block;
        data.serviceFlags = flags;
        data.hours = hours;
        data.pin = pin;
        auto w = shownMain(data);
        const QList<QLabel *> pictures = servicePictures(*w);
        for (int i = 0; i < pictures.size(); ++i)
            QCOMPARE(!pictures[i]->isHidden(), i == picture);
        QCOMPARE(w->ButtonRiprogramma->isEnabled(), reprogram);
        // Disconnecting hides the picture and frees the button again.
        w->ActionDisconnettiExecute();
        for (QLabel *p : pictures)
            QVERIFY(p->isHidden());
        QVERIFY(w->ButtonRiprogramma->isEnabled());
    }

    void reprogramButtonRunsTheReprogramRoad()
    {
        FakeShellData data;
        auto w = shownMain(data);
        // The button and the ActionProgramma action each lead to one reprogramming in the data
        // module.
        w->ButtonRiprogramma->click();
        QCOMPARE(data.reprograms, 1);
        w->ActionProgramma->trigger();
        QCOMPARE(data.reprograms, 2);
    }

    // ---- child windows ----

    void liveViewAndDiagnosisWaitForTheirWindows()
    {
        FakeShellData data;
        auto w = shownMain(data);
        // With edition 0 and the fake module's default type, the three actions and buttons start
        // disabled.
        for (QAction *a : {w->ActionVisualizza, w->ActionTara, w->ActionDiagnosi})
            QVERIFY(!a->isEnabled());
        for (QWidget *b : {static_cast<QWidget *>(w->ButtonVisualizza), static_cast<QWidget *>(w->ButtonTara),
                           static_cast<QWidget *>(w->ButtonDiagnosi)})
            QVERIFY(!b->isEnabled());
        // Calling the execute slot directly anyway opens no live view and leaves the main window
        // enabled.
        w->ActionVisualizzaExecute();
        QVERIFY(w->isEnabled());
        QVERIFY(!w->LiveViewOpen);
    }

    void eachOpeningFreesThePreviousWindow()
    {
        // This edition, together with data.type 50, makes all three actions and buttons enabled,
        // unlike edition 0.
        installEdition((1u << 14) | (1u << 17));
        FakeShellData data;
        data.type = 50;
        auto w = shownMain(data);
        QList<int> modes;
        // The factory records each mode asked for and makes a top-level window owned by the main
        // window. Deleting the main window therefore deletes the child too, and the QPointers
        // below see that.
        auto factory = [&modes](TFormMain &owner, int mode) {
            modes << mode;
            auto *child = new QWidget(&owner, Qt::Window);
            return child;
        };
        w->setLiveViewFactory(factory);
        w->setDiagnosisFactory(factory);
        QVERIFY(w->ActionVisualizza->isEnabled() && w->ButtonTara->isEnabled() && w->ButtonDiagnosi->isEnabled());

        w->ActionVisualizza->trigger();
        QPointer<QWidget> first = w->LiveViewForm;
        QVERIFY(first && w->LiveViewOpen);
        // Opening the live view disables the main window but not the child. The child's title
        // joins t(229), t(27) and the configuration name.
        QVERIFY(!w->isEnabled());
        QVERIFY(first->isEnabled());
        QCOMPARE(first->windowTitle(), t(229) + QStringLiteral(" - ") + t(27) + QStringLiteral(": Standard"));
        // EnableAfterLiveView takes the place of the child's return, re-enabling the main window
        // before the next action.
        w->EnableAfterLiveView();
        w->ActionTaraExecute();
        // Opening the calibration deletes the previous live view window at once (the QPointer is
        // null) and builds a new one through the same factory, with mode 1.
        QVERIFY(!first);
        QCOMPARE(w->LiveViewForm->windowTitle().left(t(428).size()), t(428));
        QCOMPARE(modes, (QList<int>{0, 1}));

        w->EnableAfterLiveView();
        w->ActionDiagnosiExecute();
        QVERIFY(w->DiagnosisOpen);
        QCOMPARE(w->DiagnosisForm->windowTitle().left(t(629).size()), t(629));
        QPointer<QWidget> live = w->LiveViewForm, diagnosis = w->DiagnosisForm;
        w->EnableAfterDiagnosis();
        // Both child windows are freed during close() itself, with no event loop run, and both
        // open flags are cleared.
        QVERIFY(w->close());
        QVERIFY(!live && !diagnosis);
        QVERIFY(!w->LiveViewOpen && !w->DiagnosisOpen);
    }

    void autocalibrationOpensTheEditorInPlaceOfTheLiveView()
    {
        FakeShellData data;
        auto w = shownMain(data);
        // The editor is a child of the main window and is registered with setConfigForm before any
        // action uses it.
        FakeConfigEditor editor(w.get());
        w->setConfigForm(&editor);
        w->setLiveViewFactory([](TFormMain &owner, int) { return new QWidget(&owner, Qt::Window); });
        w->ActionTaraExecute();
        QPointer<QWidget> live = w->LiveViewForm;
        QVERIFY(live && live->isVisible());
        w->OpenConfigurationForm();
        // The autocalibration hides the live view instead of closing it and opens the editor on
        // its autocalibration page. The main window stays disabled meanwhile.
        QVERIFY(!live->isVisible());
        QVERIFY(editor.isVisible());
        QVERIFY(editor.OpenOnAutocalPage);
        QVERIFY(!w->isEnabled());
    }

    // ---- updater ----

    void updaterStartsTheProgramWithOneArgument()
    {
        QTemporaryDir root;
        // The folder has spaces in it and ends in a slash, so the program path expected below is
        // just the folder plus the file name.
        const QString folder = root.filePath(QStringLiteral("Gas Workshop/bin folder/"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(placeUpdater(folder));
        FakeShellData data;
        auto w = shownMain(data);
        data.modified = true;
        shell.setResult(true);
        const int before = int(shell.processes().size());
        // Two answers, in the order asked: No to the save question, then Yes to t(542).
        boxes.answer(platform::IdNo, t(kAskSave));
        boxes.answer(platform::IdYes, t(542));
        w->MenuAggiornaFilesClick();
        QCOMPARE(int(shell.processes().size()), before + 1);
        const platform::RecordingShell::Process &p = shell.processes().last();
        QCOMPARE(p.program, folder + QStringLiteral("LiveUpdate.exe"));
        QCOMPARE(p.arguments.size(), 1);
        // One argument, 128 characters long, is passed to the updater.
        QCOMPARE(p.arguments.first().size(), 128);
        QVERIFY(!w->isVisible()); // closed with no second question
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes().at(1).flags, platform::mb::YesNo | platform::mb::IconQuestion);
        expectNoUnexpectedBoxes();
        // Cleared, since the program folder setting would otherwise stay for later tests.
        platform::paths::setProgramFolder(QString());
    }

    void updaterNotStartedOrDeclinedKeepsRunning()
    {
        FakeShellData data;
        auto w = shownMain(data);
        const int before = int(shell.processes().size());
        boxes.answer(platform::IdNo, t(542));
        w->MenuAggiornaFilesClick();
        // Declining t(542) starts nothing. No save question came, because the data is not
        // modified.
        QCOMPARE(int(shell.processes().size()), before);

        shell.setResult(false);
        QVERIFY(placeUpdater());
        boxes.answer(platform::IdYes, t(542));
        // With the shell failing, one start is still recorded, and an error box is shown naming
        // the updater file.
        boxes.answer(platform::IdOk, QStringLiteral("LiveUpdate.exe"));
        w->MenuAggiornaFilesClick();
        // Restored before the checks: a failing QCOMPARE returns at once and would otherwise leave
        // the shell and the folder changed for later tests.
        shell.setResult(true);
        platform::paths::setProgramFolder(QString());
        QCOMPARE(int(shell.processes().size()), before + 1);
        QCOMPARE(boxes.last().flags, platform::mb::Ok | platform::mb::IconError);
        QVERIFY(w->isVisible());
        expectNoUnexpectedBoxes();
    }

    // The updater's close without the save question is for that close only: one that the
    // window refuses (here while the editor holds it) leaves a later close asking as usual.
    void refusedCloseAfterTheUpdaterAsksLater()
    {
        FakeShellData data;
        auto w = shownMain(data);
        FakeConfigEditor editor(w.get());
        w->setConfigForm(&editor);
        // The editor opens and disables the main window, and the updater's close below is then
        // refused.
        w->ActionConf->trigger();
        QVERIFY(!w->isEnabled());
        shell.setResult(true);
        QVERIFY(placeUpdater());
        const int before = int(shell.processes().size());
        boxes.answer(platform::IdYes, t(542));
        w->MenuAggiornaFilesClick();
        platform::paths::setProgramFolder(QString());
        // The updater was started, yet the window stays shown.
        QCOMPARE(int(shell.processes().size()), before + 1);
        QVERIFY(w->isVisible());
        editor.close();
        QVERIFY(w->isEnabled());
        data.modified = true;
        boxes.answer(platform::IdCancel, t(kAskSave));
        QVERIFY(!w->close());
        // Two boxes: t(542), then the save question. Skipping the question for the updater's
        // refused close did not carry over to this one.
        QCOMPARE(boxes.count(), 2);
        QVERIFY(w->isVisible());
        expectNoUnexpectedBoxes();
    }

    // No argument for the updater (the edition gives no login data): a box that says so in the
    // language in force, not a file error, and nothing is started.
    void updaterWithoutItsArgumentSaysWhy_data()
    {
        QTest::addColumn<bool>("libraryHasTheFunction");
        QTest::addColumn<int>("language");
        QTest::newRow("edition without login data") << false << 0;
        QTest::newRow("login data not given") << true << 0;
        QTest::newRow("login data not given, language 2") << true << 2;
    }
    void updaterWithoutItsArgumentSaysWhy()
    {
        QFETCH(bool, libraryHasTheFunction);
        QFETCH(int, language);
        // Cleared first in every row. The second and third rows then put back a function that
        // returns null login data.
        PersLib().GetLoginData = nullptr;
        if (libraryHasTheFunction)
            PersLib().GetLoginData = []() -> const unsigned char * { return nullptr; };
        FakeShellData data;
        auto w = shownMain(data);
        // Set after the window is built, so the box must take its text from the language in force
        // at the time.
        data.setLanguage(language);
        const int before = int(shell.processes().size());
        boxes.answer(platform::IdYes);
        boxes.answer(platform::IdOk);
        w->MenuAggiornaFilesClick();
        QCOMPARE(int(shell.processes().size()), before);
        QCOMPARE(boxes.count(), 2);
        // Text 1242 in that language, e.g. "L2:1242" for language 2, as an error box, with no
        // process started.
        QCOMPARE(boxes.last().text, QStringLiteral("L%1:1242").arg(language));
        QCOMPARE(boxes.last().flags, platform::mb::Ok | platform::mb::IconError);
        QVERIFY(w->isVisible());
        expectNoUnexpectedBoxes();
    }
};

// QTEST_MAIN makes the QApplication and runs every private slot on one TstMainActions object, with
// the _data functions supplying the rows.
QTEST_MAIN(TstMainActions)
#include "tst_main_actions.moc"
