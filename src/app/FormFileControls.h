#pragma once
// Building a dialog in code: a child control with its objectName and its place.
#include <QRect>
#include <QWidget>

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

} // namespace app
