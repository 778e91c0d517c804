#pragma once
// The personalisation library's pictures, drawn for this program.
#include <QByteArray>
#include <QList>

struct Picture {
    QByteArray type; // "PNG", "ICON" or "BITMAP"
    int number;
    QByteArray data; // PNG bytes, or a complete BMP file for "BITMAP"
};

// Draws every picture. Needs a QGuiApplication (fonts).
QList<Picture> drawPictures();
