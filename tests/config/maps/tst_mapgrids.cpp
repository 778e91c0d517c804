// The MAPPA page and the map grids of the editor against the simulated ECU: the K-map edits in
// each mode with the hidden row and the limits, the eight undo steps, the refusal during a
// calibration (the grid's edits and MODIFICA CARB.'s corrections), copy and paste, the
// selection commands, the arrow keys, the breakpoint button, the adaptivity view, the
// lambda-target grid and the temperature-correction grids.
#include "MapsFixture.h"
#include "config/dialogs/CentriCelleK.h"
#include "kit/Translator.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using config::ModeAbsolute;
using config::ModeLinear;
using config::ModePercent;

namespace {
// Builds an inclusive selection from two corner cells, column first: cells(1, 1, 3, 2) covers
// three columns and two rows. The grids' cells sit one past the map's, past the header row and
// column, so cells(4, 3, 4, 3) is map row 2, column 3, as kmapEditModes reads it back.
QRect cells(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }
} // namespace

// Each test builds its own MapsFixture through start() and drops it in cleanup(), so no ECU,
// image, clipboard answers or undo steps carry from one test to the next.
class TestMapGrids : public QObject {
    Q_OBJECT
private:
    // Null until start() runs; every test here calls start() before it touches the editor.
    std::unique_ptr<MapsFixture> fx;
    void start(const char *scenario = nullptr, quint32 bits = 0, const QList<QByteArray> &stored = {})
    {
        // The scenario, bits and stored values go to the fixture unchanged; start("kmap=12,10") is
        // how kmapHiddenRowFollows gets a 12 by 10 map.
        fx = std::make_unique<MapsFixture>(scenario, bits, stored);
        QVERIFY(fx->connected);
        // Runs the MAPPA page's show handler, so the grids are filled from the image before a test
        // selects or edits cells.
        fx->editor->TabKCoefficientiShow();
    }
    // Sets map cell (row, col) in the ECU and the image.
    void setK(int row, int col, int v)
    {
        // Writes through the data object, and the read-back shows the image took the value before
        // the test goes on.
        fx->dm->SetKMapCell(row, col, unsigned(v));
        QCOMPARE(fx->dm->GetKMapCell(row, col), v);
    }
    // Queues the answer before the edit opens its dialog. pending() at 0 shows the dialog came and
    // used the answer.
    void editK(const QRect &selection, const QString &value, int mode)
    {
        fx->grid("DrawGridK")->SetSelection(selection);
        fx->answerCell(value, mode);
        fx->editor->EditKMapSelection();
        QCOMPARE(fx->dialogs.pending(), 0);
    }
    // Tests read "undo steps remain" from this action's enabled state.
    QAction *undo() const { return fx->editor->MenuUndoMappa; }
    // The editor shown on its MAPPA page as the active window (shortcuts and focus work).
    bool showMappaActive()
    {
        // The window must be active for Ctrl+C and Ctrl+V to reach the grid and for arrow keys to
        // move the focus, so the wait's result is returned for the caller to verify.
        fx->editor->show();
        fx->editor->showPage(fx->editor->control("TabKCoefficienti"));
        QApplication::setActiveWindow(fx->editor.get());
        return QTest::qWaitForWindowActive(fx->editor.get());
    }

private slots:
    // Italian locale, so typed values use a decimal comma: lambdaTargets enters "-0,5" and
    // "1,000".
    void init() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    void cleanup()
    {
        // The fixture goes first, while the Italian locale is still the default, and the C locale
        // is restored after it.
        fx.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Worked cases: 15 plus 10 percent is 16.5 and is expected to store 16; linear -20 on 10 stops
    // at 0; absolute -40 on 100 is expected to store 40; a lone "-" counts as 0 and leaves 10.
    void kmapEditModes_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("after");
        QTest::newRow("percent +10 on 100") << 100 << "10" << int(ModePercent) << 110;
        QTest::newRow("percent +10 on 15") << 15 << "10" << int(ModePercent) << 16;
        QTest::newRow("absolute -40") << 100 << "-40" << int(ModeAbsolute) << 40;
        QTest::newRow("linear -20 on 10 stops at 0") << 10 << "-20" << int(ModeLinear) << 0;
        QTest::newRow("no number typed is 0") << 10 << "-" << int(ModeLinear) << 10;
    }
    void kmapEditModes()
    {
        QFETCH(int, before);
        QFETCH(QString, typed);
        QFETCH(int, mode);
        QFETCH(int, after);
        start();
        setK(2, 3, before);
        // Records what the cell dialog showed when it opened, so the test checks what it offered
        // as well as what it stored.
        config::CellDialogSeen seen;
        fx->grid("DrawGridK")->SetSelection(cells(4, 3, 4, 3));
        fx->answerCell(typed, mode, true, &seen);
        fx->editor->EditKMapSelection();
        // The dialog opens on the cell's current value with linear mode preselected and the mode
        // enabled, whatever mode the answer then picks.
        QCOMPARE(seen.text, QString::number(before));
        QCOMPARE(seen.mode, int(ModeLinear));
        QVERIFY(seen.modeEnabled);
        // The image and the ECU must both hold the result, and the edit leaves one undo step.
        QCOMPARE(fx->dm->GetKMapCell(2, 3), after);
        QCOMPARE(fx->ecuK(2, 3), after);
        QVERIFY(undo()->isEnabled());
    }

