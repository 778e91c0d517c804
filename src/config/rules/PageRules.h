#pragma once
// The choices the parameter pages' loaders make from image values, apart from the controls.
// Pure functions.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace config::pages {

// "Monobobina", "Bibobina", "Contagiri", "Contagiri 4 cil" from parameter 20 and parameter 52:
// below 3 the value itself; 3 gives 2 when the low four bits of 52 are 4, else 3; above 3, 2.
int ignitionItem(int param20, int param52);
// The rpm-signal index that "Contagiri" writes into parameter 20 for a cylinder code of
// ComboCilindri: the index of the pulse count equal to the code's low four bits (the cylinder
// count); -1 when parameter 20 has no such count.
int tachometerSignalIndex(int cylinderCode);
// "STD", "MP", "HP" from the reducer pressure (bar): c = pressure x 100 rounded up (an exact
// decimal staying itself); 90 or 105 "STD", 127 "MP", 180 "HP"; -1 for any other.
int reducerItem(double bar);
// "sequenziale", "sequenziale MJ", "full group" from configuration flags 18 and 24; -1 with both.
int injectionModeItem(bool fullGroup, bool sequentialMj);
// The differential-pressure sensors offered: with `edition12` (the edition's own list), injector
// type 33 gives VYD103 and SENSATA, other types VYD102 and Valtek Type 97; otherwise VYD101
// (unless `noVyd101`) and VYD102.
QStringList pressureSensorList(bool edition12, bool injectorType33, bool noVyd101);
// The sensor that a calibration (offset, slope) belongs to; empty for none (or VYD101 with
// `noVyd101`).
QString pressureSensorName(int offset, int slope, bool noVyd101);
// The four level thresholds in order: rising, or falling for an inverted sensor.
bool levelThresholdsInOrder(const std::array<int, 4> &levels, bool inverted);
// The thresholds group shows for level-sensor types 5 and above 6.
inline bool levelRefsVisible(int typeIndex) { return typeIndex > 6 || typeIndex == 5; }
// The OBD controls of the MODIFICA CALIBR page: types 55 and 56, and 88 at firmware level 3.
inline bool obdCapable(int type, unsigned firmwareLevel)
{
    return type == 55 || type == 56 || (type == 88 && firmwareLevel == 3);
}
// The item of the OBD list for parameter 187: its value, 255 the last item ("None").
inline int obdItem(int value, int itemCount) { return value == 255 ? itemCount - 1 : value; }

// The value to write for `typed` (already within min..max) so that what the ECU keeps of it,
// as `stored` gives it back (rising with the value), stays within min..max too: at a limit
// the ECU's step is taken toward the inside. `typed` itself when it already stays within, or
// when no value between the limits does.
double valueKeptWithin(double typed, double min, double max, const std::function<double(double)> &stored);

} // namespace config::pages
