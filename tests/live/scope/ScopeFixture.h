#pragma once
// Helpers of the oscilloscope's tests.
#include "kit/controls/ButtonImage.h"

#include <QFile>
#include <QImage>

namespace scopetest {

// Where a picture button draws its caption: where its picture with the caption differs from its
// picture without one.
inline QRect captionInk(kit::TButtonImage *b)
{
    const QImage with = b->grab().toImage();
    const QString caption = b->Caption();
    b->SetCaption(QString());
    const QImage without = b->grab().toImage();
    b->SetCaption(caption);
    QRect box;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace scopetest
