// TStreamDati: ECU identification, customer codes, the offline image and the text that
// describes the operating system.
#include "data/iodata.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/dict/ParamDictionary.h"

// The returned result is that of the info read alone. After it, the layout is chosen from whatever
// EcuInfo.ecuType holds. An extended type gets sub-customer code 0x10000 without any read.
bool TStreamDati::ReadEcuInfo()
{
    const bool result = Proto().ReadEcuInfo(&EcuInfo);
    if (paramdict::isExtendedEcuType(EcuInfo.ecuType)) {
        EcuInfo.subCustomerCode = 0x10000;
        UseExtendedLayout = true;
    } else {
        std::int32_t code = 0;
        Proto().ReadParameter(SlotDesc("SubCustomerCode"), &code);
        EcuInfo.subCustomerCode = std::uint32_t(code);
        // If the parameter read fails because the ECU does not support it, the code becomes
        // 0x10000. Other failures leave the 0 it started at.
        if (status::notSupported(Proto().GetLastStatus()))
            EcuInfo.subCustomerCode = 0x10000;
        UseExtendedLayout = false;
    }
    return result;
}

// Fills EcuInfo from the edition's codes and chooses the layout before any SetValue, so the
// numbers below resolve in that layout. It also marks Counter181 invalid and zeroes the 25 words
// of the service block.
void TStreamDati::InitOfflineImage(std::uint8_t ecuType)
{
    EcuInfo.customerCode = std::uint8_t(edition::cliCode());
    EcuInfo.subCustomerCode = edition::subCliCode();
    // The OfflineType50 feature overrides the ECU type asked for.
    EcuInfo.ecuType = edition::has(edition::Feature::OfflineType50) ? 50 : ecuType;
    EcuInfo.firmwareMinor = 0;
    EcuInfo.firmwareMajor = 0;
    UseExtendedLayout = paramdict::isExtendedEcuType(EcuInfo.ecuType);
    for (int n : {85, 59, 60, 78, 181, 182})
        SetValue(n, 0.0);
    SetValue(88, 21600.0);
    SetParamValid("Counter181", false);
    std::int32_t *service = Slot("ServiceBlock");
    std::fill(service, service + 25, 0);
}

// Returns 0 when the write fails, and also when code 0 is written successfully. It returns 1 only
// for a nonzero code written. EcuInfo changes only on success.
int TStreamDati::WriteCustomerCode(std::uint8_t code)
{
    if (!Proto().WriteValue(SlotDesc("CustomerCode"), code))
        return 0;
    EcuInfo.customerCode = code;
    return code != 0 ? 1 : 0;
}

// Same result rule as WriteCustomerCode, for the 32-bit code.
int TStreamDati::WriteSubCustomerCode(std::uint32_t code)
{
    if (!Proto().WriteValue(SlotDesc("SubCustomerCode"), std::int32_t(code)))
        return 0;
    EcuInfo.subCustomerCode = code;
    return code != 0 ? 1 : 0;
}

QString TStreamDati::GetWindowsVersionText() const { return BuildWindowsVersionText(CurrentOsVersion()); }

// Fields not set here keep their defaults. With platformId 0, BuildWindowsVersionText gets past
// its failure check and returns an empty text.
OsVersionRecord CurrentOsVersion()
{
    // Both queries answer, for a platform that is neither of the two Windows families.
    OsVersionRecord r;
    r.extendedOk = true;
    r.plainOk = true;
    r.platformId = 0;
    return r;
}

// Returns "Windows xxxx" when both queries failed. Platform 1 gives only the product name, and
// platform 2 gives the name, edition and build. Any other platform gives an empty text.
QString BuildWindowsVersionText(const OsVersionRecord &rec, bool (*productTypeValue)(QByteArray *value))
{
    static const QString unknown = QStringLiteral("Windows xxxx");
    if (!rec.extendedOk && !rec.plainOk)
        return unknown;
    QString t;
    // The second character of the service-pack text marks OSR2 (B or C) for 4.0 and SE (A) for
    // 4.10.
    const QChar sp1 = rec.servicePack.size() > 1 ? rec.servicePack.at(1) : QChar();
    if (rec.platformId == 1) {
        if (rec.major == 4 && rec.minor == 0) {
            t += QStringLiteral("Windows 95 ");
            if (sp1 == QLatin1Char('C') || sp1 == QLatin1Char('B'))
                t += QStringLiteral("OSR2 ");
        } else if (rec.major == 4 && rec.minor == 10) {
            t += QStringLiteral("Windows 98 ");
            if (sp1 == QLatin1Char('A'))
                t += QStringLiteral("SE ");
        } else if (rec.major == 4 && rec.minor == 90) {
            t += QStringLiteral("Windows Millennium Edition ");
        }
        return t;
    }
    if (rec.platformId != 2)
        return QString();
    if (rec.major <= 4)
        t += QStringLiteral("Windows NT ");
    else if (rec.major == 5 && rec.minor == 0)
        t += QStringLiteral("Windows 2000 ");
    // The edition comes from productType and suiteMask. If the extended query failed, it comes
    // instead from the callback's product-type text. A missing callback, a failed read or a value
    // over 80 bytes gives the unknown text.
    if (rec.extendedOk) {
        if (rec.productType == 1) {
            if (rec.major == 5 && rec.minor == 1)
                t += QStringLiteral("Windows XP ");
            t += (rec.suiteMask & 0x0200) ? QStringLiteral("Home Edition ") : QStringLiteral("Professional ");
        } else if (rec.productType == 3) {
            if (rec.major == 5 && rec.minor == 2)
                t += QStringLiteral("Windows .NET ");
            if (rec.suiteMask & 0x0080)
                t += QStringLiteral("DataCenter Server ");
            else if (rec.suiteMask & 0x0002)
                t += rec.major == 4 ? QStringLiteral("Advanced Server ") : QStringLiteral("Enterprise Server ");
            else if (rec.suiteMask == 0x0400)
                t += QStringLiteral("Web Server ");
            else
                t += QStringLiteral("Server ");
        }
    } else {
        QByteArray value;
        if (!productTypeValue || !productTypeValue(&value) || value.size() > 80)
            return unknown;
        const QByteArray v = value.toUpper();
        if (v == "WINNT")
            t += QStringLiteral("Professional ");
        else if (v == "LANMANNT")
            t += QStringLiteral("Server ");
        else if (v == "SERVERNT")
            t += QStringLiteral("Advanced Server ");
    }
    // Only the low 16 bits of the build are shown. Version 5.1 with build 2600 ends in " (Build
    // 2600)" after the service pack. Major versions 4 and below add "version 4.0" first.
    const QString build = QString::number(rec.build & 0xFFFF);
    if (rec.major > 4)
        t += rec.servicePack + QStringLiteral(" (Build ") + build + QLatin1Char(')');
    else
        t += QStringLiteral("version ") + QString::number(rec.major) + QLatin1Char('.') + QString::number(rec.minor)
            + QLatin1Char(' ') + rec.servicePack + QStringLiteral(" (Build ") + build + QLatin1Char(')');
    return t;
}
