#pragma once
// TFormModificaMappa: the cell-change dialog of the editor's map grids: one value and a mode
// (0 absolute, 1 linear, 2 percent). This file holds the class and its controls; the dialog's
// behaviour (EditInteger, EditFloat, the key filter and the close) is defined with the map
// work in a file of its own. GUI thread only.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace config {

class TFormModificaMappa : public QDialog {
    Q_OBJECT
public:
    explicit TFormModificaMappa(QWidget *owner);
    ~TFormModificaMappa() override;

    // Fill the dialog, show it modally and write the value and mode back through the
    // pointers on closing (the caller uses the value only when the result is Accepted).
    void EditInteger(int *value, int *mode);
    void EditFloat(double *value, int *mode);
    // EditInteger / EditFloat with the mode choice enabled, as the grids' cell edits ask; true
    // when the installer accepted the value.
    bool AskValue(int *value, int *mode);
    bool AskValue(double *value, int *mode);

    // The chosen mode item (0-2), and choosing one.
    int modeIndex() const;
    void setModeIndex(int index);
    // The three mode items in order (texts "A&ssoluto", "&Lineare", "&Percentuale").
    QRadioButton *modeItem(int index) const;

    QLineEdit *EditData = nullptr;
    QGroupBox *GroupModalita = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

    // State of one edit: real-number mode and the caller's value and mode.
    bool RealMode = false;
    int *IntValue = nullptr;
    double *RealValue = nullptr;
    int *Mode = nullptr;

protected:
    // A new title widens the dialog so that its title bar shows the whole of it.
    void changeEvent(QEvent *e) override;

private:
    QRadioButton *m_items[3] = {};
};

} // namespace config
