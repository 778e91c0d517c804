/*
 * Keeps an INI text as one QString, m_text, with every line, key, value and section name held as
 * 32-bit spans into it. parse splits the decoded text into lines, and addLine files each into the
 * preamble or the current section, filling case-insensitive NameIndex tables that record only the
 * first entry of each name. Writes append new text or overwrite a line in place, counting
 * abandoned characters in m_waste until compactWhenWasteful rebuilds the buffer. Mutations keep
 * the indexes in step with the vectors, and Encoder turns the lines back into CR LF text, copying
 * adjacent lines as one run.
 */
#include "transfer/IniFile.h"

#include "platform/FileIo.h"
#include "transfer/Cp1252.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace transfer {

namespace {
// The blanks that the profile functions trim around names and values.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The piece [b, e) of s without its surrounding blanks, as position and length.
void trimSpan(QStringView s, qsizetype b, qsizetype e, qint32 &at, qint32 &length)
{
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    at = qint32(b);
    length = qint32(e - b);
}

bool isAscii(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

char16_t asciiLower(char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u; }

// The fold of a name: for ASCII the lower case, for any other character the full rule.
QString fold(QStringView name) { return name.toString().toCaseFolded(); }

// NameIndex picks slots from the low bits (hash & mask), so the high bits are mixed down first.
quint32 finish(quint32 h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h;
}

// A line break in a value would read back as keys or sections of its own (a file name may
// carry one): it is written as a space.
QString oneLine(QStringView value)
{
    QString v = value.toString();
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

bool hasLineBreak(QStringView value)
{
    for (const QChar c : value)
        if (c == u'\r' || c == u'\n')
            return true;
    return false;
}
} // namespace

IniFile::IniFile(const QString &path) { load(path); }

// FNV-1a over UTF-16 units with a final mix. For an all-ASCII name, lowering A-Z on the way gives
// the same units as fold(name), so "Port" and "PORT" land on one hash; at the first non-ASCII unit
// the partial hash is dropped and the whole fold is hashed instead.
quint32 IniFile::foldHash(QStringView name)
{
    // Names are ASCII in practice: there the fold is the lower case, taken on the way.
    quint32 h = 2166136261u;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            h = 2166136261u;
            for (const QChar f : fold(name))
                h = (h ^ f.unicode()) * 16777619u;
            return finish(h);
        }
        h = (h ^ asciiLower(u)) * 16777619u;
    }
    return finish(h);
}

// Equal-sized names are compared by ASCII lower case until a non-ASCII unit appears, and an ASCII
// mismatch before that decides false, as an ASCII letter folds to one unit. Two ASCII names of
// different sizes never fold alike. Only the remaining cases pay for two folds.
bool IniFile::sameName(QStringView a, QStringView b)
{
    if (a.size() == b.size()) {
        qsizetype i = 0;
        for (; i < a.size(); ++i) {
            const char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x >= 0x80 || y >= 0x80)
                break;
            if (asciiLower(x) != asciiLower(y))
                return false;
        }
        if (i == a.size())
            return true;
    } else if (isAscii(a) && isAscii(b)) {
        return false;
    }
    return fold(a) == fold(b);
}

template <class Same>
int IniFile::NameIndex::find(quint32 hash, const Same &same) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.index < 0)
            return -1;
        if (slot.hash == hash && same(slot.index))
            return slot.index;
    }
}

void IniFile::NameIndex::insert(quint32 hash, int index)
{
    // Grows when the new entry would pass half the slots: 16 slots hold 8 names, and the 9th
    // rehashes everything into 32. The size stays a power of two of at least 16, which mask relies
    // on. Duplicates are not checked here: callers insert only names that find() did not return.
    if (2 * (m_count + 1) > qsizetype(m_slots.size())) {
        std::vector<Slot> old(std::max<size_t>(16, 2 * m_slots.size()));
        old.swap(m_slots);
        m_count = 0;
        for (const Slot &slot : old)
            if (slot.index >= 0)
                insert(slot.hash, slot.index);
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].index >= 0)
        i = (i + 1) & mask;
    m_slots[i] = {hash, index};
    ++m_count;
}

// Callers shift only when inserting at position 0, so every entry moves.
void IniFile::NameIndex::shiftUp()
{
    for (Slot &slot : m_slots)
        if (slot.index >= 0)
            ++slot.index;
}

