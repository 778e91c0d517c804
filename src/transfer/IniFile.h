#pragma once
// An INI file with the semantics of the Windows profile functions, kept in memory.
//
// - Section lines "[name]" and key lines "key=value"; names and values are trimmed of
//   surrounding blanks; a value wholly enclosed in double quotes reads without them (no other
//   escapes). Keys may hold spaces. A line without "=" and a comment line (";") are no keys.
// - Sections and keys are matched without regard to case; when a name appears twice the
//   first one wins (for reading and for writing).
// - Text before the first section is ignored by lookups but kept.
// - Every line is kept in its order; a written key replaces its value in place, a new key is
//   added after the last key of its section, a new section at the end of the file.
// - On disk: Windows-1252 text, lines ending in CR LF (LF alone and CR alone end a line too
//   when reading).
//
// Lookups go through hash indexes built once at load, so a read does not rescan the file.
// Not thread-safe; one owner.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace transfer {

class IniFile {
public:
    IniFile() = default;
    // Binds the object to path and loads it (a missing file gives an empty configuration).
    explicit IniFile(const QString &path);

    // Binds to path and loads it. False when the file exists but cannot be read; the
    // object is then empty.
    bool load(const QString &path);
    // Replaces the content with the given Windows-1252 text (the bound path is kept).
    void parse(QByteArrayView data);
    // The whole text in Windows-1252 with CR LF line ends.
    QByteArray toData() const;
    // The same without the text before the first section and without the line of one key
    // (its first occurrence): what a seal kept in that key covers.
    QByteArray sectionsDataWithout(const QString &section, const QString &key) const;

    QString fileName() const { return m_path; }
    bool isModified() const { return m_modified; }
    // Writes the text to the bound file when it was changed since loading or the last
    // update. False when the file cannot be written completely.
    bool updateFile();

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The value of the key, or nothing when the section or the key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Sets the key, adding the section or key when missing; a line break in the value is
    // written as a space.
    void writeString(const QString &section, const QString &key, const QString &value);
    // The key as a signed decimal integer; defaultValue when the key is missing or its whole
    // trimmed value is no such integer (or lies outside int).
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Writes the value in decimal.
    void writeInteger(const QString &section, const QString &key, int value);
    // Removes the key's line (the first one of that name; a later duplicate then answers).
    // Nothing when the section or the key is missing. The section stays, even when empty.
    void deleteKey(const QString &section, const QString &key);

    // Sets the key as writeString does, but a new key becomes the first line of its section
    // and a new section the first section of the file.
    void writeLeadingString(const QString &section, const QString &key, const QString &value);

    // Names as written in the file, in file order (each distinct name once).
    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

private:
    struct Line {
        QString raw; // the line as read (without its line end), or as last written
        // Where the trimmed key name and the trimmed value lie in raw (no key: empty).
        qsizetype keyAt = 0, keyLength = 0, valueAt = 0, valueLength = 0;
        bool isKey = false;

        QStringView key() const { return QStringView(raw).mid(keyAt, keyLength); }
        QStringView value() const { return QStringView(raw).mid(valueAt, valueLength); }
        // Sets the spans: the key from the blanks-trimmed raw[keyFrom, keyTo), the value from
        // the blanks-trimmed rest from valueFrom.
        void setSpans(qsizetype keyFrom, qsizetype keyTo, qsizetype valueFrom);
    };
    struct Section {
        QString header; // raw header line
        QString name;
        std::vector<Line> lines;
        QHash<QString, int> keyIndex; // folded key -> first line index
    };

    static QString fold(const QString &name);
    // The index's entry for the fold of name, or -1; a short ASCII name is folded on the stack.
    static int find(const QHash<QString, int> &index, QStringView name);
    // The length of toData() in bytes.
    qsizetype dataSize() const;
    void addLine(const QString &line);
    // The index of the section's first occurrence, or -1.
    int sectionOf(const QString &section) const;
    const Section *findSection(const QString &section) const;
    void clear();

    QString m_path;
    std::vector<QString> m_preamble;
    std::vector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // folded name -> first section index
    // The last name sectionOf() found, as given, and its index (-1: none).
    mutable QString m_lastSectionName;
    mutable int m_lastSection = -1;
    bool m_modified = false;
};

} // namespace transfer
