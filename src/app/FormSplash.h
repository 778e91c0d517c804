#pragma once
// The splash window: the edition's picture, borderless and on top, faded in by the main
// window's first showing and then closed.
#include <QWidget>

class QLabel;

namespace app {

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    // The colour made transparent in the picture (Windows value 15066596).
    static constexpr unsigned kTransparentColour = 15066596;

    explicit TFormSplash(QWidget *owner);
    QLabel *SplashImage = nullptr;

    // Loads the picture, sizes the window to it and centres it on the screen.
    void setPicture(const QImage &image);
    // Alpha value 0-255 (0 invisible).
    void setAlphaBlendValue(int alpha);
    int alphaBlendValue() const { return m_alpha; }
    bool transparentColourOn() const { return m_transparentColour; }

    // The fade of the first showing: unless noFade, 127 steps of +2 10 ms apart (a late
    // step shortens the next pause), then 255 and a 2000 ms pause (through the platform clock).
    void fadeIn(bool noFade);

private:
    int m_alpha = 0;
    bool m_transparentColour = true;
};

} // namespace app
