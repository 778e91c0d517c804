// The shell windows on the offscreen platform, with a fake data module, a personalisation
// library made of test functions, scripted message boxes and the virtual clock.
#include "FakeShellData.h"
#include "FakeUpperWindows.h"
#include "ShellEdition.h"
#include "app/AboutBox.h"
#include "app/FormAttesa.h"
#include "app/FormMain.h"
#include "app/FormSplash.h"
#include "app/MainLogic.h"
#include "app/PersCodes.h"
#include "app/Screenshot.h"
#include "app/Skin.h"
#include "data/AppServices.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <memory>

using namespace app;

// The fixture installs a virtual clock, scripted message boxes, an in-memory registry and a fixed
// version as the running services, so every window built in these tests reads time, boxes,
// registry values and versions from these fakes.
class TstShellWindows : public QObject {
    Q_OBJECT
    platform::VirtualClock clock;
    // Scripted message boxes: each test scripts its expected boxes, and `boxes.count()`,
    // `unexpected()` and `report()` tell afterwards what came up and whether it matched.
    platform::ScriptedMessageBoxes boxes;
    platform::MemoryRegistry registry;
    platform::FixedVersionInfo version;
    // The scoped installers are members, so the fakes stay installed for every test function and
    // not only for the length of `initTestCase`.
    std::unique_ptr<platform::ScopedService<platform::Clock>> useClock;
    std::unique_ptr<platform::ScopedService<platform::MessageBoxes>> useBoxes;
    std::unique_ptr<platform::ScopedService<platform::Registry>> useRegistry;
    std::unique_ptr<platform::ScopedService<platform::VersionInfo>> useVersion;
    // A temporary documents folder: the main window makes its data folder inside it, so the tests
    // never write into the real user's documents.
    QTemporaryDir docs;

    // A main window built and shown (first showing done, first idle run).
    std::unique_ptr<TFormMain> shownMain(FakeShellData &data) { return shownMainWindow(data); }

private slots:
    // Runs once before all test functions, so the services and the documents folder hold for the
    // whole run.
    void initTestCase()
    {
        useClock = std::make_unique<platform::ScopedService<platform::Clock>>(&clock);
        useBoxes = std::make_unique<platform::ScopedService<platform::MessageBoxes>>(&boxes);
        useRegistry = std::make_unique<platform::ScopedService<platform::Registry>>(&registry);
        useVersion = std::make_unique<platform::ScopedService<platform::VersionInfo>>(&version);
        // Without this the window's `DataFolder` (checked in the construction test) would be made
        // under the user's real documents folder.
        platform::paths::setDocumentsFolder(docs.path());
    }
    void init()
    {
        // Answers still scripted or boxes recorded by an earlier test would otherwise spoil this
        // test's counts and its `unexpected()` check.
        boxes.clear();
        // Every test starts from the edition with no bits set; tests that need other bits install
        // them after this.
        installEdition(0);
    }

    // ---- construction and first showing ----

    void constructionBuildsTheNamedComponents()
    {
        FakeShellData data;
        // With the device present, the device picture starts visible, as checked further down.
        data.devicePresent = true;
        TFormMain w(data);
        for (const char *name :
             {"ButtonConfig", "ButtonVisualizza", "ButtonDiagnosi", "ButtonTara", "ButtonRiprogramma", "ButtonCarica",
              "ButtonSalva", "ButtonTermina", "PanelScroll", "ImageServiceOff", "ImageBee", "LabelEsclusioneInjGas",
              "PanelStatusBar", "PanelEcu", "PanelConfig", "PanelFirmware", "PanelGplCng", "MainMenu", "FormPopupMenu"})
            QVERIFY2(w.findChild<QObject *>(QLatin1String(name)), name);
        QVERIFY(findAction(&w, "ActionConnetti"));
        // Before any link the disconnect and reset commands start disabled, and only the connect
        // commands are usable.
        QVERIFY(!w.ActionDisconnetti->isEnabled());
        QVERIFY(!w.MenuDisconnetti->isEnabled());
        QVERIFY(!w.ActionResetCentralina->isEnabled());
        QVERIFY(w.ActionConnetti->isEnabled() && w.MenuConnetti->isEnabled());
        // Building the window registers it with the data module as the window its events are sent
        // to.
        QCOMPARE(data.notifyWindow, &w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Test Workshop"));
        // The data folder is made as a subfolder of the documents folder set in `initTestCase`.
        QCOMPARE(w.DataFolder, QDir(docs.path()).filePath("Quillon"));
        QVERIFY(QDir(w.DataFolder).exists());
        QVERIFY(!w.ImageBee->isHidden());
        // The plain look shows the window's own pictures: a picture shown is never blank.
        for (QLabel *p : {w.ImageBee, w.ImageServiceOff, w.ImageServiceOn, w.ImageServiceOnAlrt, w.ImageServiceOnPswd,
                          w.ImageServiceOnPswdAlrt})
            QVERIFY2(!p->pixmap().isNull(), qPrintable(p->objectName()));
        QVERIFY(!w.ButtonConfig->isHidden());
        // The splash exists from construction, fully transparent (alpha 0), and is faded in only
        // on the first showing.
        QVERIFY(w.splash());
        QCOMPARE(w.splash()->alphaBlendValue(), 0);
    }

    // The skinned look: the frame and the button pictures from the edition; of the device and
    // service pictures 152-157, the first one the edition lacks ends the group, so the later
    // ones keep the window's own pictures even where the edition has them.
    void skinnedLookTakesTheEditionsPictures()
    {
        // The test edition is given a colour and a set of picture numbers; `pictureColour(n)`
        // tells the colour of picture n, so each picture's source can be told apart by one pixel.
        TestEdition::colour = 0x3C5B2A;
        for (int n = 20; n <= 27; ++n)
            TestEdition::pictures << n;
        for (int n = 40; n <= 55; ++n)
            TestEdition::pictures << n;
        TestEdition::pictures << 152 << 153 << 155 << 156 << 157; // 154 missing
        FakeShellData data;
        TFormMain w(data);
        // Samples pixel (1, 1); a null image gives an invalid QColor, so a missing picture fails
        // the comparison instead of reading outside the image.
        auto colourOf = [](const QImage &img) { return img.isNull() ? QColor() : img.pixelColor(1, 1); };
        // Each button takes two pictures from its base number: n when not selected, and n + 1 both
        // when selected and when focused. The bases 40, 42 … 54 use up pictures 40 to 55.
        const QList<QPair<kit::TButtonImage *, int>> buttons = {
            {w.ButtonConfig, 40}, {w.ButtonVisualizza, 42}, {w.ButtonDiagnosi, 44},    {w.ButtonTara, 46},
            {w.ButtonSalva, 48},  {w.ButtonCarica, 50},     {w.ButtonRiprogramma, 52}, {w.ButtonTermina, 54}};
        for (const auto &[b, n] : buttons) {
            QCOMPARE(colourOf(b->PictureNotSelected().image()), TestEdition::pictureColour(n));
            QCOMPARE(colourOf(b->PictureSelected().image()), TestEdition::pictureColour(n + 1));
            QCOMPARE(colourOf(b->PictureFocused().image()), TestEdition::pictureColour(n + 1));
            QCOMPARE(b->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::white));
        }
        // Each status panel takes its corners from the frame group 20–27: for example, bottom-left
        // is 20 and top-right is 27.
        for (kit::TPanelImage *p : {w.PanelEcu, w.PanelConfig, w.PanelFirmware, w.PanelGplCng}) {
            QCOMPARE(colourOf(p->picture(kit::TPanelImage::BottomLeft).image()), TestEdition::pictureColour(20));
            QCOMPARE(colourOf(p->picture(kit::TPanelImage::TopRight).image()), TestEdition::pictureColour(27));
        }
        // Pictures 152 and 153 come before the missing 154, so the device picture and the
        // service-off picture come from the edition.
        QCOMPARE(colourOf(w.ImageBee->pixmap().toImage()), TestEdition::pictureColour(152));
        QCOMPARE(colourOf(w.ImageServiceOff->pixmap().toImage()), TestEdition::pictureColour(153));
        const QList<QPair<QLabel *, skin::FormPicture>> own = {
            {w.ImageServiceOn, skin::FormPicture::ServiceOn},
            {w.ImageServiceOnAlrt, skin::FormPicture::ServiceOnAlert},
            {w.ImageServiceOnPswd, skin::FormPicture::ServiceOnPin},
            {w.ImageServiceOnPswdAlrt, skin::FormPicture::ServiceOnPinAlert}};
        // These four are compared with the window's own form pictures, not with edition colours,
        // even though the edition has 155–157.
        for (const auto &[label, picture] : own)
            QVERIFY2(label->pixmap().toImage() == skin::formPicture(picture).toImage(),
                     qPrintable(label->objectName()));
    }

