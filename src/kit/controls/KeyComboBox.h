#pragma once
// TKeyComboBox: the drop-down choice list of the windows, driven from the keyboard.
//
// Enter opens the list when the input thinks it is closed and closes it when it thinks it is
// open; either way keyPressed(KeyEnter) then reaches the window, which acts on it while the list
// is closed (DroppedDown() false), so it runs once per confirmed choice. A choice that the person
// changes while the list is closed (type-ahead, Home, End, the mouse wheel over the focused
// input, a click in the list, which closes it first) raises changed() and then the same Enter by
// itself. Esc while the list is open closes it and returns to the item chosen before (and goes no
// further); while the list is closed Esc goes on to the window. While the
// list is open Up and Down move the choice and wrap around its ends; while it is closed they move
// the focus along the chain of inputs. Left and Right never change the choice; Page Up and Page
// Down do nothing while the list is closed.
//
// Enter from a change may arrive while the platform's own key, wheel or list handling is still
// running: a handler that frees the input must use deleteLater().
//
// Changes made by code (setCurrentIndex) raise neither changed() nor Enter. Each item may carry
// an integer code as its item data. DataCode and DataIndex (-1 = none) are for the window's use;
// MoveFocus is kept only. GUI thread only.

#include "kit/controls/InputCompanions.h"
#include "kit/controls/Keys.h"

#include <QComboBox>

namespace kit {

class TKeyComboBox : public CompanionInput<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(bool MoveFocus READ MoveFocus WRITE SetMoveFocus)
    Q_PROPERTY(bool DroppedDown READ DroppedDown)
    KIT_COMPANION_INPUT_PROPERTIES
public:
    explicit TKeyComboBox(QWidget *parent = nullptr);
    ~TKeyComboBox() override;

    // Whether the drop-down list is open now.
    bool DroppedDown() const { return m_popupShown; }
    // The item that Esc returns to while the list is open.
    int SavedIndex() const { return m_savedIndex; }
    // The code attached to an item (its item data as an integer; 0 when it has none).
    int itemCode(int index) const { return itemData(index).toInt(); }

    bool MoveFocus() const { return m_moveFocus; }
    void SetMoveFocus(bool on) { m_moveFocus = on; }

    void showPopup() override;
    void hidePopup() override;

signals:
    // The person changed the choice (before the Enter that a change while closed produces).
    void changed(int index);
    // Every key press that reaches the input (Enter as KeyEnter), after it opened or closed
    // the list.
    void keyPressed(QChar key);
    // The input received or lost the focus within its window.
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void handleKey(QKeyEvent *e);
    void doKeyPress(QChar key, QKeyEvent *e);
    void userActivated(int index);
    void change();
    void choose(int index);
    void watchList();

    bool m_moveFocus = true;
    int m_savedIndex = 0;
    bool m_listOpen = false;   // the input's own record of the list
    bool m_popupShown = false; // the list as it really is
    bool m_entered = false;    // the input holds the focus of its window
    bool m_openingList = false;
    bool m_listChoicePending = false;
    int m_indexAtPopup = -1;
    QPointer<QObject> m_watchedView;
    QPointer<QObject> m_watchedPopup;
};

} // namespace kit
