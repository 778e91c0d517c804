/*
 * Implements the numeric line edit. keyPressEvent handles navigation, Enter and editing keys
 * itself and passes single printable characters to typeCharacter, which applies the digit,
 * separator and minus rules before inserting. m_lastValue is the shared state: display, SetValue
 * and SetAsInteger set it, GetValue and GetAsInteger fall back to it when the text does not parse,
 * Esc shows it again, and focus-in reloads it from the text. Each emit is followed by a QPointer
 * check, because a slot may delete the widget. m_entered keeps focus moves caused by popups or
 * window activation from counting as entering or leaving.
 */
#include "kit/controls/NumericEdit.h"

#include "kit/controls/NumberText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace kit {

namespace nt = numbertext;

// The text starts as "0", which matches the initial last value of 0, so GetValue reads 0 before
// any edit.
TNumericEdit::TNumericEdit(QWidget *parent) : CompanionInput(parent) { setText(QStringLiteral("0")); }

TNumericEdit::~TNumericEdit() = default;

double TNumericEdit::GetValue() const
{
    // With step 0.5, the text "1.25" gives 1.5. Text such as "" or "-" does not parse, so the last
    // confirmed number comes back instead.
    if (const auto v = nt::parseNumber(text(), locale()))
        return nt::roundToStep(*v, m_precision);
    return m_lastValue;
}

void TNumericEdit::SetValue(double v) { display(nt::roundToStep(v, m_precision)); }

int TNumericEdit::GetAsInteger() const
{
    // Text such as "3.7" is not an integer, so it yields the last confirmed number truncated, not
    // 3 or 4.
    if (const auto v = nt::parseInteger(text()))
        return *v;
    return nt::truncateToInt(m_lastValue);
}

void TNumericEdit::SetAsInteger(int v)
{
    setText(QString::number(v));
    m_lastValue = v;
}

double TNumericEdit::GetLimit(int index) const { return index == 1 ? m_max : m_min; }

// With both limits at 0, SetLimit(2, 5) is refused because 5 is above the max of 0, so MaxValue
// has to be raised first.
void TNumericEdit::SetLimit(int index, double value)
{
    if (index == 1 && value >= m_min)
        m_max = value;
    else if (index == 2 && value <= m_max)
        m_min = value;
}

void TNumericEdit::display(double v)
{
    // No rounding happens here: SetValue rounds before calling, and confirm passes a value that
    // was rounded and then clamped.
    setText(nt::formatNumber(v, locale()));
    m_lastValue = v;
}

// Both limits at 0 means no limits, not a range clamped to 0.
bool TNumericEdit::limitsCount() const { return !m_disableLimit && (m_min != 0.0 || m_max != 0.0); }

bool TNumericEdit::stepAllowsDecimals() const
{
    if (m_precision == 0.0)
        return true;
    // The step is written as the user would see it: a separator (0.5) or a negative exponent
    // (1E-5) allows fractions, while 1 or 1E20 refuses the separator.
    const QString step = nt::formatNumber(m_precision, locale());
    return step.contains(nt::decimalSeparator(locale())) || step.contains(QLatin1String("E-"));
}

void TNumericEdit::confirm()
{
    double v = GetValue();
    // Clamping comes after GetValue rounds, so a limit that is off the step is kept as it is: with
    // step 1 and max 2.5, the text "3" becomes 2.5.
    if (limitsCount()) {
        if (v < m_min)
            v = m_min;
        else if (v > m_max)
            v = m_max;
    }
    display(v);
    // The signal lets the window react to the confirmed text. If a slot deletes this widget, the
    // QPointer becomes null and nothing here touches the widget again.
    QPointer<TNumericEdit> self(this);
    emit keyPressed(KeyEnter);
    if (!self)
        return;
    if (QWidget *next = NextFocusable())
        next->setFocus(Qt::TabFocusReason);
    else
        selectAll();
}

