// Stand-in for the language library ("Languages.dll" -> libLanguages.so): the texts of every
// language under resource numbers language x 2000 + text number, served the way the string
// resources of the original library are.
#include "LanguageTable.h"
#include "kit/LanguageAbi.h"

#include <algorithm>
#include <type_traits>

#define GW_EXPORT __attribute__((visibility("default")))

extern "C" {
GW_EXPORT int MaxLanguages() __asm__("_MaxLanguages");
GW_EXPORT int MaxStrings() __asm__("_MaxStrings");
GW_EXPORT int LoadString(unsigned id, char16_t *buffer, int bufferChars) __asm__("_LoadString");
}

namespace {

const char *findText(unsigned id)
{
    const unsigned language = id / langtable::kMaxStrings;
    if (language >= unsigned(langtable::kLanguageCount))
        return nullptr;
    const int number = int(id % langtable::kMaxStrings);
    const langtable::Language &l = langtable::kLanguages[language];
    const langtable::Text *end = l.texts + l.count;
    const auto *it =
        std::lower_bound(l.texts, end, number, [](const langtable::Text &t, int n) { return t.number < n; });
    return (it != end && it->number == number) ? it->utf8 : nullptr;
}

// Decodes one UTF-8 sequence at p (valid input: the tables are generated from UTF-8 files);
// a malformed byte decodes as U+FFFD.
char32_t nextCodePoint(const unsigned char *&p)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if ((*p & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

} // namespace

int MaxLanguages() { return langtable::kLanguageCount; }

int MaxStrings() { return langtable::kMaxStrings; }

int LoadString(unsigned id, char16_t *buffer, int bufferChars)
{
    if (!buffer || bufferChars <= 0)
        return 0;
    buffer[0] = 0;
    const char *text = findText(id);
    if (!text)
        return 0;
    const int room = bufferChars - 1;
    int count = 0;
    for (auto p = reinterpret_cast<const unsigned char *>(text); *p && count < room;) {
        const char32_t cp = nextCodePoint(p);
        if (cp >= 0x10000) {
            if (count + 2 > room) // a surrogate pair is never split
                break;
            buffer[count++] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            buffer[count++] = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            buffer[count++] = char16_t(cp);
        }
    }
    buffer[count] = 0;
    return count;
}

// The typedefs of the binary interface must match the exports.
static_assert(std::is_same_v<decltype(&MaxLanguages), MaxLanguagesFn>);
static_assert(std::is_same_v<decltype(&MaxStrings), MaxStringsFn>);
static_assert(std::is_same_v<decltype(&LoadString), LoadStringFn>);
