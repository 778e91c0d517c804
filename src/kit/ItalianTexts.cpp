#include "kit/ItalianTexts.h"

#include <algorithm>
#include <iterator>

namespace italian {

namespace {
struct Entry {
    int number;
    const char *text; // UTF-8
};

// In ascending number order (checked when first used).
constexpr Entry kTexts[] = {
    {0, "Italiano"},
    {1, "Lingua"},
    {3, "CONFIGURA VETTURA"},
    {4, "VISUALIZZA"},
    {5, "DIAGNOSI"},
    {6, "AUTOTARATURA"},
    {7, "CARICA CONFIGURAZIONE"},
    {8, "SALVA CONFIGURAZIONE"},
    {9, "RIPROGRAMMA CENTRALINA"},
    {10, "ESCI"},
    {12, "File"},
    {13, "Connessione"},
    {14, "Impostazioni"},
    {15, "Informazioni su..."},
    {16, "Aiuto"},
    {17, "Istruzioni"},
    {19, "Apri"},
    {20, "Salva"},
    {21, "Esci"},
    {22, "Connetti"},
    {23, "Disconnetti"},
    {24, "Reset centralina"},
    {490, "Apri file di configurazione"},
    {491, "Salva file di configurazione"},
    {543, "Aggiorna su &Internet"},
    {601, "Attenzione: uno o più iniettori gas esclusi"},
    {628, "CONTROLLO INIETTORI"},
};

constexpr bool sorted()
{
    for (std::size_t i = 1; i < std::size(kTexts); ++i)
        if (kTexts[i - 1].number >= kTexts[i].number)
            return false;
    return true;
}
static_assert(sorted(), "keep the Italian texts in ascending number order, each number once");
} // namespace

QString text(int n)
{
    const auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), n,
                                     [](const Entry &e, int v) { return e.number < v; });
    if (it == std::end(kTexts) || it->number != n)
        return {};
    return QString::fromUtf8(it->text);
}

int load(unsigned n, char16_t *buffer, int bufferChars)
{
    if (!buffer || bufferChars <= 0)
        return 0;
    buffer[0] = 0;
    if (n > unsigned(INT_MAX))
        return 0;
    const QString t = text(int(n));
    const int count = int(qMin<qsizetype>(t.size(), bufferChars - 1));
    std::copy_n(reinterpret_cast<const char16_t *>(t.utf16()), count, buffer);
    buffer[count] = 0;
    return count;
}

} // namespace italian
