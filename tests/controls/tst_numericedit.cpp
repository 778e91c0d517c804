/*
 * Qt Test cases for TNumericEdit and the kit::numbertext helpers it uses: rounding to a step,
 * formatting and parsing numbers under a locale, the per-key character filter, and what Enter, Esc
 * and losing the focus do with typed text. The pure helpers are checked through data tables alone.
 * Widget cases build a Window whose locale the edit inherits, with the focus first on a second
 * edit, so focusing the edit under test is a real focus change that selects its whole text.
 * keyPressed is spied on to see which keys reach the window's handler. LastValue is the last
 * confirmed number, which Esc, invalid text and GetValue fall back to.
 */
#include "kit/controls/NumberText.h"
#include "kit/controls/NumericEdit.h"

#include "TypedKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using kit::TNumericEdit;
namespace nt = kit::numbertext;

namespace {

// Fixed locales, so the expected texts do not depend on the machine's own locale settings.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale Italian(QLocale::Italian, QLocale::Italy);

// A window with the edit under test and a second input after it in the chain.
struct Window {
    QWidget window;
    TNumericEdit *edit;
    TNumericEdit *next;

    // The locale is set on the window, and Qt passes a widget's locale on to its children, so both
    // edits format and filter with it.
    explicit Window(const QLocale &locale = English)
    {
        window.setLocale(locale);
        edit = new TNumericEdit(&window);
        edit->setObjectName(QStringLiteral("EditUnderTest"));
        edit->setGeometry(10, 10, 100, 24);
        next = new TNumericEdit(&window);
        next->setGeometry(10, 50, 100, 24);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active: focus events will not arrive");
        // The existing comment holds: the edit under test has no focus until focus() gives it one.
        next->setFocus(Qt::TabFocusReason); // the edit starts without the focus
    }

    // Focus the edit as the keyboard would: its text gets selected whole.
    void focus()
    {
        edit->setFocus(Qt::TabFocusReason);
        QVERIFY(edit->hasFocus());
    }
};

} // namespace

