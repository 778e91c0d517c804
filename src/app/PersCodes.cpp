/*
 * Provides the shell's personalisation codes. Four scrambled stored codes are unscrambled byte by
 * byte and handed to InitPersCodes. The installed edition code is taken from the environment
 * before the settings. Small helpers give the mode text, the third-family flag and the version
 * text.
 */
#include "app/PersCodes.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "kit/Settings.h"
#include "platform/Services.h"
#include "platform/VersionInfo.h"

namespace app {

namespace {
// The four stored codes, scrambled: byte i of a code is stored as code[i] ^ (0x5A + 7 x i).
// A stored value whose first byte is 0 is an empty code.
constexpr unsigned char kStoredCodes[4][8] = {
    {'I' ^ 0x5A, 'C' ^ 0x61, '-' ^ 0x68, 'Q' ^ 0x6F, 'L' ^ 0x76, 'N' ^ 0x7D, '0' ^ 0x84, '1' ^ 0x8B},
    {'C' ^ 0x5A, 'A' ^ 0x61, 'D' ^ 0x68, '-' ^ 0x6F, 'Q' ^ 0x76, 'L' ^ 0x7D, 'N' ^ 0x84, '2' ^ 0x8B},
    {'S' ^ 0x5A, 'T' ^ 0x61, '-' ^ 0x68, 'Q' ^ 0x6F, 'L' ^ 0x76, 'N' ^ 0x7D, '0' ^ 0x84, '3' ^ 0x8B},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

// Each byte i is XORed with 0x5A + 7 x i, which undoes the scrambling. For i = 2 the key is 0x68,
// and for i = 7 it is 0x8B.
QByteArray unscramble(const unsigned char (&stored)[8])
{
    // A zero first byte marks an unused slot. It still yields an entry, so the list keeps one
    // entry per table row.
    if (stored[0] == 0)
        return {};
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[i] = char(stored[i] ^ (0x5A + 7 * i));
    return out;
}
} // namespace

QList<QByteArray> storedPersCodes()
{
    QList<QByteArray> out;
    for (const auto &s : kStoredCodes)
        out << unscramble(s);
    return out;
}

void initShellPersCodes() { InitPersCodes(storedPersCodes()); }

QByteArray installedEditionCode(const QString &setting)
{
    const QByteArray fromEnvironment = qgetenv(settings::EditionCodeVariable);
    return fromEnvironment.isEmpty() ? setting.toLatin1() : fromEnvironment;
}

QString PersModeText()
{
    const QByteArray cur = PersSlot(0);
    // Slot 0 holds the code in force. The emptiness test keeps an empty slot from matching an
    // empty stored code 2.
    return (!cur.isEmpty() && cur == PersStoredCode2()) ? QStringLiteral("CAD") : QStringLiteral("IC");
}

bool IsThirdEcuFamilyEnabled() { return edition::has(edition::Feature::ThirdEcuFamily); }

QString exeFileVersionText() { return platform::versionInfo().programVersion(); }

QByteArray PersRawCode()
{
    static const unsigned char stored[16] = {0x3c, 0x91, 0x5e, 0x07, 0xa2, 0x6b, 0xd4, 0x18,
                                             0x8f, 0x33, 0xc6, 0x70, 0x2d, 0xe9, 0x54, 0xb1};
    QByteArray out(16, '\0');
    // The key 0xA5 - i runs from 0xA5 down to 0x96 over the 16 bytes.
    for (int i = 0; i < 16; ++i)
        out[i] = char(stored[i] ^ (0xA5 - i));
    return out;
}

} // namespace app