    void kmapCancelChangesNothing()
    {
        start();
        setK(0, 0, 50);
        // Empties the journal so writtenNumbers() reports only what the cancelled edit might
        // write.
        fx->bench->clearJournal();
        fx->grid("DrawGridK")->SetSelection(cells(1, 1, 2, 2));
        // false answers the dialog with Cancel.
        fx->answerCell("10", ModeLinear, false);
        fx->editor->EditKMapSelection();
        QVERIFY(fx->writtenNumbers().isEmpty());
        QVERIFY(!undo()->isEnabled());
    }

    void kmapHiddenRowFollows()
    {
        start("kmap=12,10");
        QCOMPARE(fx->dm->GetKMapRows(), 10);
        // The existing comment names map row 9; the edit also lands in hidden map row 10 across
        // both edited columns.
        editK(cells(1, 10, 2, 10), "77", ModeAbsolute); // map row 9, the last shown
        QCOMPARE(fx->ecuK(9, 0), 77);
        QCOMPARE(fx->ecuK(10, 0), 77);
        QCOMPARE(fx->ecuK(10, 1), 77);
        // Undo puts the hidden row back with the row above it.
        fx->editor->UndoKMap();
        // After the undo, the hidden row again equals the row above it.
        QCOMPARE(fx->ecuK(10, 0), fx->ecuK(9, 0));
    }