class TestNumericEdit : public QObject {
    Q_OBJECT
private slots:
    void roundsToTheNearestStepTieUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expected");
        // 1.3 / 0.5 = 2.6 rounds to 3, giving 1.5; for 1.2 the quotient 2.4 rounds to 2, giving
        // 1.0.
        QTest::newRow("1.3 by 0.5") << 1.3 << 0.5 << 1.5;
        QTest::newRow("1.2 by 0.5") << 1.2 << 0.5 << 1.0;
        QTest::newRow("tie 1.25 goes up") << 1.25 << 0.5 << 1.5;
        // -1.25 / 0.5 = -2.5 is a tie, and going up means towards plus infinity, so it becomes -2
        // and the result is -1.0.
        QTest::newRow("tie -1.25 goes up") << -1.25 << 0.5 << -1.0;
        QTest::newRow("10.3 by 0.5") << 10.3 << 0.5 << 10.5;
        QTest::newRow("step 0 keeps") << 7.123 << 0.0 << 7.123;
        QTest::newRow("whole steps") << 349.5 << 1.0 << 350.0;
        // 1e308 / 1e-10 overflows to infinity, so the value is returned unchanged instead of a
        // rounded one.
        QTest::newRow("overflowing quotient keeps") << 1e308 << 1e-10 << 1e308;
    }
    void roundsToTheNearestStepTieUp()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(double, expected);
        QCOMPARE(nt::roundToStep(value, step), expected);
    }

    void formatsAndReadsNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("italian");
        QTest::addColumn<QString>("text");
        QTest::newRow("exponent below 1e-4") << 1e-5 << false << "1E-5";
        QTest::newRow("fixed from 1e-4") << 0.0001 << false << "0.0001";
        // 0.1 + 0.2 is not exactly 0.3, but it prints with at most 15 significant digits as "0.3",
        // and reads back only within QCOMPARE's fuzzy comparison of doubles.
        QTest::newRow("shortest form") << 0.1 + 0.2 << false << "0.3";
        QTest::newRow("15 digits") << 123456789012345.0 << false << "123456789012345";
        // 123456789012345 is below 1e15 and stays in fixed notation, while 1.5e20 switches to an
        // exponent.
        QTest::newRow("exponent from 1e15") << 1.5e20 << false << "1.5E20";
        QTest::newRow("italian separator") << -2.5 << true << "-2,5";
        QTest::newRow("no negative zero") << -0.0 << false << "0";
    }
    void formatsAndReadsNumbers()
    {
        QFETCH(double, value);
        QFETCH(bool, italian);
        QFETCH(QString, text);
        const QLocale &locale = italian ? Italian : English;
        QCOMPARE(nt::formatNumber(value, locale), text);
        const auto back = nt::parseNumber(text, locale);
        QVERIFY(back.has_value());
        // A zero value is expected to read back as plain 0.0, which also covers the -0.0 row that
        // prints as "0".
        QCOMPARE(*back, value == 0.0 ? 0.0 : value);
    }

    void refusesTextThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("italian");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("lone minus") << "-" << false;
        QTest::newRow("letters") << "12a" << false;
        QTest::newRow("dot under italian") << "1.5" << true;
        QTest::newRow("two separators") << "1.2.3" << false;
        // 400 nines lie far beyond the largest double, so parsing must report no value rather than
        // infinity.
        QTest::newRow("overflow") << QString(400, QLatin1Char('9')) << false;
    }
    void refusesTextThatIsNoNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, italian);
        QVERIFY(!nt::parseNumber(text, italian ? Italian : English).has_value());
    }

    void initialState()
    {
        TNumericEdit edit;
        QCOMPARE(edit.text(), QStringLiteral("0"));
        QCOMPARE(edit.LastValue(), 0.0);
        QCOMPARE(edit.property("DataCode").toInt(), -1);
        QCOMPARE(edit.property("DataIndex").toInt(), -1);
        QCOMPARE(edit.property("Validation").toBool(), true);
        QCOMPARE(edit.property("DisableLimit").toBool(), false);
        QCOMPARE(edit.property("Precision").toDouble(), 0.0);
    }

    // What the character filter lets through, typed over the whole selected text.
    void filtersCharacters_data()
    {
        QTest::addColumn<bool>("italian");
        QTest::addColumn<double>("precision");
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<bool>("disableLimit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("step 1: no separator") << false << 1.0 << 0.0 << 0.0 << false << "0"
                                              << "1.5"
                                              << "15";
        QTest::newRow("step 0.5: one separator") << false << 0.5 << 0.0 << 0.0 << false << "0"
                                                 << "1.5.2"
                                                 << "1.52";
        QTest::newRow("step 0: decimals") << false << 0.0 << 0.0 << 0.0 << false << "0"
                                          << "2.5"
                                          << "2.5";
        QTest::newRow("step 1E-5: decimals") << false << 1e-5 << 0.0 << 0.0 << false << "0"
                                             << "0.5"
                                             << "0.5";
        QTest::newRow("italian: dot types comma") << true << 0.01 << 0.0 << 0.0 << false << "0"
                                                  << "1.5"
                                                  << "1,5";
        QTest::newRow("italian: second comma refused") << true << 0.01 << 0.0 << 0.0 << false << "0"
                                                       << "1,5,3"
                                                       << "1,53";
        QTest::newRow("english: comma types dot") << false << 0.01 << 0.0 << 0.0 << false << "0"
                                                  << "3,2"
                                                  << "3.2";
        QTest::newRow("selection holds the separator") << true << 0.01 << 0.0 << 0.0 << false << "1,5"
                                                       << ",7"
                                                       << ",7";
        QTest::newRow("min 0 max 100: no minus") << false << 0.0 << 0.0 << 100.0 << false << "0"
                                                 << "-5"
                                                 << "5";
        QTest::newRow("both limits 0: minus") << false << 0.0 << 0.0 << 0.0 << false << "0"
                                              << "-5"
                                              << "-5";
        QTest::newRow("minus only at the start") << false << 0.0 << 0.0 << 0.0 << false << "0"
                                                 << "5-"
                                                 << "5";
        QTest::newRow("one minus") << false << 0.0 << 0.0 << 0.0 << false << "0"
                                   << "--5"
                                   << "-5";
        QTest::newRow("negative minimum: minus") << false << 0.0 << -10.0 << 10.0 << false << "0"
                                                 << "-3"
                                                 << "-3";
        QTest::newRow("DisableLimit: minus") << false << 0.0 << 0.0 << 100.0 << true << "0"
                                             << "-3"
                                             << "-3";
        QTest::newRow("letters and blanks dropped") << false << 0.0 << 0.0 << 0.0 << false << "0"
                                                    << "a1 b+2e"
                                                    << "12";
    }
    void filtersCharacters()
    {
        QFETCH(bool, italian);
        QFETCH(double, precision);
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(bool, disableLimit);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Window w(italian ? Italian : English);
        TNumericEdit *e = w.edit;
        e->SetPrecision(precision);
        // Index 1 sets the maximum and index 2 the minimum, and the limits may never cross. With a
        // negative minimum it goes first (-10 against the default maximum 0, then 10); otherwise
        // the maximum goes first so that the minimum does not exceed it.
        e->SetLimit(minValue < 0 ? 2 : 1, minValue < 0 ? minValue : maxValue);
        e->SetLimit(minValue < 0 ? 1 : 2, minValue < 0 ? maxValue : minValue);
        QCOMPARE(e->MinValue(), minValue);
        QCOMPARE(e->MaxValue(), maxValue);
        e->SetDisableLimit(disableLimit);
        e->setText(start);
        w.focus();
        QCOMPARE(e->selectedText(), start);
        QSignalSpy seen(e, &TNumericEdit::keyPressed);
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), expected);
        // The window's handler sees exactly the characters that got through.
        QString passed;
        // keyPressed is expected once for each character that got in and carries the character as
        // inserted, so under Italian a typed point is reported as a comma.
        for (const auto &args : seen)
            passed += args.at(0).value<QChar>();
        QCOMPARE(passed, expected);
    }

    // The separator keys under the user's locale: its decimal separator types itself, its
    // thousands separator types the decimal one, and a point or comma that is neither is dropped.
    void separatorKeysFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<double>("value");
        QTest::newRow("en_US: point") << "en_US" << "1.5" << "1.5" << 1.5;
        QTest::newRow("en_US: comma between thousands") << "en_US" << "1,5" << "1.5" << 1.5;
        QTest::newRow("it_IT: comma") << "it_IT" << "1,5" << "1,5" << 1.5;
        QTest::newRow("it_IT: point between thousands") << "it_IT" << "1.5" << "1,5" << 1.5;
        QTest::newRow("pl_PL: comma") << "pl_PL" << "1,5" << "1,5" << 1.5;
        QTest::newRow("pl_PL: space between thousands") << "pl_PL" << QStringLiteral("1\u00A05") << "1,5" << 1.5;
        // Polish uses neither a point nor a comma as its thousands separator, so the point is
        // dropped and the text reads 15.
        QTest::newRow("pl_PL: point is neither") << "pl_PL" << "1.5" << "15" << 15.0;
        QTest::newRow("de_CH: point") << "de_CH" << "1.5" << "1.5" << 1.5;
        QTest::newRow("de_CH: apostrophe between thousands") << "de_CH" << QStringLiteral("1\u20195") << "1.5" << 1.5;
        QTest::newRow("de_CH: comma is neither") << "de_CH" << "1,5" << "15" << 15.0;
    }
    void separatorKeysFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(double, value);
        Window w{QLocale(locale)};
        w.edit->SetPrecision(0.01);
        w.edit->setText(QStringLiteral("0"));
        w.focus();
        typeKeys(w.edit, typed);
        QCOMPARE(w.edit->text(), expected);
        // The shown text must parse back under the same locale to the expected number.
        QCOMPARE(nt::parseNumber(w.edit->text(), QLocale(locale)), std::optional<double>(value));
    }

    void clipboardShortcutsAreDropped()
    {
        Window w;
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        w.focus();
        QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(w.edit, Qt::Key_X, Qt::ControlModifier);
        // Neither the paste nor the cut shortcut may touch the text, which stays the initial "0".
        QCOMPARE(w.edit->text(), QStringLiteral("0"));
    }

    // Ctrl+A selects the whole text, so the next number replaces it; the clipboard keys stay
    // dropped. "Soglia giri per il cambio" (step 50, 400-3000) holding 2100, entered with the
    // mouse (nothing selected, caret at the end).
    void selectAllThenType_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::newRow("Ctrl+A, 1700") << QStringList{"^A", "1700", "Enter"} << "1700" << 1700.0;
        // Appending gives "21001700", which is clamped to the maximum 3000.
        QTest::newRow("1700 without Ctrl+A adds on") << QStringList{"1700", "Enter"} << "3000" << 3000.0;
        // 1234 / 50 = 24.68 rounds to 25 steps, giving 1250.
        QTest::newRow("Ctrl+A, Backspace, 1234") << QStringList{"^A", "Backspace", "1234", "Enter"} << "1250" << 1250.0;
        // The paste is dropped, so the text is "5"; 5 / 50 = 0.1 rounds to 0, and the clamp raises
        // 0 to the minimum 400.
        QTest::newRow("Ctrl+A, Ctrl+V dropped, 5") << QStringList{"^A", "^V", "5", "Enter"} << "400" << 400.0;
        // Ctrl+X cuts nothing, so Enter confirms the unchanged 2100.
        QTest::newRow("Ctrl+X after Ctrl+A dropped") << QStringList{"^A", "^X", "Enter"} << "2100" << 2100.0;
    }
    void selectAllThenType()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QApplication::clipboard()->setText(QStringLiteral("99"));
        Window w;
        TNumericEdit *e = w.edit;
        // Limits are set maximum first: a minimum of 400 is refused while the maximum is still 0.
        e->SetPrecision(50);
        e->SetMaxValue(3000);
        e->SetMinValue(400);
        e->SetValue(2100);
        // A mouse-reason focus does not select the text, and the deselect and caret move below
        // also remove any selection left from the earlier focus.
        e->setFocus(Qt::MouseFocusReason);
        QVERIFY(e->hasFocus());
        e->deselect();
        e->end(false);
        for (const QString &k : keys) {
            if (k == QLatin1String("^A"))
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            else if (k == QLatin1String("^V"))
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            else if (k == QLatin1String("^X"))
                QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
            else if (k == QLatin1String("Backspace"))
                QTest::keyClick(e, Qt::Key_Backspace);
            else if (k == QLatin1String("Enter"))
                QTest::keyClick(e, Qt::Key_Return);
            else
                QTest::keyClicks(e, k);
        }
        QCOMPARE(e->text(), shown);
        QCOMPARE(e->LastValue(), value);
    }

    void backspaceAndDeleteEdit()
    {
        Window w;
        w.focus();
        // Typing over the whole selected "0" leaves "123".
        QTest::keyClicks(w.edit, "123");
        QSignalSpy seen(w.edit, &TNumericEdit::keyPressed);
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        QCOMPARE(w.edit->text(), QStringLiteral("12"));
        QCOMPARE(seen.size(), 1);
        // Backspace is reported to the window as kit::KeyBackspace.
        QCOMPARE(seen.at(0).at(0).value<QChar>(), kit::KeyBackspace);
        QTest::keyClick(w.edit, Qt::Key_Home);
        QTest::keyClick(w.edit, Qt::Key_Delete);
        // Delete at the start removes the "1" of "12".
        QCOMPARE(w.edit->text(), QStringLiteral("2"));
    }

    // Enter: round to the step (a tie going up), then clamp; the window sees Enter afterwards.
    void enterRoundsThenClamps_data()
    {
        QTest::addColumn<double>("precision");
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<double>("last");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("lastAfter");
        // 10.3 rounds up to 10.5, which is then clamped to 10.2 even though 10.2 is not a multiple
        // of 0.5.
        QTest::newRow("rounded before the clamp") << 0.5 << 0.0 << 10.2 << 0.0 << "10.3"
                                                  << "10.2" << 10.2;
        QTest::newRow("below the minimum") << 0.0 << 200.0 << 8000.0 << 200.0 << "50"
                                           << "200" << 200.0;
        QTest::newRow("above the maximum") << 0.0 << 200.0 << 8000.0 << 200.0 << "9000"
                                           << "8000" << 8000.0;
        QTest::newRow("inside the range") << 0.0 << 200.0 << 8000.0 << 200.0 << "350"
                                          << "350" << 350.0;
        QTest::newRow("tie goes up") << 0.5 << 0.0 << 0.0 << 0.0 << "1.25"
                                     << "1.5" << 1.5;
        QTest::newRow("negative tie goes up") << 0.5 << 0.0 << 0.0 << 0.0 << "-1.25"
                                              << "-1" << -1.0;
        QTest::newRow("nearer multiple") << 0.5 << 0.0 << 0.0 << 0.0 << "1.2"
                                         << "1" << 1.0;
        QTest::newRow("DisableLimit: no clamp") << 0.0 << 0.0 << 100.0 << 0.0 << "500"
                                                << "500" << 500.0;
        // A lone minus is no number, so Enter falls back to the last value 3.
        QTest::newRow("lone minus: last value") << 1.0 << -10.0 << 10.0 << 3.0 << "-"
                                                << "3" << 3.0;
        // Empty text falls back to the last value 50, which the clamp raises to the minimum 100.
        QTest::newRow("empty: last value clamped") << 0.0 << 100.0 << 200.0 << 50.0 << ""
                                                   << "100" << 100.0;
    }
    void enterRoundsThenClamps()
    {
        QFETCH(double, precision);
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(double, last);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, lastAfter);
        Window w;
        TNumericEdit *e = w.edit;
        e->SetPrecision(precision);
        // Maximum before minimum, because the limits may never cross.
        e->SetMaxValue(maxValue);
        e->SetMinValue(minValue);
        // DisableLimit is switched on only for rows whose tag starts with "DisableLimit".
        e->SetDisableLimit(QByteArray(QTest::currentDataTag()).startsWith("DisableLimit"));
        e->SetValue(last);
        w.focus();
        QTest::keyClick(e, Qt::Key_Backspace); // clears the selected text
        QTest::keyClicks(e, typed);
        QString textAtEnter;
        // Connected only after typing, so it records the text at the moment the Enter signal is
        // sent, which must already be rounded and clamped.
        connect(e, &TNumericEdit::keyPressed, e, [&](QChar key) {
            if (key == kit::KeyEnter)
                textAtEnter = e->text();
        });
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(textAtEnter, shown);
        QCOMPARE(e->text(), shown);
        QCOMPARE(e->LastValue(), lastAfter);
    }

    void enterMovesAlongTheChainOrSelects()
    {
        Window w;
        w.focus();
        QTest::keyClicks(w.edit, "42");
        // Key_Enter, the keypad key, confirms like Key_Return.
        QTest::keyClick(w.edit, Qt::Key_Enter);
        QVERIFY(w.edit->hasFocus()); // no next control: stays, text selected
        QCOMPARE(w.edit->selectedText(), QStringLiteral("42"));
        w.edit->SetNextControl(w.next);
        QTest::keyClick(w.edit, Qt::Key_Enter);
        QVERIFY(w.next->hasFocus());
        // The next input gets the focus with its whole text selected.
        QCOMPARE(w.next->selectedText(), QStringLiteral("0"));
    }

    // A window may close, and free the input, from its Enter handler.
    void enterHandlerMayFreeTheInput()
    {
        Window w;
        w.edit->SetNextControl(w.next);
        QPointer<TNumericEdit> edit(w.edit);
        connect(w.edit, &TNumericEdit::keyPressed, w.edit, [&edit](QChar key) {
            if (key == kit::KeyEnter)
                delete edit.data();
        });
        w.focus();
        QTest::keyClick(w.edit, Qt::Key_Return);
        QVERIFY(edit.isNull());
    }

    void escRestoresTheLastConfirmedNumber()
    {
        Window w;
        w.edit->SetValue(5);
        w.focus();
        // "77" replaces the selected "5", but is never confirmed.
        QTest::keyClicks(w.edit, "77");
        QTest::keyClick(w.edit, Qt::Key_Escape);
        QCOMPARE(w.edit->text(), QStringLiteral("5"));
        QCOMPARE(w.edit->selectedText(), QStringLiteral("5"));
        QTest::keyClicks(w.edit, "12");
        QTest::keyClick(w.edit, Qt::Key_Enter);
        // Enter kept the focus with "12" selected, so "3" replaces it before Esc brings back 12.
        QTest::keyClicks(w.edit, "3");
        QTest::keyClick(w.edit, Qt::Key_Escape);
        QCOMPARE(w.edit->text(), QStringLiteral("12"));
    }

    void leavingDropsOrTakesUnconfirmedText_data()
    {
        QTest::addColumn<bool>("validation");
        QTest::addColumn<double>("precision");
        QTest::addColumn<QString>("kept");
        // With Validation on, the unconfirmed 9000 is dropped when the focus leaves, and the
        // confirmed 100 comes back.
        QTest::newRow("Validation drops") << true << 0.0 << "100";
        QTest::newRow("no Validation keeps, unclamped") << false << 0.0 << "9000";
        // 9000 / 400 = 22.5 is a tie that goes up to 23 steps, giving 9200, which is kept although
        // it is above the maximum 8000.
        QTest::newRow("no Validation rounds, tie up, unclamped") << false << 400.0 << "9200";
    }
    void leavingDropsOrTakesUnconfirmedText()
    {
        QFETCH(bool, validation);
        QFETCH(double, precision);
        QFETCH(QString, kept);
        Window w;
        w.edit->SetMaxValue(8000);
        w.edit->SetValue(100);
        w.edit->SetPrecision(precision);
        w.edit->SetValidation(validation);
        w.focus();
        QTest::keyClicks(w.edit, "9000");
        w.next->setFocus(Qt::MouseFocusReason);
        QCOMPARE(w.edit->text(), kept);
        QCOMPARE(w.edit->LastValue(), kept.toDouble());
    }

    void focusShowsTheRoundedNumber()
    {
        Window w;
        w.edit->SetPrecision(0.5);
        w.edit->setText(QStringLiteral("2.2"));
        QSignalSpy entered(w.edit, &TNumericEdit::entered);
        w.focus();
        // On focus, "2.2" with step 0.5 is shown rounded: 4.4 steps become 4, that is "2".
        QCOMPARE(w.edit->text(), QStringLiteral("2"));
        QCOMPARE(entered.size(), 1);
    }

    void limitsNeverCross_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minAfter");
        QTest::addColumn<double>("maxAfter");
        // Start: MinValue 20, MaxValue 50.
        QTest::newRow("max below min ignored") << 1 << 10.0 << 20.0 << 50.0;
        QTest::newRow("max equal to min") << 1 << 20.0 << 20.0 << 20.0;
        QTest::newRow("min above max ignored") << 2 << 60.0 << 20.0 << 50.0;
        QTest::newRow("min lowered") << 2 << -5.0 << -5.0 << 50.0;
        QTest::newRow("other index ignored") << 3 << 30.0 << 20.0 << 50.0;
    }
    void limitsNeverCross()
    {
        QFETCH(int, index);
        QFETCH(double, value);
        QFETCH(double, minAfter);
        QFETCH(double, maxAfter);
        TNumericEdit e;
        e.SetMinValue(20); // refused while MaxValue is 0
        QCOMPARE(e.MinValue(), 0.0);
        e.SetMaxValue(50);
        e.SetMinValue(20);
        e.SetLimit(index, value);
        QCOMPARE(e.GetLimit(2), minAfter);
        QCOMPARE(e.GetLimit(1), maxAfter);
        // An index other than 1 or 2 is ignored for writing, and index 7 reads back the minimum.
        QCOMPARE(e.GetLimit(7), minAfter);
    }

    void valueAccessors()
    {
        TNumericEdit e;
        e.setLocale(English); // the texts below use its separator
        e.SetPrecision(0.25);
        e.SetValue(1.3);
        // 1.3 / 0.25 = 5.2 rounds to 5 steps, giving 1.25 both in the text and as LastValue.
        QCOMPARE(e.text(), QStringLiteral("1.25"));
        QCOMPARE(e.LastValue(), 1.25);
        e.setText(QStringLiteral("2.1"));
        // GetValue rounds the text to the step: 2.1 / 0.25 = 8.4 becomes 8 steps, that is 2.0.
        QCOMPARE(e.GetValue(), 2.0);
        e.setText(QStringLiteral("x"));
        QCOMPARE(e.GetValue(), 1.25);  // the last confirmed number, not rounded again
        QCOMPARE(e.GetAsInteger(), 1); // truncated
        e.SetAsInteger(-7);
        QCOMPARE(e.text(), QStringLiteral("-7"));
        QCOMPARE(e.GetAsInteger(), -7);
        // A last number beyond the integer range saturates instead of overflowing.
        e.SetValue(1e20);
        e.setText(QString());
        // Empty text falls back to the last value 1e20, which GetAsInteger turns into the largest
        // int.
        QCOMPARE(e.GetAsInteger(), std::numeric_limits<int>::max());
    }
};

QTEST_MAIN(TestNumericEdit)
#include "tst_numericedit.moc"
