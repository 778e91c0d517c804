/*
 * The drop-down choice list keeps its own record of whether the list is open (m_listOpen) beside
 * the list's real state (m_popupShown), so that Enter toggles the list and reaches the window once
 * per confirmed choice. Keys from the input itself, and from the open list's view through the
 * event filter, all go through handleKey, which sends Enter, Backspace, Esc and printable
 * characters to doKeyPress. A choice the person makes arrives either through choose() or through
 * QComboBox's activated signal and userActivated(). Both end in change(), which emits changed()
 * and, while the list is closed, a self-made Enter. Each signal emission is followed by a QPointer
 * check, because a window's handler may destroy the input.
 */
#include "kit/controls/KeyComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace kit {

TKeyComboBox::TKeyComboBox(QWidget *parent) : CompanionInput(parent)
{
    setEditable(false);
    // The wheel changes the choice of the focused input only; it does not take the focus.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &TKeyComboBox::userActivated);
}

TKeyComboBox::~TKeyComboBox()
{
    // Both members are QPointers, so a filter is removed only from a view or popup that still
    // exists.
    if (m_watchedView)
        m_watchedView->removeEventFilter(this);
    if (m_watchedPopup)
        m_watchedPopup->removeEventFilter(this);
}

void TKeyComboBox::watchList()
{
    QAbstractItemView *list = view();
    // The comparison installs the filter once per view object and again on a view that replaced
    // it.
    if (list && m_watchedView != list) {
        list->installEventFilter(this);
        m_watchedView = list;
    }
    QWidget *popup = list ? list->window() : nullptr;
    // The popup is the view's top-level container. It is watched for Hide so that a list closed by
    // any route clears m_popupShown. When the view has no window of its own, the input itself is
    // not filtered.
    if (popup && popup != this && m_watchedPopup != popup) {
        popup->installEventFilter(this);
        m_watchedPopup = popup;
    }
}

void TKeyComboBox::showPopup()
{
    // This is the baseline for userActivated: a click on the item already chosen is not a change.
    m_indexAtPopup = currentIndex();
    m_listChoicePending = true;
    // While this is set, focusOutEvent ignores the focus moving to the list during
    // QComboBox::showPopup.
    m_openingList = true;
    QComboBox::showPopup();
    m_openingList = false;
    watchList();
    m_popupShown = view() && view()->isVisible();
    // m_listOpen is set only when the list really appeared, so after a refused open the next Enter
    // tries to open it again.
    if (m_popupShown)
        m_listOpen = true;
}

void TKeyComboBox::hidePopup()
{
    QComboBox::hidePopup();
    m_popupShown = view() && view()->isVisible();
    // A click in the list reports its choice right after closing it; any later activation
    // comes from the closed input.
    QPointer<TKeyComboBox> self(this);
    // The self check covers an input destroyed before the timer fires. The m_popupShown check
    // keeps the pending flag of a list that was reopened meanwhile.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_popupShown)
            self->m_listChoicePending = false;
    });
}

void TKeyComboBox::choose(int index)
{
    if (count() == 0)
        return;
    // For example, with 5 items a request for index 7 becomes 4. Asking for the current index does
    // nothing and raises no changed().
    index = std::clamp(index, 0, count() - 1);
    if (index == currentIndex())
        return;
    setCurrentIndex(index);
    // This keeps the list's highlight on the choice, so that the next search, Up or Down continues
    // from it.
    if (m_popupShown && view())
        view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
    change();
}

void TKeyComboBox::userActivated(int index)
{
    bool changedChoice = true;
    // Example: the list opened on index 2; a click on item 2 gives activated(2) and no change,
    // while a click on item 4 raises change(). Activations while no list choice is pending always
    // count.
    if (m_listChoicePending) {
        changedChoice = index != m_indexAtPopup;
        m_listChoicePending = false;
    }
    if (changedChoice)
        change();
}

void TKeyComboBox::change()
{
    QPointer<TKeyComboBox> self(this);
    emit changed(currentIndex());
    // While the list is open, the Enter waits until the person closes it.
    if (!self || m_popupShown)
        return;
    // Claiming the list is open makes doKeyPress take the closing branch. With no popup shown,
    // that branch only emits Enter, and its last line resets m_listOpen to false.
    m_listOpen = true;
    doKeyPress(KeyEnter, nullptr);
}

void TKeyComboBox::doKeyPress(QChar key, QKeyEvent *e)
{
    if (key == KeyEnter) {
        if (!m_listOpen) {
            showPopup();
        } else {
            m_listChoicePending = false;
            if (m_popupShown)
                hidePopup();
        }
        // After an open this records the item that Esc returns to; after a close the confirmed
        // choice becomes the new return point.
        if (m_listOpen)
            m_savedIndex = currentIndex();
    }
    QPointer<TKeyComboBox> self(this);
    emit keyPressed(key);
    if (!self)
        return;
    if (e) {
        // Type-ahead. In the open list this searches the view and takes the highlighted row. In
        // the closed input QComboBox's own handling may emit activated, which leads to a nested
        // change() and Enter, so self is checked again.
        if (m_popupShown) {
            view()->keyboardSearch(e->text());
            const int row = view()->currentIndex().row();
            if (row >= 0)
                choose(row);
        } else {
            QComboBox::keyPressEvent(e);
        }
        if (!self)
            return;
    }
    // Brings the input's record back in line with the real list.
    m_listOpen = m_popupShown;
}

