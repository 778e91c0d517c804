#pragma once
// A language file: INI text in the Windows-1252 code page, read once. Sections and keys
// compare without regard to case; the first occurrence of a key wins.
// Thread: any (one object per thread).
#include <QHash>
#include <array>
#include <QString>

class LanguageFile {
public:
    // The message texts of section MessStrings, each with the number of the same text in the
    // language library (the other editions take it from there).
    struct Message {
        const char *key;
        int number;
    };
    static const std::array<Message, 15> kMessages;

    // false when the file cannot be read.
    bool load(const QString &path);
    // Whether every message text is there and not empty: a cut, empty or garbage file is not
    // whole, and is no language file.
    bool holdsEveryMessage() const;
    // The value, or defaultValue when the section or key is missing.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;

private:
    QHash<QString, QString> m_values; // "section\nkey" in lower case -> value
};
