/*
 * Qt Test cases for TKeyComboBox's keyboard, mouse and wheel handling, as seen by a window's
 * handlers. A Window helper builds a four-item combo box and a TNumericEdit, writes the changed
 * and keyPressed signals into a log and focuses the combo through a real focus change. press()
 * sends named keys or typed text to wherever a keyboard would deliver them. Each case compares the
 * log, the current index and the dropped-down state, which fixes the rules: Enter opens the list
 * and confirms, Esc goes back to the last confirmed index, and a change made while the list is
 * closed is confirmed at once.
 */
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using kit::TKeyComboBox;

namespace {

// A window with the combo box under test (items A, B, C, D) and an input after it. The log
// records what the window's handlers see, in order: "change:<index>" and
// "enter:<open|closed>:<index>".
struct Window {
    QWidget window;
    // Owned by the window through its Qt parent, so a case may delete it early without the Window
    // destructor deleting it twice.
    TKeyComboBox *combo;
    // A second input, used as a focus target and as the combo's next control.
    kit::TNumericEdit *other;
    QStringList log;

    Window()
    {
        combo = new TKeyComboBox(&window);
        combo->setObjectName(QStringLiteral("ComboUnderTest"));
        combo->addItem(QStringLiteral("Alpha"), 10);
        combo->addItem(QStringLiteral("Bravo"), 20);
        combo->addItem(QStringLiteral("Charlie"), 30);
        combo->addItem(QStringLiteral("Delta"), 40);
        combo->setGeometry(10, 10, 120, 24);
        other = new kit::TNumericEdit(&window);
        other->setGeometry(10, 50, 100, 24);
        window.resize(200, 100);
        // The combo is the connection's context, so the lambda stops being called once the combo
        // is destroyed, for example in enterHandlerMayFreeTheInput.
        QObject::connect(combo, &TKeyComboBox::changed, combo,
                         [this](int index) { log << QStringLiteral("change:%1").arg(index); });
        // Only Enter is logged, and DroppedDown and currentIndex are read when the signal fires,
        // so the log shows the state the combo left after handling that key.
        QObject::connect(combo, &TKeyComboBox::keyPressed, combo, [this](QChar key) {
            if (key == kit::KeyEnter)
                log << QStringLiteral("enter:%1:%2")
                           .arg(combo->DroppedDown() ? "open" : "closed")
                           .arg(combo->currentIndex());
        });
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active: focus events will not arrive");
        // Focusing the other input first makes the combo's focus a real change, as Tab would
        // produce.
        other->setFocus(Qt::TabFocusReason);
        combo->setFocus(Qt::TabFocusReason);
    }

    // Keys go where a keyboard would send them: to the list while it is open.
    QWidget *keyTarget() const { return combo->DroppedDown() ? static_cast<QWidget *>(combo->view()) : combo; }

    void press(const QString &keys)
    {
        for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Maps the words used in the data tables to Qt keys; "Enter" sends Key_Return.
            static const QHash<QString, Qt::Key> named{{"Enter", Qt::Key_Return},  {"Esc", Qt::Key_Escape},
                                                       {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                                       {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                                       {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp},
                                                       {"Home", Qt::Key_Home},     {"End", Qt::Key_End}};
            // The target is looked up again for each word, because an earlier Enter may have
            // opened or closed the list.
            if (named.contains(k))
                QTest::keyClick(keyTarget(), named.value(k));
            else
                QTest::keyClicks(keyTarget(), k);
        }
    }
};

} // namespace

class TestKeyComboBox : public QObject {
    Q_OBJECT
private slots:
    void initialState()
    {
        TKeyComboBox c;
        QCOMPARE(c.property("DataCode").toInt(), -1);
        QCOMPARE(c.property("DataIndex").toInt(), -1);
        QCOMPARE(c.property("MoveFocus").toBool(), true);
        QCOMPARE(c.SavedIndex(), 0);
        QVERIFY(!c.DroppedDown());
    }

