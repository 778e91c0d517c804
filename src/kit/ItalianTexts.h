#pragma once
// The program's own user-interface texts (Italian), by text number: what the translator
// serves when no language library is loaded. The texts are kept in one place,
// standins/languages/texts/italiano.txt, which also gives the language library its Italian;
// add a text there (texts marked library-only stay out of this table).
#include <QString>

namespace italian {
// The text of number n; empty when the program has none.
QString text(int n);
// Copies text n like the language library's loader: at most bufferChars - 1 characters and
// a terminating zero; returns the characters copied (0 when there is no such text).
int load(unsigned n, char16_t *buffer, int bufferChars);
} // namespace italian
