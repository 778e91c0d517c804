#pragma once
// Numbers as the numeric inputs show, read and round them. Pure functions, no widgets.

#include <QChar>
#include <QLocale>
#include <QString>

#include <optional>

namespace kit::numbertext {

// The nearest multiple of step; a tie goes up (towards +infinity): with step 0.5, 1.25 gives 1.5
// and -1.25 gives -1.0. Step 0 returns v unchanged; so does a step whose quotient overflows.
double roundToStep(double v, double step);

// Shortest general form with up to 15 significant digits and the locale's decimal separator;
// exponent form below 1e-4 and from 1e15 on, written as "1E-5", "1.5E20". Never "-0".
QString formatNumber(double v, const QLocale &locale);

// Fixed notation as the read-outs and grid headers show numbers: v rounded once, to `precision`
// significant digits or to `digits` decimals, whichever keeps fewer, then written with `digits`
// decimals and the locale's decimal separator, no thousands separators (12.345 at (3, 2) gives
// "12.30", in Italian "12,30"; 0.015002 at (4, 2) gives "0.02"). Rounding works on the shortest
// decimal text of v, a half going away from zero (10.795 at (4, 2) gives "10.80"). A value
// whose whole part needs more digits than `precision` is written in exponent form ("1.23E+4").
// NaN and infinities give "NAN", "INF" and "-INF".
QString fixedText(double v, int precision, int digits, const QLocale &locale);

// Reads what formatNumber writes (and what a person types): optional sign, digits with at most
// one locale decimal separator, optional exponent. Leading and trailing blanks are allowed.
// Empty text, a lone sign, anything else and results that are not finite give no value.
std::optional<double> parseNumber(const QString &text, const QLocale &locale);

// A decimal integer (optional sign, blanks around it); no value when it is none or out of range.
std::optional<int> parseInteger(const QString &text);

// v truncated toward zero, clamped to the int range (NaN gives 0).
int truncateToInt(double v);

// The locale's decimal and thousands separators as single characters (thousands may be null).
QChar decimalSeparator(const QLocale &locale);
QChar thousandsSeparator(const QLocale &locale);

} // namespace kit::numbertext