void TNumericEdit::typeCharacter(QChar ch)
{
    const QChar decimal = nt::decimalSeparator(locale());
    const QChar thousands = nt::thousandsSeparator(locale());
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        // accepted as it is
    } else {
        // The thousands key types the decimal separator: with '.' as thousands and ',' as decimal,
        // the '.' key gives ','.
        if (!thousands.isNull() && ch == thousands)
            ch = decimal;
        if (ch == decimal) {
            // A separator is allowed only when the text has none, or when the selection that
            // typing will replace holds the existing one.
            const bool free = !text().contains(decimal) || selectedText().contains(decimal);
            if (!stepAllowsDecimals() || !free)
                return;
        } else if (ch == QLatin1Char('-')) {
            // A minus is accepted only at the very start, which is the selection start when a
            // selection will be replaced. Negatives are allowed with limits off, with a negative
            // min, or with both limits at 0.
            const int at = hasSelectedText() ? selectionStart() : cursorPosition();
            const bool negatives = m_disableLimit || m_min < 0.0 || (m_min == 0.0 && m_max == 0.0);
            const bool free = !text().contains(ch) || selectedText().contains(ch);
            if (at != 0 || !negatives || !free)
                return;
        } else {
            return;
        }
    }
    QPointer<TNumericEdit> self(this);
    emit keyPressed(ch);
    if (self && !isReadOnly())
        insert(QString(ch));
}

void TNumericEdit::keyPressEvent(QKeyEvent *e)
{
    // Keys first, as keys.
    switch (e->key()) {
    case Qt::Key_Escape:
        SetValue(m_lastValue);
        selectAll();
        QLineEdit::keyPressEvent(e); // goes on: a dialog may close on it
        return;
    // Up and Down are accepted even when there is no neighbour, so the key goes no further.
    case Qt::Key_Up:
        if (QWidget *prev = PrevFocusable())
            prev->setFocus(Qt::BacktabFocusReason);
        e->accept();
        return;
    case Qt::Key_Down:
        if (QWidget *next = NextFocusable())
            next->setFocus(Qt::TabFocusReason);
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The event is accepted so the parent never sees it; the window learns of it through
        // keyPressed(KeyEnter) instead.
        e->accept();
        confirm();
        return;
    default: break;
    }

    // Select-all (Ctrl+A) brings in no text: the next typed number replaces the old one.
    if (e->matches(QKeySequence::SelectAll)) {
        e->accept();
        selectAll();
        return;
    }
    // Editing keys without a character of their own go to the line edit, except the clipboard
    // and undo shortcuts, which could bring in text that the filter never saw.
    const bool blockedShortcut = e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)
        || e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
    if (blockedShortcut) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        e->accept();
        // Ctrl+Backspace is swallowed. A plain Backspace is announced first, then edited by
        // QLineEdit if the widget still exists.
        if (e->modifiers() & Qt::ControlModifier)
            return;
        QPointer<TNumericEdit> self(this);
        emit keyPressed(KeyBackspace);
        if (self)
            QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    // Keys without text, such as Left, Right, Home and End, keep their QLineEdit behaviour, and so
    // does Delete even when it carries text.
    if (t.isEmpty() || e->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(e);
        return;
    }

    // Characters go through the filter; anything it refuses is dropped.
    e->accept();
    const bool control = (e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::AltModifier);
    // Ctrl without Alt is treated as a shortcut and types nothing, while Ctrl+Alt can still type.
    // Multi-character text and control characters are dropped.
    if (control || t.size() != 1 || t.at(0).category() == QChar::Other_Control)
        return;
    typeCharacter(t.at(0));
}

void TNumericEdit::focusInEvent(QFocusEvent *e)
{
    // A popup closing or the window becoming active again gives the focus back to the input it
    // never left; only a real change of input within the window counts.
    const Qt::FocusReason reason = e->reason();
    if (m_entered && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)) {
        QLineEdit::focusInEvent(e);
        return;
    }
    m_entered = true;
    // Text set from outside becomes the last value here and is shown rounded. Unparsable text
    // keeps the previous last value.
    if (const auto v = nt::parseNumber(text(), locale()))
        m_lastValue = *v;
    SetValue(m_lastValue);
    QLineEdit::focusInEvent(e);
    // A mouse click keeps its caret position; other ways of gaining focus select everything, so
    // typing replaces it.
    if (reason != Qt::MouseFocusReason)
        selectAll();
    emit entered();
}

void TNumericEdit::focusOutEvent(QFocusEvent *e)
{
    const Qt::FocusReason reason = e->reason();
    // m_entered stays true here, so the matching focus-in that follows is ignored as well.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    m_entered = false;
    if (m_validation)
        SetValue(m_lastValue);
    else
        display(GetValue());
    QLineEdit::focusOutEvent(e);
    emit exited();
}

} // namespace kit
