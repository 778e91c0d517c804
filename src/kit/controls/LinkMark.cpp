#include "kit/controls/LinkMark.h"

namespace kit {

TLinkMark::TLinkMark(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("LinkMark"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // Opaque: it may stand over read-outs that have nothing to show while the port is closed.
    setAutoFillBackground(true);
    QPalette p = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::WindowText, QColor(0xE1, 0x1F, 0x26));
    setPalette(p);
    hide();
}

void TLinkMark::Follow(bool connected)
{
    if (connected) {
        if (!isHidden())
            hide();
        return;
    }
    if (isHidden()) {
        // Bold in the window's font of the moment (a zoom may have changed it).
        QFont f = parentWidget() ? parentWidget()->font() : font();
        f.setBold(true);
        setFont(f);
        raise();
        show();
    }
}

} // namespace kit