void IniFile::NameIndex::clear()
{
    // The table keeps its size for the next names.
    std::fill(m_slots.begin(), m_slots.end(), Slot());
    m_count = 0;
}

int IniFile::findKey(const Section &s, QStringView name) const
{
    return s.keys.find(foldHash(name), [&](int i) { return sameName(key(s.lines[size_t(i)]), name); });
}

// Spare sections keep their line vectors and index tables for takeSection. The cached section is
// dropped so sectionOf cannot answer with an index from the old content.
void IniFile::clear()
{
    // The storage stays for the next content: a store that loads configuration after
    // configuration into one object does not give its memory back and ask for it again.
    m_text.resize(0);
    m_waste = 0;
    m_preamble.clear();
    for (Section &s : m_sections) {
        s.lines.clear();
        s.keys.clear();
        m_spareSections.push_back(std::move(s));
    }
    m_sections.clear();
    m_sectionIndex.clear();
    m_lastSection = -1;
    m_modified = false;
}

bool IniFile::load(const QString &path)
{
    m_path = path;
    clear();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    parse(data);
    return true;
}

// Example: "a", CR LF, "b", CR, "c", LF gives the lines a, b and c; a final line end adds no empty
// line, while "a", LF, LF gives a and an empty line. m_text keeps the original line ends, which
// lets Encoder copy lines followed by CR LF unchanged.
void IniFile::parse(QByteArrayView data)
{
    clear();
    cp1252::toUnicode(data, m_text);
    // CR LF, LF and a lone CR each end a line.
    const char16_t *t = reinterpret_cast<const char16_t *>(m_text.constData());
    // Lines are placed by 32-bit positions: text beyond them is no part of any line.
    const qsizetype n = std::min<qsizetype>(m_text.size(), std::numeric_limits<qint32>::max());
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && t[end] != u'\n' && t[end] != u'\r')
            ++end;
        addLine(qint32(start), qint32(end - start));
        // A CR directly followed by LF is one line end; the LF is skipped so that it does not end
        // an empty line.
        if (end < n && t[end] == u'\r' && end + 1 < n && t[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    m_modified = false;
}

void IniFile::addLine(qint32 at, qint32 length)
{
    const QStringView raw = text(at, length);
    qsizetype b = 0;
    while (b < length && isBlank(raw[b]))
        ++b;
    // Example: "  [ Main ] ;x" has its last ']' at 9, so the name is "Main"; with no ']' after the
    // '[' the name runs to the line end.
    if (b < length && raw[b] == u'[') {
        qsizetype close = raw.lastIndexOf(u']');
        if (close <= b)
            close = length;
        Section s = takeSection();
        s.header = {at, length};
        trimSpan(raw, b + 1, close, s.nameAt, s.nameLength);
        s.nameAt += at;
        const QStringView sectionName = name(s);
        const quint32 hash = foldHash(sectionName);
        const auto same = [&](int i) { return sameName(name(m_sections[size_t(i)]), sectionName); };
        // A repeated section name is kept as a section of its own but not indexed, so lookups
        // reach only its first occurrence.
        if (m_sectionIndex.find(hash, same) < 0)
            m_sectionIndex.insert(hash, int(m_sections.size()));
        m_sections.push_back(std::move(s));
        return;
    }
    if (m_sections.empty()) {
        m_preamble.push_back({at, length});
        return;
    }
    Section &s = m_sections.back();
    Line line{at, length};
    const qsizetype eq = raw.indexOf(u'=');
    const bool comment = b < length && raw[b] == u';';
    // The first '=' splits key from value, so a value may contain '='; a line starting with ';' is
    // no key even when it has one.
    if (eq >= 0 && !comment) {
        trimSpan(raw, 0, eq, line.keyAt, line.keyLength);
        trimSpan(raw, eq + 1, length, line.valueAt, line.valueLength);
    }
    // Lines without a key, such as "=x", lose their value span, so only key lines carry one.
    if (line.keyLength > 0) {
        line.isKey = true;
        const QStringView k = key(line);
        const quint32 hash = foldHash(k);
        // A repeated key stays in lines but is not indexed, so the first one answers.
        if (s.keys.find(hash, [&](int i) { return sameName(key(s.lines[size_t(i)]), k); }) < 0)
            s.keys.insert(hash, int(s.lines.size()));
    } else {
        line.valueAt = line.valueLength = 0;
    }
    s.lines.push_back(line);
}

qsizetype IniFile::store(std::initializer_list<QStringView> pieces)
{
    qsizetype n = 0;
    bool inside = false;
    const auto begin = reinterpret_cast<quintptr>(m_text.constData());
    const auto end = begin + quintptr(m_text.size()) * sizeof(QChar);
    for (const QStringView p : pieces) {
        n += p.size();
        const auto at = reinterpret_cast<quintptr>(p.utf16());
        inside |= !p.isEmpty() && at >= begin && at < end;
    }
    // Pieces wholly outside m_text are appended directly; otherwise they are joined into a
    // separate string first, and the recursive call finds nothing inside.
    if (inside) {
        // Growing m_text would move the pieces that lie in it: take them out first.
        QString joined;
        joined.reserve(n);
        for (const QStringView p : pieces)
            joined.append(p);
        return store({joined});
    }
    const qsizetype at = m_text.size();
    // Capacity at least doubles: with 100 characters stored and no room left, a 10-character run
    // reserves 200, so repeated writes stay amortized.
    if (at + n > m_text.capacity())
        m_text.reserve(std::max(at + n, 2 * at));
    for (const QStringView p : pieces)
        m_text.append(p);
    return at;
}

IniFile::Line IniFile::keyLine(QStringView name, QStringView rawValue)
{
    const QString broken = hasLineBreak(rawValue) ? oneLine(rawValue) : QString();
    const QStringView v = broken.isNull() ? rawValue : QStringView(broken);
    Line line;
    // The CR LF is stored after the line but not counted in its length, so Encoder can copy the
    // line with its neighbours as one run.
    line.at = qint32(store({name, u"=", v, u"\r\n"}));
    line.length = qint32(name.size() + 1 + v.size());
    const QStringView raw = this->raw(line);
    // Spans are trimmed within the stored line: key " a " gives keyAt 1 and keyLength 1.
    trimSpan(raw, 0, name.size(), line.keyAt, line.keyLength);
    trimSpan(raw, name.size() + 1, line.length, line.valueAt, line.valueLength);
    line.isKey = true;
    return line;
}

void IniFile::replaceValue(Line &l, QStringView rawValue)
{
    const QString broken = hasLineBreak(rawValue) ? oneLine(rawValue) : QString();
    const QStringView v = broken.isNull() ? rawValue : QStringView(broken);
    // Keep the key as it is spelled in the file, replace what follows the "=".
    const qsizetype nameLength = l.keyLength;
    const qsizetype length = nameLength + 1 + v.size();
    const QStringView old = raw(l);
    // When the line already reads key=value with the key at its start, nothing changes and
    // m_modified stays as it was.
    if (l.keyAt == 0 && old.size() == length && old[nameLength] == u'=' && old.sliced(nameLength + 1) == v)
        return;
    // Example: "  Port = 8080" (13 characters, key at 2) set to "80" needs 7: the key moves to the
    // line start (memmove, as old and new places can overlap), "=80" follows, and 6 characters
    // become waste. A shrunk line is no longer followed by its CR LF, so Encoder encodes it on its
    // own.
    if (length <= l.length) {
        // In place: the line's own text has room.
        QChar *d = m_text.data() + l.at;
        std::memmove(d, d + l.keyAt, size_t(nameLength) * sizeof(QChar));
        d[nameLength] = u'=';
        std::memcpy(d + nameLength + 1, v.data(), size_t(v.size()) * sizeof(QChar));
        m_waste += l.length - length;
    } else {
        // key(l) lies in m_text; store copies it out before growing the buffer. The whole old line
        // becomes waste.
        const qsizetype at = store({key(l), u"=", v, u"\r\n"});
        m_waste += l.length;
        l.at = qint32(at);
    }
    l.length = qint32(length);
    l.keyAt = 0;
    trimSpan(raw(l), nameLength + 1, length, l.valueAt, l.valueLength);
    m_modified = true;
}

void IniFile::insertSection(qsizetype at, const QString &sectionName)
{
    Section s = takeSection();
    s.header.at = qint32(store({u"[", sectionName, u"]", u"\r\n"}));
    s.header.length = qint32(sectionName.size() + 2);
    s.nameAt = s.header.at + 1;
    s.nameLength = qint32(sectionName.size());
    if (at < qsizetype(m_sections.size())) {
        // Everything after the new section moves by one: the index follows.
        m_sectionIndex.shiftUp();
        // The cached index may now name a different section.
        m_lastSection = -1;
    }
    m_sections.insert(m_sections.begin() + at, std::move(s));
    m_sectionIndex.insert(foldHash(sectionName), int(at));
}

IniFile::Section IniFile::takeSection()
{
    if (m_spareSections.empty())
        return {};
    Section s = std::move(m_spareSections.back());
    m_spareSections.pop_back();
    return s;
}

void IniFile::compactWhenWasteful()
{
    // Compacts only when at least 4096 characters and at least half the buffer are waste: of 10000
    // characters, 5000 of waste compacts, 3000 does not.
    if (m_waste < 4096 || m_waste < m_text.size() / 2)
        return;
    QString text;
    text.reserve(m_text.size() - m_waste);
    const auto move = [&](Line &l) {
        const qsizetype at = text.size();
        // Each live line gets CR LF after it, so afterwards Encoder copies the whole text as one
        // run.
        text.append(raw(l)).append(u"\r\n");
        l.at = qint32(at);
    };
    for (Line &l : m_preamble)
        move(l);
    for (Section &s : m_sections) {
        const qint32 nameOffset = s.nameAt - s.header.at;
        move(s.header);
        s.nameAt = s.header.at + nameOffset;
        for (Line &l : s.lines)
            move(l);
    }
    m_text = std::move(text);
    m_waste = 0;
}

void IniFile::Encoder::add(const Line &l)
{
    const QString &text = ini.m_text;
    const qsizetype end = qsizetype(l.at) + l.length;
    // Example: in "abc" CR LF "defg" CR LF, the first line makes the run 0..5 and the second,
    // starting at 5, extends it to 11, so one call converts both.
    if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') {
        // The line lies in the text with its CR LF: it joins the run when it follows it.
        if (runEnd != l.at) {
            flush();
            runAt = l.at;
        }
        runEnd = end + 2;
        return;
    }
    // A line without CR LF right after it, such as an LF-ended line from the file or the last
    // line, ends the run and is encoded alone with CR LF added.
    flush();
    cp1252::appendFromUnicode(out, ini.raw(l));
    out += "\r\n";
}

