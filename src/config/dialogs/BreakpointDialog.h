#pragma once
// What the two breakpoint dialogs share: the window, its groups of numbered inputs (the rpm
// group first), the OK and "Annulla" buttons, the refusal of an axis out of order, and the
// writes of an OK, taken back when the ECU refuses one of them. Tabbing
// on from "Annulla" goes back to the first rpm input. GUI thread only.
#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class TStreamDati;

namespace kit {
class TNumericEdit;
}

namespace config {

class TBreakpointDialog : public QDialog {
public:
    QGroupBox *GroupRifGiri = nullptr;
    std::array<kit::TNumericEdit *, 12> EditRifGiri{};
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonAnnulla = nullptr;
    QString MessRifGiri; // text 78

    // OK: checks the axes; writes them and closes, or refuses.
    virtual void ButtonOkClick() = 0;

protected:
    // The fixed-size dialog named `name`.
    TBreakpointDialog(QWidget *owner, TStreamDati &data, const QString &name);

    // A group box of the dialog at (x, y, w, h).
    QGroupBox *makeGroup(const QString &name, const QRect &place);
    // The breakpoint input of `row` in the group, its number in a label to its left (handed
    // back through label when asked), showing 0; whatever is typed is kept when the focus leaves
    // the input, OK limits it.
    static kit::TNumericEdit *makeInput(QGroupBox *group, const QString &name, int row, double step, double min,
                                        double max, QLabel **label = nullptr);
    // The two buttons at their places: OK the default button running ButtonOkClick(), "Annulla"
    // rejecting, its focus watched by the dialog's event filter.
    void makeButtons(const QRect &ok, const QRect &cancel);
    // The program's text of this number (empty without a translator).
    QString text(int n) const;
    // The texts of the buttons and the rpm group, the rpm axis's message, and the window title.
    void setCommonTexts(int title);
    // An axis out of order: its message shown and its first input out of order focused; the
    // dialog stays open.
    void refuse(const QString &message, QWidget *first);

    // One breakpoint of an OK: its axis's image slot group and element, its setter (false when
    // the value was not taken) and the value the OK writes.
    struct BreakpointWrite {
        const char *group = nullptr;
        int index = 0;
        std::function<bool(double)> set;
        double value = 0;
    };
    // Writes the breakpoints in their order, as one series. When one is not taken, those this OK
    // changed before it get back the raw values the image held before the OK (so the ECU holds
    // its axes as they were, whatever limits the setters have), one message says so (text 1180,
    // or 1181 when a value could not be written back either) and the answer is false: the dialog
    // stays open. When the port, open at the start, is found closed, nothing is written back
    // (it would reach the image only) and the message says that the ECU may hold part of the new
    // breakpoints (text 1240).
    bool writeBreakpoints(const std::vector<BreakpointWrite> &writes);

    bool eventFilter(QObject *watched, QEvent *event) override;

    static constexpr int RowStep = 26;
    static constexpr int InputTop = 24;

    TStreamDati &m_data;
};

} // namespace config
