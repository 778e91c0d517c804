/*
 * Parses an INI-style text file into one flat map keyed by the lower-cased section and key joined
 * by a newline, so lookups ignore case. readString rebuilds the same key, and holdsEveryMessage
 * checks each kMessages key under MessStrings through it.
 */
#include "data/LanguageFile.h"

#include <QFile>
#include <QStringDecoder>

const std::array<LanguageFile::Message, 15> LanguageFile::kMessages = {{
    {"MessErrReadFile", 473},    {"MessErrReadResource", 474}, {"MessErrInitLoadSave", 475},
    {"MessErrEndLoadSave", 476}, {"MessDllErrReply", 468},     {"MessErrInjNotComp0", 530},
    {"MessErrInjNotComp1", 531}, {"MessErrConn", 31},          {"MessRetray", 63},
    {"MessContinue", 222},       {"MessDllErrSettings", 467},  {"MessDllErrReconn", 469},
    {"MessDllErrFailed", 470},   {"MessDllErrDisconn", 471},   {"MessDllErrAutoReconn", 472},
}};

bool LanguageFile::holdsEveryMessage() const
{
    for (const Message &m : kMessages)
        if (readString(QStringLiteral("MessStrings"), QLatin1String(m.key)).isEmpty())
            return false;
    return true;
}

bool LanguageFile::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder decode("Windows-1252");
    QString text = decode.isValid() ? decode(f.readAll()) : QString::fromLatin1(f.readAll());
    QString section;
    // Splitting on the newline alone still handles CRLF text, since trimmed removes the trailing
    // carriage return. Key lines before any section header go under the empty section.
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no equals sign and lines whose key would be empty, such as =value.
        if (eq <= 0)
            continue;
        const QString key = section + QLatin1Char('\n') + line.left(eq).trimmed().toLower();
        // Keeps the first value of a repeated key. load never clears the map, so values from an
        // earlier load on the same object also win.
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(eq + 1).trimmed());
    }
    return true;
}

QString LanguageFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_values.value(section.toLower() + QLatin1Char('\n') + key.toLower(), defaultValue);
}