void IniFile::Encoder::flush()
{
    if (runEnd > runAt)
        cp1252::appendFromUnicode(out, ini.text(runAt, runEnd - runAt));
    runAt = runEnd = -1;
}

void IniFile::appendSections(Encoder &e, const Line *skip) const
{
    for (const Section &s : m_sections) {
        e.add(s.header);
        for (const Line &l : s.lines)
            if (&l != skip)
                e.add(l);
    }
}

QByteArray IniFile::sectionsDataWithout(const QString &section, const QString &key) const
{
    const Section *skipSection = findSection(section);
    const Line *skipLine = nullptr;
    if (skipSection) {
        const int at = findKey(*skipSection, key);
        if (at >= 0)
            skipLine = &skipSection->lines[size_t(at)];
    }
    QByteArray out;
    out.reserve(dataSize());
    Encoder e{*this, out};
    appendSections(e, skipLine);
    e.flush();
    return out;
}

qsizetype IniFile::dataSize() const
{
    qsizetype n = 0;
    for (const Line &l : m_preamble)
        n += l.length + 2;
    for (const Section &s : m_sections) {
        n += s.header.length + 2;
        for (const Line &l : s.lines)
            n += l.length + 2;
    }
    return n;
}

QByteArray IniFile::toData() const
{
    QByteArray out;
    out.reserve(dataSize());
    Encoder e{*this, out};
    for (const Line &l : m_preamble)
        e.add(l);
    appendSections(e, nullptr);
    e.flush();
    return out;
}

