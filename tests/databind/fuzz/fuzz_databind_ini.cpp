// Fuzz target: INI text as a data object reads it, in every file form (user values, raw
// integers, legacy lines) for a number, a vector and a matrix kept in memory. No crash, no read
// past the text, and what a load accepts is within the object.
#include "databind/SerialData.h"
#include "transfer/IniFile.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {
void loadAll(TVydSerialData &o, transfer::IniFile &ini)
{
    o.SetFileSection(QStringLiteral("S"));
    o.SetFileKeyName(QStringLiteral("K"));
    for (bool user : {true, false}) {
        o.SetStoreUserValue(user);
        o.SetOldReadFileMode(!user);
        o.LoadFromIni(ini);
        o.SetOldReadFileMode(user);
        o.LoadFromIni(ini);
    }
    for (const char *key : {"K", "V", "M"}) {
        o.SetFileKeyName(QString::fromLatin1(key));
        transfer::IniFile copy = ini;
        o.LoadLegacyLine(copy);
    }
    transfer::IniFile out;
    o.SaveToIni(out);
    o.SaveLegacyLine(out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    transfer::IniFile ini;
    ini.parse(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    TVydNumber n(nullptr, 6);
    n.SetDataMask(0xF0);
    loadAll(n, ini);

    TVydVector v(nullptr, 12);
    v.SetDataLength(2);
    v.SetSigned(true);
    v.SetArrayDimension(8);
    loadAll(v, ini);
    if (v.RawValues().size() != 8)
        std::abort();

    TVydMatrix m(nullptr, 13);
    m.SetColCount(3);
    m.SetRowCount(2);
    m.SetTransformation(TVydSerialData::ttNonLinearTabled);
    m.SetConversionTable({2, 0.0, 10.0, 0.0, 100.0});
    loadAll(m, ini);
    if (m.RawValues().size() != 2 || m.RawValues()[0].size() != 3 || m.RawValues()[1].size() != 3)
        std::abort();
    return 0;
}
