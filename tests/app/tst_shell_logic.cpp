// Pure rules of the shell: zoom and its range, placement, status texts, language menus.
#include "app/MainLogic.h"
#include "app/QtLanguage.h"
#include "app/Screenshot.h"
#include "app/WindowPlacement.h"

#include <QTest>

using namespace app;

// What the window system reports of a window: its size, its frame as Qt computes it, its state.
struct Report {
    QSize size;
    // Measured against an older frame size, these margins can come out negative on the right and
    // bottom.
    QMargins frame;
    Qt::WindowStates state;
};
// Registers the list type so that QTest can carry a whole sequence of reports in one data column.
Q_DECLARE_METATYPE(QList<Report>)

class TstShellLogic : public QObject {
    Q_OBJECT
private slots:
    // The language library's names of its languages, to Qt's locales (Qt's own texts).
    void qtLocaleOfALanguageName_data()
    {
        // Lookup must ignore case and accept the English name as well as the native one; a name it
        // does not know, including the empty one, must give the C locale, whose language value the
        // data compares against.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("language");
        QTest::newRow("Italiano") << "Italiano" << int(QLocale::Italian);
        QTest::newRow("upper case") << "ITALIANO" << int(QLocale::Italian);
        QTest::newRow("Deutsch") << "Deutsch" << int(QLocale::German);
        QTest::newRow("English") << "English" << int(QLocale::English);
        QTest::newRow("Français") << "Fran\u00e7ais" << int(QLocale::French);
        QTest::newRow("English name") << "Spanish" << int(QLocale::Spanish);
        QTest::newRow("unknown") << "Klingon-ish" << int(QLocale::C);
        QTest::newRow("empty") << "" << int(QLocale::C);
    }
    void qtLocaleOfALanguageName()
    {
        QFETCH(QString, name);
        // The expected value is the locale's language as an int, because the language enum cannot
        // serve directly as the column type.
        QTEST(int(qtlanguage::localeForLanguageName(name).language()), "language");
    }

