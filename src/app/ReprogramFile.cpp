/*
 * Implements the pure reprogramming rules. headerRecords splits the S0 records off the plain text,
 * and headerFields turns the second record into seven keyed fields. checkHeader compares those
 * fields with the ECU identification, variant, customer code and program version to give a
 * numbered result. isValidSRecordText checks each line's count and checksum on its own. The other
 * helpers map ECU types to extension types, build the file dialog's filter, and format error codes
 * and version numbers.
 */
#include "app/ReprogramFile.h"

#include <QStringList>

namespace app::progfile {

namespace {
constexpr int kRecordChars = 20;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

QList<QByteArray> headerRecords(QByteArrayView plain)
{
    QList<QByteArray> records;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        // Example: lines S0ab, S0cd and S0ef followed by an S1 line give three records, each
        // ending with its line end, and the scan stops at S1.
        if (c == 'S') {
            if (i + 1 < plain.size() && plain[i + 1] == '0') {
                records.append(QByteArray());
                ++i;
                continue;
            }
            break;
        }
        // Bytes before the first S0 are dropped, and so are bytes beyond 20 in a record.
        if (!records.isEmpty() && records.last().size() < kRecordChars)
            records.last().append(c);
    }
    return records;
}

std::array<std::uint8_t, FieldCount> headerFields(QByteArrayView record)
{
    std::array<std::uint8_t, 10> d{};
    for (int i = 0; i < 10; ++i) {
        if (2 * i + 1 >= record.size())
            break;
        const int hi = hexDigit(record[2 * i]);
        const int lo = hexDigit(record[2 * i + 1]);
        d[i] = (hi < 0 || lo < 0) ? 0 : std::uint8_t(hi * 16 + lo);
    }
    std::array<std::uint8_t, FieldCount> f{};
    // Only d0..d7 feed the fields. Example: d0 = 0x12, d1 = 0x34 and key 0x4D give 0x12 ^ 0x34 =
    // 0x26, then 0x26 ^ 0x4D = 0x6B.
    for (int i = 0; i < FieldCount; ++i)
        f[i] = std::uint8_t(d[i] ^ d[i + 1] ^ kHeaderKeys[i]);
    return f;
}

int checkHeader(QByteArrayView plain, const HeaderContext &ctx)
{
    const int byte1 = ctx.id[1];
    const QList<QByteArray> records = headerRecords(plain);
    // Without exactly three records, the result depends on the ECU type. For other types it
    // depends on the variant, and variant 0 accepts the file.
    if (records.size() != 3) {
        if (byte1 == 3)
            return 6;
        if (byte1 == 50)
            return 7;
        return ctx.variant != 0 ? 4 : 0;
    }
    const auto f = headerFields(records[1]);
    if (f[CustomerCode] != ctx.editionCustomer)
        return 1;
    // For type 3 the real type is byte 4, and the hardware mask and level are not checked.
    if (byte1 == 3) {
        if (f[EcuType] != ctx.id[4])
            return 2;
    } else {
        if (f[EcuType] != byte1)
            return 2;
        // The test reads bit (variant mod 32) of the 8-bit mask. Mask 0x05 accepts variants 0 and
        // 2, and variants 8 to 31 are always refused.
        if (!((f[HardwareMask] >> (unsigned(ctx.variant) % 32u)) & 1u))
            return 3;
        if (byte1 == 55 && ctx.variant == 1 && (f[MinHardwareHigh] << 8 | f[MinHardwareLow]) < 0x403)
            return 4;
    }
    // Example: a file needing 4.2 gives 0x0402 = 1026, so a program at 4.1 (1025) gets 5.
    if (ctx.programVersion < (f[MinProgramMajor] << 8 | f[MinProgramMinor]))
        return 5;
    return 0;
}

bool isValidSRecordText(QByteArrayView p)
{
    int records = 0;
    qsizetype i = 0;
    const qsizetype n = p.size();
    while (i < n) {
        const char ch = p[i];
        if (ch == '\r' || ch == '\n' || ch == ' ' || ch == '\t' || ch == 0x1A) {
            ++i;
            continue;
        }
        if (ch == 0) {
            for (; i < n; ++i)
                if (p[i] != 0)
                    return false;
            break;
        }
        qsizetype end = i;
        while (end < n && p[end] != '\r' && p[end] != '\n')
            ++end;
        qsizetype last = end;
        while (last > i && (p[last - 1] == ' ' || p[last - 1] == '\t'))
            --last;
        const qsizetype len = last - i;
        // A record needs at least the S, the type digit and one pair, and an even number of hex
        // digits.
        if (len < 4 || p[i] != 'S' || p[i + 1] < '0' || p[i + 1] > '9' || p[i + 1] == '4' || (len - 2) % 2 != 0)
            return false;
        const int type = p[i + 1] - '0';
        const qsizetype bytes = (len - 2) / 2;
        unsigned sum = 0;
        int count = 0;
        int checksum = 0;
        for (qsizetype b = 0; b < bytes; ++b) {
            const int hi = hexDigit(p[i + 2 + 2 * b]);
            const int lo = hexDigit(p[i + 3 + 2 * b]);
            if (hi < 0 || lo < 0)
                return false;
            const int v = hi * 16 + lo;
            if (b == 0)
                count = v;
            // The checksum byte is kept apart; the sum covers the count, address and data bytes.
            if (b + 1 == bytes)
                checksum = v;
            else
                sum += unsigned(v);
        }
        const int addressLen = (type == 2 || type == 6 || type == 8) ? 3 : (type == 3 || type == 7) ? 4 : 2;
        // Example: S1030000FC has four bytes. Count 3 equals 4 - 1 and covers the 2-byte address
        // plus checksum, and ~(3 + 0 + 0) & 0xFF = 0xFC matches.
        if (count != bytes - 1 || count < addressLen + 1)
            return false;
        if (((~sum) & 0xFFu) != unsigned(checksum))
            return false;
        ++records;
        i = end;
    }
    return records > 0;
}

int ecuTypeOf(const std::uint8_t *id) { return id[1] == 3 ? id[4] : id[1]; }

int extensionTypeOf(int t)
{
    switch (t) {
    case 30:
    case 50:
    case 80: return 30;
    case 31:
    case 37:
    case 38:
    case 53:
    case 54:
    case 55:
    case 56:
    case 79:
    case 88:
    case 93: return t;
    default: return 0;
    }
}

DialogFilter dialogFilter(bool connected, int ecuType, bool thirdFamily, const std::function<QString(int)> &text,
                          const std::function<QString(int)> &ext)
{
    auto entry = [&](int textNumber, std::initializer_list<int> types) {
        QStringList patterns;
        for (int t : types)
            patterns << QStringLiteral("*.") + ext(t);
        return text(textNumber) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    };
    DialogFilter f;
    if (connected) {
        switch (ecuType) {
        case 54:
        case 55:
        case 79:
        case 88:
        case 93: f.filter = entry(402, {ecuType}); break;
        case 31:
        case 53:
        case 56: f.filter = entry(403, {ecuType}); break;
        case 37: f.filter = entry(496, {37}); break;
        case 38: f.filter = entry(497, {38}); break;
        default: f.filter = entry(402, {30}); break; // 30, 50, 80 and any other type
        }
        // When connected, the filter has a single entry, so index 1 always selects it.
        f.index = 1;
        return f;
    }
    QStringList entries{entry(402, {30, 54, 79, 55, 93}), entry(403, {31, 53, 56})};
    if (thirdFamily)
        entries << entry(496, {37}) << entry(497, {38});
    f.filter = entries.join(QStringLiteral(";;"));
    switch (ecuType) {
    case 31:
    case 53:
    case 56: f.index = 2; break;
    // Without the third family, entries 3 and 4 do not exist, so types 37 and 38 fall back to
    // entry 1.
    case 37: f.index = thirdFamily ? 3 : 1; break;
    case 38: f.index = thirdFamily ? 4 : 1; break;
    default: f.index = 1; break;
    }
    return f;
}

QString codeSuffix(const QString &code) { return QStringLiteral("\n(ERR.CODE: ") + code + QLatin1Char(')'); }

QString resultCode(int result)
{
    if (result == 1)
        return QStringLiteral("P05");
    if (result == 2)
        return QStringLiteral("P06");
    if (result >= -5 && result <= -1)
        return QStringLiteral("P%1").arg(6 - result, 2, 10, QLatin1Char('0'));
    if (result <= -1000)
        return QStringLiteral("P") + QString::number(-qint64(result));
    return QStringLiteral("P12");
}

int versionNumber(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    // Example: "4.12.3" gives 4 x 256 + 12 = 1036. A non-numeric part counts as 0.
    const int major = parts.value(0).trimmed().toInt();
    const int minor = parts.size() > 1 ? parts.value(1).trimmed().toInt() : 0;
    return major * 256 + minor;
}

} // namespace app::progfile