bool IniFile::updateFile(QByteArray *written)
{
    if (!m_modified)
        return true;
    const QByteArray data = toData();
    if (written)
        *written = data;
    // On a failed write m_modified stays set, so a later call writes again.
    if (!platform::fileio::writeFile(m_path, data))
        return false;
    m_modified = false;
    return true;
}

int IniFile::sectionOf(const QString &section) const
{
    // Callers go through a section key by key: the same name again needs no lookup.
    if (m_lastSection >= 0 && section == m_lastSectionName)
        return m_lastSection;
    const int at = m_sectionIndex.find(
        foldHash(section), [&](int i) { return sameName(name(m_sections[size_t(i)]), section); });
    if (at < 0)
        return -1;
    m_lastSectionName = section;
    m_lastSection = at;
    return m_lastSection;
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    const int i = sectionOf(section);
    return i < 0 ? nullptr : &m_sections[size_t(i)];
}

bool IniFile::sectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findKey(*s, key) >= 0;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return std::nullopt;
    const int at = findKey(*s, key);
    if (at < 0)
        return std::nullopt;
    // As the profile functions read it: one pair of enclosing double quotes goes.
    const QStringView v = value(s->lines[size_t(at)]);
    // Example: a value of on in double quotes reads as on; a value of one double quote stays as it
    // is.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        return v.mid(1, v.size() - 2).toString();
    return v.toString();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    int at = sectionOf(section);
    // A missing section is appended at the end, which moves no index.
    if (at < 0) {
        at = int(m_sections.size());
        insertSection(at, section);
    }
    Section &s = m_sections[size_t(at)];
    const int found = findKey(s, key);
    if (found >= 0) {
        // Only replaceValue and deleteKey create waste, so only their callers try compaction.
        replaceValue(s.lines[size_t(found)], value);
        compactWhenWasteful();
        return;
    }
    // After the last key of the section, so that blank lines before the next section stay.
    qsizetype pos = qsizetype(s.lines.size());
    // Example: lines "a=1", an empty line and ";note" give pos 1, so the new key follows "a=1".
    while (pos > 0 && !s.lines[size_t(pos - 1)].isKey)
        --pos;
    const Line line = keyLine(key, value);
    s.lines.insert(s.lines.begin() + pos, line);
    // Every key line lies before pos, so no index moves.
    s.keys.insert(foldHash(this->key(line)), int(pos));
    m_modified = true;
}

