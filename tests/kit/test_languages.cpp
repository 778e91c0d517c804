// A language library for the translator's tests. Variants:
//   TL_LANGUAGES=n, TL_STRIDE=m   the exported counts
//   TL_NO_COUNTS                  neither _MaxLanguages nor _MaxStrings is exported
//   TL_NO_LOADER                  _LoadString is not exported
//   TL_OVERCOUNT                  _LoadString fills the whole buffer with no terminator and
//                                 reports 1000 characters more than the buffer holds
// The texts are numbered by the exported stride, or by 300 when that is below 1; a library
// that reports no language still holds the texts of language 0.
// Text k of language n (id = n x stride + k):
//   0 the language's name; 1 its character set, 2 its code page (see kNames/kSets/kPages);
//   7 a text of 2500 characters; 8 the 25 letters "abcdefghijklmnopqrstuvwxy"; 9 missing;
//   10 "Città €ŁΩ"; every other k below the stride: "S<id>".
#include <algorithm>
#include <string>

#ifndef TL_LANGUAGES
#define TL_LANGUAGES 3
#endif
#ifndef TL_STRIDE
#define TL_STRIDE 300
#endif

#define TL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr unsigned kNumbering = TL_STRIDE > 0 ? TL_STRIDE : 300;
const char16_t *const kNames[] = {u"English", u"Magyar", u"Lang two", u"Lang three"};
const char16_t *const kSets[] = {u"0", u"238", u"abc", u"99"};
const char16_t *const kPages[] = {u"1252", u"1250", u"99999", u"1253"};

[[maybe_unused]] std::u16string text(unsigned id)
{
    const unsigned n = id / kNumbering, k = id % kNumbering;
    if (int(n) >= std::max(TL_LANGUAGES, 1) || n >= 4)
        return {};
    switch (k) {
    case 0: return kNames[n];
    case 1: return kSets[n];
    case 2: return kPages[n];
    case 7: return std::u16string(2500, u'x');
    case 8: return u"abcdefghijklmnopqrstuvwxy";
    case 9: return {};
    case 10: return u"Città €ŁΩ";
    default: break;
    }
    std::u16string s = u"S";
    for (char c : std::to_string(id))
        s += char16_t(c);
    return s;
}
} // namespace

#ifndef TL_NO_COUNTS
TL_EXPORT int MaxLanguages() __asm__("_MaxLanguages");
TL_EXPORT int MaxLanguages() { return TL_LANGUAGES; }
TL_EXPORT int MaxStrings() __asm__("_MaxStrings");
TL_EXPORT int MaxStrings() { return TL_STRIDE; }
#endif

#ifndef TL_NO_LOADER
TL_EXPORT int LoadString(unsigned id, char16_t *buffer, int bufferChars) __asm__("_LoadString");
TL_EXPORT int LoadString(unsigned id, char16_t *buffer, int bufferChars)
{
    if (!buffer || bufferChars <= 0)
        return 0;
    const std::u16string t = text(id);
#ifdef TL_OVERCOUNT
    const int n = int(std::min<std::size_t>(t.size(), std::size_t(bufferChars)));
    std::copy_n(t.data(), n, buffer);
    std::fill(buffer + n, buffer + bufferChars, u'#');
    return bufferChars + 1000;
#else
    const int n = int(std::min<std::size_t>(t.size(), std::size_t(bufferChars - 1)));
    std::copy_n(t.data(), n, buffer);
    buffer[n] = 0;
    return n;
#endif
}
#endif
