#pragma once
#include <QByteArray>

namespace platform {

// MD5, RC4 with a 128-bit key and random bytes (libgcrypt in production).
class Crypto {
public:
    virtual ~Crypto() = default;
    virtual QByteArray md5(const QByteArray &data) = 0;
    // RC4 is symmetric: the same call encrypts and decrypts. key is 16 bytes.
    virtual QByteArray rc4(const QByteArray &key, const QByteArray &data) = 0;
    virtual QByteArray randomBytes(int count) = 0;
};

} // namespace platform
