// Fuzz target: configuration data as it comes from a file or a resource, unscrambled and
// parsed as INI text; the scrambler's round trip and the INI text round trip must hold.
#include "transfer/IniFile.h"
#include "transfer/QntxScrambler.h"

#include <cstdint>
#include <cstdlib>

using namespace transfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView in(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray pass("Fuzz pass");

    // The store's load path.
    const QByteArray plain = unscrambleBody(pass, in.sliced(qntxBodyStart(in)));
    IniFile loaded;
    loaded.parse(plain);
    for (const QString &s : loaded.sectionNames()) {
        for (const QString &k : loaded.keyNames(s)) {
            if (!loaded.value(s, k))
                std::abort();
        }
    }

    // The input as plain text: written back it reads the same; a written key reads back.
    IniFile ini;
    ini.parse(in);
    const QByteArray first = ini.toData();
    IniFile reparsed;
    reparsed.parse(first);
    if (reparsed.toData() != first)
        std::abort();
    ini.writeString(QStringLiteral("Generale"), QStringLiteral("VersioneFile"), QStringLiteral("1"));
    IniFile again;
    again.parse(ini.toData());
    if (again.readString(QStringLiteral("GENERALE"), QStringLiteral("versionefile"), {}) != QStringLiteral("1"))
        std::abort();
    if (again.toData() != ini.toData())
        std::abort();

    // The scrambler's round trip, and the store's save path.
    const QByteArrayView text = in.sliced(qntxPlainStart(in));
    if (unscrambleBody(pass, scrambleBody(pass, text)) != text)
        std::abort();
    return 0;
}
