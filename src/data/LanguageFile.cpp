#include "data/LanguageFile.h"

#include <QFile>
#include <QStringDecoder>

bool LanguageFile::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder decode("Windows-1252");
    QString text = decode.isValid() ? decode(f.readAll()) : QString::fromLatin1(f.readAll());
    QString section;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = section + QLatin1Char('\n') + line.left(eq).trimmed().toLower();
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(eq + 1).trimmed());
    }
    return true;
}

QString LanguageFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_values.value(section.toLower() + QLatin1Char('\n') + key.toLower(), defaultValue);
}
