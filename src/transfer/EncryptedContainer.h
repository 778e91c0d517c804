#pragma once
// Readers of "ENCRYPTED_FILE_V_01.01" containers (firmware programming files and packed
// default configurations).
//
// Layout, offsets in bytes:
//   0    22   signature "ENCRYPTED_FILE_V_01.01" (the readers do not check it)
//   22   16   selector bytes s[0..15]
//   38   128  16 groups g[0..15] of 8 bytes
//   166  ...  ciphertext: RC4 over the plain bytes, as long as they are
// Key: MD5 of the key material, the bytes g[j][i] whose bit i of s[j] is set, for j = 0..15
// and i = 0..7 in that order (0 to 128 bytes); the 16-byte digest is the RC4 key.
//
// Containers are outside input: a source shorter than the header, or one whose plain part
// does not fit the 32-bit length field, is refused (false). Nothing is ever read beyond the
// given data. Crypto goes through platform::crypto(). GUI thread (or any one thread).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace transfer {

inline constexpr QByteArrayView kContainerSignature = "ENCRYPTED_FILE_V_01.01";
inline constexpr qsizetype kContainerSelectorOffset = 22;
inline constexpr qsizetype kContainerGroupOffset = 38;
inline constexpr qsizetype kContainerHeaderSize = 166;
// The largest plain part a container may carry (the buffer readers' length field).
inline constexpr qint64 kContainerMaxPlainSize = 0x7FFFFFFF;

// The key material of a container header (at least kContainerHeaderSize bytes; empty
// otherwise).
QByteArray containerKeyMaterial(QByteArrayView header);
// The RC4 key of a container header: MD5 of its key material (empty on a crypto failure).
QByteArray containerKey(QByteArrayView header);
// True when data begins with the container signature.
bool hasContainerSignature(QByteArrayView data);

// The container in data[0..length) decrypted into *out as a 32-bit little-endian plain
// length followed by the plain bytes. False when data or out is null, the container is
// malformed, or the crypto service fails.
bool DecryptBufferToBuffer(const char *data, qint64 length, QByteArray *out);
// The container decrypted into the file fileName (created or emptied), the plain bytes only.
// False when data is null, the container is malformed, the file cannot be written
// completely, or the crypto service fails.
bool DecryptBufferToFile(const char *data, qint64 length, const QString &fileName);
// The container file fileName decrypted into *out as DecryptBufferToBuffer does. False when
// out is null, the file cannot be opened or read, the container is malformed, or the crypto
// service fails.
bool DecryptFileToBuffer(const QString &fileName, QByteArray *out);

} // namespace transfer