    void editionSwitchesMenus_data()
    {
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<bool>("snVisible");
        QTest::addColumn<bool>("manualsVisible");
        // With no bits the serial-number menu is hidden and the manuals are shown; each further
        // row sets one bit and changes one of the two.
        QTest::newRow("none") << 0u << false << true;
        QTest::newRow("bit 9: injector code menu") << (1u << 9) << true << true;
        QTest::newRow("bit 8: no manuals") << (1u << 8) << false << false;
    }
    void editionSwitchesMenus()
    {
        QFETCH(quint32, bits);
        QFETCH(bool, snVisible);
        QFETCH(bool, manualsVisible);
        installEdition(bits);
        FakeShellData data;
        TFormMain w(data);
        QCOMPARE(w.MenuSN->menuAction()->isVisible(), snVisible);
        QCOMPARE(w.MenuManuals->isVisible(), manualsVisible);
        // The separator N10 is shown and hidden together with the manuals item.
        QCOMPARE(w.N10->isVisible(), manualsVisible);
    }

    // The virtual connection menu stays hidden and disabled even with a user and host name set in
    // the environment.
    void virtualConnectionMenuStaysHidden()
    {
        qputenv("USER", "workshop");
        qputenv("HOSTNAME", "bench-01");
        FakeShellData data;
        TFormMain w(data);
        QVERIFY(!w.MenuConnessioneVirtuale->menuAction()->isVisible());
        QVERIFY(!w.MenuConnessioneVirtuale->menuAction()->isEnabled());
    }

