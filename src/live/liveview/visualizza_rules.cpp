/*
 * Pure conversions behind the live view's gauges and auto-calibration label: voltage and
 * temperature to bar sizes, rpm to needle angle and tip point, the K-map average to a marker
 * position, and calibration reply bytes to text numbers or to whole messages. Messages are built
 * through a text lookup the caller passes in. Nothing holds state; each result depends only on the
 * arguments.
 */
#include "live/liveview/visualizza_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace live::visualizza {

LambdaRange lambdaRange(int typeIndex)
{
    switch (typeIndex) {
    case 1:
    case 4: return {0.0, 5.0};
    case 2: return {5.0, 0.0};
    case 3: return {0.8, 1.6};
    default: return {0.0, 1.0};
    }
}

int lambdaBarWidth(double volts, const LambdaRange &range, int fullWidth)
{
    const double span = range.maximum - range.minimum;
    // Equal ends give width 0 instead of a division by zero. Type 2's reversed range has a
    // negative span: 1 V over 100 px gives trunc((1−5)×100/−5) = 80.
    if (span == 0.0)
        return 0;
    const double w = std::trunc((volts - range.minimum) * fullWidth / span);
    return int(std::clamp(w, 0.0, double(fullWidth)));
}

int temperatureBarHeight(double celsius, int fullHeight)
{
    if (celsius < 0)
        return 0;
    if (celsius > 100)
        return fullHeight;
    return int(std::trunc(fullHeight * celsius * 0.01));
}

double needleAngle(int rpm)
{
    // Only the top is capped. For example, 3500 rpm gives exactly π, halfway between the start
    // angle and 2π minus it.
    const int r = std::min(rpm, kNeedleMaxRpm);
    return double(r) / kNeedleMaxRpm * (2 * std::numbers::pi - 2 * kNeedleStartAngle) + kNeedleStartAngle;
}

QPoint needlePoint(int radius, double angle)
{
    return QPoint(int(std::trunc(-radius * std::sin(angle))), int(std::trunc(radius * std::cos(angle))));
}

int nozzlePosition(unsigned average)
{
    // Integer division truncates: an average of 100 gives 7000/255 = 27, and every average up to
    // 40 gives the floor of 3.
    const int position = (int(average) * 100 - 3000) / 255;
    return std::max(position, 3);
}

// For example, phase 6 gives 46 and phase 13 gives 100.
int calibrationProgress(int phase) { return phase * 100 / 13; }

PhaseText phaseText(int phase, int calibrationRpm)
{
    switch (phase) {
    case 0:
    case 1: return {PhaseText::Text, 432};
    case 2: return calibrationRpm > 1000 ? PhaseText{PhaseText::RpmText, 0} : PhaseText{PhaseText::Text, 540};
    case 10: return {PhaseText::Text, 436};
    case 11: return {PhaseText::Text, 437};
    default:
        if (phase >= 3 && phase <= 9)
            return {PhaseText::Text, 435};
        return {};
    }
}

QString rpmText(const QString &t433, const QString &t434, int calibrationRpm)
{
    return t433 + QLatin1Char(' ') + QString::number(calibrationRpm - 300) + QLatin1Char('-')
        + QString::number(calibrationRpm + 300) + QLatin1Char(' ') + t434;
}

QString calibrationErrorText(int flags, int byte2, bool injectionTimeFeature, const std::function<QString(int)> &text)
{
    static constexpr struct {
        int bit;
        int number;
    } kFlags[] = {{2, 440}, {3, 441}, {0, 442}, {1, 443}, {4, 444}, {5, 510}, {6, 511}};
    QString message = text(439);
    // Flags are appended in table order, not bit order. For bit 7, byte2 bit 0 wins over bit 1.
    for (const auto &f : kFlags)
        if (flags & (1 << f.bit))
            message += text(f.number);
    if ((flags & 0x80) && injectionTimeFeature) {
        if (byte2 & 0x01)
            message += text(969);
        else if (byte2 & 0x02)
            message += text(970);
    }
    return message;
}

std::optional<int> injectionNoteText(unsigned low, unsigned high, unsigned value)
{
    if (value < low)
        return 970;
    if (value > high)
        return 969;
    return std::nullopt;
}

} // namespace live::visualizza