void IniFile::writeLeadingString(const QString &section, const QString &key, const QString &value)
{
    if (valueExists(section, key)) {
        writeString(section, key, value);
        return;
    }
    // Everything after the new section or line moves by one: the indexes follow (the new name
    // is missing, so it is the first of its name).
    int at = sectionOf(section);
    // A missing section becomes the first one; insertSection shifts the section index for it.
    if (at < 0) {
        at = 0;
        insertSection(0, section);
    }
    Section &target = m_sections[size_t(at)];
    const Line line = keyLine(key, value);
    target.lines.insert(target.lines.begin(), line);
    // Every existing key line moves down one, so its index entries follow before the new key takes
    // index 0.
    target.keys.shiftUp();
    target.keys.insert(foldHash(this->key(line)), 0);
    m_modified = true;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> v = value(section, key);
    if (!v)
        return defaultValue;
    bool ok = false;
    // Trimmed and read as decimal: "12abc" or a value beyond int gives defaultValue.
    const int n = v->trimmed().toInt(&ok, 10);
    return ok ? n : defaultValue;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    const int at = sectionOf(section);
    if (at < 0)
        return;
    Section &s = m_sections[size_t(at)];
    const int found = findKey(s, key);
    if (found < 0)
        return;
    // The removed line's text stays in m_text as waste.
    m_waste += s.lines[size_t(found)].length;
    s.lines.erase(s.lines.begin() + found);
    // Line positions after the removed one move: index the section again (first name wins).
    s.keys.clear();
    for (int i = 0; i < int(s.lines.size()); ++i) {
        const Line &l = s.lines[size_t(i)];
        if (l.isKey && findKey(s, this->key(l)) < 0)
            s.keys.insert(foldHash(this->key(l)), i);
    }
    m_modified = true;
    compactWhenWasteful();
}

QStringList IniFile::sectionNames() const
{
    QStringList out;
    for (qsizetype i = 0; i < qsizetype(m_sections.size()); ++i) {
        const QStringView n = name(m_sections[size_t(i)]);
        // A name is listed only where the index answers with this very position, that is at its
        // first occurrence; later duplicates are skipped.
        if (m_sectionIndex.find(foldHash(n), [&](int j) { return sameName(name(m_sections[size_t(j)]), n); }) == i)
            out << n.toString();
    }
    return out;
}

QStringList IniFile::keyNames(const QString &section) const
{
    QStringList out;
    const Section *s = findSection(section);
    if (!s)
        return out;
    for (qsizetype i = 0; i < qsizetype(s->lines.size()); ++i) {
        const Line &l = s->lines[size_t(i)];
        // As in sectionNames: only the indexed first line of each key name is listed.
        if (l.isKey && findKey(*s, key(l)) == i)
            out << key(l).toString();
    }
    return out;
}

} // namespace transfer
