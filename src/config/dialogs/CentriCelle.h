#pragma once
// TFormCentriCelle: the breakpoints of the lambda-target grid (12 rpm, 4 pressure and 4 time
// values; the time group only in the editions that show it). OK takes every input's number
// rounded to its step and limited to its limits, then checks every shown axis: the first pair
// out of order is shown with its message and focused, the dialog stays open and nothing is
// written; when all are strictly increasing they are written into the ECU and the dialog
// closes (a write the ECU refuses takes back those before it, says so and keeps the dialog
// open). Esc or "Annulla" writes nothing.
// Lives for one use. GUI thread only.
#include "config/dialogs/BreakpointDialog.h"

namespace config {

class TFormCentriCelle : public TBreakpointDialog {
    Q_OBJECT
public:
    TFormCentriCelle(QWidget *owner, TStreamDati &data);

    QGroupBox *GroupRifMap = nullptr;
    QGroupBox *GroupRifTime = nullptr;
    std::array<kit::TNumericEdit *, 4> NumEditRifMap{};
    std::array<kit::TNumericEdit *, 4> NumEditRifTime{};
    QString MessRifMap;  // text 557
    QString MessRifTime; // text 83

    void ButtonOkClick() override;
};

} // namespace config
