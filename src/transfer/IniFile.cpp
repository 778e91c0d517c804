#include "transfer/IniFile.h"

#include "transfer/Cp1252.h"
#include "transfer/FileIo.h"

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
} // namespace

IniFile::IniFile(const QString &path) { load(path); }

QString IniFile::fold(const QString &name) { return name.toCaseFolded(); }

void IniFile::clear()
{
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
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
        line.key = trimmed(QStringView(raw).left(eq));
    if (!line.key.isEmpty()) {
        line.isKey = true;
        line.value = trimmed(QStringView(raw).mid(eq + 1));
        const QString folded = fold(line.key);
        if (!s.keyIndex.contains(folded))
            s.keyIndex.insert(folded, int(s.lines.size()));
    }
    s.lines.push_back(std::move(line));
}

QByteArray IniFile::sectionsDataWithout(const QString &section, const QString &key) const
{
    const Section *skipSection = findSection(section);
    const Line *skipLine = nullptr;
    if (skipSection) {
        const auto it = skipSection->keyIndex.constFind(fold(key));
        if (it != skipSection->keyIndex.cend())
            skipLine = &skipSection->lines[size_t(*it)];
    }
    QString text;
    for (const Section &s : m_sections) {
        text += s.header;
        text += QLatin1String("\r\n");
        for (const Line &l : s.lines) {
            if (&l == skipLine)
                continue;
            text += l.raw;
            text += QLatin1String("\r\n");
        }
    }
    return cp1252::fromUnicode(text);
}

QByteArray IniFile::toData() const
{
    QString text;
    auto put = [&text](const QString &line) {
        text += line;
        text += QLatin1String("\r\n");
    };
    for (const QString &l : m_preamble)
        put(l);
    for (const Section &s : m_sections) {
        put(s.header);
        for (const Line &l : s.lines)
            put(l.raw);
    }
    return cp1252::fromUnicode(text);
}

bool IniFile::updateFile()
{
    if (!m_modified)
        return true;
    if (!fileio::writeFile(m_path, toData()))
        return false;
    m_modified = false;
    return true;
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    const auto it = m_sectionIndex.constFind(fold(section));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[size_t(*it)];
}

bool IniFile::sectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && s->keyIndex.contains(fold(key));
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keyIndex.constFind(fold(key));
    if (it == s->keyIndex.cend())
        return std::nullopt;
    // As the profile functions read it: one pair of enclosing double quotes goes.
    const QString &v = s->lines[size_t(*it)].value;
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        return v.mid(1, v.size() - 2);
    return v;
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
    const QString sectionFold = fold(section);
    auto sit = m_sectionIndex.constFind(sectionFold);
    if (sit == m_sectionIndex.cend()) {
        Section s;
        s.name = section;
        s.header = QLatin1Char('[') + section + QLatin1Char(']');
        sit = m_sectionIndex.insert(sectionFold, int(m_sections.size()));
        m_sections.push_back(std::move(s));
    }
    Section &s = m_sections[size_t(*sit)];
    const QString keyFold = fold(key);
    const auto kit = s.keyIndex.constFind(keyFold);
    if (kit != s.keyIndex.cend()) {
        Line &l = s.lines[size_t(*kit)];
        // Keep the key as it is spelled in the file, replace what follows the "=".
        QString newRaw = l.key + QLatin1Char('=') + value;
        if (newRaw == l.raw)
            return;
        l.raw = std::move(newRaw);
        l.value = trimmed(value);
        m_modified = true;
        return;
    }
    // After the last key of the section, so that blank lines before the next section stay.
    qsizetype pos = qsizetype(s.lines.size());
    while (pos > 0 && !s.lines[size_t(pos - 1)].isKey)
        --pos;
    Line line;
    line.raw = key + QLatin1Char('=') + value;
    line.key = trimmed(key);
    line.value = trimmed(value);
    line.isKey = true;
    s.lines.insert(s.lines.begin() + pos, std::move(line));
    // Every key line lies before pos, so no index moves.
    s.keyIndex.insert(keyFold, int(pos));
    m_modified = true;
}

void IniFile::rebuildIndexes()
{
    // Built from the end, so that the first section and the first key of a name win.
    m_sectionIndex.clear();
    for (size_t i = m_sections.size(); i-- > 0;) {
        Section &s = m_sections[i];
        m_sectionIndex.insert(fold(s.name), int(i));
        s.keyIndex.clear();
        for (size_t k = s.lines.size(); k-- > 0;)
            if (s.lines[k].isKey)
                s.keyIndex.insert(fold(s.lines[k].key), int(k));
    }
}

void IniFile::writeLeadingString(const QString &section, const QString &key, const QString &value)
{
    if (valueExists(section, key)) {
        writeString(section, key, value);
        return;
    }
    if (!sectionExists(section)) {
        Section s;
        s.name = section;
        s.header = QLatin1Char('[') + section + QLatin1Char(']');
        m_sections.insert(m_sections.begin(), std::move(s));
        rebuildIndexes();
    }
    Section &target = m_sections[size_t(m_sectionIndex.value(fold(section)))];
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Line line;
    line.raw = key + QLatin1Char('=') + v;
    line.key = trimmed(key);
    line.value = trimmed(v);
    line.isKey = true;
    target.lines.insert(target.lines.begin(), std::move(line));
    rebuildIndexes();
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
    const auto sit = m_sectionIndex.constFind(fold(section));
    if (sit == m_sectionIndex.cend())
        return;
    Section &s = m_sections[size_t(*sit)];
    const auto kit = s.keyIndex.constFind(fold(key));
    if (kit == s.keyIndex.cend())
        return;
    s.lines.erase(s.lines.begin() + *kit);
    // Line positions after the removed one move: index the section again (first name wins).
    s.keyIndex.clear();
    for (int i = 0; i < int(s.lines.size()); ++i) {
        const Line &l = s.lines[size_t(i)];
        if (l.isKey && !s.keyIndex.contains(fold(l.key)))
            s.keyIndex.insert(fold(l.key), i);
    }
    m_modified = true;
}

QStringList IniFile::sectionNames() const
{
    QStringList out;
    for (qsizetype i = 0; i < qsizetype(m_sections.size()); ++i) {
        const Section &s = m_sections[size_t(i)];
        if (m_sectionIndex.value(fold(s.name)) == i)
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
        if (l.isKey && s->keyIndex.value(fold(l.key)) == i)
            out << l.key;
    }
    return out;
}

} // namespace transfer