    void screenshotFileFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        // The file is expected only when a value follows the flag; the bare flag and no flag both
        // give an empty QString.
        QTest::newRow("none") << QStringList{"gasworkshop"} << QString();
        QTest::newRow("given") << QStringList{"gasworkshop", "--screenshot", "/tmp/a.png"} << "/tmp/a.png";
        QTest::newRow("flag without a file") << QStringList{"gasworkshop", "--screenshot"} << QString();
    }
    void screenshotFileFromArguments()
    {
        QFETCH(QStringList, arguments);
        QTEST(screenshot::fileFromArguments(arguments), "file");
    }
    void zoomSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("to");
        QTest::addColumn<QSize>("size");
        // The expected sizes match 1024 x 745 scaled by the new zoom percent with the fraction
        // dropped: at 99, 1013.76 x 737.55 becomes 1013 x 737, and at 25, 256 x 186.25 becomes 256
        // x 186.
        QTest::newRow("in from 100") << 100 << 1 << 101 << QSize(1034, 752);
        QTest::newRow("out from 100") << 100 << -1 << 99 << QSize(1013, 737);
        QTest::newRow("out stops at 25") << 25 << -1 << 25 << QSize(256, 186);
        QTest::newRow("in stops at 400") << 400 << 1 << 400 << QSize(4096, 2980);
    }
    void zoomSteps()
    {
        QFETCH(int, from);
        QFETCH(int, delta);
        QFETCH(int, to);
        QFETCH(QSize, size);
        QCOMPARE(zoomStep(from, delta), to);
        // The size is checked at the result of the step, so at the clamped ends it is the size of
        // 25 or 400.
        QCOMPARE(zoomedDesignSize(to), size);
    }

    void repeatedZoomOutNeverLeavesTheRange()
    {
        int z = 100;
        // At one point per step, 75 steps already reach 25; the rest check that further steps hold
        // at the floor and never go below it or wrap.
        for (int i = 0; i < 500; ++i)
            z = zoomStep(z, -1);
        QCOMPARE(z, kZoomMin);
    }

    void storedZoomOutsideTheRangeReadsAsDefault_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("used");
        // Only values from 25 to 400 inclusive are kept; 24, 401, zero and negatives fall back to
        // 100.
        QTest::newRow("0") << 0 << 100;
        QTest::newRow("-5") << -5 << 100;
        QTest::newRow("24") << 24 << 100;
        QTest::newRow("25") << 25 << 25;
        QTest::newRow("120") << 120 << 120;
        QTest::newRow("401") << 401 << 100;
    }
    void storedZoomOutsideTheRangeReadsAsDefault()
    {
        QFETCH(int, stored);
        QFETCH(int, used);
        QCOMPARE(zoomFromSetting(stored), used);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<QPoint>("topLeft");
        // The area is the design size or smaller, so the window is maximised even though it would
        // fit.
        QTest::newRow("exactly 1024x745 maximises") << QRect(0, 0, 1024, 745) << QSize(1000, 700) << true << QPoint();
        // Centring divides the spare room by two with the fraction dropped: (1280 - 1024) / 2 =
        // 128 and (800 - 745) / 2 = 27.5, which becomes 27.
        QTest::newRow("large area centres") << QRect(0, 0, 1280, 800) << QSize(1024, 745) << false << QPoint(128, 27);
        QTest::newRow("odd difference rounds down")
            << QRect(0, 0, 1281, 801) << QSize(1024, 745) << false << QPoint(128, 28);
        // A width equal to the area's counts as not fitting, so the window must be strictly
        // smaller to be centred.
        QTest::newRow("window too big maximises") << QRect(0, 0, 1280, 800) << QSize(1280, 745) << true << QPoint();
        // The offset is added to the centred position: 100 + 128 = 228 and 50 + 27 = 77.
        QTest::newRow("offset area") << QRect(100, 50, 1280, 800) << QSize(1024, 745) << false << QPoint(228, 77);
    }
    void placement()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, window);
        QFETCH(bool, maximise);
        QFETCH(QPoint, topLeft);
        const Placement p = placeWindow(area, window);
        QCOMPARE(p.maximise, maximise);
        // A maximised result's topLeft is not compared, because it carries no meaning when the
        // window is maximised.
        if (!maximise)
            QCOMPARE(p.topLeft, topLeft);
    }

    // Placed by its frame: the title bar and borders lie inside the work area too. Every
    // window the program centres, on the screens of a workshop PC (one with a panel above),
    // under frames from none to a wide title bar: a window that is not maximised has its whole
    // frame inside the work area, centred; one is maximised only when its frame does not fit
    // (or the area is the design size or less).
    void placementByFrame_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("window");
        const struct {
            const char *name;
            QRect area;
        } screens[] = {{"1280x1024", QRect(0, 0, 1280, 1024)},
                       {"1366x768", QRect(0, 0, 1366, 768)},
                       {"1366x768 under a panel", QRect(0, 28, 1366, 740)},
                       {"1024x768", QRect(0, 0, 1024, 768)},
                       {"1920x1080 right of another", QRect(1280, 0, 1920, 1050)}};
        const struct {
            const char *name;
            QMargins frame;
        } frames[] = {{"no frame", QMargins()},
                      {"thin", QMargins(1, 22, 1, 1)},
                      {"estimate", QMargins(4, 30, 4, 4)},
                      {"wide title", QMargins(8, 37, 8, 8)}};
        const struct {
            const char *name;
            QSize size;
        } windows[] = {{"main window and editor", QSize(1024, 745)},
                       {"skinned live view", QSize(746, 732)},
                       {"oscilloscope", QSize(1000, 700)},
                       {"viewer", QSize(1000, 680)},
                       {"file dialog", QSize(580, 420)}};
        // Every screen, frame and window is combined with every other: 5 x 4 x 5 = 100 rows.
        for (const auto &s : screens)
            for (const auto &f : frames)
                for (const auto &w : windows)
                    QTest::addRow("%s, %s, %s", s.name, f.name, w.name) << s.area << f.frame << w.size;
    }
    void placementByFrame()
    {
        QFETCH(QRect, area);
        QFETCH(QMargins, frame);
        QFETCH(QSize, window);
        const Placement p = placeWindow(area, window, frame);
        const QSize framed = window.grownBy(frame);
        // The expected rule: the area must be strictly larger than 1024 x 745, and the window
        // grown by its frame strictly smaller than the area. The 1024 x 768 screen therefore
        // always maximises.
        const bool fits = area.width() > 1024 && area.height() > 745 && framed.width() < area.width()
            && framed.height() < area.height();
        QCOMPARE(p.maximise, !fits);
        if (p.maximise)
            return;
        // p.topLeft is the top-left of the frame, not of the inside, so the frame rectangle starts
        // there.
        const QRect frameRect(p.topLeft, framed);
        QVERIFY2(area.contains(frameRect),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(frameRect.x())
                                .arg(frameRect.y())
                                .arg(frameRect.width())
                                .arg(frameRect.height())));
        // QRect's right() and bottom() are inclusive, so the gaps on the two sides may differ by
        // one when the spare room is odd.
        QVERIFY(qAbs((frameRect.left() - area.left()) - (area.right() - frameRect.right())) <= 1);
        QVERIFY(qAbs((frameRect.top() - area.top()) - (area.bottom() - frameRect.bottom())) <= 1);
    }

    // The cases an installer saw: at 1366 x 768 the main window and the editor (745 high
    // inside) were centred by their inside, their title bar half off the top; with the frame
    // they do not fit and are maximised. At 1280 x 1024 the frame, not the inside, is centred.
    void placementByFrameCases_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<QPoint>("topLeft");
        // Grown by the frame, the window is 1032 x 779, taller than 768, so it must be maximised.
        QTest::newRow("1366x768, 745 high and a title bar: maximised")
            << QRect(0, 0, 1366, 768) << QSize(1024, 745) << QMargins(4, 30, 4, 4) << true << QPoint();
        // The frame is 748 x 755: (1366 - 748) / 2 = 309 and (768 - 755) / 2 = 6.5, which becomes
        // 6.
        QTest::newRow("1366x768, skinned live view: centred by its frame")
            << QRect(0, 0, 1366, 768) << QSize(746, 732) << QMargins(1, 22, 1, 1) << false << QPoint(309, 6);
        // The frame is 1032 x 779: (1280 - 1032) / 2 = 124 and (1024 - 779) / 2 = 122.5, which
        // becomes 122.
        QTest::newRow("1280x1024, main window: its frame centred")
            << QRect(0, 0, 1280, 1024) << QSize(1024, 745) << QMargins(4, 30, 4, 4) << false << QPoint(124, 122);
    }
    void placementByFrameCases()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, window);
        QFETCH(QMargins, frame);
        QFETCH(bool, maximise);
        QFETCH(QPoint, topLeft);
        const Placement p = placeWindow(area, window, frame);
        QCOMPARE(p.maximise, maximise);
        if (!maximise)
            QCOMPARE(p.topLeft, topLeft);
    }

    // The second placement by the real frame, whatever the order in which the window system
    // reports it. A window of 1024 x 745 on 1280 x 1024 is placed by the estimate; the reports
    // follow (size, frame as Qt computes it, state). A frame measured while the window
    // system's frame still has an older, smaller size has negative right and bottom margins
    // (with a frame window of 1 x 1, the window would be centred as a point: its top-left at
    // the screen's centre); it is no frame. The window must end where `byFrame` centres it
    // (none: where the estimate put it), its real frame inside the screen.
    void framePlacementOrders_data()
    {
        QTest::addColumn<QList<Report>>("reports");
        QTest::addColumn<QMargins>("byFrame");
        // `grown` differs from the placed size, as it would after the window's owner resized it;
        // `point` and `older` carry the negative margins that must not count as a frame.
        const QSize s(1024, 745), grown(1040, 760);
        const QMargins real(1, 20, 1, 5), none, point(1, 20, -1023, -744), older(1, 20, -15, -33);
        const Qt::WindowStates normal = Qt::WindowNoState;
        QTest::newRow("real frame at once") << QList<Report>{{s, real, normal}} << real;
        QTest::newRow("no frame, then the real one")
            << QList<Report>{{s, none, normal}, {s, none, normal}, {s, real, normal}} << real;
        QTest::newRow("measured on a 1 x 1 frame window, then the real one")
            << QList<Report>{{s, none, normal}, {s, point, normal}, {s, real, normal}} << real;
        QTest::newRow("measured on the frame window's older size, then the real one")
            << QList<Report>{{s, older, normal}, {s, older, normal}, {s, real, normal}} << real;
        // No real frame follows the bogus one, so the window must stay where the estimate put it.
        QTest::newRow("measured on a 1 x 1 frame window and nothing after")
            << QList<Report>{{s, point, normal}} << QMargins();
        QTest::newRow("the older size reported before the real frame")
            << QList<Report>{{QSize(1008, 707), none, normal}, {s, real, normal}} << real;
        QTest::newRow("the real frame reported with the older size, then with the window's")
            << QList<Report>{{QSize(1008, 707), real, normal}, {s, real, normal}} << real;
        // A frame equal to the estimate already used must not cause a second placement.
        QTest::newRow("the estimate is the real frame") << QList<Report>{{s, kFrameEstimate, normal}} << QMargins();
        // Once the window has been reported maximised, the later real frame must not move it.
        QTest::newRow("maximised before its frame came")
            << QList<Report>{{s, none, Qt::WindowMaximized}, {s, real, normal}} << QMargins();
        QTest::newRow("resized by its owner before its frame came") << QList<Report>{{grown, real, normal}}
                                                                      << QMargins();
    }
    void framePlacementOrders()
    {
        QFETCH(QList<Report>, reports);
        QFETCH(QMargins, byFrame);
        const QRect area(0, 0, 1280, 1024);
        const QSize size(1024, 745);
        const QMargins real(1, 20, 1, 5);
        // `at` starts at the estimate's placement; it stays there unless the rule returns a new
        // placement.
        QPoint at = placeWindow(area, size, kFrameEstimate).topLeft;
        // The rule is built from the same area, size and estimate as the first placement, so that
        // it can compare later reports against them.
        FrameReplacement rule(area, size, kFrameEstimate);
        int placed = 0;
        for (const Report &r : reports) {
            // An empty optional means "leave the window where it is"; only a returned placement
            // moves it.
            const std::optional<Placement> p = rule.report(r.size, r.frame, r.state);
            if (!p)
                continue;
            // A re-placement in this setup is never expected to maximise, because the window fits
            // on 1280 x 1024 with any of these frames.
            QVERIFY(!p->maximise);
            at = p->topLeft;
            ++placed;
        }
        // A null `byFrame` (all margins zero) marks rows where no re-placement is allowed; the
        // others allow exactly one, however many reports arrive.
        if (!byFrame.isNull()) {
            QCOMPARE(placed, 1);
            QCOMPARE(at, placeWindow(area, size, byFrame).topLeft);
        } else {
            QCOMPARE(placed, 0);
        }
        // Whatever path was taken, the real frame around the final position must lie inside the
        // screen.
        const QRect frame(at, size.grownBy(real));
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame at %1,%2").arg(at.x()).arg(at.y())));
    }

    void firmwareNumber_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("text");
        QTest::newRow("3.05") << 3 << 5 << "3.05";
        QTest::newRow("3.12") << 3 << 12 << "3.12";
        // The minor part is always two digits: 5 becomes "05", and 10 stays "10" rather than "1".
        QTest::newRow("3.10") << 3 << 10 << "3.10";
        QTest::newRow("0.00") << 0 << 0 << "0.00";
    }
    void firmwareNumber()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, text);
        QCOMPARE(app::firmwareNumber(major, minor), text);
    }

    void injectorCaptionRoundsHalvesToEven()
    {
        // Each value is scaled by 100 and joined with hyphens; 1.2 gives 120.
        QCOMPARE(injectorCaption(1.25, 0.5, 1.2), QStringLiteral("125-50-120"));
        // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
        QCOMPARE(injectorCaption(0.125, 0.135, 0.0), QStringLiteral("12-14-0"));
    }

    void languageMenus_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("twoLanguages");
        QTest::addColumn<bool>("altHidden");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("menuItems");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<int>("initial");
        // A stored index outside 0..count-1 takes the last item: with 3 languages, both 9 and -1
        // give 2. The popup always keeps all `count` items.
        QTest::newRow("stored in range") << 3 << false << false << 1 << 3 << -1 << 1;
        QTest::newRow("stored 9 of 3 takes the last") << 3 << false << false << 9 << 3 << -1 << 2;
        QTest::newRow("stored negative takes the last") << 3 << false << false << -1 << 3 << -1 << 2;
        // The two-language edition shows 2 menu items. A stored 9 becomes 1, but a stored 4 is
        // kept because it is within the 5 languages.
        QTest::newRow("two-language edition") << 5 << true << false << 9 << 2 << -1 << 1;
        QTest::newRow("two-language edition, stored 4") << 5 << true << false << 4 << 2 << -1 << 4;
        // With 20 languages item 17 is hidden, or item 10 when the alternate flag is set. With
        // only 12 there is no item 17, and -1 means nothing is hidden.
        QTest::newRow("item 17 hidden") << 20 << false << false << 0 << 20 << 17 << 0;
        QTest::newRow("item 10 hidden instead") << 20 << false << true << 0 << 20 << 10 << 0;
        QTest::newRow("no item 17 to hide") << 12 << false << false << 0 << 12 << -1 << 0;
    }
    void languageMenus()
    {
        QFETCH(int, count);
        QFETCH(bool, twoLanguages);
        QFETCH(bool, altHidden);
        QFETCH(int, stored);
        QFETCH(int, menuItems);
        QFETCH(int, hidden);
        QFETCH(int, initial);
        const LanguageMenuPlan p = planLanguageMenus(count, twoLanguages, altHidden, stored);
        QCOMPARE(p.popupItems, count);
        QCOMPARE(p.menuItems, menuItems);
        QCOMPARE(p.hiddenMenuItem, hidden);
        QCOMPARE(p.initialItem, initial);
    }

    void configDescription_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("text");
        // All of these types, including 0 and 99, expect text number 406; 31, 53 and 56 expect
        // 407; 37 and 38 each expect their own.
        for (int t : {30, 50, 54, 55, 79, 80, 88, 93, 0, 99})
            QTest::newRow(qPrintable(QString::number(t))) << t << 406;
        for (int t : {31, 53, 56})
            QTest::newRow(qPrintable(QString::number(t))) << t << 407;
        QTest::newRow("37") << 37 << 494;
        QTest::newRow("38") << 38 << 495;
    }
    void configDescription()
    {
        QFETCH(int, type);
        QFETCH(int, text);
        QCOMPARE(configDescriptionText(type), text);
    }

    void waitWindowPlaceAndPercent()
    {
        // Only this one area is checked; the expected point lies inside it.
        QCOMPARE(waitWindowPosition(QRect(0, 0, 1280, 800)), QPoint(426, 480));
        QCOMPARE(progressPosition(0, 100, 40), 40);
        QCOMPARE(progressPercent(45, 100), 45);
        // The percentage drops the fraction: 1 of 3 is 33.33, which gives 33.
        QCOMPARE(progressPercent(1, 3), 33);
    }

    void updaterArgumentChainsEveryByteOnTheRandomFirst()
    {
        // The login and code bytes form fixed patterns so that the test can rebuild the 64-byte
        // block itself; i * 7 + 1 wraps within a char for larger i.
        QByteArray login(80, '\0'), code(16, '\0');
        for (int i = 0; i < 80; ++i)
            login[i] = char(i * 7 + 1);
        for (int i = 0; i < 16; ++i)
            code[i] = char(0xF0 - i);
        // The block is login bytes 0..15, then login bytes 48..79, then all 16 code bytes: 16 + 32
        // + 16 = 64 bytes.
        const QByteArray block = login.left(16) + login.mid(48, 32) + code;
        for (unsigned seed : {0u, 1u, 1765000000u}) {
            const QString arg = updaterArgument(login, code, seed);
            QCOMPARE(arg.size(), 128);
            // The argument is 128 upper-case hex digits, decoding to 64 bytes.
            QCOMPARE(arg, arg.toUpper());
            const QByteArray out = QByteArray::fromHex(arg.toLatin1());
            QCOMPARE(out.size(), 64);
            // Byte 0 carries the generator's first number; each further byte is the block's
            // byte XOR the previous output byte.
            const unsigned first = ((seed * 214013u + 2531011u) >> 16) & 0x7fff;
            QCOMPARE(quint8(out[0]), quint8(quint8(block[0]) ^ (first & 0xFF)));
            for (int i = 1; i < 64; ++i)
                QCOMPARE(quint8(out[i] ^ out[i - 1]), quint8(block[i]));
        }
        // A login one byte short of 80 must give an empty argument rather than a shorter block.
        QVERIFY(updaterArgument(login.left(79), code, 1).isEmpty());
        // The program name is appended with one separator; a trailing slash is not doubled, and
        // spaces in the folder are kept.
        QCOMPARE(updaterProgram(QStringLiteral("/opt/gas workshop")),
                 QStringLiteral("/opt/gas workshop/LiveUpdate.exe"));
        QCOMPARE(updaterProgram(QStringLiteral("/opt/gw/")), QStringLiteral("/opt/gw/LiveUpdate.exe"));
    }

    void saveDialogHelpers()
    {
        // The text before the bar becomes the description and the pattern after it goes in
        // parentheses, the form that Qt file dialogs expect.
        QCOMPARE(qtFileFilter(QStringLiteral("Configurazione 3-4 cilindri |*.gca")),
                 QStringLiteral("Configurazione 3-4 cilindri (*.gca)"));
        QCOMPARE(configNameFromSavePath(QStringLiteral("/data/ConfigLPG/Panda.gca")), QStringLiteral("Panda"));
        // A backslash path is also split at its last separator. A name with no extension is
        // expected to give only "Abcd", and "a.b" gives an empty name.
        QCOMPARE(configNameFromSavePath(QStringLiteral("C:\\data\\Abcdefgh")), QStringLiteral("Abcd"));
        QCOMPARE(configNameFromSavePath(QStringLiteral("/data/a.b")), QString());
    }
};

// The tests create no application object, so the functions under test must work without one.
QTEST_APPLESS_MAIN(TstShellLogic)
#include "tst_shell_logic.moc"
