#pragma once
// Binary interface of the language library. Linux has no string resources: the library
// exports one loader with the semantics of loading string resource `id` into a buffer.
// Text k of language n is resource n x MaxStrings + k.
#include <cstdint>

extern "C" {
// Optional exports; a library without them counts as having 1 language and 0 strings
// per language as the translator's rules say.
typedef int (*MaxLanguagesFn)();
typedef int (*MaxStringsFn)();
// Copies at most bufferChars - 1 UTF-16 characters of resource id into buffer, adds a
// terminating zero and returns the number of characters copied; 0 when the resource is
// missing (buffer then holds an empty text).
typedef int (*LoadStringFn)(unsigned id, char16_t *buffer, int bufferChars);
}
constexpr const char *kMaxLanguagesExport = "_MaxLanguages";
constexpr const char *kMaxStringsExport = "_MaxStrings";
constexpr const char *kLoadStringExport = "_LoadString";