void TKeyComboBox::handleKey(QKeyEvent *e)
{
    const bool alt = e->modifiers() & Qt::AltModifier;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Closing the list consumes Esc; otherwise it goes on, to the window's handler and to
        // a dialog that may close on it.
        if (m_popupShown) {
            hidePopup();
            m_listOpen = false;
            m_listChoicePending = false;
            setCurrentIndex(m_savedIndex);
            e->accept();
        } else {
            // Ignoring the event lets it go on to the parent while the window still gets
            // KeyEscape.
            e->ignore();
            doKeyPress(KeyEscape, nullptr);
        }
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        e->accept();
        if (m_popupShown) {
            // Example: 20 items and maxVisibleItems 10 give a page of 9, so Page Up from index 3
            // asks for -6 and choose() clamps it to 0. With a single item the page is still 1.
            const int page = std::max(1, std::min(count(), maxVisibleItems()) - 1);
            choose(currentIndex() + (e->key() == Qt::Key_PageUp ? -page : page));
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: e->accept(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt+Up/Down carries no printable text, so it falls to the default handling at the end.
        if (alt)
            break;
        e->accept();
        if (m_popupShown) {
            const bool up = e->key() == Qt::Key_Up;
            const int last = count() - 1;
            // The choice wraps: with 5 items, Up from 0 goes to 4 and Down from 4 goes to 0.
            if (up)
                choose(currentIndex() <= 0 ? last : currentIndex() - 1);
            else
                choose(currentIndex() >= last ? 0 : currentIndex() + 1);
        } else {
            QWidget *to = e->key() == Qt::Key_Up ? PrevFocusable() : NextFocusable();
            // The Tab and Backtab reasons make the target's focusInEvent treat the move as a real
            // entry.
            if (to)
                to->setFocus(e->key() == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        }
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_popupShown) {
            e->accept();
            choose(e->key() == Qt::Key_Home ? 0 : count() - 1);
            return;
        }
        // While closed, QComboBox's own handling may select the first or last item and emit
        // activated, which then produces changed() and Enter.
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        doKeyPress(KeyEnter, nullptr);
        return;
    case Qt::Key_Backspace:
        e->accept();
        doKeyPress(KeyBackspace, nullptr);
        return;
    default: break;
    }
    const QString t = e->text();
    // Ctrl together with Alt still counts as printable text.
    const bool control = (e->modifiers() & Qt::ControlModifier) && !alt;
    if (!control && t.size() == 1 && t.at(0).isPrint()) {
        e->accept();
        doKeyPress(t.at(0), e);
        return;
    }
    // While open, unhandled keys propagate to the parent; while closed, QComboBox handles them.
    if (m_popupShown)
        e->ignore();
    else
        QComboBox::keyPressEvent(e);
}

void TKeyComboBox::keyPressEvent(QKeyEvent *e) { handleKey(e); }

bool TKeyComboBox::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_watchedPopup && e->type() == QEvent::Hide) {
        m_popupShown = false;
        // Returning false lets the popup's own handling of Hide go on.
        return false;
    }
    if (watched != m_watchedView || !m_popupShown)
        return QComboBox::eventFilter(watched, e);
    // Only key events reaching the list's view while it is open are taken over.
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, e);

    auto *ke = static_cast<QKeyEvent *>(e);
    const bool alt = ke->modifiers() & Qt::AltModifier;
    bool ours = false;
    switch (ke->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace: ours = true; break;
    case Qt::Key_Up:
    case Qt::Key_Down: ours = !alt; break;
    default: {
        const QString t = ke->text();
        ours = t.size() == 1 && t.at(0).isPrint() && !(ke->modifiers() & Qt::ControlModifier);
        break;
    }
    }
    if (!ours)
        return QComboBox::eventFilter(watched, e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Claim the key, so that it arrives here as a key press and not at the list's own
        // handling, which would close the list with its own rules.
        e->accept();
        return true;
    }
    // The key is handled as if it had been pressed in the input, and the view never sees it.
    handleKey(ke);
    return true;
}

void TKeyComboBox::wheelEvent(QWheelEvent *e)
{
    if (!hasFocus() || m_popupShown) {
        // An unfocused input, or one whose list is open, does not change its choice by the wheel;
        // the ignored event goes on to the parent.
        e->ignore();
        return;
    }
    // A wheel step that changes the item emits activated, which leads to change() and a self-made
    // Enter.
    QComboBox::wheelEvent(e);
}

void TKeyComboBox::focusInEvent(QFocusEvent *e)
{
    // A popup closing or the window becoming active again gives the focus back to the input it
    // never left; only a real change of input within the window counts.
    const Qt::FocusReason reason = e->reason();
    // A first entry, or any reason other than a popup closing or the window becoming active,
    // counts as entering.
    if (!m_entered || (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)) {
        m_entered = true;
        m_listOpen = false;
        m_savedIndex = currentIndex();
        // The base handler runs before entered(), so handlers already see the input focused.
        QComboBox::focusInEvent(e);
        emit entered();
        return;
    }
    QComboBox::focusInEvent(e);
}

void TKeyComboBox::focusOutEvent(QFocusEvent *e)
{
    // The list taking the keyboard while it opens is no leaving.
    const Qt::FocusReason reason = e->reason();
    if (!m_openingList && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        // This is cleared so that the next focus-in counts as a new entry; a leaving also closes
        // the list.
        m_entered = false;
        if (m_popupShown)
            hidePopup();
        m_listChoicePending = false;
        QComboBox::focusOutEvent(e);
        emit exited();
        return;
    }
    QComboBox::focusOutEvent(e);
}

} // namespace kit
