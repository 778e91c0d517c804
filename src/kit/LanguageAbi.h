#pragma once
// Binary interface of the language library. Linux has no string resources: the library
// exports one loader with the semantics of loading string resource `id` into a buffer.
// Text k of language n is resource n x MaxStrings + k.
#include <cstdint>

extern "C" {
// Optional exports; a missing one counts as 1 (1 language; a stride of 1 between languages).
// A count below 1 is taken as 1; more than 127 languages are not used.
typedef int (*MaxLanguagesFn)();
typedef int (*MaxStringsFn)();
// Copies at most bufferChars - 1 UTF-16 characters of resource id into buffer, adds a
// terminating zero and returns the number of characters copied; 0 when the resource is
// missing (buffer then holds an empty text). Required: a library without it is not used.
// The translator's 8-bit mode converts these texts to Windows-1252 itself.
typedef int (*LoadStringFn)(unsigned id, char16_t *buffer, int bufferChars);
}
constexpr const char *kMaxLanguagesExport = "_MaxLanguages";
constexpr const char *kMaxStringsExport = "_MaxStrings";
constexpr const char *kLoadStringExport = "_LoadString";
