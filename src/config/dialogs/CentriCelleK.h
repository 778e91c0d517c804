#pragma once
// TFormCentriCelleK: the breakpoints of the K map (the map's rpm columns and time rows). OK
// takes every input's number rounded to its step and limited to its limits, then checks the rpm
// axis and the time axis: the first pair out of order is shown with its message and focused,
// the dialog stays open and nothing is written; when both are strictly increasing they are
// written into the ECU and the dialog closes (a write the ECU refuses takes back those before
// it, says so and keeps the dialog open). Esc or "Annulla" writes nothing. With fewer than 7
// map columns the six rpm inputs are spread over the group. Lives for one use. GUI thread only.
#include "config/dialogs/BreakpointDialog.h"

namespace config {

class TFormCentriCelleK : public TBreakpointDialog {
    Q_OBJECT
public:
    TFormCentriCelleK(QWidget *owner, TStreamDati &data);

    QGroupBox *GroupRifTempi = nullptr;
    std::array<QLabel *, 12> LabelGiri{}; // LabelGiri1 .. LabelGiri12
    std::array<kit::TNumericEdit *, 12> NumEditRifMap{};
    QString MessRifTempi; // text 83

    void ButtonOkClick() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace config
