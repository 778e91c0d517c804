/*
 * Production Crypto backed by libgcrypt; constructing one initialises the library once per
 * process.
 */
#pragma once
#include "platform/Crypto.h"

namespace platform {

class GcryptCrypto : public Crypto {
public:
    GcryptCrypto();
    QByteArray md5(const QByteArray &data) override;
    QByteArray rc4(const QByteArray &key, const QByteArray &data) override;
    QByteArray randomBytes(int count) override;
};

} // namespace platform
