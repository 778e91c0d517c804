#pragma once
// The oscilloscope's own picture lists (its form's components, not the personalisation
// library's): frame pieces for its two picture panels and the pictures of its buttons, in a
// blue and a green look, drawn by the program itself.
//
// Panel list (12 entries): 0-7 the frame of PanelParametriOscilloscopio in the order
// BottomLeft, BottomCenter, BottomRight, CenterLeft, CenterRight, TopLeft, TopCenter,
// TopRight; 8-11 the other pieces of PanelChart's frame (BottomCenter, BottomRight, TopCenter,
// TopRight). The pieces are opaque and meet without a seam.
// Button list (24 entries): 0-10 the pressed look of load, exit, next marker, previous marker,
// remove cursor, run, save, print, zoom in, zoom out, export; 11-18 and 20-22 the normal look
// of the same buttons; 19 the run button while it records; 23 the legend's logo.
#include <QList>
#include <QObject>
#include <QPixmap>

namespace live {

class TPngImageList : public QObject {
    Q_OBJECT
public:
    explicit TPngImageList(QObject *parent = nullptr) : QObject(parent) {}
    QList<QPixmap> Items;
    int Count() const { return int(Items.size()); }
    QPixmap Item(int i) const { return i >= 0 && i < Items.size() ? Items[i] : QPixmap(); }
};

// Plain: the grey pictures the window shows without a skin.
enum class ScopeLook { Blue, Green, Plain };

void fillPanelList(TPngImageList &list, ScopeLook look);
void fillButtonList(TPngImageList &list, ScopeLook look);
// The look's main colour (the frames of the numeric inputs, EditResolution's fill).
QColor scopeLookColour(ScopeLook look);

} // namespace live
