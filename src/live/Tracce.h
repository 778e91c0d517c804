#pragma once
// The recorded-data viewer's dialog for switching traces on and off: a tool window centred on
// the main window with OK and Annulla; the viewer adds one check box per trace ("CheckTrack"
// followed by the trace number) and reads them back by name.
//
// Thread: GUI thread only.
#include <QDialog>

namespace kit {
class TButtonImage;
}

namespace live {

class TFormGestioneTracce : public QDialog {
    Q_OBJECT
public:
    explicit TFormGestioneTracce(QWidget *owner);

    kit::TButtonImage *ButtonOk = nullptr, *ButtonAnnulla = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace live
