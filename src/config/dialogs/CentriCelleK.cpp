/*
 * Builds the K-map breakpoint dialog and handles its OK. The number of rpm inputs and time inputs
 * in use follows the map's columns and rows. These counts are read from the data and limited to
 * 0..12, both when the dialog is built and again at OK, and only those inputs are loaded, read and
 * written. Focus starts on the first rpm input, and the tab order wraps at both ends through the
 * two event filters.
 */
#include "config/dialogs/CentriCelleK.h"

#include "config/rules/AxisRules.h"
#include "data/iodata.h"
#include "kit/controls/NumericEdit.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace config {

TFormCentriCelleK::TFormCentriCelleK(QWidget *owner, TStreamDati &data)
    : TBreakpointDialog(owner, data, QStringLiteral("FormCentriCelleK"))
{
    const int groupHeight = InputTop + 12 * RowStep + 6;

    GroupRifGiri = makeGroup(QStringLiteral("GroupRifGiri"), QRect(8, 8, 140, groupHeight));
    GroupRifTempi = makeGroup(QStringLiteral("GroupRifTempi"), QRect(156, 8, 140, groupHeight));
    for (int i = 0; i < 12; ++i) {
        EditRifGiri[i] =
            makeInput(GroupRifGiri, QStringLiteral("EditRifGiri%1").arg(i), i, 1, 200, 8000, &LabelGiri[i]);
        // The labels' names count from 1, while the inputs' names count from 0.
        LabelGiri[i]->setObjectName(QStringLiteral("LabelGiri%1").arg(i + 1));
        NumEditRifMap[i] = makeInput(GroupRifTempi, QStringLiteral("NumEditRifMap%1").arg(i), i, 0.01, 0, 30);
        // Rpm inputs 7 to 12 start hidden, and the column count below decides whether they show.
        if (i >= 6) {
            EditRifGiri[i]->setVisible(false);
            LabelGiri[i]->setVisible(false);
        }
    }

    makeButtons(QRect(8, groupHeight + 16, 140, 28), QRect(156, groupHeight + 16, 140, 28));
    ButtonOk->installEventFilter(this);

    const int cols = std::clamp(data.GetKMapCols(), 0, 12);
    const int rows = std::clamp(data.GetKMapRows(), 0, 12);
    if (cols < 7) {
        // Six inputs over the room of twelve.
        for (int k = 0; k < 6; ++k) {
            // Input k goes to y 24 + 52k + 13, on every other row of the twelve, so input 5 lands
            // at 297. The labels keep their 3-pixel offset.
            EditRifGiri[k]->move(EditRifGiri[k]->x(), InputTop + 2 * k * RowStep + RowStep / 2);
            LabelGiri[k]->move(LabelGiri[k]->x(), InputTop + 2 * k * RowStep + RowStep / 2 + 3);
        }
    } else {
        for (int i = 6; i < 12; ++i) {
            EditRifGiri[i]->setVisible(true);
            LabelGiri[i]->setVisible(true);
        }
    }
    // Only the first cols rpm inputs and the first rows time inputs get values; the rest keep 0.
    for (int i = 0; i < cols; ++i)
        EditRifGiri[i]->SetAsInteger(data.GetKMapRpmPoint(i));
    for (int i = 0; i < rows; ++i)
        NumEditRifMap[i]->SetValue(data.GetKMapTimePoint(i));

    setCommonTexts(82);
    GroupRifTempi->setTitle(text(84));
    MessRifTempi = text(83);
}

void TFormCentriCelleK::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EditRifGiri[0]->setFocus(Qt::OtherFocusReason);
}

void TFormCentriCelleK::ButtonOkClick()
{
    // The counts are read again here, so the OK uses the map's size at the time of the click.
    const int cols = std::clamp(m_data.GetKMapCols(), 0, 12);
    const int rows = std::clamp(m_data.GetKMapRows(), 0, 12);
    std::vector<double> rpm, time;
    // Inputs beyond the counts are neither checked nor written.
    for (int i = 0; i < cols; ++i)
        rpm.push_back(std::trunc(takeBreakpoint(*EditRifGiri[i])));
    for (int i = 0; i < rows; ++i)
        time.push_back(takeBreakpoint(*NumEditRifMap[i]));

    // Both axes are checked before the first write: a refused OK writes nothing.
    if (const int bad = firstUnorderedPair(rpm); bad >= 0)
        return refuse(MessRifGiri, EditRifGiri[bad]);
    if (const int bad = firstUnorderedPair(time); bad >= 0)
        return refuse(MessRifTempi, NumEditRifMap[bad]);

    std::vector<BreakpointWrite> writes;
    for (int i = 0; i < cols; ++i)
        writes.push_back(
            {"RifGiriK", i, [this, i](double v) { return m_data.SetKMapRpmPoint(i, int(v)); }, rpm[std::size_t(i)]});
    for (int i = 0; i < rows; ++i)
        writes.push_back(
            {"RifTempiK", i, [this, i](double v) { return m_data.SetKMapTimePoint(i, v); }, time[std::size_t(i)]});
    if (writeBreakpoints(writes))
        accept();
}

bool TFormCentriCelleK::eventFilter(QObject *watched, QEvent *event)
{
    // Tabbing back from OK goes to the last time input.
    if (watched == ButtonOk && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason)
        NumEditRifMap[11]->setFocus(Qt::BacktabFocusReason);
    return TBreakpointDialog::eventFilter(watched, event);
}

} // namespace config
