/*
 * Implements Crypto on libgcrypt. The library is initialised once per process, by the first
 * GcryptCrypto constructed. md5 returns 16 bytes. rc4 returns an empty array when the cipher
 * cannot be opened, keyed or run. randomBytes uses libgcrypt's strong generator.
 */
#include "platform/CryptoGcrypt.h"

#include <gcrypt.h>

namespace platform {

namespace {
void initGcrypt()
{
    // The static local makes the setup run once, even from several threads. Secure memory is
    // disabled, and initialisation is marked finished before any call that hashes or encrypts.
    static const bool done = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)done;
}
} // namespace

GcryptCrypto::GcryptCrypto() { initGcrypt(); }

QByteArray GcryptCrypto::md5(const QByteArray &data)
{
    QByteArray out(16, '\0');
    gcry_md_hash_buffer(GCRY_MD_MD5, out.data(), data.constData(), size_t(data.size()));
    return out;
}

QByteArray GcryptCrypto::rc4(const QByteArray &key, const QByteArray &data)
{
    gcry_cipher_hd_t h = nullptr;
    if (gcry_cipher_open(&h, GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 0) != 0)
        return {};
    QByteArray out(data.size(), '\0');
    // The encryption runs only if the key was accepted, and the handle is closed on both paths.
    bool ok = gcry_cipher_setkey(h, key.constData(), size_t(key.size())) == 0
        && gcry_cipher_encrypt(h, out.data(), size_t(out.size()), data.constData(), size_t(data.size())) == 0;
    gcry_cipher_close(h);
    return ok ? out : QByteArray();
}

QByteArray GcryptCrypto::randomBytes(int count)
{
    // A negative count is clamped to zero and gives an empty array.
    QByteArray out(qMax(0, count), '\0');
    gcry_randomize(out.data(), size_t(out.size()), GCRY_STRONG_RANDOM);
    return out;
}

} // namespace platform
