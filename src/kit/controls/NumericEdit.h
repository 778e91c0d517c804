#pragma once
// TNumericEdit: the single-line input for one number.
//
// Only characters that can form a number within the limits and the step get through: digits and
// Backspace; the locale's decimal separator (the thousands-separator key types it too) once, and
// only when the step has decimals or is 0; a leading "-" where negative numbers are allowed.
// Every other character, the clipboard shortcuts included, is dropped. Enter confirms: the number
// is rounded to the step (a tie goes up), then clamped to the limits, shown and kept as the last
// confirmed number; then keyPressed(KeyEnter) reaches the window with the confirmed text, and the
// focus moves to the next focusable control of the chain (or the whole text is selected). Esc
// shows the last confirmed number again. Up and Down move along the chain. Leaving the input
// drops unconfirmed text (Validation true) or takes it, rounded but not clamped (false).
//
// Limits count only while DisableLimit is false and at least one of MinValue and MaxValue is not
// 0. MaxValue is set only when it is not below MinValue, MinValue only when it is not above
// MaxValue: set the far limit first when moving a range (for example MaxValue before MinValue for
// a range above 0). Numbers are shown and read with the widget's locale() (decimal separator).
//
// DataCode and DataIndex (-1 = none) bind the input to an ECU parameter and element for the
// window's use; the input itself never reads them. GUI thread only.

#include "kit/controls/InputCompanions.h"
#include "kit/controls/Keys.h"

#include <QLineEdit>

namespace kit {

class TNumericEdit : public CompanionInput<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(double Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(bool DisableLimit READ DisableLimit WRITE SetDisableLimit)
    Q_PROPERTY(bool Validation READ Validation WRITE SetValidation)
    KIT_COMPANION_INPUT_PROPERTIES
public:
    explicit TNumericEdit(QWidget *parent = nullptr);
    ~TNumericEdit() override;

    // The text read as a number and rounded to Precision; the last confirmed number (not
    // rounded) when the text is not a number.
    double GetValue() const;
    // Rounds v to Precision, shows it and makes it the last confirmed number.
    void SetValue(double v);
    // The text read as a decimal integer; else the last confirmed number truncated toward zero.
    int GetAsInteger() const;
    // Shows the integer and makes it the last confirmed number (no rounding).
    void SetAsInteger(int v);
    // Index 1: MaxValue; any other index: MinValue.
    double GetLimit(int index) const;
    // Index 1 sets MaxValue unless it is below MinValue; index 2 sets MinValue unless it is
    // above MaxValue; otherwise nothing changes.
    void SetLimit(int index, double value);
    double LastValue() const { return m_lastValue; }

    double Precision() const { return m_precision; }
    void SetPrecision(double step) { m_precision = step; }
    double MaxValue() const { return m_max; }
    void SetMaxValue(double v) { SetLimit(1, v); }
    double MinValue() const { return m_min; }
    void SetMinValue(double v) { SetLimit(2, v); }
    bool DisableLimit() const { return m_disableLimit; }
    void SetDisableLimit(bool on) { m_disableLimit = on; }
    bool Validation() const { return m_validation; }
    void SetValidation(bool on) { m_validation = on; }

signals:
    // A key that got through the filter, after the input handled it (Enter: after validation).
    void keyPressed(QChar key);
    // The input received or lost the focus within its window.
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool limitsCount() const;
    bool stepAllowsDecimals() const;
    void typeCharacter(QChar ch);
    void confirm();
    void display(double v);

    double m_precision = 0.0;
    double m_max = 0.0;
    double m_min = 0.0;
    bool m_disableLimit = false;
    bool m_validation = true;
    double m_lastValue = 0.0;
    bool m_entered = false; // the input holds the focus of its window
};

} // namespace kit
