#pragma once
// Building a dialog in code: a child control with its objectName and its place.
#include "kit/controls/ButtonImage.h"

#include <QRect>
#include <QWidget>
#include <algorithm>

namespace app {

// A new W owned by parent, named `name` (its objectName), at geometry.
template <class W>
W *placed(QWidget *parent, const char *name, QRect geometry)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
}

// The caption of a picture button centred in it, for the button's present size and font.
inline void centreCaption(kit::TButtonImage *button)
{
    button->SetCaptionCenter(true);
    button->SetCaptionTop(std::max(0, (button->height() - button->fontMetrics().height()) / 2));
}

} // namespace app
