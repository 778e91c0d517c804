/*
 * Builds pictures from images or pixmaps, where a null pixmap gives an empty picture. The QImage
 * and QPixmap conversions are registered only once, through a function-local static set up on the
 * first call.
 */
#include "kit/controls/Picture.h"

namespace kit {

Picture::Picture(const QImage &image, Kind kind) : m_image(image), m_kind(kind) {}

Picture::Picture(const QPixmap &pixmap, Kind kind)
    : m_image(pixmap.isNull() ? QImage() : pixmap.toImage()), m_kind(kind)
{}

void Picture::registerConversions()
{
    static const bool registered = [] {
        QMetaType::registerConverter<QImage, Picture>([](const QImage &i) { return Picture(i); });
        QMetaType::registerConverter<QPixmap, Picture>([](const QPixmap &p) { return Picture(p); });
        return true;
    }();
    (void)registered;
}

} // namespace kit
