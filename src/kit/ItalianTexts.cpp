/*
 * Keeps the program's built-in texts in a compile-time array that a static_assert proves sorted by
 * unique number. text() finds a number by binary search and converts its UTF-8, and load() copies
 * that text into a caller's buffer under the language library loader's contract.
 */
#include "kit/ItalianTexts.h"

#include <algorithm>
#include <iterator>

namespace italian {

namespace {
struct Entry {
    int number;
    const char *text; // UTF-8
};

// Generated from the Italian language table (standins/languages/texts/italiano.txt), in
// ascending number order (checked below).
constexpr Entry kTexts[] = {
#include "ItalianTexts.inc"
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
    const auto it =
        std::lower_bound(std::begin(kTexts), std::end(kTexts), n, [](const Entry &e, int v) { return e.number < v; });
    if (it == std::end(kTexts) || it->number != n)
        return {};
    return QString::fromUtf8(it->text);
}

int load(unsigned n, char16_t *buffer, int bufferChars)
{
    if (!buffer || bufferChars <= 0)
        return 0;
    buffer[0] = 0;
    // Numbers above INT_MAX cannot be in the table; buffer[0] is already zero, so the caller sees
    // an empty text.
    if (n > unsigned(INT_MAX))
        return 0;
    const QString t = text(int(n));
    // One slot is kept for the terminator, so with bufferChars 4 and a 10-character text, 3
    // characters are copied.
    const int count = int(qMin<qsizetype>(t.size(), bufferChars - 1));
    std::copy_n(reinterpret_cast<const char16_t *>(t.utf16()), count, buffer);
    buffer[count] = 0;
    return count;
}

} // namespace italian