    void firstShowingFadesTheSplashAndConnects()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        // The virtual clock's sleep total runs on across tests, so only the difference from this
        // snapshot is compared.
        const qint64 before = clock.sleptMs();
        auto w = shownMain(data);
        QVERIFY(!w->splash());
        // 127 fade steps of 10 ms each plus a 2000 ms hold: 1270 + 2000 = 3270 ms of sleep.
        QCOMPARE(clock.sleptMs() - before, 127 * 10 + 2000);
        // The first idle moment makes exactly one connect attempt; it succeeds, so no warning box
        // comes up.
        QCOMPARE(data.openLinkCalls, 1);
        QCOMPARE(boxes.count(), 0);
        // The firmware file dialog starts in the "Firmware" subfolder of the data folder.
        QCOMPARE(w->OpenDialogFileFolder, QDir(w->DataFolder).filePath("Firmware"));
    }

    // A fade step that comes late (the machine was busy, painting took its time) shortens the
    // pauses after it: the fade and the hold together last their 3.27 s all the same.
    void lateFadeStepShortensTheNextPauses_data()
    {
        QTest::addColumn<int>("lateMs");
        QTest::newRow("on time") << 0;
        QTest::newRow("within one step") << 4;
        QTest::newRow("over several steps") << 25;
    }
    // The splash is faded on its own, without a main window, so the delay can be injected straight
    // into its fade loop.
    void lateFadeStepShortensTheNextPauses()
    {
        QFETCH(int, lateMs);
        TFormSplash splash(nullptr);
        bool delayed = false;
        // The zero-time timer only fires once `fadeIn` processes events during its first step;
        // advancing the clock there makes that step late by `lateMs`.
        QTimer::singleShot(0, &splash, [&] {
            delayed = true;
            clock.advance(lateMs);
        });
        // The tick count measures all virtual time that passed, the late advance included;
        // `sleptMs` counts only the pauses the fade chose to sleep.
        const quint32 start = clock.tickCount();
        const qint64 before = clock.sleptMs();
        splash.fadeIn(false);
        QVERIFY(delayed);
        QCOMPARE(clock.tickCount() - start, quint32(127 * 10 + 2000));
        // Worked case: with `lateMs` at 25, the ticks advance 3270 ms but the sleeps total only
        // 3245 ms, so the late 25 ms is taken out of later pauses.
        QCOMPARE(clock.sleptMs() - before, 127 * 10 + 2000 - lateMs);
        // Whatever the delay, the fade ends fully opaque.
        QCOMPARE(splash.alphaBlendValue(), 255);
    }

    void editionWithoutFadeClosesTheSplashAtOnce()
    {
        // Bit 26 marks the edition without a fade: not one millisecond is slept, and the splash is
        // gone after the first showing.
        installEdition(1u << 26);
        FakeShellData data;
        data.connectSucceeds = true;
        const qint64 before = clock.sleptMs();
        auto w = shownMain(data);
        QCOMPARE(clock.sleptMs(), before);
        QVERIFY(!w->splash());
    }

    void firstIdleWithoutEcuWarns()
    {
        FakeShellData data;
        // The data module is not connected, so the first idle connect fails and one error box is
        // expected; the scripted OK answers it and its text must match.
        boxes.answer(platform::IdOk, QStringLiteral("L0:34\n\n- L0:35\n- L0:36"));
        auto w = shownMain(data);
        QCOMPARE(data.openLinkCalls, 1);
        QCOMPARE(boxes.count(), 1);
        // An empty `unexpected()` list means every box shown matched a scripted answer; `report()`
        // lists them when it fails.
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        QCOMPARE(boxes.last().caption, QStringLiteral("Test Workshop"));
        QCOMPARE(boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
    }

    // The window says when its first idle connect has ended, its warning box closed (the
    // screenshot of scripts/run.sh waits for this).
    void firstIdleDoneFollowsTheConnectAndItsWarning()
    {
        FakeShellData data;
        // The window is built directly and not through `shownMain`, so the spy is attached before
        // the first showing fires the signal.
        auto w = std::make_unique<TFormMain>(data);
        QSignalSpy done(w.get(), &TFormMain::firstIdleDone);
        int doneAtBox = -1;
        // When the warning box appears, this records how many times `firstIdleDone` has fired so
        // far; 0 proves the signal comes only after the box.
        boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &) { doneAtBox = int(done.count()); });
        boxes.answer(platform::IdOk, QStringLiteral("L0:34"));
        w->show();
        // The short wait lets the first showing run its fade and idle work; `processEvents` then
        // drains what they posted.
        QTest::qWait(1);
        QCoreApplication::processEvents();
        // The callback captures locals of this test, so it is removed before they go out of scope.
        boxes.setOnShow({});
        QCOMPARE(data.openLinkCalls, 1);
        QCOMPARE(doneAtBox, 0);
        QCOMPARE(done.count(), 1);
    }

    // The screenshot flag: the picture is taken once the first idle connect has ended, and the
    // program is told whether it could be written.
    void screenshotAfterTheFirstIdle_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("folder missing") << false;
    }
    void screenshotAfterTheFirstIdle()
    {
        QFETCH(bool, writable);
        FakeShellData data;
        auto w = shownMain(data);
        // The "none" subfolder does not exist, so writing the picture fails and the callback must
        // report false.
        const QString file = docs.filePath(writable ? QStringLiteral("shot.png") : QStringLiteral("none/shot.png"));
        int calls = 0;
        bool saved = false;
        app::screenshot::takeWhenIdle(*w, file, [&](bool ok) {
            ++calls;
            saved = ok;
        });
        // Running the event loop alone does not take the picture: `takeWhenIdle` waits for
        // `firstIdleDone`, which `shownMain` already passed before the callback was attached.
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0); // not before the first idle connect has ended
        // The signal is emitted by hand to stand for the end of the first idle connect.
        emit w->firstIdleDone();
        // `QTRY_COMPARE` is used because the picture may be taken after a queued step, not within
        // the `emit`.
        QTRY_COMPARE(calls, 1);
        QCOMPARE(saved, writable);
        QImage shot(file);
        QCOMPARE(shot.isNull(), !writable);
        if (writable)
            QVERIFY(shot.width() >= w->width() && shot.height() >= w->height());
    }

    // The fade keeps the window responsive, so it can be closed before its first idle
    // moment: then nothing connects and no warning comes up over a closed window.
    void closedDuringTheFadeConnectsNothing()
    {
        FakeShellData data;
        auto w = std::make_unique<TFormMain>(data);
        // The close is queued before `show`, so it runs inside the fade's own event processing,
        // before the first idle moment.
        QTimer::singleShot(0, w.get(), [&] { w->close(); });
        w->show();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QVERIFY(w->isHidden());
        QCOMPARE(data.openLinkCalls, 0);
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
        QVERIFY(!w->splash());
        // No override cursor is left set after the early close.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // ---- languages ----

    void storedLanguageOutOfRangeTakesTheLastAndIsStored()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        // Language 9 is beyond the fake module's languages, so it is clamped to the last one, 2,
        // and that value is written back to the settings.
        data.settings["Language"] = 9;
        auto w = shownMain(data);
        QCOMPARE(data.settings["Language"], 2);
        QCOMPARE(data.language, 2);
        QCOMPARE(w->ButtonConfig->Caption(), QStringLiteral("L2:3"));
        // Both language lists, the main menu's and the right-click popup's, check the clamped
        // language.
        QVERIFY(findAction(w.get(), "MenuLingua2")->isChecked());
        QVERIFY(findAction(w.get(), "MenuPopup2")->isChecked());
    }

    // Qt's own buttons and dialogs speak the language in force: its translations follow the
    // language chosen by name.
    void qtTextsFollowTheLanguage()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        // The three names choose Qt's translation files; the language is matched by name, not by
        // index.
        data.languageNames = {QStringLiteral("Italiano"), QStringLiteral("English"), QStringLiteral("Deutsch")};
        data.settings["Language"] = 0;
        auto w = shownMain(data);
        // `translate` reads the text Qt's own dialogs would use for Yes, so each comparison shows
        // which Qt translation is loaded.
        const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
        QCOMPARE(yes(), QStringLiteral("&S\u00ec"));
        // Popup item 2 is the German entry, item 1 the English one; switching back must unload the
        // German texts.
        findAction(w.get(), "MenuPopup2")->trigger();
        QCOMPARE(yes(), QStringLiteral("&Ja"));
        findAction(w.get(), "MenuPopup1")->trigger();
        QCOMPARE(yes(), QStringLiteral("&Yes"));
    }

    void languageChangeRetranslatesVisibleTexts()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        data.settings["Language"] = 1;
        auto w = shownMain(data);
        // A fake oscilloscope is registered and shown so the test can count whether the language
        // change retranslates it too.
        FakeOscilloscope scope;
        w->setScopeForm(&scope);
        scope.show();
        QCOMPARE(w->ButtonTermina->Caption(), QStringLiteral("L1:10"));
        // The popup holds one item per language the fake module offers.
        QCOMPARE(w->FormPopupMenu->actions().size(), 3);
        // The load count and the message texts are reset or snapshotted here, so only the change
        // made by this trigger is counted.
        const int loads = data.loadMessagesCalls;
        data.messageTexts.clear();

        findAction(w.get(), "MenuPopup0")->trigger();
        QCOMPARE(data.settings["Language"], 0);
        QCOMPARE(w->ButtonTermina->Caption(), QStringLiteral("L0:10"));
        QCOMPARE(w->MenuFile->title(), QStringLiteral("L0:12"));
        QCOMPARE(w->LabelEsclusioneInjGas->text(), QStringLiteral("L0:601"));
        QCOMPARE(TFormMain::panelText(w->PanelEcu), QStringLiteral("L0:29"));
        QVERIFY(findAction(w.get(), "MenuLingua0")->isChecked());
        QVERIFY(!findAction(w.get(), "MenuLingua1")->isChecked());
        // The change reloads the messages exactly once and retranslates the visible oscilloscope
        // exactly once.
        QCOMPARE(data.loadMessagesCalls, loads + 1);
        QCOMPARE(scope.translateCount, 1);
        // The protocol library's dialog texts: ids 10-85 in order, with the gaps in the numbers.
        QCOMPARE(data.messageTexts.size(), 76);
        // Index i holds id 10 + i: index 43 is id 53. The text numbers do not run in step, though:
        // 53 takes 767 and 54 takes 766.
        QCOMPARE(data.messageTexts.first(), qMakePair(10, QStringLiteral("L0:719")));
        QCOMPARE(data.messageTexts[43], qMakePair(53, QStringLiteral("L0:767")));
        QCOMPARE(data.messageTexts[44], qMakePair(54, QStringLiteral("L0:766")));
        QCOMPARE(data.messageTexts.last(), qMakePair(85, QStringLiteral("L0:801")));
    }

    void twoLanguageEditionChecksNoMenuItemBeyondTheSecond()
    {
        // Bit 23 with a second argument of 15 installs an edition whose language menu has two
        // items, while the data module offers four languages.
        installEdition(1u << 23, 15);
        FakeShellData data;
        data.connectSucceeds = true;
        data.languages = 4;
        auto w = shownMain(data);
        QCOMPARE(w->MenuSelLingua->actions().size(), 2);
        QVERIFY(findAction(w.get(), "MenuLingua0")->isChecked());
        // The popup still lists all four languages, so a language with no main-menu item can be
        // chosen and stored.
        findAction(w.get(), "MenuPopup3")->trigger();
        QCOMPARE(data.settings["Language"], 3);
        QCOMPARE(data.language, 3);
        QCOMPARE(w->ButtonConfig->Caption(), QStringLiteral("L3:3"));
        // No item is checked for it: the marks stay where they were.
        QVERIFY(!findAction(w.get(), "MenuPopup3")->isChecked());
        // The checks stay where they were: no item is checked for language 3.
        QVERIFY(findAction(w.get(), "MenuLingua0")->isChecked());
        QVERIFY(!findAction(w.get(), "MenuLingua1")->isChecked());
    }

    void diagnosisCaptionFollowsTheEdition()
    {
        // Bits 14 and 17 together swap the diagnosis caption for text 628.
        installEdition((1u << 14) | (1u << 17));
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        QCOMPARE(w->ButtonDiagnosi->Caption(), QStringLiteral("L0:628"));
    }

    void configFileFilter()
    {
        FakeShellData data;
        // Device type 37 selects the filter's description text, 494, and setting the filter also
        // hands the data module its password text.
        data.type = 37;
        TFormMain w(data);
        w.SetConfigFileFilter();
        QCOMPARE(w.ConfigFilter, QStringLiteral("Configurazione L0:494 |*.cfg"));
        QCOMPARE(w.ConfigDefaultExt, QStringLiteral("cfg"));
        QCOMPARE(data.qntxPass, QByteArray("pass-text"));
    }

    // ---- zoom ----

    void zoomStepsResizeFromTheDesignSizeAndStayInRange()
    {
        FakeShellData data;
        TFormMain w(data);
        // Zoom steps by one per cent: from 100 it goes to 101, and the window is resized from the
        // design size to 1034 × 752.
        w.MenuZoomIn->trigger();
        QCOMPARE(data.settings["Zoom"], 101);
        QCOMPARE(w.size(), QSize(1034, 752));
        // From 26, two steps down stop at 25, so the second step is held at the lower bound.
        data.settings["Zoom"] = 26;
        w.MenuZoomOut->trigger();
        w.MenuZoomOut->trigger();
        QCOMPARE(data.settings["Zoom"], 25);
    }

    void storedZoomOutOfRangeBuildsAtDefault()
    {
        FakeShellData data;
        // A stored zoom of 0 is out of range, so the window is built at 100. A valid 50 is kept
        // and halves the window to 512 × 372.
        data.settings["Zoom"] = 0;
        TFormMain w(data);
        QCOMPARE(w.builtZoom(), 100);
        FakeShellData zoomed;
        zoomed.settings["Zoom"] = 50;
        TFormMain half(zoomed);
        QCOMPARE(half.builtZoom(), 50);
        QCOMPARE(half.size(), QSize(512, 372));
    }

    // A window built at a zoom keeps the zoomed design size once its layout has settled: every
    // pixel size of the window is scaled with it, and the service panel sits its own height
    // below the top of the last button.
    void builtZoomScalesTheWholeWindow_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("50") << 50;
        QTest::newRow("100") << 100;
        QTest::newRow("150") << 150;
    }
    void builtZoomScalesTheWholeWindow()
    {
        QFETCH(int, zoom);
        FakeShellData data;
        data.settings["Zoom"] = zoom;
        TFormMain w(data);
        // Activating the layout settles the sizes without showing the window.
        w.layout()->activate();
        QCOMPARE(w.size(), zoomedDesignSize(zoom));
        // The contents fit the window's area at the design size: no scroll bar is needed. The
        // area gives them its size as the first showing would.
        auto *scroller = qobject_cast<QScrollArea *>(w.centralWidget());
        QVERIFY(scroller);
        // `maximumViewportSize` is the area with no scroll bars, so fitting in it means no scroll
        // bar is needed.
        const QSize area = scroller->maximumViewportSize();
        const QSize least = scroller->widget()->minimumSizeHint();
        QVERIFY2(least.width() <= area.width() && least.height() <= area.height(),
                 qPrintable(QStringLiteral("needs %1 x %2").arg(least.width()).arg(least.height())));
        // The content is given the full area, as the first showing would, so the child geometry
        // below is the one the user would see.
        scroller->widget()->resize(area);
        scroller->widget()->layout()->activate();
        for (auto *b : w.findChildren<kit::TButtonImage *>()) {
            // The sizes are integer-scaled from the 100% design: at zoom 150 a button is at least
            // 450 × 84, with its caption 27 pixels from the top.
            QCOMPARE(b->minimumSize(), QSize(300 * zoom / 100, 56 * zoom / 100));
            QCOMPARE(b->CaptionTop(), 18 * zoom / 100);
        }
        for (QLabel *p : {w.ImageBee, w.ImageServiceOff, w.ImageServiceOnPswdAlrt})
            QCOMPARE(p->size(), QSize(48 * zoom / 100, 48 * zoom / 100));
        QCOMPARE(w.PanelStatusBar->height(), 48 * zoom / 100);
        QCOMPARE(w.PanelEcu->minimumWidth(), 220 * zoom / 100);
        QCOMPARE(w.PanelFirmware->minimumWidth(), 200 * zoom / 100);
        QCOMPARE(w.PanelGplCng->minimumWidth(), 100 * zoom / 100);
        // `right()` and `bottom()` are inclusive, hence the −1. The gap between the button columns
        // scales from 40 and the gap between rows from 18.
        QCOMPARE(w.ButtonCarica->x() - w.ButtonConfig->geometry().right() - 1, 40 * zoom / 100);
        QCOMPARE(w.ButtonVisualizza->y() - w.ButtonConfig->geometry().bottom() - 1, 18 * zoom / 100);
        // The service panel's top lies one panel height below the top of the last button.
        QCOMPARE(w.PanelScroll->y(), w.ButtonTermina->y() + w.PanelScroll->height());
        // The window font scales from the application font by the same zoom factor, as a real
        // number.
        QCOMPARE(w.font().pointSizeF(), QApplication::font().pointSizeF() * zoom / 100.0);
        // The gas-exclusion warning: bold red at the window's zoomed size.
        QCOMPARE(w.LabelEsclusioneInjGas->font().pointSizeF(), w.font().pointSizeF());
        QVERIFY(w.LabelEsclusioneInjGas->font().bold());
        QCOMPARE(w.LabelEsclusioneInjGas->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    // At the largest zoom the contents need more than the screen: the maximised window scrolls
    // them, and no button or status panel is squeezed over another.
    void largestZoomScrollsInsteadOfOverlapping()
    {
        FakeShellData data;
        // `kZoomMax` is the largest zoom the window accepts; `shownMain` shows it maximised,
        // according to the test's own comment.
        data.settings["Zoom"] = kZoomMax;
        auto w = shownMain(data);
        auto *scroller = qobject_cast<QScrollArea *>(w->centralWidget());
        QVERIFY(scroller);
        // At least one scroll bar has a range, so the contents exceed the visible area.
        QVERIFY(scroller->horizontalScrollBar()->maximum() > 0 || scroller->verticalScrollBar()->maximum() > 0);
        const QList<QWidget *> parts = {w->ButtonConfig,      w->ButtonVisualizza, w->ButtonDiagnosi, w->ButtonTara,
                                        w->ButtonRiprogramma, w->ButtonCarica,     w->ButtonSalva,    w->ButtonTermina,
                                        w->PanelScroll,       w->PanelEcu,         w->PanelConfig,    w->PanelFirmware,
                                        w->PanelGplCng};
        QWidget *content = scroller->widget();
        // Each part is mapped into the content widget's coordinates, so parts under different
        // sub-layouts are compared in one frame.
        auto place = [content](QWidget *p) { return QRect(p->mapTo(content, QPoint(0, 0)), p->size()); };
        for (int i = 0; i < parts.size(); ++i) {
            // Every part lies inside the content, and no two of them intersect. With 13 parts that
            // makes 78 pairs checked.
            QVERIFY2(content->rect().contains(place(parts[i])), qPrintable(parts[i]->objectName()));
            for (int j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!place(parts[i]).intersects(place(parts[j])),
                         qPrintable(parts[i]->objectName() + QStringLiteral(" over ") + parts[j]->objectName()));
        }
    }

    void zoomDefaultStoresAndTells()
    {
        FakeShellData data;
        data.settings["Zoom"] = 120;
        TFormMain w(data);
        const QSize before = w.size();
        // The default zoom is stored, and a box tells the user to close and restart; the scripted
        // OK must match that text.
        boxes.answer(platform::IdOk, QStringLiteral("chiudere e riavviare"));
        w.MenuZoomDefault->trigger();
        QCOMPARE(data.settings["Zoom"], 100);
        // The size does not change: the stored default takes effect only when the window is next
        // built.
        QCOMPARE(w.size(), before);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
    }

    // ---- data-module events ----

    void linkEvents()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        // A data-module event with kind 1 is sent synchronously to the window: the link is up, the
        // panels show the firmware, and the connect and disconnect commands swap.
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0, 1);
        QCOMPARE(TFormMain::panelText(w->PanelEcu), QStringLiteral("L0:29"));
        QCOMPARE(TFormMain::panelText(w->PanelFirmware), QStringLiteral("L0:28: 3.05"));
        QVERIFY(!w->ActionConnetti->isEnabled());
        QVERIFY(!w->MenuConnetti->isEnabled());
        QVERIFY(w->ActionDisconnetti->isEnabled());
        QVERIFY(w->MenuDisconnetti->isEnabled());
        QVERIFY(w->ActionResetCentralina->isEnabled());
        QCOMPARE(w->MenuIniettore->text(), QStringLiteral("125-50-120"));
        QCOMPARE(w->MenuVersioneFirmware->text(), QStringLiteral("FW 3.05"));

        // Kind 0 is link down: the ECU panel turns red, the firmware reads 0.00, and the commands
        // return to their first state.
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0, 0);
        QCOMPARE(TFormMain::panelText(w->PanelEcu), QStringLiteral("L0:30"));
        QCOMPARE(TFormMain::panelTextColour(w->PanelEcu), QColor(0xE1, 0x1F, 0x26));
        QCOMPARE(TFormMain::panelText(w->PanelFirmware), QStringLiteral("L0:28: 0.00"));
        QVERIFY(w->ActionConnetti->isEnabled());
        QVERIFY(!w->ActionDisconnetti->isEnabled());
        QVERIFY(!w->ActionResetCentralina->isEnabled());
    }

    void imageEvents()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        data.name = QStringLiteral("Punto 1.2");
        // Kind 2 rereads the configuration name the fake module reports.
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0, 2);
        QCOMPARE(TFormMain::panelText(w->PanelConfig), QStringLiteral("L0:27: Punto 1.2"));

        QCOMPARE(TFormMain::panelText(w->PanelGplCng), QStringLiteral("L0:297"));
        data.cng = true;
        // Kind 6 rereads the fuel type, switching the panel text from 297 to 298.
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0, 6);
        QCOMPARE(TFormMain::panelText(w->PanelGplCng), QStringLiteral("L0:298"));

        // Kind 7 shows the gas-exclusion warning when wParam is non-zero, here 0x05, and hides it
        // for 0.
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0x05, 7);
        QVERIFY(!w->LabelEsclusioneInjGas->isHidden());
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0, 7);
        QVERIFY(w->LabelEsclusioneInjGas->isHidden());

        const int links = data.openLinkCalls;
        // Kind 3 makes the window open the link once more.
        platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 0, 3);
        QCOMPARE(data.openLinkCalls, links + 1);
    }

    void otherEventsChangeNothing_data()
    {
        QTest::addColumn<int>("kind");
        // Kinds 5, 8, 9, 10 and 42 are each expected to leave the panels, the link and the warning
        // as they were.
        for (int k : {5, 8, 9, 10, 42})
            QTest::newRow(qPrintable(QString::number(k))) << k;
    }
    void otherEventsChangeNothing()
    {
        QFETCH(int, kind);
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        const QStringList before = {TFormMain::panelText(w->PanelEcu), TFormMain::panelText(w->PanelConfig),
                                    TFormMain::panelText(w->PanelFirmware), TFormMain::panelText(w->PanelGplCng)};
        const int links = data.openLinkCalls;
        // The fake's name and fuel type are changed first, so any kind that rereads them would
        // show in the panels.
        data.name = QStringLiteral("changed");
        data.cng = true;
        // `sendMessage` returns true for these kinds too, even though they change nothing.
        QVERIFY(platform::sendMessage(w.get(), platform::WM_DATI_EVENT, 1, kind));
        const QStringList after = {TFormMain::panelText(w->PanelEcu), TFormMain::panelText(w->PanelConfig),
                                   TFormMain::panelText(w->PanelFirmware), TFormMain::panelText(w->PanelGplCng)};
        QCOMPARE(after, before);
        QCOMPARE(data.openLinkCalls, links);
        QVERIFY(w->LabelEsclusioneInjGas->isHidden());
    }

    void deviceChangeOnlyForCodeSeven()
    {
        FakeShellData data;
        TFormMain w(data);
        QVERIFY(w.ImageBee->isHidden());
        data.devicePresent = true;
        // Message 0x219 with wParam 0x8000 does not recheck the device; only wParam 7 does, and
        // only then does the picture appear.
        platform::sendMessage(&w, 0x219, 0x8000, 0);
        QVERIFY(w.ImageBee->isHidden());
        platform::sendMessage(&w, 0x219, 7, 0);
        QVERIFY(!w.ImageBee->isHidden());
    }

    void closingDisconnectsOnlyWhenConnected()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        QVERIFY(data.connected);
        w->close();
        QCOMPARE(data.closeLinkCalls, 1);
        // Closing the window closes the link once and unregisters it from the data module.
        QCOMPARE(data.notifyWindow, nullptr);

        FakeShellData offline;
        // Offline, the first idle connect fails, so its warning box needs a scripted answer.
        boxes.answer(platform::IdOk);
        auto w2 = shownMain(offline);
        w2->close();
        QCOMPARE(offline.closeLinkCalls, 0);
    }

    // The window system's close button reaches a disabled window too; the main window then
    // stays open and connected, as long as a long operation or a child window holds it.
    void disabledMainWindowTakesNoCloseFromTheWindowSystem()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        FakeConfigEditor editor(w.get());
        w->setConfigForm(&editor);
        {
            // While the wait window exists, the main window is disabled, so the close request from
            // the window system is refused.
            TFormAttesa wait(w.get());
            QVERIFY(!w->windowHandle()->close());
            QVERIFY(w->isVisible());
            QVERIFY(data.connected);
        }
        // Opening the editor disables the main window; the refused close leaves the link open.
        w->ActionConfExecute();
        QVERIFY(!w->windowHandle()->close());
        QVERIFY(w->isVisible());
        QCOMPARE(data.closeLinkCalls, 0);
        editor.close();
        // Once the editor closes, the main window is enabled again, so the same close request is
        // accepted and the link is closed once.
        QVERIFY(w->windowHandle()->close());
        QVERIFY(!w->isVisible());
        QCOMPARE(data.closeLinkCalls, 1);
    }

    // Qt hands a disabled window's mouse to its event filters and its context menu event all
    // the same: under the wait window or the open editor neither the device picture nor the
    // right-click language menu reacts; enabled again, both do.
    void disabledMainWindowTakesNoClickOnItsPicturesNorItsMenu()
    {
        FakeShellData data;
        data.devicePresent = true;
        auto w = shownMain(data);
        // The device event with code 7 makes the device picture visible, so the left click has a
        // target.
        platform::sendMessage(w.get(), 0x219, 7, 0);
        QVERIFY(w->ImageBee->isVisible());
        FakeConfigEditor editor(w.get());
        w->setConfigForm(&editor);
        // A left click on the device picture and a right click on the status bar, through the
        // window system; answers whether the menu opened.
        int menuShown = 0;
        // Counts openings of the popup menu; a rise across `clicks()` means the right click
        // reached the status bar's menu.
        connect(w->FormPopupMenu, &QMenu::aboutToShow, this, [&menuShown] { ++menuShown; });
        auto clicks = [&] {
            const int before = menuShown;
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                              w->ImageBee->mapTo(w.get(), w->ImageBee->rect().center()));
            QTest::mouseClick(w->windowHandle(), Qt::RightButton, {},
                              w->PanelStatusBar->mapTo(w.get(), w->PanelStatusBar->rect().center()));
            // The popup is hidden after each pair of clicks, so the next pair starts with it
            // closed.
            w->FormPopupMenu->hide();
            return menuShown > before;
        };
        {
            TFormAttesa wait(w.get());
            QVERIFY(!clicks());
        }
        w->ActionConfExecute();
        QVERIFY(!w->isEnabled());
        QVERIFY(!clicks());
        // Under the wait window and under the editor, no left click reached the device action;
        // enabled again, exactly one did.
        QCOMPARE(data.deviceActions, 0);
        editor.close();
        QVERIFY(w->isEnabled());
        QVERIFY(clicks());
        QCOMPARE(data.deviceActions, 1);
    }

    void editorOpenDisablesTheMainWindowUntilItCloses()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        FakeConfigEditor editor(w.get());
        w->setConfigForm(&editor);
        // The editor opens through the action, which disables the main window until the editor is
        // closed.
        w->ActionConf->trigger();
        QVERIFY(editor.isVisible());
        QVERIFY(!w->isEnabled());
        // The editor's title joins text 86 with the configuration panel's text.
        QCOMPARE(editor.windowTitle(), QStringLiteral("L0:86 - L0:27: Standard"));
        editor.close();
        QVERIFY(w->isEnabled());
    }

    void softwareTypeWritesTheRegistryOnlyInItsEdition()
    {
        FakeShellData data;
        {
            // The window is scoped so it is destroyed before the edition changes and the next
            // window is built.
            TFormMain w(data);
            w.MenuVolq->trigger();
            QVERIFY(w.MenuVolq->isChecked());
            // Outside the edition with bit 12, choosing the software type only checks the menu
            // item and writes no registry value.
            QVERIFY(!registry.read("Software\\Quillon\\Brastow", "CurrSoftware"));
        }
        installEdition(1u << 12);
        TFormMain w(data);
        w.MenuVolq->trigger();
        // With bit 12, each choice overwrites the same registry value: first with VOLQ, then with
        // NYRA.
        QCOMPARE(registry.read("Software\\Quillon\\Brastow", "CurrSoftware")->text, QStringLiteral("VOLQ"));
        w.MenuNyra->trigger();
        QCOMPARE(registry.read("Software\\Quillon\\Brastow", "CurrSoftware")->text, QStringLiteral("NYRA"));
    }

    void smallCommands()
    {
        FakeShellData data;
        data.connectSucceeds = true;
        auto w = shownMain(data);
        // Manuals: a PDF picked in the dialog is handed to the desktop.
        platform::ScriptedFileDialogs dialogs;
        platform::RecordingShell shell;
        // The file dialog and shell fakes are installed only for the rest of this function.
        platform::ScopedService<platform::FileDialogs> useDialogs(&dialogs);
        platform::ScopedService<platform::Shell> useShell(&shell);
        dialogs.answer(QStringLiteral("/tmp/manual.pdf"));
        w->MenuManuals->trigger();
        QCOMPARE(dialogs.dialogs().size(), 1);
        // The manuals dialog opens in the "Documents" subfolder of the data folder.
        QCOMPARE(dialogs.dialogs().first().folder, QDir(w->DataFolder).filePath("Documents"));
        QCOMPARE(shell.documents(), QStringList{QStringLiteral("/tmp/manual.pdf")});
        // No second answer is scripted, so the dialog is cancelled and the shell receives nothing
        // new.
        w->MenuManuals->trigger(); // cancelled: nothing opened
        QCOMPARE(shell.documents().size(), 1);
        // The tray icon toggles the oscilloscope; F12 marks it while it is visible.
        FakeOscilloscope scope;
        w->setScopeForm(&scope);
        // The marker is added only while the oscilloscope is visible: hidden it stays at 0, shown
        // it rises to 1.
        w->ActionAddMarker->trigger();
        QCOMPARE(scope.manualMarkers, 0);
        scope.show();
        w->ActionAddMarker->trigger();
        QCOMPARE(scope.manualMarkers, 1);
        // The tray click minimises a shown oscilloscope, and a second click restores it.
        w->TrayIconClick();
        QVERIFY(scope.windowState() & Qt::WindowMinimized);
        w->TrayIconClick();
        QVERIFY(!(scope.windowState() & Qt::WindowMinimized));
        // The interface device's own action.
        w->ImageBeeClick();
        QCOMPARE(data.deviceActions, 1);
    }

    // ---- about box ----

    void aboutBoxVersionLine_data()
    {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("line");
        // A 25-character version is shown whole, between the given word and the mode suffix.
        QTest::newRow("25 characters shown whole") << "1.2.3.4-build-0123456789x"
                                                   << "Versione 1.2.3.4-build-0123456789x IC";
        // An empty file version is shown as "not available".
        QTest::newRow("none") << ""
                              << "Versione not available IC";
    }
    void aboutBoxVersionLine()
    {
        QFETCH(QString, fileVersion);
        QFETCH(QString, line);
        version.setProgramVersion(fileVersion);
        // An empty code selects the IC mode, so the suffix is known for both rows.
        SelectPersCode(QByteArray());
        TAboutBox box(nullptr, QStringLiteral("Test Workshop"), QStringLiteral("Versione"));
        QCOMPARE(box.Version->text(), line);
        QCOMPARE(box.ProductName->text(), QStringLiteral("Test Workshop"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Test Workshop"));
        // The version is set back, so later tests see the fixture's ordinary version.
        version.setProgramVersion(QStringLiteral("1.0.0.0"));
    }

    void aboutBoxShowsCadForStoredCodeTwo()
    {
        // The stored code 2 selects the CAD mode, which ends the about box's version line; any
        // other code gives IC.
        SelectPersCode(PersStoredCode2());
        QCOMPARE(PersModeText(), QStringLiteral("CAD"));
        TAboutBox box(nullptr, QString(), QStringLiteral("Versione"));
        QVERIFY(box.Version->text().endsWith(QStringLiteral(" CAD")));
        SelectPersCode(QByteArray("anything else"));
        QCOMPARE(PersModeText(), QStringLiteral("IC"));
    }

    // ---- wait window ----

    void waitWindowProgress()
    {
        TFormAttesa w;
        // Nothing in it can be used, yet its message reads as plainly as in an enabled window.
        QVERIFY(!w.Label->isEnabled());
        for (QWidget *part : {static_cast<QWidget *>(w.Label), static_cast<QWidget *>(w.LabelCompleted)})
            QCOMPARE(part->palette().color(QPalette::Disabled, QPalette::WindowText),
                     part->palette().color(QPalette::Active, QPalette::WindowText));
        w.setSuffix(QStringLiteral(" Completato "));
        // WM_DATI_PROGRESS with lParam 0 sets the value (40), and with lParam 1 adds to it (40 + 5
        // = 45).
        platform::sendMessage(&w, platform::WM_DATI_PROGRESS, 40, 0);
        QCOMPARE(w.ProgressBar->value(), 40);
        QCOMPARE(w.LabelCompleted->text(), QStringLiteral("40%  Completato "));
        platform::sendMessage(&w, platform::WM_DATI_PROGRESS, 5, 1);
        QCOMPARE(w.ProgressBar->value(), 45);
        // With true the value is set (0). With false it is added: 70 + 70 would be 140, but the
        // bar and its label stop at 100.
        w.SetProgress(0, true);
        QCOMPARE(w.ProgressBar->value(), 0);
        QCOMPARE(w.LabelCompleted->text(), QStringLiteral("0%  Completato "));
        w.SetProgress(70, false);
        w.SetProgress(70, false);
        QCOMPARE(w.ProgressBar->value(), 100);
        QCOMPARE(w.LabelCompleted->text(), QStringLiteral("100%  Completato "));
    }

    // A burst of progress messages inside one frame (the virtual clock stands still): each one
    // still processes the pending messages, but only the first paints; the held changes are
    // painted by the first message of the next frame.
    void waitWindowPaintsAtMostOnceAFrame()
    {
        TFormAttesa w;
        w.setSuffix(QStringLiteral(" Completato "));
        // The window is shown and its first paints are processed, so only the paints from the
        // messages below are counted.
        w.showAtWorkArea();
        QCoreApplication::processEvents();
        // The filter counts Paint events on the bar and the label without consuming them.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        } counter;
        w.ProgressBar->installEventFilter(&counter);
        w.LabelCompleted->installEventFilter(&counter);
        int processed = 0;
        for (int i = 1; i <= 20; ++i) {
            // A queued call is posted before each message; `processed` reaching i proves that each
            // message handler processes pending events.
            QMetaObject::invokeMethod(&w, [&processed] { ++processed; }, Qt::QueuedConnection);
            platform::sendMessage(&w, platform::WM_DATI_PROGRESS, std::uintptr_t(i), 0);
            QCOMPARE(processed, i);
        }
        QCOMPARE(w.ProgressBar->value(), 20);
        QCOMPARE(w.LabelCompleted->text(), QStringLiteral("20%  Completato "));
        // At most two paints for twenty messages while the clock stands still, even though the
        // value and text reach 20.
        QVERIFY2(counter.paints <= 2, qPrintable(QString::number(counter.paints)));
        const int inFrame = counter.paints;
        // 16 ms later a new frame starts, so the next message paints again.
        clock.advance(16);
        platform::sendMessage(&w, platform::WM_DATI_PROGRESS, 30, 0);
        QVERIFY(counter.paints > inFrame);
        QCOMPARE(w.LabelCompleted->text(), QStringLiteral("30%  Completato "));
    }

    void waitWindowDisablesAndRestoresEachForm()
    {
        FakeShellData data;
        TFormMain main(data);
        FakeConfigEditor editor(&main);
        FakeOscilloscope scope;
        main.setConfigForm(&editor);
        QVERIFY(main.isEnabled() && editor.isEnabled() && scope.isEnabled());
        {
            // A wait window without a parent disables every existing form, itself included, and
            // becomes the one `FormAttesa()` returns.
            TFormAttesa wait;
            QVERIFY(!main.isEnabled());
            QVERIFY(!editor.isEnabled());
            QVERIFY(!scope.isEnabled());
            QVERIFY(!wait.isEnabled());
            QCOMPARE(FormAttesa(), &wait);
        }
        // Destroying it re-enables the forms and clears the current wait window.
        QVERIFY(main.isEnabled() && editor.isEnabled() && scope.isEnabled());
        QCOMPARE(FormAttesa(), nullptr);
    }

    void waitWindowLeavesTheMainWindowDisabledUnderTheEditor()
    {
        FakeShellData data;
        TFormMain main(data);
        FakeConfigEditor editor(&main);
        main.setConfigForm(&editor);
        // With the editor open, the main window is already disabled before the wait begins.
        main.ActionConf->trigger(); // the editor is open: the main window is disabled
        QVERIFY(!main.isEnabled());
        {
            TFormAttesa wait; // a default reload of the editor
            wait.SetProgress(50, true);
        }
        // The wait window restores each form's state as it was before the wait, so the main window
        // stays disabled and the editor is enabled.
        QVERIFY(!main.isEnabled());
        QVERIFY(editor.isEnabled());
        editor.close();
        QVERIFY(main.isEnabled());
    }

    void formsCreatedDuringTheWaitAreNotTouched()
    {
        // The wait window is created before `late`, so `late` is not among the forms it disabled.
        auto *wait = new TFormAttesa;
        FakeOscilloscope late;
        QVERIFY(late.isEnabled());
        late.setEnabled(false);
        delete wait;
        // Deleting the wait window leaves `late` disabled: a form made during the wait is not
        // re-enabled.
        QVERIFY(!late.isEnabled());
    }
};

// Builds the QApplication, runs every private slot of the fixture in order, and returns the
// failure count.
QTEST_MAIN(TstShellWindows)
#include "tst_shell_windows.moc"
