#pragma once
// The rules of the cell-change dialog, apart from the dialog: how it shows the value, which
// keys its input takes, and how it reads the text back. Pure functions.
#include <QChar>
#include <QLocale>
#include <QString>

namespace config::modmappa {

// Integer mode: the value in decimal.
QString formatInteger(int v);
// Real mode: fixed notation with three decimals and the locale's decimal separator ("0,500").
QString formatFloat(double v, const QLocale &locale);

// The state of the input when a key arrives.
struct KeyContext {
    QString text;
    int selStart = 0; // caret or selection start
    int selLength = 0;
    bool realMode = false;
};
// The character the key types, or a null QChar when the key is dropped: digits and Backspace
// pass; a minus only at the start of the text and only when the text has none outside the
// selection; the locale's thousands separator types the decimal separator; the decimal
// separator only in real mode and only when the text has none outside the selection.
QChar filterKey(const KeyContext &context, QChar key, const QLocale &locale);

// The text as the dialog's value: a number (real mode) or an integer (integer mode); 0 when it
// is none.
double parseReal(const QString &text, const QLocale &locale);
int parseInteger(const QString &text);

} // namespace config::modmappa
