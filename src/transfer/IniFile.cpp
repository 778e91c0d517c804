#include "transfer/IniFile.h"

#include "platform/FileIo.h"
#include "transfer/Cp1252.h"

#include <QFile>

namespace transfer {

namespace {
// The blanks that the profile functions trim around names and values.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// Appends the lines in Windows-1252, each ended by CR LF.
template <class Lines>
void appendLines(QByteArray &out, const Lines &lines)
{
    for (const auto &line : lines) {
        cp1252::appendFromUnicode(out, line);
        out += "\r\n";
    }
}
} // namespace

IniFile::IniFile(const QString &path) { load(path); }

QString IniFile::fold(const QString &name)
{
    // Names are ASCII in practice: there the fold is the lower case, and a name without
    // capitals is its own fold. Any other character takes the full rule.
    bool capitals = false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return name.toCaseFolded();
        capitals |= u >= u'A' && u <= u'Z';
    }
    if (!capitals)
        return name;
    QString folded = name;
    for (QChar &c : folded)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    return folded;
}

void IniFile::Line::setSpans(qsizetype keyFrom, qsizetype keyTo, qsizetype valueFrom)
{
    const auto span = [this](qsizetype b, qsizetype e, qsizetype &at, qsizetype &length) {
        while (b < e && isBlank(raw[b]))
            ++b;
        while (e > b && isBlank(raw[e - 1]))
            --e;
        at = b;
        length = e - b;
    };
    span(keyFrom, keyTo, keyAt, keyLength);
    span(valueFrom, raw.size(), valueAt, valueLength);
}

int IniFile::find(const QHash<QString, int> &index, QStringView name)
{
    constexpr qsizetype kShort = 64;
    char16_t folded[kShort];
    const qsizetype n = name.size();
    bool plain = n <= kShort;
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t u = name[i].unicode();
        plain = u < 0x80;
        folded[i] = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    }
    const QString key = plain ? QString::fromRawData(reinterpret_cast<const QChar *>(folded), n) : fold(name.toString());
    const auto it = index.constFind(key);
    return it == index.cend() ? -1 : *it;
}

