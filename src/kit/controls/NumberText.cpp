/*
 * Converts between numbers and the inputs' texts: rounding to a step, compact general formatting,
 * fixed-decimal formatting under a limit of significant digits, strict parsing and saturating
 * truncation. Each function that writes or reads a decimal point uses the locale's decimal
 * separator in its place. fixedText works on a decimal digit string (Decimal) taken from the
 * shortest text that reads back as the double, so its rounding acts on those digits rather than on
 * binary values.
 */
#include "kit/controls/NumberText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::numbertext {

double roundToStep(double v, double step)
{
    if (step == 0.0)
        return v;
    const double q = v / step;
    if (!std::isfinite(q))
        return v;
    // Example with step 5: v 7 gives down 5 and up 10, with distances 2 and 3, so the result is 5.
    // v 7.5 is a tie and goes to up, 10. The distances are taken in long double.
    const double up = step * std::ceil(q);
    const double down = step * std::floor(q);
    const long double below = static_cast<long double>(v) - static_cast<long double>(down);
    const long double above = static_cast<long double>(up) - static_cast<long double>(v);
    return below >= above ? up : down;
}

QString formatNumber(double v, const QLocale &locale)
{
    if (v == 0.0)
        return QStringLiteral("0");
    // The exponent is rewritten without the plus sign or leading zeros: "1.5e-07" becomes "1.5E-7"
    // and "1e+20" becomes "1E20". No group separators are added.
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        const int exponent = s.mid(e + 1).toInt();
        s = s.left(e) + QLatin1Char('E') + QString::number(exponent);
    }
    const QChar sep = decimalSeparator(locale);
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

namespace {
// |v| as the shortest decimal text that reads back as v: digits d1 d2 ... with the value
// 0.d1d2... x 10^point.
struct Decimal {
    QByteArray digits;
    int point = 0;
};

Decimal shortestDecimal(double a)
{
    // Example: 123.45 gives "1.2345e+02", so digits "12345" and point 3.
    const QString e = QString::number(std::fabs(a), 'e', QLocale::FloatingPointShortest);
    const qsizetype k = e.indexOf(QLatin1Char('e'));
    Decimal d;
    d.digits = e.left(k).remove(QLatin1Char('.')).toLatin1();
    d.point = e.mid(k + 1).toInt() + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero (a carry moves the point); with
// keep <= 0 only a carry into the next higher place can remain.
Decimal roundedTo(Decimal d, int keep)
{
    if (keep < 0 || qsizetype(keep) >= d.digits.size())
        return keep < 0 ? Decimal{{}, d.point} : d;
    // Example: "9996" kept to 3 rounds up; the 9s become 0s and a carry prepends '1', giving
    // "1000" with the point one higher.
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i)
            d.digits[i] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.prepend('1');
            ++d.point;
        }
    }
    return d;
}

// The digit at a place counted from the first digit (zeros outside the digits).
char digitAt(const Decimal &d, int place) { return place >= 0 && place < d.digits.size() ? d.digits.at(place) : '0'; }
} // namespace

QString fixedText(double v, int precision, int digits, const QLocale &locale)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Precision is limited to 1..18 significant digits and decimals to 0..18.
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    // Zero has no digits, so digitAt reads every place as '0'.
    const Decimal exact = v == 0.0 ? Decimal{} : shortestDecimal(v);
    QString s;
    const Decimal significant = roundedTo(exact, precision);
    // Example: 12345 at precision 3 rounds to "123" with point 5 > 3, giving "1.23E+4".
    if (!significant.digits.isEmpty() && significant.point > precision) {
        // More whole digits than the precision: exponent form, "1.23E+4".
        s = QLatin1Char(digitAt(significant, 0));
        if (precision > 1)
            s += QLatin1Char('.');
        for (int i = 1; i < precision; ++i)
            s += QLatin1Char(digitAt(significant, i));
        s += QStringLiteral("E+") + QString::number(significant.point - 1);
    } else {
        // One rounding, to the precision or to the decimals, whichever keeps fewer digits; the
        // decimals beyond the precision are zeros.
        const int decimals = std::clamp(precision - exact.point, 0, digits);
        const Decimal shown = roundedTo(exact, exact.point + decimals);
        for (int i = 0; i < shown.point; ++i)
            s += QLatin1Char(digitAt(shown, i));
        if (s.isEmpty())
            s = QStringLiteral("0");
        if (digits > 0)
            s += QLatin1Char('.');
        for (int i = 0; i < digits; ++i)
            s += QLatin1Char(i < decimals ? digitAt(shown, shown.point + i) : '0');
        // No "-0.00": a value that rounds to zero is written without a sign.
        if (v < 0 && shown.digits.count('0') != shown.digits.size())
            s.prepend(QLatin1Char('-'));
    }
    // Only the exponent branch can hold 'E', and it adds no sign of its own.
    if (v < 0 && !s.startsWith(QLatin1Char('-')) && s.contains(QLatin1Char('E')))
        s.prepend(QLatin1Char('-'));
    const QChar sep = decimalSeparator(locale);
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

std::optional<double> parseNumber(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    const QChar sep = decimalSeparator(locale);
    // In a comma locale "1.5" is rejected and "1,5" is read as 1.5.
    if (sep != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(sep, QLatin1Char('.'));
    }
    // Accepts forms such as "12", "12.", ".5" and "-1.5e3"; group separators, inner spaces and
    // words such as inf are refused.
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!form.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A text that overflows, such as "1e999", is refused.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> parseInteger(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    // An overflow such as "2147483648" fails toInt and is refused.
    if (!ok)
        return std::nullopt;
    return v;
}

int truncateToInt(double v)
{
    // NaN gives 0 and values beyond int saturate; other values truncate toward zero, so -2.7 gives
    // -2.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

QChar decimalSeparator(const QLocale &locale)
{
    const QString s = locale.decimalPoint();
    // A locale with no decimal point falls back to '.'.
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

QChar thousandsSeparator(const QLocale &locale)
{
    const QString s = locale.groupSeparator();
    // A locale with no group separator gives a null QChar.
    return s.isEmpty() ? QChar() : s.at(0);
}

} // namespace kit::numbertext
