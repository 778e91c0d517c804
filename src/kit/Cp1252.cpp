/*
 * Converts between UTF-16 and the 8-bit code page one unit at a time. Bytes below 0x80 and
 * 0xA0-0xFF keep their value, while 0x80-0x9F go through a 32-entry table; encoding does the
 * reverse by searching that table. The bulk functions size their output to one unit per input
 * unit, write straight into it, and trim it at the end.
 */
#include "kit/Cp1252.h"

namespace cp1252 {

namespace {
// 0x80-0x9F. Undefined positions map to the C1 control of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};
} // namespace

char16_t decodeByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return char16_t(byte);
}

int encodeChar(char16_t ch)
{
    // Both identity ranges encode to their own value, so U+00E9 gives 0xE9 without touching the
    // table.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    // Table position i encodes to 0x80 + i; because the table also holds the C1 controls for the
    // undefined bytes, those characters round-trip too.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

QString toUnicode(QByteArrayView bytes)
{
    QString out;
    toUnicode(bytes, out);
    return out;
}

void toUnicode(QByteArrayView bytes, QString &out)
{
    // One character per byte, so the buffer is filled in place through data() with no appends.
    out.resize(bytes.size());
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = b < 0x80 ? char16_t(b) : decodeByte(b);
    }
}

QByteArray fromUnicode(QStringView text, bool *lossless)
{
    QByteArray out;
    appendFromUnicode(out, text, lossless);
    return out;
}

void appendFromUnicode(QByteArray &out, QStringView text, bool *lossless)
{
    const qsizetype start = out.size();
    // A surrogate pair writes a single '?', so fewer bytes than characters can be written; for "a"
    // plus a pair, 3 bytes are reserved and 2 are written.
    out.resize(start + text.size()); // one byte at most per character
    char *d = out.data() + start;
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        int b = ch < 0x80 ? int(ch) : encodeChar(ch);
        if (b < 0) {
            all = false;
            b = '?';
            // A character outside the basic plane is one character, not two.
            if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        *d++ = char(b);
    }
    // Trims the unused reserve to the bytes actually written after start.
    out.resize(d - out.constData());
    if (lossless)
        *lossless = all;
}

} // namespace cp1252
