#pragma once
// TPictureBox: a picture drawn at its own size from the top-left corner, or stretched over the
// whole control. GUI thread only.

#include "kit/controls/Picture.h"

#include <QWidget>

namespace kit {

class TPictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(kit::Picture Picture READ picture WRITE setPicture)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit TPictureBox(QWidget *parent = nullptr, bool stretch = false);

    const kit::Picture &picture() const { return m_picture; }
    void setPicture(const kit::Picture &p);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    kit::Picture m_picture;
    bool m_stretch;
};

} // namespace kit
