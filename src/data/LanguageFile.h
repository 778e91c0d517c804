#pragma once
// A language file: INI text in the Windows-1252 code page, read once. Sections and keys
// compare without regard to case; the first occurrence of a key wins.
// Thread: any (one object per thread).
#include <QHash>
#include <QString>

class LanguageFile {
public:
    // false when the file cannot be read.
    bool load(const QString &path);
    // The value, or defaultValue when the section or key is missing.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;

private:
    QHash<QString, QString> m_values; // "section\nkey" in lower case -> value
};
