#pragma once
// The recorded-data viewer's dialog for switching traces on and off: a tool window with OK and
// Annulla; the viewer adds one check box per trace ("CheckTrack" followed by the trace number),
// places it once it has its final size (centred on the main window, within the screen) and
// reads the boxes back by name.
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

    // Centred on `centre`, then moved as little as needed to lie within workArea (its top left
    // kept inside when it is larger).
    void placeWithin(const QRect &workArea, const QPoint &centre);

    kit::TButtonImage *ButtonOk = nullptr, *ButtonAnnulla = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace live
