/*
 * Builds the lambda-target breakpoint dialog and handles its OK. The constructor lays out 12 rpm
 * inputs, 4 pressure inputs and 4 time inputs, loads them from the data and sets the texts. The OK
 * reads the inputs and checks each axis with firstUnorderedPair. It then hands every value to
 * writeBreakpoints as one ordered list.
 */
#include "config/dialogs/CentriCelle.h"

#include "config/rules/AxisRules.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/controls/NumericEdit.h"

#include <QGroupBox>
#include <QPushButton>

#include <cmath>
#include <vector>

namespace config {

TFormCentriCelle::TFormCentriCelle(QWidget *owner, TStreamDati &data)
    : TBreakpointDialog(owner, data, QStringLiteral("FormCentriCelle"))
{
    // The rpm group is 24 + 12 × 26 + 6 = 342 pixels high. The pressure group, 134 high at y 8,
    // ends above the time group at y 150.
    GroupRifGiri = makeGroup(QStringLiteral("GroupRifGiri"), QRect(8, 8, 140, InputTop + 12 * RowStep + 6));
    for (int i = 0; i < 12; ++i) {
        EditRifGiri[i] = makeInput(GroupRifGiri, QStringLiteral("EditRifGiri%1").arg(i), i, 1, 200, 8000);
        // The rpm inputs are chained both ways, each one to its neighbour.
        if (i > 0) {
            EditRifGiri[i - 1]->SetNextControl(EditRifGiri[i]);
            EditRifGiri[i]->SetPrevControl(EditRifGiri[i - 1]);
        }
    }
    GroupRifMap = makeGroup(QStringLiteral("GroupRifMap"), QRect(156, 8, 140, InputTop + 4 * RowStep + 6));
    for (int i = 0; i < 4; ++i)
        NumEditRifMap[i] = makeInput(GroupRifMap, QStringLiteral("NumEditRifMap%1").arg(i), i, 0.001, 0, 3);
    GroupRifTime = makeGroup(QStringLiteral("GroupRifTime"), QRect(156, 150, 140, InputTop + 4 * RowStep + 6));
    for (int i = 0; i < 4; ++i)
        NumEditRifTime[i] = makeInput(GroupRifTime, QStringLiteral("NumEditRifTime%1").arg(i), i, 0.001, 0, 30);
    // The time group stays hidden until the edition check below shows it, and the OK reads this
    // visibility.
    GroupRifTime->setVisible(false);

    makeButtons(QRect(156, 340, 140, 28), QRect(156, 376, 140, 28));

    // The inputs are filled after the buttons exist and before the texts are set.
    for (int i = 0; i < 12; ++i)
        EditRifGiri[i]->SetAsInteger(data.GetEmissionRpmPoint(i));
    for (int i = 0; i < 4; ++i) {
        NumEditRifMap[i]->SetValue(data.GetEmissionMapPoint(i));
        NumEditRifTime[i]->SetValue(data.GetEmissionTimePoint(i));
    }
    if (edition::has(edition::Feature::EmissionTimeInputs))
        GroupRifTime->setVisible(true);

    setCommonTexts(77);
    GroupRifMap->setTitle(text(558));
    GroupRifTime->setTitle(text(84));
    MessRifMap = text(557);
    MessRifTime = text(83);
}

void TFormCentriCelle::ButtonOkClick()
{
    // The time axis counts only where it is shown.
    const bool times = !GroupRifTime->isHidden();
    std::vector<double> rpm, map, time;
    for (auto *e : EditRifGiri)
        rpm.push_back(std::trunc(takeBreakpoint(*e)));
    for (auto *e : NumEditRifMap)
        map.push_back(takeBreakpoint(*e));
    if (times)
        for (auto *e : NumEditRifTime)
            time.push_back(takeBreakpoint(*e));

    // Every axis is checked before the first write: a refused OK writes nothing.
    if (const int bad = firstUnorderedPair(rpm); bad >= 0)
        return refuse(MessRifGiri, EditRifGiri[bad]);
    if (const int bad = firstUnorderedPair(map); bad >= 0)
        return refuse(MessRifMap, NumEditRifMap[bad]);
    if (const int bad = firstUnorderedPair(time); bad >= 0)
        return refuse(MessRifTime, NumEditRifTime[bad]);

    // The order of this list is the order of the writes, and the reverse of the order in which
    // they are taken back: rpm first, then pressure, then time.
    std::vector<BreakpointWrite> writes;
    for (int i = 0; i < 12; ++i)
        writes.push_back(
            {"RifGiri", i, [this, i](double v) { return m_data.SetEmissionRpmPoint(i, int(v)); }, rpm[std::size_t(i)]});
    for (int i = 0; i < 4; ++i)
        writes.push_back({"EmissionMapPoints", i, [this, i](double v) { return m_data.SetEmissionMapPoint(i, v); },
                          map[std::size_t(i)]});
    // The time entries are added only when the time axis was read, that is, when its group is
    // shown.
    for (int i = 0; i < int(time.size()); ++i)
        writes.push_back({"EmissionTimePoints", i, [this, i](double v) { return m_data.SetEmissionTimePoint(i, v); },
                          time[std::size_t(i)]});
    if (writeBreakpoints(writes))
        accept();
}

} // namespace config
