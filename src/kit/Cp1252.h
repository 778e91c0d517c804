#pragma once
// Conversion between UTF-16 and the 8-bit Windows code page 1252, in which configuration
// files, the 8-bit language libraries and the ECU's texts are stored. The program's one codec
// for that code page.
//
// Decoding maps every byte to one character: 0x00-0x7F and 0xA0-0xFF to the same code
// point, 0x80-0x9F to the code page's characters, and the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) to U+0081 ... U+009D, as the Windows converter
// does. So every byte sequence survives a decode/encode round trip unchanged.
// Encoding writes '?' for a character the code page cannot hold.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cp1252 {

QString toUnicode(QByteArrayView bytes);
// The same into out (its storage is used again when it is large enough).
void toUnicode(QByteArrayView bytes, QString &out);
// *lossless (when given) is cleared when a character had to be replaced by '?'.
QByteArray fromUnicode(QStringView text, bool *lossless = nullptr);
// The same appended to out.
void appendFromUnicode(QByteArray &out, QStringView text, bool *lossless = nullptr);
// The character of one byte, and the byte of one character (-1 when it has none).
char16_t decodeByte(unsigned char byte);
int encodeChar(char16_t ch);

} // namespace cp1252
