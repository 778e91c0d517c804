#pragma once
// The language library's texts, generated at build time from texts/*.txt (gw_textgen).

namespace langtable {

struct Text {
    int number;       // 0 to kMaxStrings - 1
    const char *utf8; // zero-terminated
};

struct Language {
    const Text *texts; // in ascending number order
    int count;
};

// Text numbers per language: text k of language n is resource n x kMaxStrings + k.
constexpr int kMaxStrings = 2000;

extern const Language kLanguages[];
extern const int kLanguageCount;

} // namespace langtable
