#pragma once
// TLinkMark: the mark a window shows in its own status area while the ECU's port is closed, so
// that what is typed or clicked meanwhile is seen as a change of the image in memory only. Bold
// red text, centred and wrapped, on the window's own background (it hides what lies below it);
// hidden while the ECU is connected. The window gives it its text with its other texts and
// calls Follow from its own tick. GUI thread only.
#include <QLabel>

namespace kit {

class TLinkMark : public QLabel {
    Q_OBJECT
public:
    explicit TLinkMark(QWidget *parent = nullptr);
    // Hidden while connected; otherwise shown, above its siblings.
    void Follow(bool connected);
};

} // namespace kit
