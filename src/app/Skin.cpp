#include "app/Skin.h"

#include "app/Edition.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"

namespace app::skin {

using kit::TPanelImage;

namespace {
// skin::FrameIds order -> the panel's places.
constexpr TPanelImage::Place kFrameOrder[8] = {TPanelImage::BottomLeft,  TPanelImage::BottomCenter,
                                               TPanelImage::BottomRight, TPanelImage::CenterLeft,
                                               TPanelImage::CenterRight, TPanelImage::TopLeft,
                                               TPanelImage::TopCenter,   TPanelImage::TopRight};
} // namespace

void loadFrame(TPanelImage *panel, const FrameIds &ids)
{
    if (!panel)
        return;
    for (int i = 0; i < 8; ++i) {
        const QImage img = edition::picture(ids[size_t(i)]);
        if (!img.isNull())
            panel->setPicture(kFrameOrder[i], kit::Picture(img));
    }
}

void copyFrame(const TPanelImage *from, TPanelImage *to)
{
    if (!from || !to)
        return;
    for (TPanelImage::Place p : kFrameOrder)
        to->setPicture(p, from->picture(p));
}

void loadButton(kit::TButtonImage *button, int notSelected, int selected)
{
    if (!button)
        return;
    const QImage a = edition::picture(notSelected);
    const QImage b = edition::picture(selected);
    if (!a.isNull())
        button->SetPictureNotSelected(kit::Picture(a));
    if (!b.isNull()) {
        button->SetPictureSelected(kit::Picture(b));
        button->SetPictureFocused(kit::Picture(b));
    }
}

QColor fromColorRef(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor interfaceColour()
{
    const int c = edition::interColor();
    return fromColorRef(c != 0 ? unsigned(c) : 0x261FE1u);
}

} // namespace app::skin
