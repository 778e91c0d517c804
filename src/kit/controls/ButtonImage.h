#pragma once
// TButtonImage: the skinned push button. It keeps the push button's behaviour (clicked(), Space,
// default button) and paints itself entirely: one of three pictures chosen by its state,
// stretched over the button, and its own Caption drawn from (CaptionLeft, CaptionTop).
//
// The picture: disabled -> PictureNotSelected; Selected -> PictureSelected; the mouse over the
// button, or the keyboard focus while FocusWithKey -> PictureFocused; else PictureNotSelected.
// An empty choice falls back to PictureNotSelected; with no picture at all a flat push-button
// frame is drawn. A plain bitmap is blended with AlphaBlendValue (its low 8 bits) while
// AlphaBlend is on; a PNG is always drawn as it is. The mouse entering or moving over the button
// does not repaint it by itself; the next repaint (a press, a key, a property change) shows the
// state. The mouse leaving a button that shows its highlight repaints it without.
// QAbstractButton's own text is never drawn. GUI thread only.

#include "kit/controls/Picture.h"

#include <QColor>
#include <QPushButton>

namespace kit {

class TButtonImage : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(kit::Picture PictureSelected READ PictureSelected WRITE SetPictureSelected)
    Q_PROPERTY(kit::Picture PictureNotSelected READ PictureNotSelected WRITE SetPictureNotSelected)
    Q_PROPERTY(kit::Picture PictureFocused READ PictureFocused WRITE SetPictureFocused)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int CaptionLeft READ CaptionLeft WRITE SetCaptionLeft)
    Q_PROPERTY(int CaptionTop READ CaptionTop WRITE SetCaptionTop)
    Q_PROPERTY(bool CaptionCenter READ CaptionCenter WRITE SetCaptionCenter)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool AlphaBlend READ AlphaBlend WRITE SetAlphaBlend)
    Q_PROPERTY(int AlphaBlendValue READ AlphaBlendValue WRITE SetAlphaBlendValue)
    Q_PROPERTY(bool FocusWithKey READ FocusWithKey WRITE SetFocusWithKey)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
    explicit TButtonImage(QWidget *parent = nullptr);
    ~TButtonImage() override;

    const Picture &PictureSelected() const { return m_selectedPicture; }
    void SetPictureSelected(const Picture &p);
    const Picture &PictureNotSelected() const { return m_notSelectedPicture; }
    void SetPictureNotSelected(const Picture &p);
    const Picture &PictureFocused() const { return m_focusedPicture; }
    void SetPictureFocused(const Picture &p);
    bool Selected() const { return m_selected; }
    void SetSelected(bool on);
    // Transparent: the parent shows through around the picture (no BackColor fill), and a plain
    // bitmap is drawn with its transparent colour (the colour of its bottom-left pixel).
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    int CaptionLeft() const { return m_captionLeft; }
    void SetCaptionLeft(int x);
    int CaptionTop() const { return m_captionTop; }
    void SetCaptionTop(int y);
    bool CaptionCenter() const { return m_captionCenter; }
    void SetCaptionCenter(bool on);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor &c);
    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool on);
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void SetAlphaBlendValue(int v);
    bool FocusWithKey() const { return m_focusWithKey; }
    void SetFocusWithKey(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    // The picture that the button shows in its present state (empty: the push-button frame).
    const Picture &currentPicture() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    Picture m_selectedPicture;
    Picture m_notSelectedPicture;
    Picture m_focusedPicture;
    bool m_selected = false;
    bool m_transparent = false;
    int m_captionLeft = 0;
    int m_captionTop = 0;
    bool m_captionCenter = false;
    QString m_caption;
    QColor m_backColor;
    bool m_alphaBlend = false;
    int m_alphaBlendValue = 255;
    bool m_focusWithKey = true;
    bool m_wordWrap = false;
    bool m_mouseInside = false;
};

} // namespace kit
