#pragma once
// A skin picture as the controls keep it: an image and the kind of graphic it came from.
//
// The kind matters in one place only: a picture button blends a plain bitmap with its constant
// alpha, while a PNG (or any other graphic) is always drawn as it is, with its own alpha. Pictures
// made from a QImage or a QPixmap count as PNGs, which is what the skin supplies; use
// Picture::bitmap() for a picture that stands for a plain bitmap.
//
// Pictures are values: a control copies the picture it is given and never changes it.

#include <QImage>
#include <QMetaType>
#include <QPixmap>

namespace kit {

class Picture {
public:
    enum Kind {
        Bitmap, // a plain bitmap (may carry per-pixel alpha when it has 32 bits per pixel)
        Graphic // a PNG or any other kind of graphic
    };

    Picture() = default;
    Picture(const QImage &image, Kind kind = Graphic);   // NOLINT: implicit on purpose
    Picture(const QPixmap &pixmap, Kind kind = Graphic); // NOLINT: implicit on purpose

    static Picture bitmap(const QImage &image) { return Picture(image, Bitmap); }

    // True when the picture holds no graphic or an empty one.
    bool isEmpty() const { return m_image.isNull(); }
    const QImage &image() const { return m_image; }
    Kind kind() const { return m_kind; }
    bool isBitmap() const { return m_kind == Bitmap; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    bool operator==(const Picture &other) const { return m_kind == other.m_kind && m_image == other.m_image; }

    // Lets QObject::setProperty() take a QImage or a QPixmap for a Picture property.
    // Idempotent; the controls call it from their constructors.
    static void registerConversions();

private:
    QImage m_image;
    Kind m_kind = Graphic;
};

} // namespace kit

Q_DECLARE_METATYPE(kit::Picture)
