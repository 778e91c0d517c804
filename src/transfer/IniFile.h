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
// The text is kept whole in one buffer, the lines and names as pieces of it.
// Not thread-safe; one owner.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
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
    // Binds the object to path without reading it (the content stays).
    void setFileName(const QString &path) { m_path = path; }
    // The whole text in Windows-1252 with CR LF line ends.
    QByteArray toData() const;
    // The same without the text before the first section and without the line of one key
    // (its first occurrence): what a seal kept in that key covers.
    QByteArray sectionsDataWithout(const QString &section, const QString &key) const;

    QString fileName() const { return m_path; }
    bool isModified() const { return m_modified; }
    // Writes the text to the bound file when it was changed since loading or the last
    // update. False when the file cannot be written completely. written (when given)
    // receives the text written, and stays untouched when there was nothing to write.
    bool updateFile(QByteArray *written = nullptr);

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
    // One line of the text: a piece of m_text.
    struct Line {
        // Positions are 32-bit: the text of a configuration is far below 2 G characters.
        qint32 at = 0, length = 0; // where the line lies in m_text (without its line end)
        // Where the trimmed key name and the trimmed value lie in the line (no key: empty).
        qint32 keyAt = 0, keyLength = 0, valueAt = 0, valueLength = 0;
        bool isKey = false;
    };
    // Names -> the index of the first entry of that name, matched without regard to case:
    // an open-addressing table of the names' fold hashes, the names themselves stay in the text.
    class NameIndex {
    public:
        // The entry whose name same(index) accepts among those of the hash, or -1.
        template <class Same>
        int find(quint32 hash, const Same &same) const;
        void insert(quint32 hash, int index);
        // Every entry index moves up by one (an entry was inserted at the front).
        void shiftUp();
        void clear();

    private:
        struct Slot {
            quint32 hash = 0;
            int index = -1; // -1: empty
        };
        std::vector<Slot> m_slots; // a power of two in size, at most half full
        qsizetype m_count = 0;
    };
    struct Section {
        Line header;
        qint32 nameAt = 0, nameLength = 0; // the name, in m_text
        std::vector<Line> lines;
        NameIndex keys;
    };

    QStringView text(qsizetype at, qsizetype length) const { return QStringView(m_text).mid(at, length); }
    QStringView raw(const Line &l) const { return text(l.at, l.length); }
    QStringView key(const Line &l) const { return text(l.at + l.keyAt, l.keyLength); }
    QStringView value(const Line &l) const { return text(l.at + l.valueAt, l.valueLength); }
    QStringView name(const Section &s) const { return text(s.nameAt, s.nameLength); }
    // The hash of a name's fold, and whether two names fold alike.
    static quint32 foldHash(QStringView name);
    static bool sameName(QStringView a, QStringView b);
    // The key line of that name in the section (its first one), or -1.
    int findKey(const Section &s, QStringView key) const;
    // Appends the pieces to m_text as one run and returns where it starts. The pieces may lie
    // in m_text themselves.
    qsizetype store(std::initializer_list<QStringView> pieces);
    // A line "key=value" in m_text (a line break in value written as a space), with its spans.
    Line keyLine(QStringView key, QStringView value);
    // Gives line l the text "key=value" (its key as spelled), in place when it fits.
    void replaceValue(Line &l, QStringView value);
    // A new section "[name]" with its index entry, at position at of m_sections.
    void insertSection(qsizetype at, const QString &name);
    // An empty section, with the storage of one that was cleared when there is one.
    Section takeSection();
    // Copies the live text into a new m_text when most of the old one is no longer used.
    void compactWhenWasteful();
    // The line parsed from m_text[at, at + length) into the structure.
    void addLine(qint32 at, qint32 length);
    // Appends lines to out in Windows-1252, each ended by CR LF; lines that follow each other
    // in m_text with their CR LF go as one run. flush() writes the last run.
    struct Encoder {
        const IniFile &ini;
        QByteArray &out;
        qsizetype runAt = -1, runEnd = -1; // the run of m_text not yet written
        void add(const Line &l);
        void flush();
    };
    // Adds the sections' lines, without line skip.
    void appendSections(Encoder &e, const Line *skip) const;
    // The length of toData() in bytes.
    qsizetype dataSize() const;
    // The index of the section's first occurrence, or -1.
    int sectionOf(const QString &section) const;
    const Section *findSection(const QString &section) const;
    void clear();

    QString m_path;
    // The text of every line, one after the other (each written line with its CR LF after it);
    // a changed line gets new text and its old text becomes waste.
    QString m_text;
    qsizetype m_waste = 0;
    std::vector<Line> m_preamble;
    std::vector<Section> m_sections;
    std::vector<Section> m_spareSections; // emptied, kept for their storage
    NameIndex m_sectionIndex;
    // The last name sectionOf() found, as given, and its index (-1: none).
    mutable QString m_lastSectionName;
    mutable int m_lastSection = -1;
    bool m_modified = false;
};

} // namespace transfer
