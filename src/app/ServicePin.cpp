/*
 * Chooses the PIN to propose from the settings store or the personalisation library, formats the
 * ECU's PIN as hex digits, and compares a typed PIN with it through ServicePinCheck. The check
 * keeps a random block and a work block that mix() stirs together. matches() refreshes both,
 * derives a key with the provider's md5 from the random block, encrypts each masked PIN with the
 * provider's rc4 and compares the results, then stirs again.
 */
#include "app/ServicePin.h"
#include "kit/Settings.h"

#include "data/AppServices.h"
#include "platform/Crypto.h"
#include "platform/Registry.h"
#include "platform/Services.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace app {

namespace {
constexpr int kBlock = 32;

bool isProposablePin(const QString &t)
{
    // Anything but exactly four ASCII digits, and "0000", is never proposed.
    if (t.size() != 4 || t == QLatin1String("0000"))
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

QString defaultServicePin(const QString &registryKey)
{
    const auto v = platform::registry().read(registryKey, QString(settings::ServicePin));
    if (v && v->type == platform::Registry::Type::Text && isProposablePin(v->text))
        return v->text;
    if (const GetDefServicePinFn edition = PersLib().GetDefServicePin) {
        const char *pin = edition();
        // qstrnlen stops at 5, so a longer answer yields five characters and is refused.
        const QString t = pin ? QString::fromLatin1(pin, qsizetype(qstrnlen(pin, 5))) : QString();
        if (isProposablePin(t))
            return t;
    }
    return QString();
}

// Only the low 16 bits count: 0x1A2B3 gives "A2B3", 7 gives "0007".
QByteArray pinDigits(int ecuPin) { return QByteArray::number(ecuPin & 0xFFFF, 16).toUpper().rightJustified(4, '0'); }

ServicePinCheck::ServicePinCheck(platform::Crypto &crypto) : m_crypto(crypto), m_work(kBlock, '\0')
{
    if (!refill(true))
        return;
    mix();
}

bool ServicePinCheck::refill(bool allowFallback)
{
    QByteArray r = m_crypto.randomBytes(kBlock);
    if (r.size() != kBlock) {
        if (!allowFallback)
            return false;
        QRandomGenerator gen(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
        r.resize(kBlock);
        for (char &b : r)
            b = char(gen.generate() & 0xFF);
    }
    m_random = r;
    return true;
}

// Adds the random block into the work block bit by bit, then copies work bytes 0-15 over 16-31.
void ServicePinCheck::mix()
{
    auto *w = reinterpret_cast<unsigned char *>(m_work.data());
    const auto *r = reinterpret_cast<const unsigned char *>(m_random.constData());
    for (int i = 0; i < kBlock * 8; ++i) {
        const bool bit = (r[i / 8] >> (7 - i % 8)) & 1;
        // Each set bit adds random byte i%32 to work byte i/16 (0-15), each clear bit to byte
        // i/16+16.
        unsigned char &target = w[i / 16 + (bit ? 0 : 16)];
        target = static_cast<unsigned char>(target + r[i % kBlock]);
    }
    std::copy(w, w + 16, w + 16);
}

bool ServicePinCheck::matches(const QString &typed, int ecuPin)
{
    // No fallback here: without fresh provider bytes the check fails instead of using time-seeded
    // bytes.
    if (!refill(false))
        return false;
    mix();
    const QByteArray key = m_crypto.md5(m_random);
    bool ok = key.size() == 16;
    if (ok) {
        auto masked = [this](const QByteArray &pin, int from) {
            QByteArray block = m_work.mid(from, 16);
            for (int i = 0; i < 16; ++i)
                block[i] = char(block[i] ^ (i % 4 < pin.size() ? pin[i % 4] : '\0'));
            return block;
        };
        const QByteArray a = m_crypto.rc4(key, masked(typed.left(4).toLatin1(), 0));
        // Bytes 16-31 were just copied from 0-15 by mix(), so equal PINs give equal masked blocks
        // and equal ciphertexts.
        const QByteArray b = m_crypto.rc4(key, masked(pinDigits(ecuPin), 16));
        ok = a.size() == 16 && a == b;
    }
    // Changes both blocks after the comparison; when the provider fails they stay as this check
    // used them.
    if (refill(false))
        mix();
    return ok;
}

} // namespace app
