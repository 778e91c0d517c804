#pragma once
// TPanelImage: the skinned panel. Its border is drawn from eight pictures: the four corners at
// their own size, the four edges stretched between them; the middle keeps the panel's Color.
//
// With AlphaBlend every picture is blended stretched into its place with the constant alpha
// AlphaValue (and its own per-pixel alpha); with SingleImage as well, PictureTopCenter alone is
// blended over the whole panel. While blending, and while Transparent, the parent shows through
// instead of Color. Pictures of any kind can be blended, and blending never changes the stored
// pictures. GUI thread only.

#include "kit/controls/Picture.h"

#include <QColor>
#include <QWidget>

namespace kit {

class TPanelImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(kit::Picture PictureTopLeft READ PictureTopLeft WRITE SetPictureTopLeft)
    Q_PROPERTY(kit::Picture PictureTopCenter READ PictureTopCenter WRITE SetPictureTopCenter)
    Q_PROPERTY(kit::Picture PictureTopRight READ PictureTopRight WRITE SetPictureTopRight)
    Q_PROPERTY(kit::Picture PictureCenterLeft READ PictureCenterLeft WRITE SetPictureCenterLeft)
    Q_PROPERTY(kit::Picture PictureCenterRight READ PictureCenterRight WRITE SetPictureCenterRight)
    Q_PROPERTY(kit::Picture PictureBottomLeft READ PictureBottomLeft WRITE SetPictureBottomLeft)
    Q_PROPERTY(kit::Picture PictureBottomCenter READ PictureBottomCenter WRITE SetPictureBottomCenter)
    Q_PROPERTY(kit::Picture PictureBottomRight READ PictureBottomRight WRITE SetPictureBottomRight)
    Q_PROPERTY(bool AlphaBlend READ AlphaBlend WRITE SetAlphaBlend)
    Q_PROPERTY(int AlphaValue READ AlphaValue WRITE SetAlphaValue)
    Q_PROPERTY(bool SingleImage READ SingleImage WRITE SetSingleImage)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    enum Place { TopLeft, TopCenter, TopRight, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

    explicit TPanelImage(QWidget *parent = nullptr);
    ~TPanelImage() override;

    const Picture &picture(Place place) const { return m_pictures[place]; }
    void setPicture(Place place, const Picture &p);

    const Picture &PictureTopLeft() const { return m_pictures[TopLeft]; }
    void SetPictureTopLeft(const Picture &p) { setPicture(TopLeft, p); }
    const Picture &PictureTopCenter() const { return m_pictures[TopCenter]; }
    void SetPictureTopCenter(const Picture &p) { setPicture(TopCenter, p); }
    const Picture &PictureTopRight() const { return m_pictures[TopRight]; }
    void SetPictureTopRight(const Picture &p) { setPicture(TopRight, p); }
    const Picture &PictureCenterLeft() const { return m_pictures[CenterLeft]; }
    void SetPictureCenterLeft(const Picture &p) { setPicture(CenterLeft, p); }
    const Picture &PictureCenterRight() const { return m_pictures[CenterRight]; }
    void SetPictureCenterRight(const Picture &p) { setPicture(CenterRight, p); }
    const Picture &PictureBottomLeft() const { return m_pictures[BottomLeft]; }
    void SetPictureBottomLeft(const Picture &p) { setPicture(BottomLeft, p); }
    const Picture &PictureBottomCenter() const { return m_pictures[BottomCenter]; }
    void SetPictureBottomCenter(const Picture &p) { setPicture(BottomCenter, p); }
    const Picture &PictureBottomRight() const { return m_pictures[BottomRight]; }
    void SetPictureBottomRight(const Picture &p) { setPicture(BottomRight, p); }

    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool on);
    // 0 to 255; any other value is stored as 255.
    int AlphaValue() const { return m_alphaValue; }
    void SetAlphaValue(int v);
    bool SingleImage() const { return m_singleImage; }
    void SetSingleImage(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

    // Where each picture goes in a panel of the present size (empty pictures count 0 x 0).
    QRect placeOf(Place place) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Picture m_pictures[8];
    bool m_alphaBlend = false;
    int m_alphaValue = 255;
    bool m_singleImage = false;
    bool m_transparent = false;
    QColor m_color = Qt::white;
    QString m_caption;
};

} // namespace kit
