/*
 * Formats the dialog's value, filters its keys and parses its text using the locale passed in,
 * without touching the dialog.
 */
#include "config/rules/ModMappaRules.h"

namespace config::modmappa {

QString formatInteger(int v) { return QString::number(v); }

QString formatFloat(double v, const QLocale &locale)
{
    // Dropping group separators on a copy keeps 1234.5 as "1234,500" in a comma locale, not
    // "1.234,500".
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', 3);
}

namespace {
// Whether the text holds ch outside the selection.
bool holdsOutsideSelection(const KeyContext &c, QChar ch)
{
    const QString outside = c.text.left(c.selStart) + c.text.mid(c.selStart + c.selLength);
    return outside.contains(ch);
}
} // namespace

QChar filterKey(const KeyContext &c, QChar key, const QLocale &locale)
{
    if (key.isDigit() || key == QChar(8))
        return key;
    const QChar minus = QLatin1Char('-');
    if (key == minus)
        return c.selStart == 0 && !holdsOutsideSelection(c, minus) ? key : QChar();
    const QChar decimal = locale.decimalPoint().at(0);
    const QString group = locale.groupSeparator();
    if (!group.isEmpty() && key == group.at(0) && key != decimal)
        key = decimal;
    if (key == decimal)
        return c.realMode && !holdsOutsideSelection(c, decimal) ? key : QChar();
    return QChar();
}

double parseReal(const QString &text, const QLocale &locale)
{
    QLocale l = locale;
    // A grouped text such as "1.234,5" fails to parse here, and the result is 0.
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = l.toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

int parseInteger(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace config::modmappa
