#pragma once
// The live view's rules without widgets: the gauges' geometry, the rpm needle, the nozzle-size
// position, and the auto-calibration's reply texts and progress. Pure functions, tested as
// tables.
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace live::visualizza {

// ---- gauges ----

// The voltage range of the lambda bars by lambda type index: 1 and 4: 0 to 5 V; 2: 5 down to
// 0 V (minimum 5, maximum 0); 3: 0.8 to 1.6 V; any other: 0 to 1 V.
struct LambdaRange {
    double minimum = 0.0;
    double maximum = 1.0;
};
LambdaRange lambdaRange(int typeIndex);
// Width of a lambda bar: truncate((v - minimum) x full / (maximum - minimum)), at most full
// and never below 0.
int lambdaBarWidth(double volts, const LambdaRange &range, int fullWidth);
// Height of a temperature bar: 0 below 0 degrees, full above 100, else truncate(full x T / 100).
int temperatureBarHeight(double celsius, int fullHeight);

// The rpm dial: 0 rpm at 24 degrees, 7000 (and above) at 336, angle 0 straight down and
// growing clockwise on the screen.
constexpr double kNeedleStartAngle = 0.41887902047863906;
constexpr int kNeedleMaxRpm = 7000;
constexpr QPoint kDialCentre{157, 159};
constexpr int kNeedleTip = 91;
constexpr int kNeedleBase = 5;
double needleAngle(int rpm);
// The offset of a point at radius r and angle a from the dial's centre:
// (truncate(-r sin a), truncate(r cos a)).
QPoint needlePoint(int radius, double angle);

// The nozzle-size marker's position (percent of the bar) for the average K-map cell:
// (average x 100 - 3000) / 255, at least 3; no upper limit.
int nozzlePosition(unsigned average);

// ---- auto-calibration ----

// The progress of a calibration phase (signed reply byte 0): phase x 100 / 13.
int calibrationProgress(int phase);
// What the label shows for a phase: a text number, the rpm text (phase 2 with the
// auto-calibration rpm above 1000), or nothing (phase 12 and phases outside 0-11).
struct PhaseText {
    enum Kind { None, Text, RpmText } kind = None;
    int number = 0;
};
PhaseText phaseText(int phase, int calibrationRpm);
// The rpm text: 433, " ", R - 300, "-", R + 300, " ", 434.
QString rpmText(const QString &t433, const QString &t434, int calibrationRpm);
// The message of the ECU's error flags (reply byte 1): text 439 followed, without separator, by
// the texts of the set flags in the order 2, 3, 0, 1, 4, 5, 6, 7. Flag 7 only with the
// injection-time feature: reply byte 2 bit 0 gives 969, else bit 1 gives 970.
QString calibrationErrorText(int flags, int byte2, bool injectionTimeFeature, const std::function<QString(int)> &text);
// The injection-time note's text number for the heating parameter's elements (unsigned): value
// below low gives 970, above high gives 969, from low to high none.
std::optional<int> injectionNoteText(unsigned low, unsigned high, unsigned value);

} // namespace live::visualizza
