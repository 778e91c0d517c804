#pragma once
// TFormCentriCelle: the breakpoints of the lambda-target grid (12 rpm, 4 pressure and 4 time
// values; the time group only in the editions that show it). OK takes every input's number
// rounded to its step and limited to its limits, then checks every shown axis: the first pair
// out of order is shown with its message and focused, the dialog stays open and nothing is
// written; when all are strictly increasing they are written into the ECU and the dialog
// closes. Esc or "Annulla" writes nothing.
// Lives for one use. GUI thread only.
#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class TStreamDati;

namespace kit {
class TNumericEdit;
}

namespace config {

class TFormCentriCelle : public QDialog {
    Q_OBJECT
public:
    TFormCentriCelle(QWidget *owner, TStreamDati &data);

    QGroupBox *GroupRifGiri = nullptr;
    QGroupBox *GroupRifMap = nullptr;
    QGroupBox *GroupRifTime = nullptr;
    std::array<kit::TNumericEdit *, 12> EditRifGiri{};
    std::array<kit::TNumericEdit *, 4> NumEditRifMap{};
    std::array<kit::TNumericEdit *, 4> NumEditRifTime{};
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonAnnulla = nullptr;
    QString MessRifGiri; // text 78
    QString MessRifMap;  // text 557
    QString MessRifTime; // text 83

    void ButtonOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TStreamDati &m_data;
};

} // namespace config
