#pragma once
// The marker legend of the oscilloscope: what the colours of the vertical lines mean. A fixed
// dialog centred on the main window, opened modally from the oscilloscope's menu "?". It shows
// the oscilloscope's grey pictures until ApplySkin gives it a skinned look.
//
// Thread: GUI thread only.
#include <QDialog>

class QFrame;
class QLabel;
class TStreamDati;
namespace kit {
class TButtonImage;
class TPanelImage;
} // namespace kit

namespace live {

class TPngImageList;

class TFormHelpScope : public QDialog {
    Q_OBJECT
public:
    TFormHelpScope(QWidget *owner, TStreamDati &data);

    void TranslateTexts();
    // The oscilloscope's picture lists: frame 0-7, ButtonEsci 12/1/12, the logo 23; the line
    // in `colour`.
    void ApplySkin(const TPngImageList &panels, const TPngImageList &buttons, const QColor &colour);

    kit::TPanelImage *PanelLegenda = nullptr;
    QLabel *ImageRosso = nullptr, *ImageArancio = nullptr, *ImageVerde = nullptr, *ImageAzzurro = nullptr;
    QLabel *LabelLegendaMarker = nullptr, *LabelCursore = nullptr, *LabelMarker = nullptr, *LabelAutoMarker = nullptr,
           *LabelEcuMarker = nullptr;
    QFrame *LineaOrizzontale = nullptr;
    kit::TButtonImage *ButtonEsci = nullptr, *LogoLegenda = nullptr;

private:
    TStreamDati &m_data;
};

} // namespace live