    // Refused with the link open in phases 1, 3 and 6; allowed in phases 0 and 7, and in phase 3
    // once the link is closed.
    void kmapEditRefusedDuringCalibration_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("linkOpen");
        QTest::addColumn<bool>("refused");
        QTest::newRow("phase 3, link open") << 3 << true << true;
        QTest::newRow("phase 1, link open") << 1 << true << true;
        QTest::newRow("phase 6, link open") << 6 << true << true;
        QTest::newRow("phase 0") << 0 << true << false;
        QTest::newRow("phase 7") << 7 << true << false;
        QTest::newRow("phase 3, link closed") << 3 << false << false;
    }
    void kmapEditRefusedDuringCalibration()
    {
        QFETCH(int, phase);
        QFETCH(bool, linkOpen);
        QFETCH(bool, refused);
        start();
        setK(0, 0, 50);
        if (!linkOpen)
            fx->tap->Disconnect();
        // Sets the phase the editor believes it shows, with no calibration running.
        fx->editor->ShownAutocalPhase = phase;
        fx->grid("DrawGridK")->SetSelection(cells(1, 1, 1, 1));
        // A refused edit must show the box with text 903, answered OK; an allowed one shows the
        // cell dialog, answered with linear 5.
        if (refused)
            fx->boxes.answer(platform::IdOk, fx->dm->Translator->GetText(903));
        else
            fx->answerCell("5", ModeLinear);
        fx->editor->EditKMapSelection();
        // unexpected() lists boxes that came with no queued answer, and report() tells what they
        // were.
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.count(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(fx->boxes.last().caption, QStringLiteral("Edit not allowed"));
            QCOMPARE(fx->boxes.last().flags & platform::mb::IconMask, platform::mb::IconWarning);
            // On refusal no cell dialog opens at all.
            QCOMPARE(fx->dialogs.shown(), 0);
        }
    }

    // With these stored values, phase 3, which refused the edit above, lets it through: linear 5
    // on 50 gives 55.
    void kmapStoredCode4MayAlwaysEdit()
    {
        start(nullptr, 0, {"S4", "S2", "S3", "S4"});
        fx->editor->ShownAutocalPhase = 3;
        setK(0, 0, 50);
        editK(cells(1, 1, 1, 1), "5", ModeLinear);
        QCOMPARE(fx->dm->GetKMapCell(0, 0), 55);
    }

    // An undo step never writes into a map that replaced the one it was taken from: each
    // event that reads the K map into the image clears the steps.
    void undoClearedWhenTheMapIsReplaced_data()
    {
        QTest::addColumn<QString>("event");
        for (const char *e : {"connect reads the image", "file load", "calibration read back", "Azzera mappa",
                              "map row read during a calibration", "fuel change", "injector type change"})
            QTest::newRow(e) << e;
    }
    void undoClearedWhenTheMapIsReplaced()
    {
        QFETCH(QString, event);
        // Set before start(), so the fixture builds its injector list from it.
        if (event == "injector type change") // the ECU's injector 10 and one more to choose
            TestEdition::injectors = QList<int>{7, 10, 255};
        start();
        // Routes the data object's transfers to the service's transfer routine, so each event
        // below runs the transfers it would run in the program.
        fx->dm->TransferHandler = [this](const transfer::TransferRequest &r) {
            return fx->service->TransferConfiguration(r);
        };
        // One edit leaves one undo step: grid cell (3, 3) is map cell (2, 2), taken from 60 to
        // 100.
        setK(2, 2, 60);
        editK(cells(3, 3, 3, 3), "100", ModeAbsolute);
        QVERIFY(undo()->isEnabled());
        // Empties the journal so the checks after the event see only its writes.
        fx->bench->clearJournal();
        if (event == "connect reads the image") {
            QVERIFY(fx->dm->TransferConfiguration({.flags = transfer::XFER_FROM_ECU}));
        } else if (event == "file load") {
            // Saves the configuration to a file, then loads that file into the ECU, the path a
            // file load takes.
            const QByteArray file = fx->path(QStringLiteral("car.cfg")).toLocal8Bit();
            QVERIFY(fx->dm->TransferConfiguration({.flags = transfer::XFER_TO_FILE, .fileName = file}));
            QVERIFY(fx->dm->TransferConfiguration(
                {.flags = transfer::XFER_FROM_FILE | transfer::XFER_TO_ECU, .fileName = file}));
        } else if (event == "calibration read back") {
            // Reads back only the K-map group, with no notification. The result is not checked;
            // only the undo state afterwards is.
            fx->dm->TransferConfiguration(
                {.flags = transfer::XFER_FROM_ECU, .groupMask = transfer::XFER_GROUP_KMAP, .notify = false});
        } else if (event == "Azzera mappa") {
            fx->boxes.answer(platform::IdYes);
            fx->editor->ButtonAzzeraMappaClick();
        } else if (event == "fuel change") {
            // GPL -> Metano: the fuel's default configuration brings its own K map.
            fx->editor->TabCambioShow();
            fx->ctl<kit::TKeyComboBox>("ComboCarburante")->setCurrentIndex(1);
            fx->boxes.answer(platform::IdYes);
            fx->editor->ComboCarburanteKeyPress(kit::KeyEnter);
        } else if (event == "injector type change") {
            fx->editor->TranslateTexts(); // the injector list
            fx->editor->TabCambioShow();
            auto *combo = fx->ctl<kit::TKeyComboBox>("ComboTipoIniettore");
            QCOMPARE(fx->dm->GetInjectorType(1), 10); // "Other"
            // Stubs the injector code lookup so "Seven" gives 7 and any other name 10.
            PersLib().GetInjCode = [](const char *name) { return qstrcmp(name, "Seven") == 0 ? 7 : 10; };
            combo->setCurrentIndex(combo->findText(QStringLiteral("Seven")));
            // The ECU's fitted injector may differ from the chosen one: a second question may come.
            fx->boxes.answer(platform::IdYes);
            fx->boxes.answer(platform::IdYes);
            fx->editor->ComboTipoIniettoreKeyPress(kit::KeyEnter);
        } else {
            // The remaining event, a map row read during a calibration.
            fx->dm->ReadKMapRow(0);
        }
        // Only the fuel and injector changes end in "change"; 84 is the number peek() reads K-map
        // cells at in the ECU, so the reload did write a K map.
        if (event.endsWith(QLatin1String("change"))) // the reload wrote its default K map
            QVERIFY(fx->writtenNumbers().contains(84));
        // With the step cleared, UndoKMap must write nothing into the new map.
        QVERIFY(!undo()->isEnabled());
        fx->bench->clearJournal();
        fx->editor->UndoKMap();
        QVERIFY(fx->writtenNumbers().isEmpty());
        fx->boxes.clear();
    }

    // During a calibration (phase 3, link open) every path that writes the K map is refused with
    // text 903 and writes nothing.
    void everyKMapWriteRefusedDuringCalibration_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *p :
             {"dialog edit", "paste", "undo", "breakpoint dialog", "carburation correction", "idle arrow"})
            QTest::newRow(p) << p;
    }
    void everyKMapWriteRefusedDuringCalibration()
    {
        QFETCH(QString, path);
        start();
        // Leaves an undo step, so the "undo" path has something it could write.
        editK(cells(1, 1, 1, 1), "5", ModeLinear);
        // Clipboard content, so "paste" has a block it could write.
        QGuiApplication::clipboard()->setText(QStringLiteral("77"));
        fx->editor->ShownAutocalPhase = 3;
        fx->bench->clearJournal();
        // editK above already showed one dialog; the count must stay at this value.
        const int dialogs = fx->dialogs.shown();
        // Exactly one box, text 903, is expected on every path.
        fx->boxes.answer(platform::IdOk, fx->dm->Translator->GetText(903));
        fx->grid("DrawGridK")->SetSelection(cells(2, 2, 2, 2));
        // MODIFICA CARB.: a correction shifts the K-map cells of its zone, an arrow all of them.
        auto *correction = fx->ctl<kit::TNumericEdit>("EditCorrCarbBassoFM");
        // The idle correction before the attempt; the refused correction must leave it unchanged.
        const int held = fx->dm->GetIdleCorrection(1, 1);
        if (path == "dialog edit")
            fx->editor->EditKMapSelection();
        else if (path == "paste")
            fx->editor->MenuIncollaTaraturaClick();
        else if (path == "undo")
            fx->editor->UndoKMap();
        else if (path == "breakpoint dialog")
            fx->editor->ButtonModificaRifTarClick();
        else if (path == "carburation correction") {
            // Types a new correction and confirms it with Enter, as the operator would.
            correction->SetAsInteger(held + 10);
            fx->editor->EditCorrCarbMinimoMKeyPress(correction, kit::KeyEnter);
        } else if (path == "idle arrow") {
            // The arrow of MODIFICA CARB.: one step up shifts every K-map cell.
            fx->ctl<QSpinBox>("UpDownMap")->stepUp();
        }
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->dialogs.shown(), dialogs);
        QVERIFY(fx->writtenNumbers().isEmpty());
        QCOMPARE(fx->dm->GetIdleCorrection(1, 1), held);
        // The refused correction also puts the edit's shown value back to the held one.
        if (path == "carburation correction")
            QCOMPARE(correction->GetAsInteger(), held);
    }

    // Ctrl+V looks at the clipboard when pressed, not at what it held when the menu last opened.
    void ctrlVPastesAfterCopy()
    {
        start();
        QVERIFY(showMappaActive());
        auto *g = fx->grid("DrawGridK");
        g->setFocus();
        setK(0, 0, 42);
        // An empty clipboard when the context menu opens disables MenuIncolla.
        QGuiApplication::clipboard()->clear();
        emit g->customContextMenuRequested(QPoint(4, 4));
        QVERIFY(!fx->editor->MenuIncolla->isEnabled());
        fx->editor->PopupMenuGrid->close();
        // Copies map cell (0, 0), then pastes into grid (4, 4), map (3, 3). The paste works
        // although the menu last saw an empty clipboard.
        g->SetSelection(cells(1, 1, 1, 1));
        QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
        g->SetSelection(cells(4, 4, 4, 4));
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fx->ecuK(3, 3), 42);
        fx->editor->hide();
    }

    // Nine +1 edits take 10 to 19, but only eight steps are kept: undoing them all stops at 11,
    // the result of the first edit.
    void nineEditsLeaveEightUndoSteps()
    {
        start();
        setK(0, 0, 10);
        for (int i = 0; i < 9; ++i)
            editK(cells(1, 1, 1, 1), "1", ModeLinear);
        QCOMPARE(fx->dm->GetKMapCell(0, 0), 19);
        int steps = 0;
        // The bound of 20 ends the loop if the action never disables.
        while (undo()->isEnabled() && steps < 20) {
            fx->editor->UndoKMap();
            ++steps;
        }
        QCOMPARE(steps, 8);
        QCOMPARE(fx->dm->GetKMapCell(0, 0), 11);
        fx->editor->UndoKMap(); // disabled: nothing
        QCOMPARE(fx->dm->GetKMapCell(0, 0), 11);
    }

    void undoKeepsTheColourRange()
    {
        start();
        // Absolute 255 raises the colour range's top to 255.
        editK(cells(1, 1, 1, 1), "255", ModeAbsolute);
        QCOMPARE(fx->editor->KMapMax, 255u);
        fx->editor->UndoKMap();
        QCOMPARE(fx->editor->KMapMax, 255u); // not recomputed by the undo
    }

    void copyAndPaste()
    {
        start();
        const int v[2][3] = {{1, 2, 3}, {4, 5, 6}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                setK(r, c, v[r][c]);
        auto *g = fx->grid("DrawGridK");
        g->SetSelection(cells(1, 1, 3, 2));
        fx->editor->MenuCopiaTaraturaClick();
        // Columns are separated by tabs and rows by CRLF, with no line end after the last row.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1\t2\t3\r\n4\t5\t6"));

        // One cell takes the block without a question; the selection becomes the block.
        const int before[2][3] = {{fx->dm->GetKMapCell(4, 4), fx->dm->GetKMapCell(4, 5), fx->dm->GetKMapCell(4, 6)},
                                  {fx->dm->GetKMapCell(5, 4), fx->dm->GetKMapCell(5, 5), fx->dm->GetKMapCell(5, 6)}};
        // A single selected cell takes the whole 3 by 2 block; map (5, 6) gets 6, the block's
        // bottom-right value.
        g->SetSelection(cells(5, 5, 5, 5));
        fx->editor->PopupMenuGridPopup();
        QVERIFY(fx->editor->MenuIncolla->isEnabled());
        fx->editor->MenuIncollaTaraturaClick();
        QCOMPARE(fx->boxes.count(), 0);
        QCOMPARE(g->Selection(), cells(5, 5, 7, 6));
        QCOMPARE(fx->ecuK(5, 6), 6);
        // Undo brings back all six cells.
        fx->editor->UndoKMap();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(fx->dm->GetKMapCell(4 + r, 4 + c), before[r][c]);

        // A 3 x 3 selection asks first; No writes nothing.
        fx->bench->clearJournal();
        // A 3 by 3 selection does not match the block, so text 221 asks first; the queued No must
        // write nothing.
        g->SetSelection(cells(1, 5, 3, 7));
        fx->boxes.answer(platform::IdNo, fx->dm->Translator->GetText(221));
        fx->editor->MenuIncollaTaraturaClick();
        QCOMPARE(fx->boxes.count(), 1);
        // YesNo with a warning icon, with the second button, No, as the default.
        QCOMPARE(fx->boxes.last().flags,
                 unsigned(platform::mb::YesNo | platform::mb::IconWarning | platform::mb::DefButton2));
        QVERIFY(fx->writtenNumbers().isEmpty());

        // With the clipboard empty, opening the popup disables paste again.
        QGuiApplication::clipboard()->clear();
        fx->editor->PopupMenuGridPopup();
        QVERIFY(!fx->editor->MenuIncolla->isEnabled());
    }

    void pasteNegativeIsZero()
    {
        start();
        // A negative number pastes as 0 at map (0, 0); "x" is not a number, so map (0, 1) keeps
        // 33.
        QGuiApplication::clipboard()->setText(QStringLiteral("-5\tx"));
        setK(0, 1, 33);
        fx->grid("DrawGridK")->SetSelection(cells(1, 1, 1, 1));
        fx->editor->MenuIncollaTaraturaClick();
        QCOMPARE(fx->ecuK(0, 0), 0);
        QCOMPARE(fx->dm->GetKMapCell(0, 1), 33);
    }

    // From the bottom-right cell, radial extension can grow only up and left by one cell; the row
    // and column commands then widen the selection to the first value column and row.
    void extendSelectionAtTheEdge()
    {
        start();
        auto *g = fx->grid("DrawGridK");
        const int lastCol = g->ColCount() - 1, lastRow = g->RowCount() - 1;
        g->SetSelection(cells(lastCol, lastRow, lastCol, lastRow));
        fx->editor->MenuEstendiRadialmenteSelezioneMappaClick();
        QCOMPARE(g->Selection(), cells(lastCol - 1, lastRow - 1, lastCol, lastRow));
        fx->editor->MenuEstendiRigaSelezioneMappaClick();
        QCOMPARE(g->Selection(), cells(1, lastRow - 1, lastCol, lastRow));
        fx->editor->MenuEstendiColonnaSelezioneMappaClick();
        QCOMPARE(g->Selection(), cells(1, 1, lastCol, lastRow));
    }

    // Down in the K map's last row leaves the grid for the next control of its panel, the
    // breakpoint button; Up in its first value row goes back round the window to the same
    // button, its panel's only other control; with Shift, or inside the map, the focus stays.
    void arrowKeysLeaveTheGrid_data()
    {
        QTest::addColumn<int>("key");
        // setCurrent turns -1 into RowCount() - 1, the last row, and -2 into the row above it.
        QTest::addColumn<int>("row"); // 1: the first value row; -1: the last row; -2: the one above
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("Down in the last row") << int(Qt::Key_Down) << -1 << false << true;
        QTest::newRow("Shift+Down in the last row") << int(Qt::Key_Down) << -1 << true << false;
        QTest::newRow("Down above the last row") << int(Qt::Key_Down) << -2 << false << false;
        QTest::newRow("Up in the first row") << int(Qt::Key_Up) << 1 << false << true;
        QTest::newRow("Shift+Up in the first row") << int(Qt::Key_Up) << 1 << true << false;
    }
    void arrowKeysLeaveTheGrid()
    {
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(bool, shift);
        QFETCH(bool, leaves);
        start();
        QVERIFY(showMappaActive());
        auto *g = fx->grid("DrawGridK");
        QWidget *button = fx->editor->control("ButtonModificaRifTar");
        // The button must share the grid's panel, since the expected focus moves stay inside that
        // panel.
        QCOMPARE(button->parentWidget(), g->parentWidget());
        g->setFocus();
        g->setCurrent(3, row > 0 ? row : g->RowCount() + row);
        QVERIFY(g->hasFocus());
        QTest::keyClick(g, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(button->hasFocus(), leaves);
        QCOMPARE(g->hasFocus(), !leaves);
        fx->editor->hide();
    }

    void breakpointButtonWritesTheAxis()
    {
        start();
        // Any dialog other than the breakpoint dialog is rejected; this one gets rpm points 900 +
        // 450·i, 900 up to 5850, and is confirmed with OK.
        fx->dialogs.answer([](QDialog &d) {
            auto *k = qobject_cast<config::TFormCentriCelleK *>(&d);
            if (!k)
                return int(QDialog::Rejected);
            for (int i = 0; i < 12; ++i)
                k->EditRifGiri[i]->SetAsInteger(900 + 450 * i);
            k->ButtonOkClick();
            return k->result();
        });
        fx->editor->ButtonModificaRifTarClick();
        QCOMPARE(fx->dialogs.shown(), 1);
        // Point 3 is 900 + 1350 = 2250.
        QCOMPARE(fx->dm->GetKMapRpmPoint(3), 900 + 450 * 3);
    }

    void adaptivityView()
    {
        start();
        // With the adaptation table invalid, the switch panel stays hidden and the K grid stays in
        // view even after the adaptivity radio is checked and clicked.
        fx->dm->SetParamValid("AdaptationTable", false);
        fx->ctl<QRadioButton>("RadioAdatta")->setChecked(true);
        fx->editor->RadioAdattaClick();
        fx->editor->TabKCoefficientiShow();
        QVERIFY(fx->ctl<QWidget>("PanelSwitchMappa")->isHidden());
        QVERIFY(!fx->grid("DrawGridK")->isHidden());
        QVERIFY(fx->grid("DrawGridAdatta")->isHidden());

        // Once the table is valid the switch appears; choosing adaptivity hides the K grid and its
        // colour check box.
        fx->dm->SetParamValid("AdaptationTable", true);
        fx->editor->TabKCoefficientiShow();
        QVERIFY(!fx->ctl<QWidget>("PanelSwitchMappa")->isHidden());
        QCOMPARE(fx->grid("DrawGridAdatta")->ColCount(), 7);
        fx->editor->RadioAdattaClick();
        QVERIFY(fx->grid("DrawGridK")->isHidden());
        QVERIFY(fx->ctl<QWidget>("CheckColor")->isHidden());

        // Mode 0 keeps a negative value.
        fx->grid("DrawGridAdatta")->SetSelection(cells(1, 1, 2, 1));
        fx->answerCell("-7", ModeAbsolute);
        fx->editor->EditAdaptivityMap();
        QCOMPARE(fx->dm->GetAdaptCell(0, 0), -7);
        QCOMPARE(fx->dm->GetAdaptCell(0, 1), -7);
    }

    // Laid out for the window, each map grid shows every one of its cells whole, from its first
    // row and column.
    void gridsShowEveryCell_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *g : {"DrawGridK", "DrawGridAdatta", "DrawGridEmissioni", "DrawGridTempGas", "DrawGridTempRid"})
            QTest::newRow(g) << g;
    }
    void gridsShowEveryCell()
    {
        QFETCH(QString, name);
        start();
        // Lays the grids out for the window's current size before the cells are measured.
        fx->editor->FormResize();
        fx->editor->TabKCoefficientiShow();
        auto *g = fx->grid(name.toLatin1().constData());
        // The first scrollable row and column must be in view, so the grid is not scrolled.
        QCOMPARE(g->TopRow(), g->FixedRows());
        QCOMPARE(g->LeftCol(), g->FixedCols());
        // The last cell must have a size and lie whole inside the grid's contents.
        const QRect last = g->cellRect(g->ColCount() - 1, g->RowCount() - 1);
        QVERIFY(!last.isEmpty());
        QVERIFY2(g->contentsRect().contains(last),
                 qPrintable(QStringLiteral("last cell %1,%2 %3x%4 outside %5x%6")
                                .arg(last.x())
                                .arg(last.y())
                                .arg(last.width())
                                .arg(last.height())
                                .arg(g->contentsRect().width())
                                .arg(g->contentsRect().height())));
    }

    void lambdaTargets()
    {
        start();
        auto *g = fx->grid("DrawGridEmissioni");
        // The lambda type is unsigned, so the typed -0,5 is stored as 0.5, within 0.02.
        QVERIFY(!fx->dm->IsLambdaTypeSigned());
        // Row 1: the one-row table; row 3: row 1 of the table by pressure.
        g->setCurrent(2, 1);
        config::CellDialogSeen seen;
        fx->answerCell("-0,5", ModeAbsolute, true, &seen);
        fx->editor->EditEmissionMapSelection();
        QVERIFY(seen.realMode);
        QVERIFY(qAbs(fx->dm->GetLambdaTarget(1) - 0.5) < 0.02);
        // Column 3 of row 3 is entry 2 of the table's row 1.
        g->setCurrent(3, 3);
        fx->answerCell("1,000", ModeAbsolute);
        fx->editor->EditEmissionMapSelection();
        QVERIFY(qAbs(fx->dm->GetLambdaTargetRow(1, 2) - 1.0) < 0.02);
    }

    void temperatureCorrections()
    {
        start();
        auto *g = fx->grid("DrawGridTempGas");
        // Correction row: absolute 5 stores 105; percent 10 on raw 110 stores 121.
        g->setCurrent(3, 1);
        fx->answerCell("5", ModeAbsolute);
        fx->editor->EditGasTempCorrections();
        QCOMPARE(fx->dm->GetGasTempCorrection(5), 105);
        // A known base for the percent case: 110 plus 10 percent is 121.
        fx->dm->SetGasTempCorrection(5, 110);
        fx->answerCell("10", ModePercent);
        fx->editor->EditGasTempCorrections();
        QCOMPARE(fx->dm->GetGasTempCorrection(5), 121);
        // "Oltre" opens nothing.
        g->setCurrent(8, 0);
        fx->editor->EditGasTempCorrections();
        QCOMPARE(fx->dialogs.shown(), 2);
        // A breakpoint not strictly between its neighbours stays as it is.
        const int before = fx->dm->GetGasTempCorrPoint(5);
        // Typing point 6's own value is not strictly between the neighbours, so point 5 keeps its
        // value.
        g->setCurrent(3, 0);
        fx->answerCell(QString::number(fx->dm->GetGasTempCorrPoint(6)), ModeAbsolute);
        fx->editor->EditGasTempCorrections();
        QCOMPARE(fx->dm->GetGasTempCorrPoint(5), before);
    }
};

// Runs each private slot as a test, with init() and cleanup() around every one.
QTEST_MAIN(TestMapGrids)
#include "tst_mapgrids.moc"
