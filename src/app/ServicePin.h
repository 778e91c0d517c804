#pragma once
// The maintenance-service PIN: the comparison of a typed PIN with the ECU's and the PIN the
// dialog proposes when PIN protection is switched on.
//
// The PIN is a secret of the installer: nothing here logs it, and callers show it only as the
// user types it (masked).
#include <QByteArray>
#include <QString>

namespace platform {
class Crypto;
} // namespace platform

namespace app {

// The PIN proposed when protection is switched on, four decimal digits other than "0000":
// the text setting "ServicePin" under the edition's settings key (registryKey, e.g.
// "\Software\<edition>") when it holds such a PIN, else the personalisation library's
// _GetDefServicePin (PersLib()) when it answers one, else an empty text (no PIN proposed).
QString defaultServicePin(const QString &registryKey);

// The ECU's PIN (bytes 3-4 of the service block) as the four upper-case hexadecimal digits
// the installer types.
QByteArray pinDigits(int ecuPin);

// The PIN comparison of the service dialog. It keeps a 32-byte random block and a 32-byte
// work block; each check draws fresh random bytes, masks the typed PIN and the ECU's PIN with
// the work block, encrypts both with a key derived from the random block and compares the
// results, so the two texts are never compared in the clear.
class ServicePinCheck {
public:
    // Fills the random block (time-seeded pseudo-random bytes when the provider gives none)
    // and mixes it into the work block.
    explicit ServicePinCheck(platform::Crypto &crypto);
    // true when the first four characters of typed equal pinDigits(ecuPin). false also when
    // the cryptographic provider fails.
    bool matches(const QString &typed, int ecuPin);

private:
    bool refill(bool allowFallback);
    void mix();
    platform::Crypto &m_crypto;
    QByteArray m_random; // 32 bytes
    QByteArray m_work;   // 32 bytes
};

} // namespace app