    // Key sequences from a list showing item `start`, with what the window sees.
    void keyboard_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("seen");
        // Trace: Enter opens the list at 0, each Down changes the index at once (1, then 2), and
        // the closing Enter is logged with the list closed at index 2.
        QTest::newRow("Enter Down Down Enter") << 0 << "Enter Down Down Enter" << 2 << false
                                               << QStringList{"enter:open:0", "change:1", "change:2", "enter:closed:2"};
        // Esc restores index 0 without logging a change back to 0, so the window's last change
        // entry, 1, is not what the combo shows.
        QTest::newRow("Enter Down Esc restores")
            << 0 << "Enter Down Esc" << 0 << false << QStringList{"enter:open:0", "change:1"};
        QTest::newRow("Up on the first item wraps")
            << 0 << "Enter Up" << 3 << true << QStringList{"enter:open:0", "change:3"};
        QTest::newRow("Down on the last item wraps")
            << 3 << "Enter Down" << 0 << true << QStringList{"enter:open:3", "change:0"};
        // Closed and without a next control, Down neither moves the focus nor steps through the
        // items.
        QTest::newRow("Down closed without next: nothing") << 1 << "Down" << 1 << false << QStringList{};
        QTest::newRow("Left and Right never change")
            << 1 << "Left Right Enter Left Right" << 1 << true << QStringList{"enter:open:1"};
        QTest::newRow("Page keys closed: nothing") << 1 << "PgDn PgUp" << 1 << false << QStringList{};
        QTest::newRow("End in the open list")
            << 0 << "Enter End Enter" << 3 << false << QStringList{"enter:open:0", "change:3", "enter:closed:3"};
        // A change while the list is closed is followed at once by an Enter for the window, as if
        // the person had confirmed it.
        QTest::newRow("type-ahead while closed confirms")
            << 0 << "C" << 2 << false << QStringList{"change:2", "enter:closed:2"};
        QTest::newRow("type-ahead in the open list")
            << 0 << "Enter C Enter" << 2 << false << QStringList{"enter:open:0", "change:2", "enter:closed:2"};
        QTest::newRow("Home while closed confirms")
            << 2 << "Home" << 0 << false << QStringList{"change:0", "enter:closed:0"};
        // keyPressed still fires for Esc here, but the log only records Enter;
        // escClosingTheListGoesNoFurther counts it.
        QTest::newRow("Esc while closed: nothing") << 2 << "Esc" << 2 << false << QStringList{};
    }
    void keyboard()
    {
        QFETCH(int, start);
        QFETCH(QString, keys);
        QFETCH(int, index);
        QFETCH(bool, open);
        QFETCH(QStringList, seen);
        Window w;
        w.combo->setCurrentIndex(start); // code changes are no choice of the person
        w.press(keys);
        QCOMPARE(w.log, seen);
        QCOMPARE(w.combo->currentIndex(), index);
        QCOMPARE(w.combo->DroppedDown(), open);
        // While the list is open the focus may sit in its view rather than in the combo itself.
        QVERIFY(w.combo->hasFocus() || w.combo->view()->hasFocus());
    }