void IniFile::clear()
{
    m_preamble.clear();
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

void IniFile::parse(QByteArrayView data)
{
    clear();
    const QString text = cp1252::toUnicode(data);
    // CR LF, LF and a lone CR each end a line.
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        addLine(text.mid(start, end - start));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    m_modified = false;
}

void IniFile::addLine(const QString &raw)
{
    qsizetype b = 0;
    while (b < raw.size() && isBlank(raw[b]))
        ++b;
    if (b < raw.size() && raw[b] == u'[') {
        qsizetype close = raw.lastIndexOf(u']');
        if (close <= b)
            close = raw.size();
        Section s;
        s.header = raw;
        s.name = trimmed(QStringView(raw).mid(b + 1, close - b - 1));
        const QString folded = fold(s.name);
        if (!m_sectionIndex.contains(folded))
            m_sectionIndex.insert(folded, int(m_sections.size()));
        m_sections.push_back(std::move(s));
        return;
    }
    if (m_sections.empty()) {
        m_preamble.push_back(raw);
        return;
    }
    Section &s = m_sections.back();
    Line line;
    line.raw = raw;
    const qsizetype eq = raw.indexOf(u'=');
    const bool comment = b < raw.size() && raw[b] == u';';
    if (eq >= 0 && !comment)
        line.setSpans(0, eq, eq + 1);
    if (line.keyLength > 0) {
        line.isKey = true;
        if (find(s.keyIndex, line.key()) < 0)
            s.keyIndex.insert(fold(line.key().toString()), int(s.lines.size()));
    } else {
        line.valueAt = line.valueLength = 0;
    }
    s.lines.push_back(std::move(line));
}

QByteArray IniFile::sectionsDataWithout(const QString &section, const QString &key) const
{
    const Section *skipSection = findSection(section);
    const Line *skipLine = nullptr;
    if (skipSection) {
        const int at = find(skipSection->keyIndex, key);
        if (at >= 0)
            skipLine = &skipSection->lines[size_t(at)];
    }
    QByteArray out;
    out.reserve(dataSize());
    for (const Section &s : m_sections) {
        appendLines(out, std::initializer_list<QStringView>{s.header});
        for (const Line &l : s.lines)
            if (&l != skipLine)
                appendLines(out, std::initializer_list<QStringView>{l.raw});
    }
    return out;
}

qsizetype IniFile::dataSize() const
{
    qsizetype n = 0;
    for (const QString &l : m_preamble)
        n += l.size() + 2;
    for (const Section &s : m_sections) {
        n += s.header.size() + 2;
        for (const Line &l : s.lines)
            n += l.raw.size() + 2;
    }
    return n;
}

QByteArray IniFile::toData() const
{
    QByteArray out;
    out.reserve(dataSize());
    appendLines(out, m_preamble);
    for (const Section &s : m_sections) {
        appendLines(out, std::initializer_list<QStringView>{s.header});
        for (const Line &l : s.lines)
            appendLines(out, std::initializer_list<QStringView>{l.raw});
    }
    return out;
}

bool IniFile::updateFile()
{
    if (!m_modified)
        return true;
    if (!platform::fileio::writeFile(m_path, toData()))
        return false;
    m_modified = false;
    return true;
}

int IniFile::sectionOf(const QString &section) const
{
    // Callers go through a section key by key: the same name again needs no fold.
    if (m_lastSection >= 0 && section == m_lastSectionName)
        return m_lastSection;
    const int at = find(m_sectionIndex, section);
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
    return s && find(s->keyIndex, key) >= 0;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return std::nullopt;
    const int at = find(s->keyIndex, key);
    if (at < 0)
        return std::nullopt;
    // As the profile functions read it: one pair of enclosing double quotes goes.
    const QStringView v = s->lines[size_t(at)].value();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        return v.mid(1, v.size() - 2).toString();
    return v.toString();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &rawValue)
{
    // A value is one line: a line break inside it would read back as keys or sections of its
    // own (a file name may carry one), so breaks are written as spaces.
    QString value = rawValue;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    int at = sectionOf(section);
    if (at < 0) {
        Section s;
        s.name = section;
        s.header = QLatin1Char('[') + section + QLatin1Char(']');
        at = int(m_sections.size());
        m_sectionIndex.insert(fold(section), at);
        m_sections.push_back(std::move(s));
    }
    Section &s = m_sections[size_t(at)];
    const int found = find(s.keyIndex, key);
    if (found >= 0) {
        Line &l = s.lines[size_t(found)];
        // Keep the key as it is spelled in the file, replace what follows the "=".
        const QStringView name = l.key();
        const qsizetype length = name.size() + 1 + value.size();
        if (l.raw.size() == length && l.raw.startsWith(name) && l.raw[name.size()] == u'=' &&
            QStringView(l.raw).sliced(name.size() + 1) == value)
            return;
        QString newRaw;
        newRaw.reserve(length);
        newRaw.append(name).append(QLatin1Char('=')).append(value);
        l.raw = std::move(newRaw);
        l.setSpans(0, name.size(), name.size() + 1);
        m_modified = true;
        return;
    }
    // After the last key of the section, so that blank lines before the next section stay.
    qsizetype pos = qsizetype(s.lines.size());
    while (pos > 0 && !s.lines[size_t(pos - 1)].isKey)
        --pos;
    Line line;
    line.raw = key + QLatin1Char('=') + value;
    line.setSpans(0, key.size(), key.size() + 1);
    line.isKey = true;
    s.lines.insert(s.lines.begin() + pos, std::move(line));
    // Every key line lies before pos, so no index moves.
    s.keyIndex.insert(fold(key), int(pos));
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
    const QString sectionFold = fold(section);
    if (!sectionExists(section)) {
        Section s;
        s.name = section;
        s.header = QLatin1Char('[') + section + QLatin1Char(']');
        m_sections.insert(m_sections.begin(), std::move(s));
        m_lastSection = -1;
        for (int &i : m_sectionIndex)
            ++i;
        m_sectionIndex.insert(sectionFold, 0);
    }
    Section &target = m_sections[size_t(m_sectionIndex.value(sectionFold))];
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Line line;
    line.raw = key + QLatin1Char('=') + v;
    line.setSpans(0, key.size(), key.size() + 1);
    line.isKey = true;
    const QString keyFold = fold(line.key().toString());
    target.lines.insert(target.lines.begin(), std::move(line));
    for (int &i : target.keyIndex)
        ++i;
    target.keyIndex.insert(keyFold, 0);
    m_modified = true;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> v = value(section, key);
    if (!v)
        return defaultValue;
    bool ok = false;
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
    const int found = find(s.keyIndex, key);
    if (found < 0)
        return;
    s.lines.erase(s.lines.begin() + found);
    // Line positions after the removed one move: index the section again (first name wins).
    s.keyIndex.clear();
    for (int i = 0; i < int(s.lines.size()); ++i) {
        const Line &l = s.lines[size_t(i)];
        if (l.isKey && find(s.keyIndex, l.key()) < 0)
            s.keyIndex.insert(fold(l.key().toString()), i);
    }
    m_modified = true;
}

QStringList IniFile::sectionNames() const
{
    QStringList out;
    for (qsizetype i = 0; i < qsizetype(m_sections.size()); ++i) {
        const Section &s = m_sections[size_t(i)];
        if (find(m_sectionIndex, s.name) == i)
            out << s.name;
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
        if (l.isKey && find(s->keyIndex, l.key()) == i)
            out << l.key().toString();
    }
    return out;
}

} // namespace transfer
