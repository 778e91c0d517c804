#pragma once
// A decimal comma in force for a test: see DecimalCommaLocale.
#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

// Switches Qt's default locale and the C library's numeric conventions to a decimal comma
// for the object's life, as a system locale such as de_DE or fi_FI does in the program. When
// the system has no such C locale, one that defines the numbers alone is built in a
// temporary folder.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const char *name : {"de_DE.UTF-8", "fi_FI.UTF-8", "de_DE.utf8", "fi_FI.utf8"})
            if (std::setlocale(LC_NUMERIC, name) && commaInForce())
                return;
        QFile src(m_dir.filePath(QStringLiteral("comma.src")));
        if (!src.open(QIODevice::WriteOnly))
            return;
        src.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                  "END LC_NUMERIC\n");
        src.close();
        QProcess localedef; // warns of every category the source leaves out
        localedef.setStandardOutputFile(QProcess::nullDevice());
        localedef.setStandardErrorFile(QProcess::nullDevice());
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-c"), QStringLiteral("-i"), src.fileName(), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), m_dir.filePath(QStringLiteral("xx_XX.UTF-8"))});
        localedef.waitForFinished();
        const QByteArray oldPath = qgetenv("LOCPATH");
        qputenv("LOCPATH", QFile::encodeName(m_dir.path()));
        std::setlocale(LC_NUMERIC, "xx_XX.UTF-8");
        if (oldPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldPath);
    }
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.constData());
        QLocale::setDefault(m_previousQt);
    }
    static bool commaInForce() { return std::strtod("0,5", nullptr) == 0.5; }

private:
    QByteArray m_previous;
    QLocale m_previousQt;
    QTemporaryDir m_dir;
};
