#pragma once
// The live view's own pictures, shown in the plain look and wherever the edition lacks the
// skin picture. Drawn in code.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace live::visualizza {

// The rpm dial: 314 x 318, its scale around (157, 159) from 0 to 7000 rpm as the needle runs,
// plain white within 100 pixels of the centre (the needle is erased in white).
QImage plainDial();

enum class Picture {
    VerticalBar,   // temperature bar background
    HorizontalBar, // lambda and nozzle-size bar background
    Readout,       // background of a number
    GasFuel,
    PetrolFuel,
    LevelQuarter,
    Reserve,
    Error,
    ObdOk,
    ObdKo,
    ObdInfo,
    ObdError,
    Recording, // the menu's mark while recording (14 x 14)
};
QPixmap plainPicture(Picture which, QSize size);

// A title picture of `size`: `background` stretched over it (a dark bar of the window's own when
// it is null) with `words` in white bold letters in its middle, in the largest size up to half
// the height with which they fit inside a margin.
QPixmap titlePicture(const QImage &background, QSize size, const QString &words);

} // namespace live::visualizza