    void escClosingTheListGoesNoFurther()
    {
        Window w;
        QSignalSpy keys(w.combo, &TKeyComboBox::keyPressed);
        w.press("Enter");
        keys.clear();
        w.press("Esc");
        QVERIFY(!w.combo->DroppedDown());
        // The Esc that closes the list is used up there and never reaches the window.
        QCOMPARE(keys.size(), 0);
        w.press("Esc");
        // With the list already closed, Esc is passed on to the window as kit::KeyEscape.
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.at(0).at(0).value<QChar>(), kit::KeyEscape);
    }

    // A window may close, and free the input (deleteLater), from its Enter handler.
    void enterHandlerMayFreeTheInput()
    {
        Window w;
        QPointer<TKeyComboBox> combo(w.combo);
        // Runs beside the Window helper's own handler, and only when the Enter arrives with the
        // list closed.
        connect(w.combo, &TKeyComboBox::keyPressed, w.combo, [&combo](QChar key) {
            if (key == kit::KeyEnter && !combo->DroppedDown())
                combo->deleteLater();
        });
        w.press("C"); // a change while closed hands on Enter
        // Processes the pending deleteLater now instead of waiting for an event loop, so the combo
        // must survive freeing itself from its own signal.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(combo.isNull());
    }

    void anEmptyListOpensNothing()
    {
        Window w;
        // With no items the index is -1, and neither Enter nor Down may open the list or select
        // anything.
        w.combo->clear();
        w.press("Enter Down Enter Esc");
        QVERIFY(!w.combo->DroppedDown());
        QCOMPARE(w.combo->currentIndex(), -1);
    }

    void aChangeWhileClosedTakesTheNewSavedIndex()
    {
        Window w;
        w.press("C");
        QCOMPARE(w.combo->SavedIndex(), 2);
        w.press("Enter Down Esc"); // Esc returns to the confirmed choice, not to the first
        QCOMPARE(w.combo->currentIndex(), 2);
    }

    void aClickInTheListConfirmsAChangedChoice_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("other item") << 2 << QStringList{"enter:open:0", "change:2", "enter:closed:2"};
        // Clicking the item already shown closes the list without a change, so no confirming Enter
        // reaches the window.
        QTest::newRow("same item") << 0 << QStringList{"enter:open:0"};
    }
    void aClickInTheListConfirmsAChangedChoice()
    {
        QFETCH(int, clicked);
        QFETCH(QStringList, seen);
        Window w;
        w.press("Enter");
        QVERIFY(w.combo->DroppedDown());
        // The list ignores a release that follows its opening too closely.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QAbstractItemView *list = w.combo->view();
        // The click point is the centre of the item's rectangle in the list view, so the click
        // hits that row.
        const QRect item = list->visualRect(w.combo->model()->index(clicked, 0));
        QTest::mouseMove(list->viewport(), item.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QVERIFY(!w.combo->DroppedDown());
        QCOMPARE(w.combo->currentIndex(), clicked);
        QCOMPARE(w.log, seen);
    }

    void upAndDownMoveAlongTheChainWhileClosed()
    {
        Window w;
        auto *before = new kit::TNumericEdit(&w.window);
        before->show();
        w.combo->SetNextControl(w.other);
        w.combo->SetPrevControl(before);
        w.press("Down");
        QVERIFY(w.other->hasFocus());
        w.combo->setFocus(Qt::TabFocusReason);
        w.press("Up");
        QVERIFY(before->hasFocus());
        // Moving along the chain leaves the choice untouched.
        QCOMPARE(w.combo->currentIndex(), 0);
    }

    void theWheelChangesOnlyTheFocusedInput()
    {
        Window w;
        const auto wheel = [&w] {
            const QPointF at(20, 10);
            // An angle delta of -120 is one notch of a standard wheel turned down, which moves the
            // index forward by one.
            QWheelEvent e(at, w.combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.combo, &e);
        };
        w.other->setFocus(Qt::TabFocusReason);
        // The combo is not focused here, so the wheel must neither change the index nor log
        // anything.
        wheel();
        QCOMPARE(w.combo->currentIndex(), 0);
        QVERIFY(w.log.isEmpty());
        w.combo->setFocus(Qt::TabFocusReason);
        wheel();
        QCOMPARE(w.combo->currentIndex(), 1);
        // A wheel change is confirmed like any change while the list is closed.
        QCOMPARE(w.log, (QStringList{"change:1", "enter:closed:1"}));
    }

    void theOpenListIsNoLeaving()
    {
        Window w;
        QSignalSpy entered(w.combo, &TKeyComboBox::entered);
        QSignalSpy exited(w.combo, &TKeyComboBox::exited);
        w.press("Enter Down");
        QVERIFY(w.combo->DroppedDown());
        w.press("Enter");
        // Focus moving between the combo and its open list counts neither as leaving nor as
        // entering the input.
        QCOMPARE(exited.size(), 0);
        QCOMPARE(entered.size(), 0);
        w.press("Enter Esc"); // Esc still returns to the choice confirmed before
        QCOMPARE(w.combo->currentIndex(), 1);
        w.other->setFocus(Qt::TabFocusReason);
        // Only the real move to the other input reports exited.
        QCOMPARE(exited.size(), 1);
    }
};

QTEST_MAIN(TestKeyComboBox)
#include "tst_keycombobox.moc"
