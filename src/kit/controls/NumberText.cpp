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

QString fixedText(double v, int precision, int digits, const QLocale &locale)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    // Round to the significant digits first, through the decimal exponent form.
    const double rounded = QString::number(v, 'e', precision - 1).toDouble();
    QString s;
    if (rounded != 0.0 && std::fabs(rounded) >= std::pow(10.0, precision)) {
        s = QString::number(rounded, 'E', precision - 1);
        // Qt writes at least two exponent digits; keep the sign and drop leading zeros.
        const qsizetype e = s.indexOf(QLatin1Char('E'));
        const QChar sign = s.at(e + 1);
        s = s.left(e + 2) + QString::number(s.mid(e + 2).toInt());
        if (sign != QLatin1Char('-') && sign != QLatin1Char('+'))
            s.insert(e + 1, QLatin1Char('+'));
    } else {
        s = QString::number(rounded, 'f', digits);
        // No "-0.00": a value that rounds to zero is written without a sign.
        if (s.startsWith(QLatin1Char('-')) && s.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
            s.remove(0, 1);
    }
    const QChar sep = decimalSeparator(locale);
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

std::optional<double> parseNumber(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    const QChar sep = decimalSeparator(locale);
    if (sep != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(sep, QLatin1Char('.'));
    }
    static const QRegularExpression form(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!form.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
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
    if (!ok)
        return std::nullopt;
    return v;
}

int truncateToInt(double v)
{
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
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

QChar thousandsSeparator(const QLocale &locale)
{
    const QString s = locale.groupSeparator();
    return s.isEmpty() ? QChar() : s.at(0);
}

} // namespace kit::numbertext
