/*
 * Turns a container into its plain bytes: selector bits in the header pick key material from the
 * header's groups, its MD5 is the RC4 key, and the rest is deciphered through platform::crypto().
 * Each public reader checks the length with validLength before decrypt slices anything, and the
 * buffer outputs carry a 32-bit little-endian length before the plain bytes.
 */
#include "transfer/EncryptedContainer.h"

#include "platform/Crypto.h"
#include "platform/FileIo.h"
#include "platform/Services.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace transfer {

namespace {
// Bounding the plain part by 0x7FFFFFFF keeps the later quint32 length field exact; a 166-byte
// container passes with an empty plain part.
bool validLength(qint64 length)
{
    return length >= kContainerHeaderSize && length - kContainerHeaderSize <= kContainerMaxPlainSize;
}

// The plain bytes of a whole container (length already checked), or nothing on a crypto
// failure.
bool decrypt(QByteArrayView container, QByteArray *plain)
{
    const QByteArray key = containerKey(container);
    if (key.size() != 16)
        return false;
    const QByteArrayView cipher = container.sliced(kContainerHeaderSize);
    if (cipher.isEmpty()) {
        plain->clear();
        return true;
    }
    // RC4 is a stream: one call over the whole ciphertext equals block-wise decryption.
    *plain = platform::crypto().rc4(key, cipher.toByteArray());
    // A cipher result of another length counts as a crypto failure.
    return plain->size() == cipher.size();
}

QByteArray lengthField(qint64 plainSize)
{
    QByteArray f(4, '\0');
    qToLittleEndian<quint32>(quint32(plainSize), f.data());
    return f;
}
} // namespace

QByteArray containerKeyMaterial(QByteArrayView header)
{
    QByteArray material;
    if (header.size() < kContainerHeaderSize)
        return material;
    // Example: s[1] = 0x09 sets bits 0 and 3, taking the bytes at 38 + 8 + 0 = 46 and 38 + 8 + 3 =
    // 49.
    for (int j = 0; j < 16; ++j) {
        const quint8 s = quint8(header[kContainerSelectorOffset + j]);
        for (int i = 0; i < 8; ++i) {
            if (s & (1u << i))
                material.append(header[kContainerGroupOffset + 8 * j + i]);
        }
    }
    return material;
}

QByteArray containerKey(QByteArrayView header)
{
    if (header.size() < kContainerHeaderSize)
        return {};
    return platform::crypto().md5(containerKeyMaterial(header));
}

bool hasContainerSignature(QByteArrayView data) { return data.startsWith(kContainerSignature); }

bool DecryptBufferToBuffer(const char *data, qint64 length, QByteArray *out)
{
    if (!data || !out || !validLength(length))
        return false;
    QByteArray plain;
    const bool ok = decrypt(QByteArrayView(data, qsizetype(length)), &plain);
    *out = lengthField(length - kContainerHeaderSize);
    if (ok)
        out->append(plain);
    return ok;
}

bool DecryptBufferToFile(const char *data, qint64 length, const QString &fileName)
{
    if (!data || !validLength(length))
        return false;
    // The output is created or emptied first, as a failed decryption leaves it.
    if (!platform::fileio::writeFile(fileName, {}))
        return false;
    QByteArray plain;
    if (!decrypt(QByteArrayView(data, qsizetype(length)), &plain))
        return false;
    return platform::fileio::writeFile(fileName, plain);
}

bool DecryptFileToBuffer(const QString &fileName, QByteArray *out)
{
    if (!out)
        return false;
    QFile f(fileName);
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    // The size is checked before reading, so an oversized file is refused without loading it.
    if (!validLength(size))
        return false;
    const QByteArray container = f.read(size);
    if (container.size() != size)
        return false;
    return DecryptBufferToBuffer(container.constData(), container.size(), out);
}

} // namespace transfer
